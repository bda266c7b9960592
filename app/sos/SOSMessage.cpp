#include "app/sos/SOSMessage.h"

#include "app/core/AppConfig.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "platform/net/FormEncoding.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"

namespace {

std::string memberText(const base::Value& dict, const char* key) {
  if (!dict.is_object()) return "";
  auto it = dict.find(key);
  if (it == dict.end()) return "";
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return it->dump();
  return "";
}

bool hasCoordinate(const base::Value& dict, const char* key) {
  if (!dict.is_object()) return false;
  auto it = dict.find(key);
  return it != dict.end() && (it->is_string() || it->is_number());
}

std::string L(const char* key) {
  return text::localized(key);
}

}  // namespace

std::optional<SOSPosition> SOSMessage::storedPosition() {
  base::Value place = store::UserDefaults::standard().objectForKey(SettingsKey::addressDic);
  if (!hasCoordinate(place, "latitude") || !hasCoordinate(place, "longitude")) return std::nullopt;
  return SOSPosition{memberText(place, "latitude"), memberText(place, "longitude"),
                     memberText(place, "address")};
}

base::Value SOSMessage::profile() {
  base::Value p = store::UserDefaults::standard().objectForKey(SettingsKey::PersonInfomation);
  return p.is_object() ? p : base::Value::object();
}

std::string SOSMessage::profileText(const base::Value& profile, const char* key) {
  return memberText(profile, key);
}

std::string SOSMessage::senderName(const base::Value& profile) {
  if (!profile.is_object() || !profile.contains("name") || profile["name"].is_null()) return "xxxx";
  return profileText(profile, "name");
}

std::string SOSMessage::displayName(const base::Value& profile) {
  std::string name = profileText(profile, "name"), surname = profileText(profile, "surname");
  if (!name.empty() || !surname.empty()) return name + " " + surname;
  std::string phone = profileText(profile, "phoneNumber");
  if (!phone.empty()) return phone;
  std::string email = profileText(profile, "email");
  return email.empty() ? "xxxx" : email;
}

SOSMapLinks SOSMessage::links(const std::string& latitude, const std::string& longitude) {
  auto bases = AppConfig::shared()->mapLinkBases();
  std::string at = net::percentEncode(latitude) + "," + net::percentEncode(longitude);
  return {bases.web + at, bases.maps + at, bases.chinaWeb + at, bases.chinaMaps + at};
}

std::string SOSMessage::firstLine(const std::string& displayName, const std::string& date) {
  return displayName + " " + L("set_sos_email_message1") + " " + date + " " +
         L("set_sos_email_message2");
}

std::string SOSMessage::textWithoutPosition(const std::string& displayName,
                                            const std::string& date) {
  return firstLine(displayName, date) + " " + L("Zuvo_sos_DisMiss_Address");
}

std::string SOSMessage::emailBodyWithPosition(const std::string& displayName,
                                              const std::string& date,
                                              const SOSPosition& position) {
  auto l = links(position.latitude, position.longitude);
  auto h = htmlEscape;
  std::string browser = h(L("SOSMESSAGE_Browser")), map = h(L("SOSMESSAGE_GoogleMap"));
  return h(displayName) + " " + h(L("set_sos_email_message1")) + " " + h(date) + " " +
         h(L("set_sos_email_message2")) + " " + h(position.address) + "<br>" + browser + ":" +
         h(l.web) + "<br>" + map + ":" + h(l.maps) + "<br>" + h(L("send_emial_china")) + "<br>" +
         browser + ":" + h(l.chinaWeb) + "<br>" + map + ":" + h(l.chinaMaps);
}

std::string SOSMessage::emailSubject(const base::Value& profile) {
  return senderName(profile) + "  " + profileText(profile, "surname") + " - " +
         L("set_sos_email_title");
}

std::string SOSMessage::smsTextWithPosition(const std::string& displayName, const std::string& date,
                                            const SOSPosition& position, bool china) {
  auto l = links(position.latitude, position.longitude);
  std::string text = firstLine(displayName, date) + " " + position.address + "\r\n" +
                     L("SOSMESSAGE_Browser") + ":" + (china ? l.chinaWeb : l.web) + "\r\n" +
                     L("SOSMESSAGE_GoogleMap") + ":" + (china ? l.chinaMaps : l.maps);
  return QDBaseView::replaceUnicode(text);
}

std::string SOSMessage::pushPayload() {
  base::Value payload = {{"aps", {{"alert", L("sos_message")}}}};
  return payload.dump(2, ' ', false, base::Value::error_handler_t::replace);
}

std::string SOSMessage::details(const std::string& senderName,
                                const std::optional<SOSPosition>& position) {
  if (!position) return "SOS/" + senderName + "/0/0";
  return "SOS/" + senderName + "/" + position->longitude + "/" + position->latitude;
}

std::string SOSMessage::htmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}
