#include "app/core/OfflineUploadQueue.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "platform/base/Log.h"
#include "platform/store/AtomicFile.h"

OfflineUploadQueue::OfflineUploadQueue(PathFn filePath) : filePath_(std::move(filePath)) {}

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

bool OfflineUploadQueue::hasFile() const {
  return stampOf(filePath_()).exists;
}

const OfflineUploadQueue::Records& OfflineUploadQueue::records() {
  syncWithFile();
  return records_;
}

void OfflineUploadQueue::syncWithFile() {
  auto path = filePath_();
  if (loaded_ && path == loadedPath_) {
    // A failed write left memory ahead of the file: memory is the fuller queue.
    if (unsaved_) return;
    if (stampOf(path) == loadedStamp_) return;
  }
  loadFromFile(path);
}

void OfflineUploadQueue::loadFromFile(const std::optional<std::filesystem::path>& p) {
  records_.clear();
  unsaved_ = false;
  if (auto text = p ? store::readFile(*p) : std::nullopt) {
    auto v = base::Value::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (v.is_array()) {
      records_.reserve(v.size());
      for (auto& r : v) records_.push_back(std::move(r));
    } else {
      base::log("offline queue: the queue file does not hold a list; it is ignored");
    }
  }
  loadedPath_ = p;
  loadedStamp_ = stampOf(p);
  loaded_ = true;
  rebuildText();
}

void OfflineUploadQueue::reload() {
  syncWithFile();
}

void OfflineUploadQueue::clearMemory() {
  records_.clear();
  text_.clear();
  loaded_ = false;
  unsaved_ = false;
}

std::string OfflineUploadQueue::elementText(const Record& record) {
  // The element as it stands inside a pretty-printed array: its own lines indented one level.
  std::string one = record.dump(2, ' ', false, base::Value::error_handler_t::replace);
  std::string out;
  out.reserve(one.size() + 64);
  out += "  ";
  for (char c : one) {
    out += c;
    if (c == '\n') out += "  ";
  }
  return out;
}

void OfflineUploadQueue::rebuildText() {
  text_.clear();
  if (records_.empty()) return;
  text_ = "[\n";
  for (size_t i = 0; i < records_.size(); ++i) {
    if (i) text_ += ",\n";
    text_ += elementText(records_[i]);
  }
  text_ += "\n]";
}

void OfflineUploadQueue::save() {
  auto path = filePath_();
  bool ok;
  if (!path) {
    ok = false;  // no user: the queue stays in memory
  } else if (records_.empty()) {
    std::error_code ec;
    std::filesystem::remove(*path, ec);
    ok = !ec;
  } else {
    ok = store::writeFileAtomically(*path, text_);
  }
  unsaved_ = !ok;
  if (!ok && path) base::log("offline queue: the queue file could not be written; kept in memory");
  loadedPath_ = path;
  loadedStamp_ = stampOf(path);
  loaded_ = true;
}

void OfflineUploadQueue::append(const Records& more) {
  if (more.empty()) return;
  syncWithFile();
  for (const auto& r : more) {
    // The closing "\n]" moves behind the new element.
    if (records_.empty()) {
      text_ = "[\n";
    } else {
      text_.resize(text_.size() - 2);
      text_ += ",\n";
    }
    text_ += elementText(r);
    text_ += "\n]";
    records_.push_back(r);
  }
  save();
}

void OfflineUploadQueue::removeSent(const Records& sent) {
  syncWithFile();
  std::unordered_map<std::string, int> pending;
  auto key = [](const Record& r) {
    return r.dump(-1, ' ', false, base::Value::error_handler_t::replace);
  };
  for (const auto& r : sent) ++pending[key(r)];
  Records kept;
  kept.reserve(records_.size());
  for (auto& r : records_) {
    auto it = pending.find(key(r));
    if (it != pending.end() && it->second > 0) {
      --it->second;
      continue;
    }
    kept.push_back(std::move(r));
  }
  records_.swap(kept);
  rebuildText();
  save();
}

OfflineUploadQueue::Records OfflineUploadQueue::sortingData(const Records& records) {
  if (records.size() <= 1) return records;
  auto timeOf = [](const Record& r) -> long long {
    if (!r.is_object()) return 0;
    auto it = r.find("time");
    if (it == r.end()) return 0;
    if (it->is_number()) return it->get<long long>();
    if (it->is_string()) return std::atoll(it->get_ref<const std::string&>().c_str());
    return 0;
  };
  std::vector<std::pair<long long, size_t>> keys;
  keys.reserve(records.size());
  for (size_t i = 0; i < records.size(); ++i) keys.emplace_back(timeOf(records[i]), i);
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  Records out;
  out.reserve(records.size());
  for (const auto& k : keys) out.push_back(records[k.second]);
  return out;
}
