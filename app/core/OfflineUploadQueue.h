#pragma once

// The offline upload queue: measurement upload records waiting for the app server, kept in
// memory and in a per-user JSON file (a pretty-printed array). The file is the lasting form
// and is replaced atomically on every change, so a crash never loses a queued record.
//
// The memory list mirrors the file. The file's JSON text is kept alongside, so adding a record
// costs one serialised record plus one atomic write of the file's bytes, rather than a parse
// and a rebuild of the whole queue; the file is read again only when it was changed from
// outside (another writer, another user's file, log-out).

#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Value.h"

class OfflineUploadQueue {
 public:
  using Record = base::Value;  // MeasurementUploadRecord
  using Records = std::vector<Record>;
  // The queue file's path; nothing while no user is stored (the queue then lives in memory).
  using PathFn = std::function<std::optional<std::filesystem::path>()>;

  explicit OfflineUploadQueue(PathFn filePath);

  // The queue, oldest request first (as appended), after taking in outside changes of the file.
  const Records& records();
  size_t size() { return records().size(); }
  bool hasFile() const;

  // The queue becomes the file's records, or empty when there is no file.
  void reload();
  // Appends to the queue and replaces the file with the whole queue.
  void append(const Records& more);
  // A send of `sent` succeeded: removes one queued record equal to each sent one, so records
  // queued while it was in flight stay. Deletes the file when nothing is left.
  void removeSent(const Records& sent);
  // Forgets the queue in memory (the file stays).
  void clearMemory();

  // One send of the queue at a time.
  bool sending = false;

  // The records in ascending order of their integer "time"; equal times keep their order.
  static Records sortingData(const Records& records);
  // The JSON text of one record as an element of the pretty-printed array.
  static std::string elementText(const Record& record);

 private:
  struct FileStamp {
    bool exists = false;
    ino_t inode = 0;
    off_t size = 0;
    timespec mtime{};
    bool operator==(const FileStamp& o) const;
  };
  static FileStamp stampOf(const std::optional<std::filesystem::path>& p);
  void syncWithFile();
  void loadFromFile(const std::optional<std::filesystem::path>& p);
  void rebuildText();
  void save();

  PathFn filePath_;
  std::optional<std::filesystem::path> loadedPath_;
  FileStamp loadedStamp_;
  bool loaded_ = false;
  bool unsaved_ = false;  // the last write failed; memory holds more than the file
  Records records_;
  std::string text_;  // the file's text: "[\n", the element texts joined by ",\n", "\n]"
};
