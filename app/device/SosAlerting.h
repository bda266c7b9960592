#pragma once

#include <memory>

class EachModel;
class ZuvoBLETool;

// What the BLE manager needs of the SOS room: the alert of an SOS press and the guardian
// window's check and message. The SOS room implements it and the app's wiring installs it;
// with none installed an SOS press and the guardian window send nothing.
class SosAlerting {
 public:
  virtual ~SosAlerting() = default;

  // Sends the alert of the SOS under way (tool.sosSequence): counts its steps into
  // tool.sosStepCount, posts "ZuvoSOS", sends the texts and the e-mail; each step ends in
  // tool.sosOutcome.
  virtual void alert(ZuvoBLETool& tool) = 0;
  // Whether a timed record lies outside the stored guardian limits.
  virtual bool outOfRange(const EachModel& record) = 0;
  // The guardian message of the window's records; false when there is nothing to report.
  virtual bool guardianMessage(ZuvoBLETool& tool) = 0;

  // The one installed implementation.
  static std::shared_ptr<SosAlerting>& installed();
};
