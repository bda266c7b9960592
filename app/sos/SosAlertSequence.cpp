/*
 * Sends the alerts of an SOS and of the guardian window. alert() records on the tool how many
 * steps the SOS has, starts the texts, then posts the e-mail form, whose result returns later
 * through the tool's sosOutcome(). guardianMessage() picks one value per measure from the tool's
 * arrays, builds three wordings of the same message and hands them to a local notice, a server
 * post and capped texts, as the stored flags ask. Its failures are told by local notices and do
 * not change its return value.
 */
#include "app/sos/SosAlertSequence.h"

#include <algorithm>

#include "app/core/DeviceNotificationNames.h"
#include "app/core/EachModel.h"
#include "app/core/HomePublicMethod.h"
#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/device/ZuvoBLETool.h"
#include "app/sos/GuardianSettings.h"
#include "app/sos/SOSContactFile.h"
#include "app/sos/SOSMessage.h"
#include "app/sos/SmsDailyCap.h"
#include "app/sos/SmsGateway.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"

namespace {

// Both the step count in alert() and the guardian texts read this contact file, so they work from
// the same contacts.
constexpr const char* kUrgentFile = "ZuvoUrgentPerson";

std::string setting(const char* key) {
  return store::UserDefaults::standard().stringForKey(key);
}

// The app server's answer: taken when its "statusCode" is 1.
bool accepted(const base::Value& reply) {
  // A reply without a "statusCode" counts as a refusal, even though the request itself succeeded.
  auto code = GuardianSettings::textOf(reply, "statusCode");
  return code && GuardianSettings::integerValue(*code) == 1;
}

}  // namespace

// ---- SOS ----

void SosAlertSequence::alert(ZuvoBLETool& tool) {
  // One step for the e-mail and push together, plus one for each number to text: two numbers give
  // 3, no numbers give 1. The count is set before any step starts, so it is in place when the
  // first outcome arrives.
  tool.sosStepCount =
      1 + static_cast<int64_t>(SOSContactFile::alertNumbers(
                                   NetworkService::shareServeUtil()->readSOSDataWithfileName(
                                       kUrgentFile, SOSUrgent::kMaxContacts))
                                   .size());

  base::Value profile = SOSMessage::profile();
  std::string display = SOSMessage::displayName(profile);
  std::string date =
      QDBaseView::getDateToStringWithFormatter("yyyy-MM-dd HH:mm:ss", base::RunLoop::main().now());
  // A missing position changes only the wording; the alert is sent either way.
  auto position = SOSMessage::storedPosition();
  std::string body;
  if (position) {
    body = SOSMessage::emailBodyWithPosition(display, date, *position);
  } else {
    body = SOSMessage::textWithoutPosition(display, date);
    base::log("SOS: no known position; the alert goes without one");
  }
  base::log("SOS ", tool.sosSequence, ": alerting ", tool.sosStepCount - 1,
            " contact(s) by text and e-mail");
  tool.sendNotice(DeviceNotificationName::ZuvoSOS);
  // The texts go first and do not depend on any screen being alive.
  HomePublicMethod().ZuvoSOS();
  sendEmailTitle(tool, SOSMessage::emailSubject(profile), body);
}

void SosAlertSequence::sendEmailTitle(ZuvoBLETool& tool, const std::string& subject,
                                      const std::string& body) {
  base::Value profile = SOSMessage::profile();
  base::Value form = {{"userID", setting(SettingsKey::UserIDZuvo)},
                      {"userName", SOSMessage::senderName(profile)},
                      {"content", body},
                      {"subject", subject},
                      {"deviceid", setting(SettingsKey::uuid)},
                      {"action", "we-care"},
                      {"key_check", setting(SettingsKey::orig_token)},
                      {"notice", SOSMessage::pushPayload()},
                      {"details", SOSMessage::details(SOSMessage::senderName(profile),
                                                      SOSMessage::storedPosition())}};
  // The number is copied now because the reply comes later, when the tool may already be on
  // another SOS; the outcome then still names the one it belongs to.
  int64_t sequence = tool.sosSequence;
  // The pending request must not keep the tool alive. If the tool is gone when the answer comes, a
  // failure is still logged but no outcome is delivered.
  std::weak_ptr<ZuvoBLETool> weak = tool.weak_from_this();
  auto report = [weak, sequence](bool ok, const std::string& why) {
    if (!ok) base::log("SOS ", sequence, ": the e-mail and push failed (", why, ")");
    if (auto self = weak.lock())
      self->sosOutcome(sequence, ok, ok ? "" : text::localized("sos_notice_mail_failed"));
  };
  if (setting(SettingsKey::URL).empty()) {
    // The failure is queued rather than reported at once, so sosOutcome() does not run inside the
    // call that is still starting the alert, just as with a real reply.
    base::DispatchQueue::main().async([report] { report(false, "no app server is stored"); });
    return;
  }
  NetworkService::requestWithUrl(
      setting(SettingsKey::URL) + "sendIosMail.do", "POST", form, std::nullopt,
      [report](const base::Value& reply) {
        // An answered request can still be a failed step: only an accepted reply is reported as
        // sent.
        bool ok = accepted(reply);
        report(ok, ok ? "" : "the server refused it");
      },
      [report](const net::NetError& error) { report(false, error.reason); });
}

// ---- guardian alert window ----

bool SosAlertSequence::outOfRange(const EachModel& record) {
  // The settings are fetched for each record, so the check follows the limits stored at that
  // moment.
  return GuardianSettings::outOfRange(GuardianSettings::stored(), record);
}

// Returns true once there was a value to report, whichever flags are on and whether or not the
// sends succeed. False means that no measure had a usable value and nothing was sent.
bool SosAlertSequence::guardianMessage(ZuvoBLETool& tool) {
  base::Value settings = GuardianSettings::stored();
  base::Value profile = SOSMessage::profile();
  std::string name = SOSMessage::senderName(profile);
  std::string surname = SOSMessage::profileText(profile, "surname");

  // Points into the tool's own arrays without owning them, so it is valid only during this call.
  struct Measure {
    const std::vector<std::shared_ptr<EachModel>>* outOfRange;
    const char* type;
    const char* label;
  };
  const Measure measures[] = {
      {&tool.autoArray_bp, EachModel::kBloodPressure, "GuardianVC_notify_bp"},
      {&tool.autoArray_hr, EachModel::kHeartRate, "GuardianVC_notify_hr"},
      {&tool.autoArray_br, EachModel::kBreathRate, "GuardianVC_notify_br"},
  };
  const auto& window = tool.autoMeasurementAlermArray;
  std::vector<std::string> parts;
  for (const auto& m : measures) {
    std::shared_ptr<EachModel> chosen;
    // An out-of-range record wins, and the first one is taken. Only when a measure has none does
    // the search go through the window from its end, so that the last matching record gives the
    // value.
    if (!m.outOfRange->empty()) {
      chosen = m.outOfRange->front();
    } else {
      for (auto it = window.rbegin(); it != window.rend(); ++it) {
        if (*it && (*it)->measuretype == m.type) {
          chosen = *it;
          break;
        }
      }
    }
    // A measure with no usable reading is left out of the message. An out-of-range record dropped
    // here is not replaced by one from the window.
    if (!chosen || chosen->measureData.empty() || chosen->measureData == "<null>" ||
        chosen->measureData == "0") {
      continue;
    }
    std::string value = chosen->measureData;
    // The breath rate is reduced to its whole-number text; the other measures go as they were
    // stored.
    if (std::string(m.type) == EachModel::kBreathRate)
      value = std::to_string(GuardianSettings::integerValue(value));
    parts.push_back(text::localized(m.label) + " " + value);
  }
  if (parts.empty()) {
    base::log("guardian: nothing to report; the window closes");
    return false;
  }
  // The separator goes only between parts: "A 1" and "B 2" become "A 1 - B 2", and a single part
  // stays as it is.
  std::string joined;
  for (const auto& p : parts) joined += (joined.empty() ? "" : " - ") + p;

  const std::string marker = "GUARDIAN<";
  // The search starts from the beginning after each removal, so a marker formed by the removal
  // goes too: "GUARGUARDIAN<DIAN<" becomes "GUARDIAN<" and then nothing.
  auto withoutMarker = [&marker](std::string s) {
    for (size_t at; (at = s.find(marker)) != std::string::npos;) s.erase(at, marker.size());
    return s;
  };
  // Name and surname are two words.
  std::string head = marker + text::localized("GuardianVC_name") + " " + name +
                     (surname.empty() ? "" : " " + surname) + ": ";
  std::string serverText =
      head + QDBaseView::replaceUnicode(joined) + ". " + text::localized("GuardianVC_notify_base");
  // Only the server's text keeps the marker. The SMS is otherwise the same text, while the own
  // notice uses the values without replaceUnicode() and leaves out the closing sentence.
  std::string smsText = withoutMarker(serverText);
  std::string ownNotice = withoutMarker(head + joined + ".");

  bool toMe = GuardianSettings::flagOn(settings, GuardianSettings::isToMe);
  bool toSOS = GuardianSettings::flagOn(settings, GuardianSettings::isToSOS);
  bool toWeCare = GuardianSettings::flagOn(settings, GuardianSettings::isToWeCare);
  base::log("guardian: alert with ", parts.size(), " value(s)");
  if (toMe) QDBaseView::scheduleLocalNotification(ownNotice);
  // One post serves both audiences and carries both flags, so it is made once even when both are
  // on.
  if (toSOS || toWeCare) {
    // The form needs both fields: a flag that is not stored goes as "0".
    auto stored = [&settings](const char* key) {
      return GuardianSettings::textOf(settings, key).value_or("0");
    };
    sendFolloersNotify(serverText, stored(GuardianSettings::isToSOS),
                       stored(GuardianSettings::isToWeCare));
  }
  if (toSOS) {
    // Each number passes the cap separately. With 2 texts already counted in the window and three
    // contacts, the first text goes and the other two are refused, each with its own notice.
    for (const auto& n :
         SOSContactFile::alertNumbers(NetworkService::shareServeUtil()->readSOSDataWithfileName(
             kUrgentFile, SOSUrgent::kMaxContacts)))
      sendSMSToServer(smsText, n.phone);
  }
  return true;
}

void SosAlertSequence::sendFolloersNotify(const std::string& content, const std::string& sos,
                                          const std::string& followers) {
  base::Value form = {{"userID", setting(SettingsKey::UserIDZuvo)},
                      {"content", content},
                      {"isToSOS", sos},
                      {"isToWeCare", followers},
                      {"subject", text::localized("GuardianEmailTitle")}};
  // Needs nothing from the tool, so the reply can be handled after the tool is gone. A refusal and
  // a network error end in the same notice.
  auto failed = [](const std::string& why) {
    base::log("guardian: the server message failed (", why, ")");
    QDBaseView::scheduleLocalNotification(text::localized("guardian_notice_server_failed"));
  };
  NetworkService::requestWithUrl(
      setting(SettingsKey::URL) + "sendMessageToGuardian.do", "POST", form, std::nullopt,
      [failed](const base::Value& reply) {
        if (!accepted(reply)) failed("the server refused it");
      },
      [failed](const net::NetError& error) { failed(error.reason); });
}

void SosAlertSequence::sendSMSToServer(const std::string& text, const std::string& phone) {
  SmsDailyCap cap(SettingsKey::GuardianSendMessageCount, SettingsKey::SendGuardianTime);
  // The place is taken before the text is sent, so several texts still waiting for an answer
  // cannot exceed the limit together.
  if (!cap.admit(base::RunLoop::main().now())) {
    base::log("guardian: a text refused by the daily cap");
    QDBaseView::scheduleLocalNotification(text::localized("guardian_notice_sms_refused") + " " +
                                          phone);
    return;
  }
  SmsGateway::send(text, phone, [phone](bool sent, const std::string& why) {
    if (sent) return;
    base::log("guardian: a text failed (", why, ")");
    // A new object is enough because the count lives in the settings store. A failed text that
    // raised the count from 1 to 2 brings it back to 1.
    SmsDailyCap(SettingsKey::GuardianSendMessageCount, SettingsKey::SendGuardianTime)
        .recordFailure();
    QDBaseView::scheduleLocalNotification(text::localized("guardian_notice_sms_failed") + " " +
                                          phone);
  });
}
