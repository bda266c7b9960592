#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/device/SosAlerting.h"

// The SOS room's alerts for the BLE manager: the SOS alert (e-mail and push through the app
// server, one text per urgent contact through the SMS gateway) and the guardian message to
// the person, the followers and the urgent contacts.
class SosAlertSequence : public SosAlerting {
 public:
  void alert(ZuvoBLETool& tool) override;
  bool outOfRange(const EachModel& record) override;
  bool guardianMessage(ZuvoBLETool& tool) override;
  // One notice: everything went ("Your SOS alert was sent."), or what went and what did not,
  // and that no contact was alerted when none is set up or none has a phone number.
  std::string outcomeNotice(const std::vector<SosStepOutcome>& steps) override;

  // Posts the e-mail, push and SOS details of the SOS under way to "sendIosMail.do".
  static void sendEmailTitle(ZuvoBLETool& tool, const std::string& subject,
                             const std::string& body);
  // The guardian message to the followers and urgent contacts ("sendMessageToGuardian.do").
  static void sendFolloersNotify(const std::string& content, const std::string& sos,
                                 const std::string& followers);
  // One guardian text, within its own daily cap.
  static void sendSMSToServer(const std::string& text, const std::string& phone);

 private:
  static std::string phoneList(const std::vector<std::string>& phones);
};
