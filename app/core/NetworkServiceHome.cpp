// The home list ("HomeFile") and its grouping into days, the record-list files
// ({"array": [...]}) and the urgent-contact file.
#include <algorithm>
#include <mutex>

#include "app/core/HomeTimeline.h"
#include "app/core/MeasurementRanges.h"
#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"

// Keeps the home list in memory and in its per-user file, splits it into days through
// HomeTimeline, and converts record and contact lists to and from JSON. Writing and reading the
// home list are tied by homeUnsaved_: a failed write of HomeData sets it, and reads then leave
// HomeData alone until a write succeeds. The reset drops that flag with the lists and the held
// sample texts, so the next read takes the file of the user stored by then.
void NetworkService::initHomeData() {
  homeUnsaved_ = false;
  unsavedSamples_.clear();
  homeDateArray.clear();
  homeDataSource.clear();
  HomeData.clear();
}

// A list holding only null records counts as empty and gives true. Writing a copy of HomeData
// leaves homeUnsaved_ untouched, because the check below compares addresses.
bool NetworkService::writeHomeData(const EachModelList& list) {
  // The text of the list of {measuredate, measuretype, measureData} objects as
  // writeLocalfileArray writes it (keys in sorted order, indented by 2), written straight from
  // the records instead of through a value tree. An empty list writes nothing.
  bool ok = std::all_of(list.begin(), list.end(), [](const auto& m) { return !m; }) ||
            writeCacheText(UserFile::HomeFile, [&](std::string& out) {
              auto field = [&](const char* key, const std::string& value, const char* after) {
                out += "    \"";
                out += key;
                out += "\": ";
                base::appendJsonString(out, value);
                out += after;
              };
              // The first record written opens the array and later ones put a comma before
              // themselves, so skipped nulls leave no stray comma. The all_of test above ensures
              // at least one record, without which the closing bracket would stand alone.
              const char* separator = "[\n";
              for (const auto& m : list) {
                if (!m) continue;
                out += separator;
                out += "  {\n";
                // Sorted order goes by bytes: "D" comes before "d", hence measureData before
                // measuredate.
                field("measureData", m->measureData, ",\n");
                field("measuredate", m->measuredate, ",\n");
                field("measuretype", m->measuretype, "\n");
                out += "  }";
                separator = ",\n";
              }
              out += "\n]";
            });
  if (!ok) base::log("home data: the home list could not be written; kept in memory");
  // Only the list the app holds keeps what the file lacks.
  if (&list == &HomeData) homeUnsaved_ = !ok;
  return ok;
}

void NetworkService::readHomeData() {
  // Held until HomeData is replaced, so two reads cannot interleave.
  std::lock_guard<std::mutex> lock(homeLock_);
  if (homeUnsaved_) return;  // the file lacks what HomeData holds
  base::Value file = read_Localfile_with_dataName(UserFile::HomeFile);
  EachModelList list;
  size_t implausible = 0;
  if (file.is_array()) {
    list.reserve(file.size());
    for (const auto& item : file) {
      if (!item.is_object()) continue;
      auto m = std::make_shared<EachModel>();
      m->setValueForKey("measuretype", item.value("measuretype", base::Value()));
      m->setValueForKey("measureData", item.value("measureData", base::Value()));
      m->setValueForKey("measuredate", item.value("measuredate", base::Value()));
      // The check needs type and value, so it follows their setting. A record left out here stays
      // in the file until the home list is next written.
      if (!MeasurementRanges::plausibleText(m->measuretype, m->measureData)) {
        ++implausible;
        continue;
      }
      list.push_back(std::move(m));
    }
  }
  if (implausible)
    base::log("home data: ", implausible, " record(s) with a value outside what the wearable ",
              "can measure left out");
  // The list is built aside and replaces the old one in a single step; a file that holds no array
  // empties HomeData.
  HomeData = std::move(list);
}

// Both members come from one grouping and are replaced together, which keeps their indexes
// matching.
void NetworkService::groupHomeData(const EachModelList& list) {
  auto groups = HomeTimeline::groupByDay(list);
  homeDataSource = std::move(groups.days);
  homeDateArray = std::move(groups.dates);
}

EachModelList NetworkService::SaveOneData(const EachModelList& day) {
  return HomeTimeline::thinDay(day);
}

void NetworkService::writeData(const EachModelList& list, const std::string& fileName) {
  // As writeDictionaryList writes it, without copying the records' objects into the document.
  base::Value items = base::Value::array();
  // The underlying array is reached to reserve room; its size stays 0, so the loop still appends.
  items.get_ref<base::Value::array_t&>().reserve(list.size());
  for (const auto& m : list)
    if (m) items.push_back(EachModel::setEachModelToDictionary(*m));
  writeLocalfile(base::Value{{"array", std::move(items)}}, fileName);
}

EachModelList NetworkService::readDataWithfileName(const std::string& fileName) {
  EachModelList out;
  for (const auto& d : readDictionaryList(fileName))
    out.push_back(EachModel::setDictionaryToEachModel(d));
  return out;
}

// Null contacts are skipped first, so a list of nothing but nulls also keeps the old file.
void NetworkService::writeSOSData(const SOSUrgentList& list, const std::string& fileName) {
  base::Value items = base::Value::array();
  for (const auto& c : list)
    if (c) items.push_back(SOSUrgent::setSOSUrgentToDictionary(*c));
  writeLocalfileArray(items, fileName);
}

SOSUrgentList NetworkService::readSOSDataWithfileName(const std::string& fileName, size_t atMost) {
  SOSUrgentList out;
  base::Value file = read_Localfile_with_dataName(fileName);
  if (!file.is_array()) return out;
  for (const auto& item : file) {
    // Tested before adding: with atMost 3 the loop ends at the fourth entry, and 0 gives an empty
    // list. The default is the largest size_t, which sets no practical limit.
    if (out.size() == atMost) break;
    out.push_back(SOSUrgent::setDictionaryToSOSUrgent(item));
  }
  return out;
}
