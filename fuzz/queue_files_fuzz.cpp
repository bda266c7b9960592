// The offline queue's file and journal as a start reads them. Input: a flags byte, the file's
// length (two bytes, little-endian), the file's bytes, then the journal's bytes. Flags: 1 no
// file, 2 no journal, 4 the journal's bytes go after a first line that names the file (the
// queue writes that line, so the lines are read as following the file).
// Checked: only records are read; a start reads what storedRecords gives; its fold writes files
// that read back the same; removing what was read empties the queue.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/core/OfflineUploadQueue.h"
#include "fuzz/FuzzApp.h"
#include "platform/store/Sandbox.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void put(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::shared_ptr<base::RunLoop> loop = fuzzing::startWorld();
  (void)loop;
  if (size < 3) return 0;
  const uint8_t flags = data[0];
  size_t fileLength = std::min<size_t>(data[1] | (size_t{data[2]} << 8), size - 3);
  std::string_view file(reinterpret_cast<const char*>(data + 3), fileLength);
  std::string_view journal(reinterpret_cast<const char*>(data + 3 + fileLength),
                           size - 3 - fileLength);

  const auto dir = store::Sandbox::documents();
  std::filesystem::create_directories(dir);
  const auto path = dir / "1-offLineDataArray";
  const auto journalPath = OfflineUploadQueue::journalPath(path);
  OfflineUploadQueue::PathFn pathFn = [path] { return path; };
  if (!(flags & 1)) put(path, file);
  if (!(flags & 2)) {
    if (flags & 4) {
      // The queue starts the journal with the line that names the file as it stands.
      OfflineUploadQueue q(pathFn);
      q.append({base::Value{{"cmd", "Steps"}, {"time", "1000"}, {"value", "5"}}});
      if (std::filesystem::exists(journalPath))
        std::ofstream(journalPath, std::ios::app) << journal;
    } else {
      put(journalPath, journal);
    }
  }

  const auto stored = OfflineUploadQueue::storedRecords(path);
  for (const auto& r : stored) check(OfflineUploadQueue::isRecord(r));
  {
    OfflineUploadQueue q(pathFn);
    check(q.records() == stored);
    // The start folded the journal in (or kept everything in memory when it could not).
    check(OfflineUploadQueue::storedRecords(path) == stored || q.unsaved());
    q.removeSent(stored);
    check(q.size() == 0);
    check(OfflineUploadQueue::storedRecords(path).empty());
  }

  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    std::filesystem::remove(entry.path(), ec);
  return 0;
}
