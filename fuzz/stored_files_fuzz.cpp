// Files read back at start through the readers that take them in: the settings file, the
// offline queue and the other per-user files. The first byte picks the file; the rest is its
// content. The readers run as they do after a restart (every shared object made anew).
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "fuzz/FuzzApp.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/store/AtomicFile.h"

namespace {

// Each key is read below through every typed getter, so a stored value of the wrong type is also
// covered.
const char* const kKeys[] = {
    SettingsKey::URL,        SettingsKey::UserIDZuvo,       SettingsKey::IDENTIFIER,
    SettingsKey::addressDic, SettingsKey::PersonInfomation, SettingsKey::CalibrationDict,
    SettingsKey::localStep,  SettingsKey::oldVersionCode,   SettingsKey::SosSendMessageCount,
    SettingsKey::HPOneMin,   SettingsKey::GuandianMessage,  SettingsKey::Calibration,
};

// The order maps the first input byte to a file: of six choices, 0 to 4 index this table and 5
// means the settings file, so a byte of 6 picks offLineDataArray again.
const char* const kFiles[] = {UserFile::offLineDataArray, UserFile::HomeFile,
                              UserFile::HomeStepsData, UserFile::HomeDetailFile,
                              UserFile::ZuvoUrgentPerson};

uint64_t gSink = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::shared_ptr<base::RunLoop> loop = fuzzing::startWorld();
  if (size == 0) return 0;
  std::string content(reinterpret_cast<const char*>(data + 1), size - 1);
  base::SingletonRegistry::resetAll();
  // Set before the path is asked for, since value() below throws when perUserFilePath gives none.
  store::UserDefaults::standard().setString(SettingsKey::UserIDZuvo, "1");
  uint8_t pick = data[0] % (std::size(kFiles) + 1);
  std::filesystem::path path;
  if (pick == std::size(kFiles)) {
    path = store::UserDefaults::filePath();
  } else {
    path = NetworkService::perUserFilePath(kFiles[pick]).value();
  }
  store::writeFileAtomically(path, content);
  // Objects made before the write could still hold the earlier state; dropping them makes the
  // readers below start from the file.
  base::SingletonRegistry::resetAll();

  auto& d = store::UserDefaults::standard();
  for (const char* key : kKeys) {
    gSink += d.stringForKey(key).size();
    gSink += static_cast<uint64_t>(d.integerForKey(key));
    // Compared instead of cast, because converting a NaN or out-of-range double to an integer is
    // undefined.
    gSink += static_cast<uint64_t>(d.doubleForKey(key) != 0);
    gSink += d.boolForKey(key);
    gSink += d.bytesForKey(key).value_or(std::vector<uint8_t>{}).size();
  }
  auto net = NetworkService::shareServeUtil();
  gSink += net->offLineDataArray().size();
  gSink += NetworkService::sortingData(net->offLineDataArray()).size();
  net->readHomeData();
  // Needs readHomeData first, as it groups the HomeData member.
  net->groupHomeData(net->HomeData);
  gSink += net->readDataWithfileName(UserFile::HomeStepsData).size();
  gSink += net->readDataWithfileName(UserFile::HomeDetailFile).size();
  gSink += net->readSOSDataWithfileName(UserFile::ZuvoUrgentPerson).size();
  // Adds a valid record on top of whatever queue the input left, so appending is exercised too.
  net->addOffLineData(base::Value{{"cmd", "Steps"}, {"time", "1"}, {"value", "1"}});
  loop->runUntilIdle();

  std::error_code ec;
  std::filesystem::remove(path, ec);
  // The append above may have written a queue even when another file was picked. Here a missing
  // path is tolerated.
  if (auto queue = NetworkService::perUserFilePath(UserFile::offLineDataArray))
    std::filesystem::remove(*queue, ec);
  return 0;
}
