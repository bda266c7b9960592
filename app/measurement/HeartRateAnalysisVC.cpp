/*
 * Shows the heart-rate measurement and turns one result packet into a rate, a record and the
 * displayed text. The packet is checked for length, time and plausible range before any member
 * changes, so a rejected one leaves the earlier state alone. A non-empty dataStr marks the result
 * as present, and the result view shows it or "--".
 */
#include "app/measurement/HeartRateAnalysisVC.h"

#include "app/core/DeviceNotificationNames.h"
#include "app/core/MeasurementRanges.h"
#include "app/core/QDBaseView.h"
#include "app/device/ZuvoBLETool.h"
#include "app/measurement/CustomAnimationView.h"
#include "platform/base/Log.h"

void HeartRateAnalysisVC::buildMeasuringView() {
  double top = buildTitleAndCountDown("Measurement_HR");
  // Half the space under the header less 80: for a screen height of 667 and top at 163 this is 440
  // / 2 - 80 = 140. It is kept because the value circle is built with the same measure.
  IMAGE_WIDTH = (ui::Screen::height() - 64 - top) / 2 - 80;
  auto parts = buildPulseAndTips(top, IMAGE_WIDTH, "zuvo-heart-rate");
  measeureImageView = parts.picture;
  tipLabel1 = parts.tip1;
  tipLabel2 = parts.tip2;
  cuView->showAnimation();
}

void HeartRateAnalysisVC::registerResultObservers() {
  observeResult(DeviceNotificationName::heart_rate_result,
                &HeartRateAnalysisVC::heartRateDataRequest);
}

void HeartRateAnalysisVC::sendStartCommands() {
  ZuvoBLETool::shareInstance()->requestHeartRateResultMethod();
}

MeasurementBaseVC::CharacteristicRef HeartRateAnalysisVC::stopCharacteristic() const {
  return ZuvoBLETool::shareInstance()->characteristic_heartBeat;
}

void HeartRateAnalysisVC::heartRateDataRequest(const base::Notification& note) {
  std::string packet = packetText(note);
  base::TimePoint date;
  std::string timeText;
  // The rate takes four bytes from byte 9, so byte 12 is the last one the payload must hold.
  auto value = QDBaseView::packetUnsigned(packet, 9, 4);
  if (!value || !payloadHolds(packet, 12) || !readPacketTime(packet, timeText, date)) {
    base::log("heart rate: result packet too short, dropped");
    return;
  }
  const std::string rate = std::to_string(static_cast<uint32_t>(*value));
  if (!MeasurementRanges::fromWearable(EachModel::kHeartRate, rate)) return;
  timeString = timeText;
  timeDate = date;
  dataStr = rate;
  // The label exists only once a result view was built; a result arriving after that replaces the
  // text shown.
  if (valuelabel) valuelabel->setText(dataStr);
  emodel = makeRecord(timeDate, EachModel::kHeartRate, dataStr);
}

void HeartRateAnalysisVC::buildResultView(bool withResult) {
  mesurementOUT(withResult ? dataStr : "--");
}

void HeartRateAnalysisVC::mesurementOUT(const std::string& text) {
  tipLabel1->setHidden(true);
  tipLabel2->setHidden(true);
  valuelabel = buildValueCircle(measeureImageView->bottom(), IMAGE_WIDTH, text, "add_Measure_HR");
}

void HeartRateAnalysisVC::prepareRepeat() {
  tipLabel1->setHidden(false);
  tipLabel2->setHidden(false);
}
