// The SMS side of the SOS alert: one text per urgent contact through the maker's SMS gateway,
// each logged on the app server and held to the daily cap.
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
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"

namespace {

std::string setting(const char* key) {
  return store::UserDefaults::standard().stringForKey(key);
}

// The text's end for the SOS under way: counted only while it is still current.
void outcome(int64_t sequence, bool sent, const char* reasonKey, const std::string& phone) {
  // The reason is dropped for a sent text, so a caller may pass its failure key in either case, as
  // the gateway's answer does.
  ZuvoBLETool::shareInstance()->sosOutcome(sequence, {phone, sent, sent ? "" : reasonKey});
}

}  // namespace

// Builds both wordings once and picks one per contact by the number's prefix. The sequence is read
// once at the start and travels with each text, so that a late result can be matched to the SOS it
// belongs to.
void HomePublicMethod::ZuvoSOS() {
  int64_t sequence = ZuvoBLETool::shareInstance()->sosSequence;
  base::Value profile = SOSMessage::profile();
  std::string display = SOSMessage::displayName(profile);
  std::string date =
      QDBaseView::getDateToStringWithFormatter("yyyy-MM-dd HH:mm:ss", base::RunLoop::main().now());
  auto position = SOSMessage::storedPosition();
  // Without a stored position the texts are built around an empty one; chackLocalization swaps
  // them before they are sent.
  SOSPosition at = position.value_or(SOSPosition{});
  std::string china = SOSMessage::smsTextWithPosition(display, date, at, true);
  std::string international = SOSMessage::smsTextWithPosition(display, date, at, false);

  auto numbers = SOSContactFile::alertList().numbers;
  const auto count = static_cast<int64_t>(numbers.size());
  for (const auto& n : numbers) {
    std::string text = SOSMessage::isChinaPrefix(n.prefix) ? china : international;
    sendSMSToServer(chackLocalization(text), n.phone, count, sequence);
  }
}

// Returns the text unchanged while a position is stored. Otherwise it builds one wording without a
// position, the same for both kinds of prefix.
std::string HomePublicMethod::chackLocalization(const std::string& text) {
  if (SOSMessage::storedPosition()) return text;
  std::string date =
      QDBaseView::getDateToStringWithFormatter("yyyy-MM-dd HH:mm:ss", base::RunLoop::main().now());
  return SOSMessage::textWithoutPosition(SOSMessage::displayName(SOSMessage::profile()), date);
}

// Takes one text through account check, server record, daily cap and gateway, in that order. Each
// way out reports an outcome, so the SOS under way hears of refused texts as well as sent ones.
void HomePublicMethod::sendSMSToServer(const std::string& smsText, const std::string& phoneString,
                                       int64_t, int64_t sequence) {
  // Checked first, so that a text which cannot go out is neither recorded on the server nor
  // counted against the cap.
  if (!store::UserDefaults::standard().has(SettingsKey::PlenzUserID)) {
    base::log("SOS ", sequence, ": a text not sent: no maker account is stored");
    outcome(sequence, false, "sos_reason_no_account", phoneString);
    return;
  }
  SendSmsMessageToOurServers(smsText, phoneString);
  SmsDailyCap cap(SettingsKey::SosSendMessageCount, SettingsKey::SendSosTime);
  // Tells the two refusals apart: true when the count could not be saved, false when the cap
  // itself refused. The log line and the reason key both depend on it.
  bool storageFull = false;
  if (!cap.admit(base::RunLoop::main().now(), &storageFull)) {
    base::log("SOS ", sequence,
              storageFull ? ": a text not sent: its count could not be saved"
                          : ": a text refused by the daily cap");
    outcome(sequence, false, storageFull ? "sos_reason_storage" : "sos_reason_cap", phoneString);
    return;
  }
  // The sequence and the number are captured by value, since the answer may come after this call
  // has returned.
  SmsGateway::send(
      smsText, phoneString, [sequence, phoneString](bool sent, const std::string& why) {
        if (!sent) {
          base::log("SOS ", sequence, ": a text failed (", why, ")");
          // Built anew from the same two keys, because the cap object above is local to the call
          // and may be gone by now.
          SmsDailyCap(SettingsKey::SosSendMessageCount, SettingsKey::SendSosTime).recordFailure();
        }
        outcome(sequence, sent, "sos_reason_failed", phoneString);
      });
}

void HomePublicMethod::SendSmsMessageToOurServers(const std::string& smsText,
                                                  const std::string& phone) {
  std::string now = QDBaseView::getTimestamp(base::RunLoop::main().now());
  // The zeros are appended as text, not added: "1700000000" would go out as "1700000000000".
  base::Value data = {{"content", smsText}, {"toPhone", phone}, {"time", now + "000"}};
  // The record travels as JSON text inside one form field. The replace handler swaps invalid UTF-8
  // for a substitute character; the strict default would throw and break off the alert.
  base::Value form = {{"userID", setting(SettingsKey::UserIDZuvo)},
                      {"data", data.dump(2, ' ', false, base::Value::error_handler_t::replace)}};
  NetworkService::requestWithUrl(
      setting(SettingsKey::URL) + "saveMessageRecord.do", "POST", form, std::nullopt,
      [](const base::Value& reply) {
        auto code = GuardianSettings::textOf(reply, "statusCode");
        // A refused record is only logged; it changes neither the sending of the text nor its
        // outcome.
        if (!code || GuardianSettings::integerValue(*code) != 1) {
          base::log("SOS: the server did not keep the record of a text");
        }
      },
      [](const net::NetError& error) {
        base::log("SOS: the record of a text failed (", error.reason, ")");
      });
}
