/*
 * Supplies the breathing-rate steps that the shared measurement screen calls: layout, start
 * command, stop characteristic and result view. A result packet is checked, then kept as dataStr
 * and as a record in emodel. A non-empty dataStr is what counts as a result when the measurement
 * ends.
 */
#include "app/measurement/BRVC.h"

#include "app/core/DeviceNotificationNames.h"
#include "app/core/MeasurementRanges.h"
#include "app/core/QDBaseView.h"
#include "app/device/ZuvoBLETool.h"
#include "app/measurement/CustomAnimationView.h"
#include "platform/base/Log.h"

void BRVC::buildMeasuringView() {
  double top = buildTitleAndCountDown("Measurement_BR");
  // Half the height left below the header, less 80: with a height of 667 and top at 150 it is
  // 146.5. mesurementOUT reuses it to size the value circle.
  IMAGE_WIDTH = (ui::Screen::height() - 64 - top) / 2 - 80;
  auto parts = buildPulseAndTips(top, IMAGE_WIDTH, "zuvo-breath-rate");
  measeureImageView = parts.picture;
  tipLabel1 = parts.tip1;
  tipLabel2 = parts.tip2;
  cuView->showAnimation();
}

void BRVC::registerResultObservers() {
  observeResult(DeviceNotificationName::breathe_rate_value_result, &BRVC::bloodPressureDataRequest);
}

void BRVC::sendStartCommands() {
  ZuvoBLETool::shareInstance()->requestBreatheRateMethod();
}

MeasurementBaseVC::CharacteristicRef BRVC::stopCharacteristic() const {
  return ZuvoBLETool::shareInstance()->characteristic_breathRate;
}

void BRVC::bloodPressureDataRequest(const base::Notification& note) {
  std::string packet = packetText(note);
  base::TimePoint date;
  std::string timeText;
  auto value = QDBaseView::packetByte(packet, 9);
  // The time is read into locals, so a packet dropped here leaves the fields of an earlier reading
  // untouched.
  if (!value || !payloadHolds(packet, 9) || !readPacketTime(packet, timeText, date)) {
    base::log("breathing rate: result packet too short, dropped");
    return;
  }
  // An implausible value is ignored before anything is assigned; if no other arrives, dataStr
  // stays as it was and "--" can be shown.
  if (!MeasurementRanges::fromWearable(EachModel::kBreathRate, std::to_string(*value))) return;
  timeString = timeText;
  timeDate = date;
  dataStr = std::to_string(*value);
  // The label exists only once a result view has been built, and a packet can come before that.
  if (valuelabel) valuelabel->setText(dataStr);
  emodel = makeRecord(timeDate, EachModel::kBreathRate, dataStr);
}

void BRVC::buildResultView(bool withResult) {
  mesurementOUT(withResult ? dataStr : "--");
}

void BRVC::mesurementOUT(const std::string& text) {
  tipLabel1->setHidden(true);
  tipLabel2->setHidden(true);
  valuelabel = buildValueCircle(measeureImageView->bottom(), IMAGE_WIDTH, text, "add_BR_PM");
}

// Undoes the hiding done by mesurementOUT, which keeps the tip labels for reuse.
void BRVC::prepareRepeat() {
  tipLabel1->setHidden(false);
  tipLabel2->setHidden(false);
}
