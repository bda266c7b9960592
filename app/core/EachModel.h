#pragma once

// One finished measurement as the app keeps and shows it: text fields only. Records are shared
// between the home list, its day groups and the screens, so they travel as shared_ptr.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Value.h"

class EachModel {
 public:
  // Measure names of `measuretype`.
  static constexpr const char* kBloodPressure = "Blood Pressure";
  static constexpr const char* kHeartRate = "Heart Rate";
  static constexpr const char* kBreathRate = "Breath Rate";
  static constexpr const char* kECG = "ECG";
  static constexpr const char* kMood = "Mood";
  static constexpr const char* kFatigue = "Fatigue";
  static constexpr const char* kSteps = "Steps";
  static constexpr const char* kSleep = "Sleep";

  std::string measuredate;  // "yyyy-MM-dd HH:mm:ss"
  std::string measuretype;
  std::string measureData;
  std::string deepSleepTime;   // empty: not set
  std::string lightSleepTime;  // empty: not set
  std::string wakeupTimes;     // empty: not set
  std::string flags = "0";

  // A measureData text as shown: without the control characters a record may carry (the
  // wearable's low mood is kept as the backspace followed by "Low").
  static std::string plainMeasureData(const std::string& text);

  // The dictionary form kept in the {"array": [...]} files.
  static base::Value setEachModelToDictionary(const EachModel& model);
  // A new record from the dictionary form; a value that is not an object gives an empty record.
  static std::shared_ptr<EachModel> setDictionaryToEachModel(const base::Value& dict);

  // Access by member name. Unknown names are ignored when set and read as nothing, so a
  // dictionary with extra members can be applied by key.
  void setValueForKey(const std::string& key, const base::Value& value);
  std::optional<std::string> valueForKey(const std::string& key) const;
  void setValuesForKeysWithDictionary(const base::Value& dict);

 private:
  std::string* field(const std::string& key);
};

using EachModelPtr = std::shared_ptr<EachModel>;
using EachModelList = std::vector<EachModelPtr>;
