#pragma once

#include <memory>
#include <string>
#include <vector>

class EachModel;
class ZuvoBLETool;

// How one step of an SOS alert ended: the e-mail and push (no phone), or the text to a phone.
struct SosStepOutcome {
  std::string phone;
  bool sent = false;
  // Why it did not go: a key of the string table.
  std::string reasonKey;
};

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
  // The one notice of an SOS whose steps have all ended: what went and what did not.
  virtual std::string outcomeNotice(const std::vector<SosStepOutcome>& steps) = 0;

  // The one installed implementation.
  static std::shared_ptr<SosAlerting>& installed();
};
