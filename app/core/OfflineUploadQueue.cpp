#include "app/core/OfflineUploadQueue.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <unordered_map>

#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/store/AtomicFile.h"

namespace {

constexpr const char* kJournalSuffix = ".journal";
// The journal's first line: this mark, then the id of the queue file it follows.
constexpr std::string_view kJournalMark = "#queue-journal ";
// The id of a queue file that does not exist.
constexpr const char* kNoFile = "none";

int64_t timeOf(const base::Value& r) {
  if (!r.is_object()) return 0;
  auto it = r.find("time");
  if (it == r.end()) return 0;
  return base::integerOf(*it).value_or(0);
}

// A 64-bit digest of the bytes, fixed here (not the standard library's hash) so a journal
// written by one build is read by the next.
uint64_t digestOf(std::string_view s) {
  constexpr uint64_t k1 = 0x9E3779B185EBCA87ULL, k2 = 0xC2B2AE3D27D4EB4FULL,
                     k3 = 0x165667B19E3779F9ULL, k4 = 0x85EBCA77C2B2AE63ULL;
  auto rotl = [](uint64_t x, int r) { return (x << r) | (x >> (64 - r)); };
  uint64_t h = k3 ^ (s.size() * k1);
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    h ^= rotl(w * k2, 31) * k1;
    h = rotl(h, 27) * k1 + k4;
  }
  for (; i < s.size(); ++i) {
    h ^= static_cast<unsigned char>(s[i]) * k3;
    h = rotl(h, 11) * k1;
  }
  h ^= h >> 33;
  h *= k2;
  h ^= h >> 29;
  h *= k3;
  h ^= h >> 32;
  return h;
}

// One journal line: the record's compact JSON text.
std::string journalLine(const std::string& element) {
  std::string line = base::toJsonText(base::Value::parse(element, nullptr, false));
  line += '\n';
  return line;
}

}  // namespace

OfflineUploadQueue::OfflineUploadQueue(PathFn filePath, PathFn strayPath)
    : filePath_(std::move(filePath)), strayPath_(std::move(strayPath)) {}

bool OfflineUploadQueue::FileStamp::operator==(const FileStamp& o) const {
  return exists == o.exists && inode == o.inode && size == o.size &&
         mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
}

OfflineUploadQueue::FileStamp OfflineUploadQueue::stampOf(
    const std::optional<std::filesystem::path>& p) {
  FileStamp s;
  struct stat st {};
  if (!p || ::stat(p->c_str(), &st) != 0) return s;
  s.exists = true;
  s.inode = st.st_ino;
  s.size = st.st_size;
  s.mtime = st.st_mtim;
  return s;
}

OfflineUploadQueue::Entry OfflineUploadQueue::entryOf(const Record& record) {
  return Entry{elementText(record), timeOf(record)};
}

std::filesystem::path OfflineUploadQueue::journalPath(const std::filesystem::path& file) {
  return file.string() + kJournalSuffix;
}

bool OfflineUploadQueue::hasFile() {
  syncWithFile();
  return stampOf(filePath_()).exists;
}

OfflineUploadQueue::Records OfflineUploadQueue::records() {
  syncWithFile();
  Records out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(base::Value::parse(e.text, nullptr, false));
  return out;
}

size_t OfflineUploadQueue::size() {
  syncWithFile();
  return entries_.size();
}

std::vector<size_t> OfflineUploadQueue::timeOrder() const {
  std::vector<size_t> order(entries_.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [this](size_t a, size_t b) { return entries_[a].time < entries_[b].time; });
  return order;
}

OfflineUploadQueue::Records OfflineUploadQueue::oldest(size_t count) {
  syncWithFile();
  std::vector<size_t> order = timeOrder();
  auto skip = inFlight_;
  Records out;
  out.reserve(std::min(count, order.size()));
  for (size_t i = 0; i < order.size() && out.size() < count; ++i) {
    const std::string& text = entries_[order[i]].text;
    if (auto it = skip.find(text); it != skip.end() && it->second > 0) {
      --it->second;
      continue;
    }
    out.push_back(base::Value::parse(text, nullptr, false));
  }
  return out;
}

bool OfflineUploadQueue::parseEntries(const std::string& text, std::vector<Entry>& out) {
  if (base::jsonDepth(text) > base::kMaxJsonDepth) {
    base::log("offline queue: the queue file nests too deeply; it is ignored");
    return false;
  }
  // Each element is taken as it is parsed and left out of the parsed tree, so a long queue is
  // never held as one large value.
  bool topIsArray = false;
  std::vector<Entry> found;
  using Event = base::Value::parse_event_t;
  auto take = [&](int depth, Event event, base::Value& parsed) {
    if (depth == 0) {
      if (event == Event::array_start) topIsArray = true;
      return true;
    }
    if (depth == 1 && topIsArray &&
        (event == Event::object_end || event == Event::array_end || event == Event::value)) {
      found.push_back(entryOf(parsed));
      return false;
    }
    return true;
  };
  base::Value v = base::Value::parse(text, take, /*allow_exceptions=*/false);
  if (v.is_discarded() || !topIsArray) {
    base::log("offline queue: the queue file does not hold a list; it is ignored");
    return false;
  }
  out = std::move(found);
  return true;
}

std::string OfflineUploadQueue::fileIdOf(const std::string& text) {
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(digestOf(text)));
  return std::to_string(text.size()) + " " + digest;
}

OfflineUploadQueue::Stored OfflineUploadQueue::readStored(const std::filesystem::path& file) {
  Stored out;
  out.fileId = kNoFile;
  if (auto text = store::readFile(file)) {
    out.fileId = fileIdOf(*text);
    out.fileIsList = parseEntries(*text, out.entries);
  }
  auto journal = store::readFile(journalPath(file));
  if (!journal) return out;
  // A journal is written whole with its first line, so a first line that does not name this
  // file means the file was replaced after it (or it is not a journal at all).
  size_t end = journal->find('\n');
  std::string_view head(journal->data(), end == std::string::npos ? journal->size() : end);
  if (end == std::string::npos || head.substr(0, kJournalMark.size()) != kJournalMark) {
    base::log("offline queue: the journal beside the queue file is not readable; it is dropped");
    out.journalLeftOver = true;
    return out;
  }
  if (head.substr(kJournalMark.size()) != out.fileId) {
    base::log(
        "offline queue: the journal was written before the queue file was last replaced;"
        " it is dropped");
    out.journalLeftOver = true;
    return out;
  }
  out.journalFollows = true;
  for (size_t at = end + 1; at < journal->size();) {
    size_t next = journal->find('\n', at);
    if (next == std::string::npos) {
      // Only the last write can stop part way, and it was not reported as stored.
      base::log("offline queue: the journal's last record was cut short; it is dropped");
      break;
    }
    std::string_view line(journal->data() + at, next - at);
    at = next + 1;
    base::Value record;
    if (base::jsonDepth(line) <= base::kMaxJsonDepth)
      record = base::Value::parse(line, nullptr, /*allow_exceptions=*/false);
    if (line.empty() || record.is_discarded()) {
      base::log("offline queue: a line of the journal is not a record; it is dropped");
      continue;
    }
    out.entries.push_back(entryOf(record));
  }
  return out;
}

OfflineUploadQueue::Records OfflineUploadQueue::storedRecords(const std::filesystem::path& file) {
  Records out;
  for (const auto& e : readStored(file).entries)
    out.push_back(base::Value::parse(e.text, nullptr, false));
  return out;
}

bool OfflineUploadQueue::takeInChanges() {
  auto path = filePath_();
  bool current =
      loaded_ && path == loadedPath_ &&
      // A failed write left memory ahead of the files: memory is the fuller queue.
      (unsaved() || (stampOf(path) == loadedStamp_ && journalStampOf(path) == journalStamp_));
  bool due = false;
  if (!current) {
    loadFromFile(path);
    due = foldDue_;
  }
  if (adoptStrayRecords(path)) due = true;
  return due;
}

void OfflineUploadQueue::syncWithFile() {
  if (takeInChanges()) save();
  finishAdoption();
}

void OfflineUploadQueue::loadFromFile(const std::optional<std::filesystem::path>& p) {
  if (p != loadedPath_) {
    // Another user's queue: the posts in flight were of the queue before.
    inFlight_.clear();
    inFlightCount_ = 0;
  }
  entries_.clear();
  changedInMemory_ = false;
  foldDue_ = false;
  fileIsList_ = false;
  fileId_ = kNoFile;
  journalFollows_ = false;
  strayTaken_.reset();
  if (p) {
    Stored stored = readStored(*p);
    entries_ = std::move(stored.entries);
    fileIsList_ = stored.fileIsList;
    fileId_ = std::move(stored.fileId);
    journalFollows_ = stored.journalFollows;
    // A start folds the journal in; a journal left over is removed.
    foldDue_ = journalFollows_;
    if (stored.journalLeftOver) {
      std::error_code ec;
      std::filesystem::remove(journalPath(*p), ec);
    }
  }
  savedCount_ = entries_.size();
  loadedPath_ = p;
  stampFiles();
  loaded_ = true;
}

bool OfflineUploadQueue::adoptStrayRecords(const std::optional<std::filesystem::path>& own) {
  if (!strayPath_ || !own) return false;
  auto stray = strayPath_();
  if (!stray || *stray == *own || strayTaken_ == stray) return false;
  if (!stampOf(stray).exists) {
    // A journal without its file is left over from a move cut short.
    std::error_code ec;
    std::filesystem::remove(journalPath(*stray), ec);
    return false;
  }
  Stored moved = readStored(*stray);
  if (!moved.fileIsList) return false;  // left where it is
  // A move cut short after the write left its records here already: they are not taken twice.
  std::unordered_map<std::string, int> present;
  for (const auto& e : entries_) ++present[e.text];
  size_t taken = 0;
  for (auto& e : moved.entries) {
    auto it = present.find(e.text);
    if (it != present.end() && it->second > 0) {
      --it->second;
      continue;
    }
    entries_.push_back(std::move(e));
    ++taken;
  }
  strayTaken_ = stray;
  strayCount_ = taken;
  return taken > 0;
}

void OfflineUploadQueue::finishAdoption() {
  // The other file stays until its records are on disk here.
  if (!strayTaken_ || unsaved()) return;
  std::error_code ec;
  std::filesystem::remove(*strayTaken_, ec);
  std::filesystem::remove(journalPath(*strayTaken_), ec);
  base::log("offline queue: ", strayCount_, " record(s) queued without a user id joined the queue");
  strayTaken_.reset();
}

void OfflineUploadQueue::reload() {
  syncWithFile();
}

size_t OfflineUploadQueue::unsavedRecordCount() {
  if (!unsaved()) return 0;
  if (!changedInMemory_) return entries_.size() - savedCount_;
  // Records left memory that the disk still has (sent ones): each record is looked up there.
  std::unordered_map<std::string, int> onDisk;
  if (loadedPath_)
    for (const auto& r : storedRecords(*loadedPath_)) ++onDisk[elementText(r)];
  size_t missing = 0;
  for (const auto& e : entries_) {
    auto it = onDisk.find(e.text);
    if (it != onDisk.end() && it->second > 0)
      --it->second;
    else
      ++missing;
  }
  return missing;
}

bool OfflineUploadQueue::retrySave() {
  if (!unsaved()) return true;
  save();
  finishAdoption();
  if (!unsaved()) base::log("offline queue: the records kept in memory are on disk now");
  return !unsaved();
}

bool OfflineUploadQueue::fold() {
  takeInChanges();
  bool ok = loadedPath_ && writeWhole(*loadedPath_);
  finishAdoption();
  return ok;
}

size_t OfflineUploadQueue::savedSize() {
  syncWithFile();
  return savedCount_;
}

void OfflineUploadQueue::clearMemory() {
  entries_.clear();
  entries_.shrink_to_fit();
  loaded_ = false;
  changedInMemory_ = false;
  foldDue_ = false;
  savedCount_ = 0;
  strayTaken_.reset();
}

std::string OfflineUploadQueue::elementText(const Record& record) {
  // The element as it stands inside a pretty-printed array: its own lines indented one level.
  std::string one = base::toJsonText(record, 2);
  std::string out;
  out.reserve(one.size() + 64);
  out += "  ";
  for (char c : one) {
    out += c;
    if (c == '\n') out += "  ";
  }
  return out;
}

OfflineUploadQueue::FileStamp OfflineUploadQueue::journalStampOf(
    const std::optional<std::filesystem::path>& file) {
  return file ? stampOf(journalPath(*file)) : FileStamp();
}

void OfflineUploadQueue::stampFiles() {
  loadedStamp_ = stampOf(loadedPath_);
  journalStamp_ = journalStampOf(loadedPath_);
}

bool OfflineUploadQueue::writeWhole(const std::filesystem::path& file) {
  bool ok;
  std::string id = kNoFile;
  if (entries_.empty()) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    ok = !ec;
  } else {
    size_t total = 4;
    for (const auto& e : entries_) total += e.text.size() + 2;
    std::string text;
    text.reserve(total);
    text += "[\n";
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (i) text += ",\n";
      text += entries_[i].text;
    }
    text += "\n]";
    ok = store::writeFileAtomically(file, text);
    if (ok) id = fileIdOf(text);
  }
  if (ok) {
    fileId_ = std::move(id);
    fileIsList_ = !entries_.empty();
    // The journal's records are in the file now. Were this cut short, the journal would no
    // longer name the file as it stands and be dropped at the next start.
    std::error_code ec;
    if (std::filesystem::remove(journalPath(file), ec); ec)
      base::log("offline queue: the folded journal could not be removed; it is dropped later");
    journalFollows_ = false;
    savedCount_ = entries_.size();
    changedInMemory_ = false;
    foldDue_ = false;
  }
  stampFiles();
  return ok;
}

bool OfflineUploadQueue::appendToJournal(const std::filesystem::path& file) {
  std::string lines;
  for (size_t i = savedCount_; i < entries_.size(); ++i) lines += journalLine(entries_[i].text);
  auto journal = journalPath(file);
  bool ok;
  if (journalFollows_) {
    ok = store::appendToFile(journal, lines);
  } else {
    // A new journal is written whole with its first line (over any journal left over).
    std::string text;
    text.reserve(kJournalMark.size() + fileId_.size() + 1 + lines.size());
    text += kJournalMark;
    text += fileId_;
    text += '\n';
    text += lines;
    ok = store::writeFileAtomically(journal, text);
  }
  if (ok) {
    journalFollows_ = true;
    savedCount_ = entries_.size();
  } else {
    // Whatever the journal holds now, the next write replaces the file instead.
    foldDue_ = true;
  }
  stampFiles();
  return ok;
}

void OfflineUploadQueue::save() {
  if (!changedInMemory_ && !foldDue_ && savedCount_ >= entries_.size()) return;
  bool ok = false;
  if (loadedPath_) {
    // The records are written to the files they were read from: those of their own user.
    bool whole = changedInMemory_ || foldDue_ || !fileIsList_ || entries_.empty();
    ok = whole ? writeWhole(*loadedPath_) : appendToJournal(*loadedPath_);
  }
  if (!ok)
    base::log("offline queue: the queue file could not be written; its ", entries_.size(),
              " record(s) are kept in memory until it can");
}

void OfflineUploadQueue::append(const Records& more) {
  if (more.empty()) return;
  takeInChanges();
  for (const auto& r : more) entries_.push_back(entryOf(r));
  save();
  finishAdoption();
}

void OfflineUploadQueue::markInFlight(const Records& records) {
  for (const auto& r : records) {
    ++inFlight_[elementText(r)];
    ++inFlightCount_;
  }
}

void OfflineUploadQueue::endInFlight(const Records& records) {
  for (const auto& r : records) {
    auto it = inFlight_.find(elementText(r));
    if (it == inFlight_.end()) continue;
    --inFlightCount_;
    if (--it->second == 0) inFlight_.erase(it);
  }
}

void OfflineUploadQueue::removeSent(const Records& sent) {
  takeInChanges();
  std::unordered_map<std::string, int> pending;
  for (const auto& r : sent) ++pending[elementText(r)];
  std::vector<Entry> kept;
  kept.reserve(entries_.size());
  for (auto& e : entries_) {
    auto it = pending.find(e.text);
    if (it != pending.end() && it->second > 0) {
      --it->second;
      continue;
    }
    kept.push_back(std::move(e));
  }
  if (kept.size() != entries_.size()) changedInMemory_ = true;
  entries_.swap(kept);
  save();
  finishAdoption();
}

OfflineUploadQueue::Records OfflineUploadQueue::sortingData(const Records& records) {
  if (records.size() <= 1) return records;
  std::vector<std::pair<int64_t, size_t>> keys;
  keys.reserve(records.size());
  for (size_t i = 0; i < records.size(); ++i) keys.emplace_back(timeOf(records[i]), i);
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  Records out;
  out.reserve(records.size());
  for (const auto& k : keys) out.push_back(records[k.second]);
  return out;
}
