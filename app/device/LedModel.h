#pragma once

#include <memory>
#include <string>

#include "platform/base/Value.h"

// One mode's LED colour setting: the mode ("0" day, "1" night) and the red, green and blue
// levels "1" to "10", all texts.
class LedModel {
 public:
  std::string day;
  std::string green;
  std::string blue;
  std::string red;

  // The setting used while nothing is stored for a mode: day, all levels 4.
  static std::shared_ptr<LedModel> defaultSetting();
  // Entries that are missing (or not texts or numbers) stay empty.
  static std::shared_ptr<LedModel> modelFromDictionary(const base::Value& dict);
  static base::Value dictionaryFromModel(const LedModel& model);
};
