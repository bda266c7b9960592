#pragma once

// The offline upload queue: measurement upload records waiting for the app server, kept in
// memory and in a per-user JSON file (a pretty-printed array), the form read at start and sent.
//
// Changes cost what they change, whatever the queue's length: they go to a journal beside the
// file ("<file>.journal", one line a change, flushed to disk per write) as long as the file
// exists. Its first line names the file it follows (the length and digest of the file's records
// as the queue writes them). Then each line is a record added (its compact JSON), "#sent" and a
// JSON list of records the server took (one queued record equal to each leaves the queue), or
// "#folded" and the name of a file about to replace the queue file. Once the journal outgrows
// the file, and at a start that finds one, the queue is folded: the journal gets the "#folded"
// line of the new file, the file is replaced atomically, then the journal is removed. A start
// that finds the file a "#folded" line names takes only the lines after it, so a fold cut short
// takes nothing twice; a fold that would write the file's own bytes again (its journal adds
// nothing that stays) completes the journal and removes it, nothing else. When the queue is empty
// the file goes, then its journal: a journal without its file is left over and is dropped. A
// journal whose first line names no file as it stands (edited or damaged outside the app)
// keeps its records: they may be sent twice, never lost.
//
// Files are outside input: LF and CRLF line ends are read; a line or element that is not a
// record (an object of texts holding "cmd", "value" and a decimal "time") is left out
// with a log line, never sent; a file cut short or with a bad byte gives every whole record it
// holds, found in one pass. A file or journal that held something unreadable is kept beside
// it as "<name>.damaged" (then "<name>.damaged-2", ...; only the newest few stay) before the
// queue replaces it; a copy that cannot be made is tried again with the next write and does not
// hold the queue back. A last journal line cut short by a kill is dropped.
//
// In memory each record is kept as its JSON text inside the file (with its "time" as a sort
// key), not as a parsed value: a queue of 50,000 records takes a few megabytes, and a send
// parses only the batch it posts. An index by text finds a sent record without a scan. The
// files are read again only when they were changed from outside (another writer, another
// user's file, log-out).

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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
  // queued while it was in flight stay; the journal gets one "#sent" line for them. Deletes
  // the file when nothing is left.
  void removeSent(const Records& sent);
  // Forgets the queue in memory (the files stay).
  void clearMemory();
  // Replaces the file with the whole queue and removes the journal; false when the write failed.
  bool fold();

  // True while memory differs from the disk (a write failed, as on a full disk); the next
  // change writes what is missing, and retrySave() tries it at once.
  bool unsaved() const { return !pending_.empty(); }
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
  // An upload record: an object whose members are texts, with "cmd", "value" and a "time" of
  // decimal digits.
  static bool isRecord(const Record& value);
  // The journal beside a queue file.
  static std::filesystem::path journalPath(const std::filesystem::path& file);
  // The records stored for a queue file, as a start reads them (the file's, then the changes of
  // its journal), leaving the files as they are.
  static Records storedRecords(const std::filesystem::path& file);
  // Called at each step of a fold after which a kill leaves the files as they then are:
  // "journal completed" (before the file is replaced) and "file replaced" (before the journal
  // is removed). Tests copy the files there.
  static void setFoldStepHookForTesting(std::function<void(std::string_view step)> hook);

 private:
  struct Entry {
    std::string text;  // elementText of the record
    int64_t time = 0;  // its "time" as an integer, 0 when it has none
    bool live = true;  // false once removed (until the list is compacted)
  };
  // The records in queue order, with an index by text so that a removal finds its record
  // without a scan. Removed entries stay as gaps until they outnumber the live ones.
  class EntryList {
   public:
    void add(Entry e);
    // Removes the first live entry with this text; false when there is none.
    bool removeOne(const std::string& text);
    size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }
    void clear();
    // Every entry, removed ones included (skip those with !live).
    const std::vector<Entry>& all() const { return entries_; }

   private:
    void compact();
    std::vector<Entry> entries_;
    std::unordered_multimap<uint64_t, uint32_t> index_;  // digest of a live text -> position
    size_t live_ = 0;
  };
  struct FileStamp {
    bool exists = false;
    ino_t inode = 0;
    off_t size = 0;
    timespec mtime{};
    bool operator==(const FileStamp& o) const;
  };
  // What is stored for a queue file: its records, then the changes of its journal.
  struct Stored {
    EntryList entries;
    bool fileExists = false;
    bool fileIsList = false;     // the file read whole as a list (records or not)
    bool fileCanonical = false;  // the file holds its records as the queue writes them
    std::string fileId;          // length and digest of the records as the queue writes them
    size_t fileBytes = 0;
    bool journalExists = false;
    bool journalTaken = false;    // its changes were applied
    bool journalOpenEnd = false;  // its last line has no line end
    size_t journalBytes = 0;
    // The files' texts when they held something unreadable, to be kept before a rewrite.
    std::optional<std::string> damagedFile, damagedJournal;
  };
  static FileStamp stampOf(const std::optional<std::filesystem::path>& p);
  static FileStamp journalStampOf(const std::optional<std::filesystem::path>& file);
  static Entry entryOf(const Record& record);
  static Stored readStored(const std::filesystem::path& file);
  static void readFileInto(const std::string& text, Stored& out);
  static void readJournalInto(const std::string& text, const std::string& byteId, Stored& out);
  // The file text for the records, as the queue writes it.
  static std::string fileTextOf(const EntryList& entries);
  static std::string fileIdOf(const std::string& text);
  // Keeps the damaged texts of stored files beside them; false when a copy could not be made.
  static bool keepDamagedCopies(const std::filesystem::path& file, Stored& stored);
  std::vector<size_t> timeOrder() const;
  // Takes in outside changes of the files and records queued without a user id; true when a
  // write is due (a journal to fold in, records taken in).
  bool takeInChanges();
  void syncWithFile();
  void loadFromFile(const std::optional<std::filesystem::path>& p);
  bool adoptStrayRecords(const std::optional<std::filesystem::path>& own);
  // Removes the records-without-a-user-id file once its records are on disk here.
  void finishAdoption();
  // Writes what memory holds that the disk does not: the pending lines to the journal, or the
  // whole queue when a fold is due or no file can be followed.
  void save();
  bool writeWhole(const std::filesystem::path& file);
  bool appendToJournal(const std::filesystem::path& file, const std::string& lines);
  void stampFiles();

  PathFn filePath_;
  PathFn strayPath_;
  std::optional<std::filesystem::path> loadedPath_;
  FileStamp loadedStamp_;
  FileStamp journalStamp_;
  bool loaded_ = false;
  EntryList entries_;
  // Journal lines memory holds that the disk does not (a write failed), and how many records
  // the disk holds.
  std::string pending_;
  size_t savedCount_ = 0;
  bool foldDue_ = false;        // the next write replaces the file (the journal is folded in)
  bool fileIsList_ = false;     // the file exists and holds a list, so a journal can follow it
  bool fileCanonical_ = false;  // ... and holds its records as the queue writes them
  std::string fileId_;          // the file's records' length and digest
  size_t fileBytes_ = 0;
  bool journalOnDisk_ = false;   // a journal is on disk; appends go on it
  bool journalOpenEnd_ = false;  // its last line has no line end yet
  size_t journalBytes_ = 0;
  std::optional<std::string> damagedFile_, damagedJournal_;  // copies still to be kept
  std::unordered_map<std::string, int> inFlight_;            // element text -> records posted alone
  size_t inFlightCount_ = 0;
  // The records-without-a-user-id file whose records were taken in, and how many were new.
  std::optional<std::filesystem::path> strayTaken_;
  size_t strayCount_ = 0;
};
