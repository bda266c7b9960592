/*
 * Converts an LED setting between the stored dictionary and LedModel's texts. modelFromDictionary
 * reads each entry through textOf, and dictionaryFromModel writes the same four keys back; neither
 * checks the range of a level.
 */
#include "app/device/LedModel.h"

namespace {

std::string textOf(const base::Value& dict, const char* key) {
  if (!dict.is_object()) return "";
  auto it = dict.find(key);
  if (it == dict.end()) return "";
  if (it->is_string()) return it->get<std::string>();
  // An integer 7 becomes "7"; a floating-point 7.0 is not an integer here and gives "".
  if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
  return "";
}

}  // namespace

std::shared_ptr<LedModel> LedModel::defaultSetting() {
  auto m = std::make_shared<LedModel>();
  m->day = "0";
  m->blue = m->green = m->red = "4";
  return m;
}

std::shared_ptr<LedModel> LedModel::modelFromDictionary(const base::Value& dict) {
  auto m = std::make_shared<LedModel>();
  m->day = textOf(dict, "day");
  m->green = textOf(dict, "green");
  m->blue = textOf(dict, "blue");
  m->red = textOf(dict, "red");
  return m;
}

base::Value LedModel::dictionaryFromModel(const LedModel& model) {
  return {{"day", model.day}, {"blue", model.blue}, {"green", model.green}, {"red", model.red}};
}
