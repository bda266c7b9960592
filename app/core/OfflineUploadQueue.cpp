#include "app/core/OfflineUploadQueue.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "app/core/QueueFileText.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/DamagedCopies.h"

namespace {

using queuefile::digestOf;
using queuefile::isDecimal;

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

// One journal line: the compact JSON text of a record kept as its element text.
std::string journalLine(const std::string& element) {
  std::string line = base::toJsonText(base::Value::parse(element, nullptr, false));
  line += '\n';
  return line;
}

// A journal line for records the server took: this mark, then the compact JSON list of them.
constexpr std::string_view kSentMark = "#sent ";
// The journal line written before a fold replaces the file: this mark, then the new file's id.
constexpr std::string_view kFoldedMark = "#folded ";
// A journal is folded into the file once it is larger than the file and than this.
constexpr size_t kFoldMinBytes = size_t{256} << 10;

std::function<void(std::string_view)>& foldStepHook() {
  static std::function<void(std::string_view)> hook;
  return hook;
}
void foldStep(std::string_view step) {
  if (foldStepHook()) foldStepHook()(step);
}

std::optional<base::Value> parseValue(std::string_view text) {
  return base::parseJson(text, "offline queue");
}

// Every whole record in damaged text, in order: each object of texts that parses as one and
// starts after the record taken before it.
template <class Take>
void salvageRecords(std::string_view s, Take take) {
  size_t takenEnd = 0;
  for (const auto& [start, end] : queuefile::flatObjects(s)) {
    if (start < takenEnd) continue;
    auto v = parseValue(s.substr(start, end - start));
    if (v && OfflineUploadQueue::isRecord(*v)) {
      take(*v);
      takenEnd = end;
    }
  }
}

// The elements of a JSON list, each handed to take as it is parsed (a long queue is never held
// as one large value); false when the text is not one whole list.
template <class Take>
bool readList(std::string_view s, Take take) {
  size_t at = base::skipJsonSpace(s, 0);
  if (at >= s.size() || s[at] != '[') return false;
  at = base::skipJsonSpace(s, at + 1);
  if (at < s.size() && s[at] == ']') return base::skipJsonSpace(s, at + 1) == s.size();
  while (at < s.size()) {
    size_t end = base::jsonValueEnd(s, at);
    if (end == std::string_view::npos) return false;
    auto v = parseValue(s.substr(at, end - at));
    if (!v) return false;
    take(*v);
    at = base::skipJsonSpace(s, end);
    if (at >= s.size()) return false;
    if (s[at] == ']') return base::skipJsonSpace(s, at + 1) == s.size();
    if (s[at] != ',') return false;
    at = base::skipJsonSpace(s, at + 1);
  }
  return false;
}

}  // namespace

OfflineUploadQueue::OfflineUploadQueue(PathFn filePath, PathFn strayPath)
    : filePath_(std::move(filePath)), strayPath_(std::move(strayPath)) {}

void OfflineUploadQueue::setFoldStepHookForTesting(std::function<void(std::string_view)> hook) {
  foldStepHook() = std::move(hook);
}

// ---- The records in memory ----

void OfflineUploadQueue::EntryList::add(Entry e) {
  index_.emplace(digestOf(e.text), static_cast<uint32_t>(entries_.size()));
  entries_.push_back(std::move(e));
  ++live_;
}

bool OfflineUploadQueue::EntryList::removeOne(const std::string& text) {
  auto [from, to] = index_.equal_range(digestOf(text));
  auto found = to;
  for (auto it = from; it != to; ++it)
    if (entries_[it->second].text == text && (found == to || it->second < found->second))
      found = it;
  if (found == to) return false;
  Entry& e = entries_[found->second];
  e.live = false;
  std::string().swap(e.text);
  index_.erase(found);
  --live_;
  // Gaps are dropped once they are the larger part, so the cost stays that of the removals.
  if (entries_.size() - live_ > std::max<size_t>(live_, 64)) compact();
  return true;
}

void OfflineUploadQueue::EntryList::compact() {
  std::erase_if(entries_, [](const Entry& e) { return !e.live; });
  index_.clear();
  for (size_t i = 0; i < entries_.size(); ++i)
    index_.emplace(digestOf(entries_[i].text), static_cast<uint32_t>(i));
}

void OfflineUploadQueue::EntryList::clear() {
  std::vector<Entry>().swap(entries_);
  index_ = {};
  live_ = 0;
}

// ---- Files ----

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

OfflineUploadQueue::FileStamp OfflineUploadQueue::journalStampOf(
    const std::optional<std::filesystem::path>& file) {
  return file ? stampOf(journalPath(*file)) : FileStamp();
}

void OfflineUploadQueue::stampFiles() {
  loadedStamp_ = stampOf(loadedPath_);
  journalStamp_ = journalStampOf(loadedPath_);
}

OfflineUploadQueue::Entry OfflineUploadQueue::entryOf(const Record& record) {
  return Entry{elementText(record), timeOf(record)};
}

std::filesystem::path OfflineUploadQueue::journalPath(const std::filesystem::path& file) {
  return file.string() + kJournalSuffix;
}

bool OfflineUploadQueue::isRecord(const Record& value) {
  if (!value.is_object()) return false;
  for (const auto& member : value)
    if (!member.is_string()) return false;
  auto time = value.find("time");
  return value.contains("cmd") && value.contains("value") && time != value.end() &&
         isDecimal(time->get<std::string>());
}

std::string OfflineUploadQueue::fileIdOf(const std::string& text) {
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(digestOf(text)));
  return std::to_string(text.size()) + " " + digest;
}

std::string OfflineUploadQueue::fileTextOf(const EntryList& entries) {
  size_t total = 4;
  for (const auto& e : entries.all()) total += e.text.size() + 2;
  std::string text;
  text.reserve(total);
  text += "[\n";
  bool first = true;
  for (const auto& e : entries.all()) {
    if (!e.live) continue;
    if (!first) text += ",\n";
    first = false;
    text += e.text;
  }
  text += "\n]";
  return text;
}

void OfflineUploadQueue::readFileInto(const std::string& text, Stored& out) {
  out.fileExists = true;
  out.fileBytes = text.size();
  size_t others = 0;
  auto takeElement = [&](const base::Value& v) {
    if (isRecord(v))
      out.entries.add(entryOf(v));
    else
      ++others;
  };
  out.fileIsList = readList(text, takeElement);
  if (!out.fileIsList) {
    // Cut short, a bad byte, emptied: every whole record it still holds is kept.
    out.entries.clear();
    others = 0;
    salvageRecords(text, [&](const base::Value& v) { out.entries.add(entryOf(v)); });
    base::log("offline queue: the queue file is damaged; the ", out.entries.size(),
              " whole record(s) in it are kept");
    out.damagedFile = text;
  } else if (others > 0) {
    base::log("offline queue: ", others, " element(s) of the queue file are not records;",
              " they are left out");
    out.damagedFile = text;
  }
  std::string canonical = fileTextOf(out.entries);
  out.fileId = fileIdOf(canonical);
  out.fileCanonical = out.fileIsList && others == 0 && canonical == text;
}

void OfflineUploadQueue::readJournalInto(const std::string& text, const std::string& byteId,
                                         Stored& out) {
  out.journalExists = true;
  out.journalBytes = text.size();
  if (!out.fileExists) {
    // The file goes before its journal when the queue is emptied: this one is left over.
    base::log("offline queue: a journal without its queue file is left over; it is dropped");
    return;
  }
  // The lines, LF or CRLF ended; the last one has no line end when a kill cut it short.
  std::vector<std::string_view> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    bool open = end == std::string::npos;
    std::string_view line(text.data() + at, (open ? text.size() : end) - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    out.journalOpenEnd = open;
    at = open ? text.size() : end + 1;
  }
  auto names = [&](std::string_view id) { return id == out.fileId || id == byteId; };
  // Changes start after the last "#folded" line that names the file as it stands (a fold
  // that was cut short after the file was replaced), else after the first line.
  size_t from = 0;
  bool follows = false;
  if (!lines.empty() && lines[0].starts_with(kJournalMark)) {
    from = 1;
    follows = names(lines[0].substr(kJournalMark.size()));
  } else {
    base::log("offline queue: the journal's first line is not readable; its records are kept");
    out.damagedJournal = text;
  }
  for (size_t i = lines.size(); i-- > from;) {
    if (lines[i].starts_with(kFoldedMark) && names(lines[i].substr(kFoldedMark.size()))) {
      from = i + 1;
      follows = true;
      break;
    }
  }
  if (!follows && from == 1)
    base::log("offline queue: the journal does not follow the queue file as it stands (changed",
              " outside the app); its records are kept");
  out.journalTaken = true;
  // A change of the queue: a record added, records sent, a fold's mark; false for anything else.
  auto apply = [&](std::string_view line) {
    if (line.find_first_not_of(" \t") == std::string_view::npos || line.starts_with(kFoldedMark))
      return true;
    if (line.starts_with(kSentMark)) {
      auto sent = parseValue(line.substr(kSentMark.size()));
      if (!sent || !sent->is_array()) return false;
      for (const auto& r : *sent)
        if (isRecord(r)) out.entries.removeOne(elementText(r));
      return true;
    }
    auto v = line.starts_with("#") ? std::nullopt : parseValue(line);
    if (!v || !isRecord(*v)) return false;
    out.entries.add(entryOf(*v));
    return true;
  };
  size_t dropped = 0;
  for (size_t i = from; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (apply(line)) continue;
    if (i + 1 == lines.size() && out.journalOpenEnd) {
      // Only the last write can stop part way, and it was not reported as stored.
      base::log("offline queue: the journal's last line was cut short; it is dropped");
      continue;
    }
    if (!line.starts_with("#")) {
      // Lines run together by a bad byte: the whole records in them are kept.
      size_t before = out.entries.size();
      salvageRecords(line, [&](const base::Value& r) { out.entries.add(entryOf(r)); });
      if (out.entries.size() > before)
        base::log("offline queue: a damaged line of the journal held ", out.entries.size() - before,
                  " whole record(s); they are kept");
    }
    ++dropped;
  }
  if (dropped > 0) {
    base::log("offline queue: ", dropped, " line(s) of the journal are not records; they are",
              " left out");
    out.damagedJournal = text;
  }
}

OfflineUploadQueue::Stored OfflineUploadQueue::readStored(const std::filesystem::path& file) {
  Stored out;
  out.fileId = kNoFile;
  std::string byteId = kNoFile;
  if (auto text = store::readFile(file)) {
    readFileInto(*text, out);
    byteId = fileIdOf(*text);
  }
  if (auto journal = store::readFile(journalPath(file))) readJournalInto(*journal, byteId, out);
  return out;
}

bool OfflineUploadQueue::keepDamagedCopies(const std::filesystem::path& file, Stored& stored) {
  auto keep = [](const std::filesystem::path& p, const std::string& text) {
    return store::keepDamagedCopy(p, text, "offline queue");
  };
  if (stored.damagedFile && keep(file, *stored.damagedFile)) stored.damagedFile.reset();
  if (stored.damagedJournal && keep(journalPath(file), *stored.damagedJournal))
    stored.damagedJournal.reset();
  return !stored.damagedFile && !stored.damagedJournal;
}

OfflineUploadQueue::Records OfflineUploadQueue::storedRecords(const std::filesystem::path& file) {
  Records out;
  Stored stored = readStored(file);
  for (const auto& e : stored.entries.all())
    if (e.live) out.push_back(base::Value::parse(e.text, nullptr, false));
  return out;
}

// ---- The queue ----

bool OfflineUploadQueue::hasFile() {
  syncWithFile();
  return stampOf(filePath_()).exists;
}

OfflineUploadQueue::Records OfflineUploadQueue::records() {
  syncWithFile();
  Records out;
  out.reserve(entries_.size());
  for (const auto& e : entries_.all())
    if (e.live) out.push_back(base::Value::parse(e.text, nullptr, false));
  return out;
}

size_t OfflineUploadQueue::size() {
  syncWithFile();
  return entries_.size();
}

std::vector<size_t> OfflineUploadQueue::timeOrder() const {
  const auto& all = entries_.all();
  std::vector<size_t> order;
  order.reserve(entries_.size());
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].live) order.push_back(i);
  std::stable_sort(order.begin(), order.end(),
                   [&all](size_t a, size_t b) { return all[a].time < all[b].time; });
  return order;
}

OfflineUploadQueue::Records OfflineUploadQueue::oldest(size_t count) {
  syncWithFile();
  std::vector<size_t> order = timeOrder();
  auto skip = inFlight_;
  Records out;
  out.reserve(std::min(count, order.size()));
  for (size_t i = 0; i < order.size() && out.size() < count; ++i) {
    const std::string& text = entries_.all()[order[i]].text;
    if (auto it = skip.find(text); it != skip.end() && it->second > 0) {
      --it->second;
      continue;
    }
    out.push_back(base::Value::parse(text, nullptr, false));
  }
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
  pending_.clear();
  foldDue_ = false;
  fileIsList_ = fileCanonical_ = false;
  fileId_ = kNoFile;
  fileBytes_ = 0;
  journalOnDisk_ = journalOpenEnd_ = false;
  journalBytes_ = 0;
  damagedFile_.reset();
  damagedJournal_.reset();
  strayTaken_.reset();
  if (p) {
    Stored stored = readStored(*p);
    keepDamagedCopies(*p, stored);
    entries_ = std::move(stored.entries);
    fileIsList_ = stored.fileIsList;
    fileCanonical_ = stored.fileCanonical;
    fileId_ = std::move(stored.fileId);
    fileBytes_ = stored.fileBytes;
    damagedFile_ = std::move(stored.damagedFile);
    damagedJournal_ = std::move(stored.damagedJournal);
    journalOnDisk_ = stored.journalTaken;
    journalOpenEnd_ = stored.journalOpenEnd;
    journalBytes_ = stored.journalBytes;
    // A start folds the journal in, and writes a file that was not whole as the queue writes
    // it; a journal left over is removed.
    foldDue_ = journalOnDisk_ || (stored.fileExists && !fileCanonical_);
    if (stored.journalExists && !stored.journalTaken) {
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
  // Its damaged parts are kept beside it before it goes; without a copy it is left where it is.
  if (!keepDamagedCopies(*stray, moved)) return false;
  // A move cut short after the write left its records here already: they are not taken twice.
  std::unordered_map<std::string, int> present;
  for (const auto& e : entries_.all())
    if (e.live) ++present[e.text];
  size_t taken = 0;
  for (const auto& e : moved.entries.all()) {
    if (!e.live) continue;
    auto it = present.find(e.text);
    if (it != present.end() && it->second > 0) {
      --it->second;
      continue;
    }
    pending_ += journalLine(e.text);
    entries_.add(Entry{e.text, e.time});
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
  // Each record memory holds is looked up among what the file and its journal hold.
  std::unordered_map<std::string, int> onDisk;
  if (loadedPath_) {
    const Stored stored = readStored(*loadedPath_);
    for (const auto& e : stored.entries.all())
      if (e.live) ++onDisk[e.text];
  }
  size_t missing = 0;
  for (const auto& e : entries_.all()) {
    if (!e.live) continue;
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
  pending_.clear();
  loaded_ = false;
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

bool OfflineUploadQueue::writeWhole(const std::filesystem::path& file) {
  // Damaged files are kept beside the queue before it replaces them. A copy that cannot be
  // made does not hold the queue back: its text stays in memory and is tried again with the
  // next write.
  if (damagedFile_ || damagedJournal_) {
    Stored copies;
    copies.damagedFile = std::move(damagedFile_);
    copies.damagedJournal = std::move(damagedJournal_);
    if (!keepDamagedCopies(file, copies))
      base::log("offline queue: the queue is written without the copy of what it could not ",
                "read; the copy is tried again with the next write");
    damagedFile_ = std::move(copies.damagedFile);
    damagedJournal_ = std::move(copies.damagedJournal);
  }
  auto journal = journalPath(file);
  std::error_code ec;
  bool ok = true;
  if (entries_.empty()) {
    // The file goes first: a journal without its file is dropped at the next start.
    if (journalOnDisk_) {
      if (!pending_.empty() && appendToJournal(file, pending_)) pending_.clear();
      foldStep("journal completed");
    }
    std::filesystem::remove(file, ec);
    ok = !ec;
    if (ok) {
      fileId_ = kNoFile;
      fileIsList_ = fileCanonical_ = false;
      fileBytes_ = 0;
      foldStep("file replaced");
    }
  } else {
    std::string text = fileTextOf(entries_);
    std::string id = fileIdOf(text);
    bool sameFile = fileCanonical_ && id == fileId_;
    if (journalOnDisk_) {
      // The journal is completed first, and names the file that replaces the queue file: a
      // kill after the replacement takes none of its lines again.
      std::string lines = pending_;
      if (!sameFile) {
        lines += kFoldedMark;
        lines += id;
        lines += '\n';
      }
      ok = lines.empty() || appendToJournal(file, lines);
      if (ok) {
        pending_.clear();
        savedCount_ = entries_.size();
        foldStep("journal completed");
      }
    }
    if (ok && !sameFile) {
      ok = store::writeFileAtomically(file, text);
      if (ok) {
        fileId_ = std::move(id);
        fileIsList_ = fileCanonical_ = true;
        fileBytes_ = text.size();
        foldStep("file replaced");
      }
    }
  }
  if (ok) {
    pending_.clear();
    savedCount_ = entries_.size();
    foldDue_ = false;
    if (journalOnDisk_) {
      if (std::filesystem::remove(journal, ec); ec) {
        // It ends with the "#folded" line of the file as it stands: later lines follow it.
        base::log("offline queue: the folded journal could not be removed; it is kept");
      } else {
        journalOnDisk_ = journalOpenEnd_ = false;
        journalBytes_ = 0;
      }
    }
  }
  stampFiles();
  return ok;
}

bool OfflineUploadQueue::appendToJournal(const std::filesystem::path& file,
                                         const std::string& lines) {
  auto journal = journalPath(file);
  bool ok;
  size_t written;
  if (journalOnDisk_) {
    // A line cut short by a kill is ended first, so the next one reads on its own.
    std::string data = journalOpenEnd_ ? "\n" + lines : lines;
    ok = store::appendToFile(journal, data);
    written = data.size();
  } else {
    // A new journal is written whole with its first line (over any journal left over).
    std::string text;
    text.reserve(kJournalMark.size() + fileId_.size() + 1 + lines.size());
    text += kJournalMark;
    text += fileId_;
    text += '\n';
    text += lines;
    ok = store::writeFileAtomically(journal, text);
    written = text.size();
    journalBytes_ = 0;
  }
  if (ok) {
    journalOnDisk_ = true;
    journalOpenEnd_ = false;
    journalBytes_ += written;
  }
  stampFiles();
  return ok;
}

void OfflineUploadQueue::save() {
  if (pending_.empty() && !foldDue_) return;
  bool ok = false;
  if (loadedPath_) {
    // The records are written to the files they were read from: those of their own user. A
    // journal follows only a file that holds the queue as a whole list.
    bool whole = foldDue_ || !fileIsList_ || entries_.empty();
    if (!whole) {
      ok = appendToJournal(*loadedPath_, pending_);
      if (ok) {
        pending_.clear();
        savedCount_ = entries_.size();
        // A journal larger than the file is folded in, so reading it never costs more than
        // the file and its changes stay in proportion to the queue.
        if (journalBytes_ > std::max(kFoldMinBytes, fileBytes_)) writeWhole(*loadedPath_);
      }
    } else {
      ok = writeWhole(*loadedPath_);
    }
  }
  if (!ok && !pending_.empty())
    base::log("offline queue: the queue file could not be written; its ", entries_.size(),
              " record(s) are kept in memory until it can");
}

void OfflineUploadQueue::append(const Records& more) {
  if (more.empty()) return;
  takeInChanges();
  std::string lines;
  for (const auto& r : more) {
    Entry e = entryOf(r);
    lines += base::toJsonText(r);
    lines += '\n';
    entries_.add(std::move(e));
  }
  pending_ += lines;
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
  // One "#sent" line for the records this removes (a record no longer queued is not named).
  std::string line(kSentMark);
  line += '[';
  size_t removed = 0;
  for (const auto& r : sent) {
    if (!entries_.removeOne(elementText(r))) continue;
    if (removed++) line += ',';
    line += base::toJsonText(r);
  }
  if (removed > 0) {
    line += "]\n";
    pending_ += line;
  }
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
