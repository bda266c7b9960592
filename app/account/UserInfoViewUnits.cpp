// The profile form's units: the numbers it reads and writes, and the switches of gender, hand,
// weight unit and height unit; a unit switch converts the number shown.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "app/account/AccountRequest.h"
#include "app/account/UserInfoView.h"
#include "platform/base/Log.h"
#include "platform/text/Localization.h"

namespace {

std::string L(const std::string& key) {
  return text::localized(key);
}

}  // namespace

// ---- Numbers ----

double UserInfoView::decimalValue(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Only digits and a point start a number here (no "inf", "nan" or hexadecimal).
  if (i >= text.size() || !(std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.'))
    return 0;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value,
                                   std::chars_format::general);
  (void)end;
  if (ec != std::errc() || !std::isfinite(value)) return 0;
  return negative ? -value : value;
}

int64_t UserInfoView::integerValue(const std::string& text) {
  return AccountRequest::intValue(base::Value(text));
}

std::string UserInfoView::unitText(double value) {
  float single = static_cast<float>(value);
  if (!std::isfinite(single)) {
    base::log("profile: a converted value is out of range; shown as 0");
    single = 0;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(single));
  return buf;
}

// ---- Switches ----

void UserInfoView::genderAction(ui::Control& sender) {
  bool male = sender.tag() == kMale;
  maleBtn->setSelected(male);
  femaleBtn->setSelected(!male);
  genderStr = L(male ? "user_gender" : "user_gender_female");
}

void UserInfoView::handAction(ui::Control& sender) {
  bool left = sender.tag() == kLeft;
  leftBtn->setSelected(left);
  rightBtn->setSelected(!left);
  handStr = L(left ? "user_hand" : "user_hand_right");
}

void UserInfoView::convert(ui::TextField& field, Measure& measure, bool toMetric, double toImperial,
                           double toMetricFactor) {
  // The kept metric value while the field still shows what the form wrote; otherwise the
  // typed number in the unit shown.
  double metric;
  if (measure.metric && field.text() == measure.shown) {
    metric = *measure.metric;
  } else {
    double typed = decimalValue(field.text());
    metric = toMetric ? typed * toMetricFactor : typed;
  }
  measure.metric = metric;
  std::string shown = unitText(toMetric ? metric : metric * toImperial);
  field.setText(shown);
  measure.shown = shown;
}

void UserInfoView::weightAction(ui::Control& sender) {
  bool toKg = sender.tag() == kKg;
  kgBtn->setSelected(toKg);
  lbBtn->setSelected(!toKg);
  const std::string& unit = weightLabel->text();
  if ((toKg && unit == L("info_lb")) || (!toKg && unit == L("info_kg")))
    convert(*weightNumber, weight_, toKg, kPoundsPerKilogram, kKilogramsPerPound);
  weightLabel->setText(L(toKg ? "info_kg" : "info_lb"));
}

void UserInfoView::heightAction(ui::Control& sender) {
  bool toCm = sender.tag() == kCm;
  cmBtn->setSelected(toCm);
  ftBtn->setSelected(!toCm);
  const std::string& unit = heightLabel->text();
  if ((toCm && unit == L("info_ft")) || (!toCm && unit == L("info_cm")))
    convert(*heightNumber, height_, toCm, kInchesPerCentimetre, kCentimetresPerInch);
  heightLabel->setText(L(toCm ? "info_cm" : "info_ft"));
}
