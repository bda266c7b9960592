#include "app/core/OfflineUploadQueue.h"

#include <sys/stat.h>

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/store/AtomicFile.h"

namespace {

int64_t timeOf(const base::Value& r) {
  if (!r.is_object()) return 0;
  auto it = r.find("time");
  if (it == r.end()) return 0;
  return base::integerOf(*it).value_or(0);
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

bool OfflineUploadQueue::readEntries(const std::filesystem::path& p, std::vector<Entry>& out) {
  auto text = store::readFile(p);
  if (!text) return !std::filesystem::exists(p);
  if (base::jsonDepth(*text) > base::kMaxJsonDepth) {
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
  base::Value v = base::Value::parse(*text, take, /*allow_exceptions=*/false);
  if (v.is_discarded() || !topIsArray) {
    base::log("offline queue: the queue file does not hold a list; it is ignored");
    return false;
  }
  out = std::move(found);
  return true;
}

void OfflineUploadQueue::syncWithFile() {
  auto path = filePath_();
  bool current = loaded_ && path == loadedPath_ &&
                 // A failed write left memory ahead of the file: memory is the fuller queue.
                 (unsaved_ || stampOf(path) == loadedStamp_);
  if (!current) loadFromFile(path);
  adoptStrayRecords(path);
}

void OfflineUploadQueue::loadFromFile(const std::optional<std::filesystem::path>& p) {
  if (p != loadedPath_) {
    // Another user's queue: the posts in flight were of the queue before.
    inFlight_.clear();
    inFlightCount_ = 0;
  }
  entries_.clear();
  unsaved_ = false;
  if (p) readEntries(*p, entries_);
  savedCount_ = entries_.size();
  loadedPath_ = p;
  loadedStamp_ = stampOf(p);
  loaded_ = true;
}

void OfflineUploadQueue::adoptStrayRecords(const std::optional<std::filesystem::path>& own) {
  if (!strayPath_ || !own) return;
  auto stray = strayPath_();
  if (!stray || *stray == *own || !stampOf(stray).exists) return;
  std::vector<Entry> moved;
  if (!readEntries(*stray, moved)) return;  // left where it is
  // A move cut short after the write left its records here already: they are not taken twice.
  std::unordered_map<std::string, int> present;
  for (const auto& e : entries_) ++present[e.text];
  size_t taken = 0;
  for (auto& e : moved) {
    auto it = present.find(e.text);
    if (it != present.end() && it->second > 0) {
      --it->second;
      continue;
    }
    entries_.push_back(std::move(e));
    ++taken;
  }
  if (taken) save();
  if (unsaved_) return;  // the stray file stays until its records are on disk here
  std::error_code ec;
  std::filesystem::remove(*stray, ec);
  base::log("offline queue: ", taken, " record(s) queued without a user id joined the queue");
}

void OfflineUploadQueue::reload() {
  syncWithFile();
}

bool OfflineUploadQueue::retrySave() {
  if (!unsaved_) return true;
  save();
  if (!unsaved_) base::log("offline queue: the records kept in memory are on disk now");
  return !unsaved_;
}

size_t OfflineUploadQueue::savedSize() {
  syncWithFile();
  return savedCount_;
}

void OfflineUploadQueue::clearMemory() {
  entries_.clear();
  entries_.shrink_to_fit();
  loaded_ = false;
  unsaved_ = false;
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

void OfflineUploadQueue::save() {
  auto path = filePath_();
  bool ok;
  if (!path) {
    ok = false;
  } else if (entries_.empty()) {
    std::error_code ec;
    std::filesystem::remove(*path, ec);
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
    ok = store::writeFileAtomically(*path, text);
  }
  unsaved_ = !ok;
  if (ok) savedCount_ = entries_.size();
  if (!ok)
    base::log("offline queue: the queue file could not be written; its ", entries_.size(),
              " record(s) are kept in memory until it can");
  loadedPath_ = path;
  loadedStamp_ = stampOf(path);
  loaded_ = true;
}

void OfflineUploadQueue::append(const Records& more) {
  if (more.empty()) return;
  syncWithFile();
  for (const auto& r : more) entries_.push_back(entryOf(r));
  save();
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
  syncWithFile();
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
  entries_.swap(kept);
  save();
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
