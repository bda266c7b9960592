// The per-user files of the documents folder. Every write replaces the file atomically (a
// temporary file renamed over it), so a failed write keeps the old file. A user id that does not
// make a plain file name is encoded; names from callers' texts are checked before use.
#include <algorithm>
#include <vector>

#include "app/core/NetworkService.h"
#include "app/core/OfflineUploadQueue.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/core/StorageFullAlert.h"
#include "platform/base/Hex.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/net/JsonSession.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Digest.h"

namespace {

// Maps names to files of the documents folder and moves text and JSON in and out of them. JSON
// files carry the stored user's id in their names, while sample files are named from prefix and
// time text alone. JSON writes end in writeCacheText, and JSON reads start from
// read_Localfile_with_dataName. A measurement's sample text that cannot be written waits in
// unsavedSamples_, and retryUnsavedWrites tries it again together with the home list and the
// upload queue. A refused name gives no path: reads then return nothing and writes are skipped.
std::optional<std::filesystem::path> sampleFilePath(const std::string& prefix,
                                                    const std::string& timeText) {
  std::string name = prefix + timeText + UserFile::sampleSuffix;
  if (!store::isSafeFileName(name)) {
    base::log("sample file: refused an unsafe file name");
    return std::nullopt;
  }
  return store::Sandbox::documents() / name;
}

void writeText(const std::optional<std::filesystem::path>& path, const std::string& text) {
  if (path) store::writeFileAtomically(*path, text);
}

std::optional<std::string> readText(const std::optional<std::filesystem::path>& path) {
  if (!path) return std::nullopt;
  return store::readFile(*path);
}

}  // namespace

std::string NetworkService::perUserFileName(const std::string& userId,
                                            const std::string& dataName) {
  constexpr size_t kMaxName = 200;  // well below the file system's 255 bytes
  constexpr char kEncoded = '%';
  std::string plain = userId + "-" + dataName;
  // An id that itself begins with "%" is encoded too, so a plain name can never equal an encoded
  // one: the id "%1" with data name "x" becomes "%2531-x".
  bool isPlain = store::isSafeFileName(plain) && plain.size() <= kMaxName &&
                 (userId.empty() || userId.front() != kEncoded) && base::isValidUtf8(userId) &&
                 std::none_of(userId.begin(), userId.end(), [](char c) {
                   return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
                 });
  if (isPlain) return plain;
  std::string hex = base::toHexLower(std::vector<uint8_t>(userId.begin(), userId.end()));
  // Hexadecimal doubles the id's length, and the 2 counts the "%" and the "-". With an 8-byte data
  // name, a 95-byte id gives exactly 200 and stays in hexadecimal, while 96 bytes give 202 and
  // switch to the digest. The "m" of "md5" is no hexadecimal digit, which keeps the two forms
  // apart.
  if (hex.size() + dataName.size() + 2 > kMaxName) hex = "md5" + text::md5Hex(userId);
  return kEncoded + hex + "-" + dataName;
}

std::optional<std::filesystem::path> NetworkService::perUserFilePath(const std::string& dataName) {
  if (!store::isSafeFileName(dataName)) {
    base::log("per-user file: refused an unsafe data name");
    return std::nullopt;
  }
  // The id is read at each call, so the same data name leads to another file as soon as the stored
  // user changes.
  std::string id = store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo);
  return store::Sandbox::documents() / perUserFileName(id, dataName);
}

base::Value NetworkService::read_Localfile_with_dataName(const std::string& dataName) {
  auto path = perUserFilePath(dataName);
  if (!path) return nullptr;
  auto data = store::readFile(*path);
  if (!data) return nullptr;
  auto value = net::JsonSession::parseContainer(*data);
  return value ? std::move(*value) : base::Value();
}

bool NetworkService::writeCacheText(const std::string& dataName,
                                    const std::function<void(std::string&)>& fill) {
  auto path = perUserFilePath(dataName);
  // A refused name reports true because false stands for a write that may succeed later; no retry
  // could help here.
  if (!path) return true;
  // One buffer a thread, kept from file to file: the home reply writes files of a few hundred
  // kilobytes, and a fresh text for each grows by copying and touches new pages every time. A
  // buffer grown past kKeepBytes is given back after its write.
  constexpr size_t kKeepBytes = size_t{4} << 20;
  thread_local std::string buffer;
  // Emptying keeps the capacity for the next file. Since the buffer is shared by the whole thread,
  // fill must not start another cache write itself.
  buffer.clear();
  fill(buffer);
  bool ok = store::writeFileAtomically(*path, buffer);
  // Swapping with a temporary frees the memory, which clear() would keep. The limit is 4 MiB, or
  // 4194304 bytes.
  if (buffer.capacity() > kKeepBytes) std::string().swap(buffer);
  return ok;
}

bool NetworkService::writeLocalfile(const base::Value& value, const std::string& dataName) {
  if (value.is_null()) return true;
  // The text QDBaseView::dictionaryToJson gives, written into the kept buffer.
  return writeCacheText(dataName, [&](std::string& out) { base::appendJson(out, value, 2); });
}

bool NetworkService::writeLocalfileArray(const base::Value& array, const std::string& dataName) {
  // A value that is no array is dropped in the same way and also reported as true, as no write was
  // due.
  if (!array.is_array() || array.empty()) return true;
  return writeLocalfile(array, dataName);
}

// Unlike writeLocalfileArray, an empty list is written here, as {"array": []}, and so replaces the
// older records.
void NetworkService::writeDictionaryList(const std::vector<base::Value>& list,
                                         const std::string& dataName) {
  base::Value items = base::Value::array();
  for (const auto& v : list)
    if (v.is_object()) items.push_back(v);
  writeLocalfile(base::Value{{"array", std::move(items)}}, dataName);
}

std::vector<base::Value> NetworkService::readDictionaryList(const std::string& dataName) {
  std::vector<base::Value> out;
  base::Value doc = read_Localfile_with_dataName(dataName);
  // A null from a missing or unreadable file fails this test too, so callers cannot tell it from a
  // file without records.
  if (!doc.is_object()) return out;
  auto it = doc.find("array");
  if (it == doc.end() || !it->is_array()) return out;
  for (auto& v : *it)
    if (v.is_object()) out.push_back(v);
  return out;
}

void NetworkService::writeDataString(const std::string& text, const std::string& timeText) {
  writeText(sampleFilePath(UserFile::ecgSamplePrefix, timeText), text);
}

std::optional<std::string> NetworkService::readECGDataStringFileName(const std::string& timeText) {
  return readText(sampleFilePath(UserFile::ecgSamplePrefix, timeText));
}

void NetworkService::writePPGDataString(const std::string& text, const std::string& timeText) {
  writeText(sampleFilePath(UserFile::ppgSamplePrefix, timeText), text);
}

std::optional<std::string> NetworkService::readPPGDataStringFileName(const std::string& timeText) {
  return readText(sampleFilePath(UserFile::ppgSamplePrefix, timeText));
}

bool NetworkService::deleteFile(const std::string& fileName) {
  return QDBaseView::deleteFile(fileName);
}

void NetworkService::writeMeasurementSamples(const std::string& prefix, const std::string& text,
                                             const std::string& timeText) {
  auto path = sampleFilePath(prefix, timeText);
  if (!path) return;
  // Held texts go first. If one is held for this same path, the old text is written before the new
  // one replaces it; the other order would leave the old text on disk.
  retryUnsavedWrites();
  if (store::writeFileAtomically(*path, text)) {
    // The retry above may have failed for this path. An entry left behind would overwrite the
    // newer text at the next retry.
    unsavedSamples_.erase(*path);
    return;
  }
  base::log("measurement store: a sample file could not be written; kept in memory");
  // Assigning by path keeps one text for each file, the newest.
  unsavedSamples_[*path] = text;
  reportUnsavedMeasurements();
}

bool NetworkService::hasUnsavedMeasurements() {
  // The pointer is tested instead of calling offlineQueue(), which would create a queue just to
  // answer. Without a queue object, no record is held in memory.
  return homeUnsaved_ || !unsavedSamples_.empty() || (offlineQueue_ && offlineQueue_->unsaved());
}

size_t NetworkService::unsavedQueueRecords() {
  return offlineQueue_ ? offlineQueue_->unsavedRecordCount() : 0;
}

bool NetworkService::retryUnsavedWrites() {
  for (auto it = unsavedSamples_.begin(); it != unsavedSamples_.end();) {
    // erase returns the entry after the removed one, so the loop steps forward itself only when a
    // write failed and the entry stays.
    if (store::writeFileAtomically(it->first, it->second))
      it = unsavedSamples_.erase(it);
    else
      ++it;
  }
  // HomeData itself has to be passed, not a copy: writeHomeData recognises it by address and
  // clears homeUnsaved_ only then.
  if (homeUnsaved_) writeHomeData(HomeData);
  if (offlineQueue_) offlineQueue_->retrySave();
  // The answer comes from the state after all three attempts, so one store still failing makes it
  // false.
  return !hasUnsavedMeasurements();
}

void NetworkService::reportUnsavedMeasurements() {
  if (hasUnsavedMeasurements()) StorageFullAlert::shared()->show();
}
