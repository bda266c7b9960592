// The SOS press and the guardian alert window the BLE manager runs; the SOS room's alerts
// (SosAlerting) send the messages.
#include "app/core/EachModel.h"
#include "app/core/QDBaseView.h"
#include "app/device/SosAlerting.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/Log.h"

// Returns the slot by reference, so assigning to it installs the alerts. It starts null, which is
// why callers test it before use.
std::shared_ptr<SosAlerting>& SosAlerting::installed() {
  static std::shared_ptr<SosAlerting> alerts;
  return alerts;
}

// ---- SOS ----

void ZuvoBLETool::ZuvoSOS() {
  // The new number makes outcomes of earlier presses stale in sosOutcome. It changes, and the
  // tallies are cleared, before alert() runs, so outcomes reported during that call count for this
  // press.
  ++sosSequence;
  SendSOSFailure = 0;
  SendSOSSuccess = 0;
  sosSteps.clear();
  if (auto alerts = SosAlerting::installed()) {
    alerts->alert(*this);
  } else {
    base::log("SOS ", sosSequence, ": no alert is installed; nothing is sent");
  }
}

void ZuvoBLETool::sosOutcome(int64_t sequence, SosStepOutcome step) {
  if (sequence != sosSequence) {
    base::log("SOS ", sequence, ": a late reply after a newer SOS; not counted");
    return;
  }
  if (sosStepCount == 0) {
    base::log("SOS ", sequence, ": a late reply after the log-out; not counted");
    return;
  }
  // Reads step.sent before the next line moves the step away.
  ++(step.sent ? SendSOSSuccess : SendSOSFailure);
  sosSteps.push_back(std::move(step));
  // Equality lets the notice go out once: with three steps, the first two outcomes return here and
  // the third goes on.
  if (static_cast<int64_t>(sosSteps.size()) != sosStepCount) return;
  // Every step has ended: one notice says what went and what did not.
  auto alerts = SosAlerting::installed();
  std::string notice = alerts ? alerts->outcomeNotice(sosSteps) : std::string();
  if (!notice.empty()) QDBaseView::scheduleLocalNotification(notice);
}

// ---- guardian alert window ----

void ZuvoBLETool::guardianCheck(const std::shared_ptr<EachModel>& record) {
  if (!record) return;
  auto alerts = SosAlerting::installed();
  if (alerts && alerts->outOfRange(*record)) {
    // The first out-of-range record opens a 60-second window; later ones join the lists without
    // restarting it.
    if (canReceiveAutoData) bulidCountDownLabelwithTimeLine(60);
    if (record->measuretype == EachModel::kHeartRate) autoArray_hr.push_back(record);
    if (record->measuretype == EachModel::kBreathRate) autoArray_br.push_back(record);
    if (record->measuretype == EachModel::kBloodPressure) autoArray_bp.push_back(record);
  }
  // In-range records are kept here too, until guardianReset empties the list.
  autoMeasurementAlermArray.push_back(record);
}

void ZuvoBLETool::bulidCountDownLabelwithTimeLine(int64_t seconds) {
  // Flag and counters are set before the timer starts, because its first tick is asked for at
  // once.
  canReceiveAutoData = false;
  guardianSeconds_ = seconds;
  guardianCount_ = seconds;
  std::weak_ptr<ZuvoBLETool> weak = weak_from_this();
  guardianTimer_ = base::Timer::repeating(
      base::seconds(1),
      [weak] {
        if (auto self = weak.lock()) self->guardianAlertTick();
      },
      /*fireNow=*/true);
}

void ZuvoBLETool::guardianAlertTick() {
  if (guardianCount_ <= 0) {
    guardianTimer_.cancel();
    guardianReset();
    return;
  }
  // With 60 seconds this holds when the count is 56, on the fifth tick, about four seconds in. If
  // no message step succeeds, the window closes early and the next out-of-range record can open
  // another.
  if (guardianCount_ == guardianSeconds_ - 4 && !guardianMessageStep()) {
    guardianTimer_.cancel();
    guardianReset();
    return;
  }
  --guardianCount_;
}

// Reopens the gate and empties the four lists together, so no record carries over into the next
// window.
void ZuvoBLETool::guardianReset() {
  canReceiveAutoData = true;
  autoMeasurementAlermArray.clear();
  autoArray_bp.clear();
  autoArray_hr.clear();
  autoArray_br.clear();
}

bool ZuvoBLETool::guardianMessageStep() {
  auto alerts = SosAlerting::installed();
  return alerts && alerts->guardianMessage(*this);
}
