#pragma once

// The offline upload queue: measurement upload records waiting for the app server, kept in
// memory and in a per-user JSON file (a pretty-printed array). The file is the lasting form
// and is replaced atomically on every change, so a crash never loses a queued record.
//
// In memory each record is kept as its JSON text inside the file (with its "time" as a sort
// key), not as a parsed value: a queue of 50,000 records takes a few megabytes, and a send
// parses only the batch it posts. The file is read again only when it was changed from
// outside (another writer, another user's file, log-out).

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/Value.h"

class OfflineUploadQueue {
 public:
  using Record = base::Value;  // MeasurementUploadRecord
  using Records = std::vector<Record>;
  using PathFn = std::function<std::optional<std::filesystem::path>()>;

  // filePath: the queue file of the current user. strayPath: a queue file whose records move
  // into the current user's queue whenever it is another file than that one (records queued
  // while no user id was stored).
  explicit OfflineUploadQueue(PathFn filePath, PathFn strayPath = {});

  // The queue, oldest request first (as appended), after taking in outside changes of the file.
  Records records();
  size_t size();
  bool hasFile();

  // Up to `count` records in ascending order of their integer "time" (equal times in queue
  // order): the oldest measurements first. Records posted on their own and not yet answered
  // are left out.
  Records oldest(size_t count);

  // The queue becomes the file's records, or empty when there is no file.
  void reload();
  // Appends to the queue and replaces the file with the whole queue.
  void append(const Records& more);
  // A send of `sent` succeeded: removes one queued record equal to each sent one, so records
  // queued while it was in flight stay. Deletes the file when nothing is left.
  void removeSent(const Records& sent);
  // Forgets the queue in memory (the file stays).
  void clearMemory();

  // True while memory holds records the file does not (the last write failed, as on a full
  // disk); every change writes the whole queue again, and retrySave() tries it at once.
  bool unsaved() const { return unsaved_; }
  bool retrySave();
  // How many records the file holds (as last written or read).
  size_t savedSize();

  // Records of the queue posted on their own (an online upload) whose reply has not come: they
  // stay in the queue and its file until the server took them, and a send of the queue leaves
  // them out meanwhile. The answer ends the mark (endInFlight), then the records leave the queue
  // when the server took them.
  void markInFlight(const Records& records);
  void endInFlight(const Records& records);
  bool hasInFlight() const { return inFlightCount_ > 0; }

  // One send of the queue at a time.
  bool sending = false;

  // The records in ascending order of their integer "time"; equal times keep their order.
  static Records sortingData(const Records& records);
  // The JSON text of one record as an element of the pretty-printed array.
  static std::string elementText(const Record& record);

 private:
  struct Entry {
    std::string text;  // elementText of the record
    int64_t time = 0;  // its "time" as an integer, 0 when it has none
  };
  struct FileStamp {
    bool exists = false;
    ino_t inode = 0;
    off_t size = 0;
    timespec mtime{};
    bool operator==(const FileStamp& o) const;
  };
  static FileStamp stampOf(const std::optional<std::filesystem::path>& p);
  static Entry entryOf(const Record& record);
  // The records of a queue file; false when it exists but is not a readable list.
  static bool readEntries(const std::filesystem::path& p, std::vector<Entry>& out);
  std::vector<size_t> timeOrder() const;
  void syncWithFile();
  void loadFromFile(const std::optional<std::filesystem::path>& p);
  void adoptStrayRecords(const std::optional<std::filesystem::path>& own);
  void save();

  PathFn filePath_;
  PathFn strayPath_;
  std::optional<std::filesystem::path> loadedPath_;
  FileStamp loadedStamp_;
  bool loaded_ = false;
  bool unsaved_ = false;  // the last write failed; memory holds more than the file
  size_t savedCount_ = 0;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, int> inFlight_;  // element text -> records posted alone
  size_t inFlightCount_ = 0;
};
