#include "app/sos/SosAlertSequence.h"

#include <algorithm>
#include <optional>
#include <utility>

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

std::string setting(const char* key) {
  return store::UserDefaults::standard().stringForKey(key);
}

// The app server's answer: taken when its "statusCode" is 1.
bool accepted(const base::Value& reply) {
  auto code = GuardianSettings::textOf(reply, "statusCode");
  return code && GuardianSettings::integerValue(*code) == 1;
}

}  // namespace

// ---- SOS ----

void SosAlertSequence::alert(ZuvoBLETool& tool) {
  const SOSContactFile::AlertList contacts = SOSContactFile::alertList();
  tool.sosStepCount = 1 + static_cast<int64_t>(contacts.numbers.size());

  base::Value profile = SOSMessage::profile();
  std::string display = SOSMessage::displayName(profile);
  std::string date =
      QDBaseView::getDateToStringWithFormatter("yyyy-MM-dd HH:mm:ss", base::RunLoop::main().now());
  auto position = SOSMessage::storedPosition();
  std::string body;
  if (position) {
    body = SOSMessage::emailBodyWithPosition(display, date, *position);
  } else {
    body = SOSMessage::textWithoutPosition(display, date);
    base::log("SOS: no known position; the alert goes without one");
  }
  if (!contacts.numbers.empty())
    base::log("SOS ", tool.sosSequence, ": alerting ", contacts.numbers.size(),
              " contact(s) by text, and by e-mail and push through the app server");
  else if (contacts.contacts == 0)
    base::log("SOS ", tool.sosSequence, ": no urgent contact is set up; no contact is alerted ",
              "(the SOS message goes to the app server only)");
  else
    base::log("SOS ", tool.sosSequence, ": no urgent contact has a phone number; the alert ",
              "goes by e-mail and push only");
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
  int64_t sequence = tool.sosSequence;
  std::weak_ptr<ZuvoBLETool> weak = tool.weak_from_this();
  auto report = [weak, sequence](bool ok, const std::string& why) {
    if (!ok) base::log("SOS ", sequence, ": the e-mail and push failed (", why, ")");
    if (auto self = weak.lock())
      self->sosOutcome(sequence, {"", ok, ok ? "" : "sos_reason_failed"});
  };
  if (setting(SettingsKey::URL).empty()) {
    base::DispatchQueue::main().async([report] { report(false, "no app server is stored"); });
    return;
  }
  NetworkService::requestWithUrl(
      setting(SettingsKey::URL) + "sendIosMail.do", "POST", form, std::nullopt,
      [report](const base::Value& reply) {
        bool ok = accepted(reply);
        report(ok, ok ? "" : "the server refused it");
      },
      [report](const net::NetError& error) { report(false, error.reason); });
}

// The phones of steps, as a list: "a", "a and b", "a, b and c".
std::string SosAlertSequence::phoneList(const std::vector<std::string>& phones) {
  std::string out;
  for (size_t i = 0; i < phones.size(); ++i) {
    if (i > 0) out += i + 1 == phones.size() ? " " + text::localized("sos_notice_and") + " " : ", ";
    out += phones[i];
  }
  return out;
}

std::string SosAlertSequence::outcomeNotice(const std::vector<SosStepOutcome>& steps) {
  auto L = [](const char* key) { return text::localized(key); };
  // The e-mail and push first, then the texts: those that went, and those that did not by reason.
  std::optional<SosStepOutcome> mail;
  std::vector<std::string> textsSent;
  std::vector<std::pair<std::string, std::vector<std::string>>> textsNotSent;
  for (const auto& step : steps) {
    if (step.phone.empty()) {
      mail = step;
    } else if (step.sent) {
      textsSent.push_back(step.phone);
    } else {
      auto same = std::find_if(textsNotSent.begin(), textsNotSent.end(),
                               [&](const auto& group) { return group.first == step.reasonKey; });
      if (same == textsNotSent.end())
        textsNotSent.push_back({step.reasonKey, {step.phone}});
      else
        same->second.push_back(step.phone);
    }
  }
  const bool mailSent = mail && mail->sent;
  auto texts = [&](const std::vector<std::string>& phones) {
    return L(phones.size() == 1 ? "sos_notice_text_to" : "sos_notice_texts_to") + " " +
           phoneList(phones);
  };
  std::vector<std::string> sent, notSent;
  const bool noText = textsSent.empty() && textsNotSent.empty();
  const size_t contacts = SOSContactFile::alertList().contacts;
  const std::string mailPart = L(noText && contacts == 0 ? "sos_notice_server" : "sos_notice_mail");
  if (mailSent)
    sent.push_back(mailPart);
  else
    notSent.push_back(mailPart + " (" + L(mail ? mail->reasonKey.c_str() : "sos_reason_failed") +
                      ")");
  if (!textsSent.empty()) sent.push_back(texts(textsSent));
  for (const auto& [reason, phones] : textsNotSent)
    notSent.push_back(texts(phones) + " (" + L(reason.c_str()) + ")");

  std::string head;
  if (noText)
    head = L(contacts == 0 ? "sos_notice_no_contact" : "sos_notice_no_number");
  else if (notSent.empty())
    return L("set_locanotice_sendsuccess");
  else
    head = L(sent.empty() ? "set_locanotice_senderror" : "sos_notice_partly");
  auto join = [](const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "; ") + p;
    return out;
  };
  std::string notice = head;
  if (!sent.empty()) notice += " " + L("sos_notice_sent") + " " + join(sent) + ".";
  if (!notSent.empty()) notice += " " + L("sos_notice_not_sent") + " " + join(notSent) + ".";
  return notice;
}

// ---- guardian alert window ----

bool SosAlertSequence::outOfRange(const EachModel& record) {
  return GuardianSettings::outOfRange(GuardianSettings::stored(), record);
}

bool SosAlertSequence::guardianMessage(ZuvoBLETool& tool) {
  base::Value settings = GuardianSettings::stored();
  base::Value profile = SOSMessage::profile();
  std::string name = SOSMessage::senderName(profile);
  std::string surname = SOSMessage::profileText(profile, "surname");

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
    if (!chosen || chosen->measureData.empty() || chosen->measureData == "<null>" ||
        chosen->measureData == "0") {
      continue;
    }
    std::string value = chosen->measureData;
    if (std::string(m.type) == EachModel::kBreathRate)
      value = std::to_string(GuardianSettings::integerValue(value));
    parts.push_back(text::localized(m.label) + " " + value);
  }
  if (parts.empty()) {
    base::log("guardian: nothing to report; the window closes");
    return false;
  }
  std::string joined;
  for (const auto& p : parts) joined += (joined.empty() ? "" : " - ") + p;

  const std::string marker = "GUARDIAN<";
  auto withoutMarker = [&marker](std::string s) {
    for (size_t at; (at = s.find(marker)) != std::string::npos;) s.erase(at, marker.size());
    return s;
  };
  // Name and surname are two words.
  std::string head = marker + text::localized("GuardianVC_name") + " " + name +
                     (surname.empty() ? "" : " " + surname) + ": ";
  std::string serverText =
      head + QDBaseView::replaceUnicode(joined) + ". " + text::localized("GuardianVC_notify_base");
  std::string smsText = withoutMarker(serverText);
  std::string ownNotice = withoutMarker(head + joined + ".");

  bool toMe = GuardianSettings::flagOn(settings, GuardianSettings::isToMe);
  bool toSOS = GuardianSettings::flagOn(settings, GuardianSettings::isToSOS);
  bool toWeCare = GuardianSettings::flagOn(settings, GuardianSettings::isToWeCare);
  base::log("guardian: alert with ", parts.size(), " value(s)");
  if (toMe) QDBaseView::scheduleLocalNotification(ownNotice);
  if (toSOS || toWeCare) {
    // The form needs both fields: a flag that is not stored goes as "0".
    auto stored = [&settings](const char* key) {
      return GuardianSettings::textOf(settings, key).value_or("0");
    };
    sendFolloersNotify(serverText, stored(GuardianSettings::isToSOS),
                       stored(GuardianSettings::isToWeCare));
  }
  if (toSOS) {
    for (const auto& n : SOSContactFile::alertList().numbers) sendSMSToServer(smsText, n.phone);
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
  if (!cap.admit(base::RunLoop::main().now())) {
    base::log("guardian: a text refused by the daily cap");
    QDBaseView::scheduleLocalNotification(text::localized("guardian_notice_sms_refused") + " " +
                                          phone);
    return;
  }
  SmsGateway::send(text, phone, [phone](bool sent, const std::string& why) {
    if (sent) return;
    base::log("guardian: a text failed (", why, ")");
    SmsDailyCap(SettingsKey::GuardianSendMessageCount, SettingsKey::SendGuardianTime)
        .recordFailure();
    QDBaseView::scheduleLocalNotification(text::localized("guardian_notice_sms_failed") + " " +
                                          phone);
  });
}
