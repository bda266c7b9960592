#pragma once

// The offline upload queue: measurement upload records waiting for the app server, kept in
// memory and in a per-user JSON file (a pretty-printed array), the form read at start and sent.
//
// Adding records costs the same whatever the queue's length: they go to a journal beside the
// file ("<file>.journal", one record a line, flushed to disk per write) as long as the file
// exists. The journal's first line names the file's bytes it follows (length and digest). Every
// other change, a start that finds a journal, and the write after a failed append replace the
// file atomically with the whole queue and then remove the journal; a journal that does not
// name the file as it stands (a crash between those two steps, or the file replaced from
// outside) is dropped, so no record is taken twice. A last line cut short by a crash is dropped.
//
// In memory each record is kept as its JSON text inside the file (with its "time" as a sort
// key), not as a parsed value: a queue of 50,000 records takes a few megabytes, and a send
// parses only the batch it posts. The files are read again only when they were changed from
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

  // The queue becomes the file's records and its journal's, or empty when there is no file.
  void reload();
  // Appends to the queue and to its journal (or writes the file when there is none yet).
  void append(const Records& more);
  // A send of `sent` succeeded: removes one queued record equal to each sent one, so records
  // queued while it was in flight stay. Deletes the file when nothing is left.
  void removeSent(const Records& sent);
  // Forgets the queue in memory (the files stay).
  void clearMemory();
  // Replaces the file with the whole queue and removes the journal; false when the write failed.
  bool fold();

  // True while memory differs from the disk (a write failed, as on a full disk); the next
  // change writes what is missing, and retrySave() tries it at once.
  bool unsaved() const { return changedInMemory_ || savedCount_ < entries_.size(); }
  bool retrySave();
  // How many records memory holds that the disk does not: what a process ending now loses.
  size_t unsavedRecordCount();
  // How many records the file and its journal hold (as last written or read).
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
  // The journal beside a queue file.
  static std::filesystem::path journalPath(const std::filesystem::path& file);
  // The records stored for a queue file, as a start reads them: the file's followed by those of
  // its journal when it follows the file as it stands.
  static Records storedRecords(const std::filesystem::path& file);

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
  static FileStamp journalStampOf(const std::optional<std::filesystem::path>& file);
  static Entry entryOf(const Record& record);
  // The records of a queue file's text; false when it is not a readable list.
  static bool parseEntries(const std::string& text, std::vector<Entry>& out);
  // What is stored for a queue file: its records, then the journal's when it follows the file.
  struct Stored {
    std::vector<Entry> entries;
    bool fileIsList = false;       // the file exists and holds a list
    std::string fileId;            // the file's length and digest, or kNoFile
    bool journalFollows = false;   // the journal exists and follows the file as it stands
    bool journalLeftOver = false;  // a journal that follows nothing stored now
  };
  static Stored readStored(const std::filesystem::path& file);
  static std::string fileIdOf(const std::string& text);
  std::vector<size_t> timeOrder() const;
  // Takes in outside changes of the files and records queued without a user id; true when a
  // write is due (a journal to fold in, records taken in).
  bool takeInChanges();
  void syncWithFile();
  void loadFromFile(const std::optional<std::filesystem::path>& p);
  bool adoptStrayRecords(const std::optional<std::filesystem::path>& own);
  // Removes the records-without-a-user-id file once its records are on disk here.
  void finishAdoption();
  // Writes what memory holds that the disk does not: new records to the journal, or the whole
  // queue when anything else changed.
  void save();
  bool writeWhole(const std::filesystem::path& file);
  bool appendToJournal(const std::filesystem::path& file);
  void stampFiles();

  PathFn filePath_;
  PathFn strayPath_;
  std::optional<std::filesystem::path> loadedPath_;
  FileStamp loadedStamp_;
  FileStamp journalStamp_;
  bool loaded_ = false;
  // The disk holds the first savedCount_ records of entries_ (the file's, then the journal's)
  // unless changedInMemory_: then memory lost records the disk still has.
  size_t savedCount_ = 0;
  bool changedInMemory_ = false;
  bool foldDue_ = false;         // the next write replaces the file (the journal is folded in)
  bool fileIsList_ = false;      // the file exists and holds a list, so a journal can follow it
  std::string fileId_;           // the file's length and digest as last read or written
  bool journalFollows_ = false;  // the journal on disk follows the file; appends go on it
  std::vector<Entry> entries_;
  std::unordered_map<std::string, int> inFlight_;  // element text -> records posted alone
  size_t inFlightCount_ = 0;
  // The records-without-a-user-id file whose records were taken in, and how many were new.
  std::optional<std::filesystem::path> strayTaken_;
  size_t strayCount_ = 0;
};
