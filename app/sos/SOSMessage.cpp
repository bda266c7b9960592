/*
 * Composes the texts of an outgoing SOS from the stored last place, the stored profile and
 * localized phrases. Stored members are read through one tolerant helper, so a missing or oddly
 * typed member becomes an empty text. The builders take the name, date and position as arguments;
 * firstLine is the base that placeLine extends, and placeLine in turn opens the SMS and the e-mail
 * body. details writes the compact form that SOSCustomView::parseDetails reads back, so the two
 * must agree on field order.
 */
#include "app/sos/SOSMessage.h"

#include "app/core/AppConfig.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/sos/followingInfoModel.h"
#include "platform/net/FormEncoding.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"

namespace {

// Numbers are accepted as well as strings and given in their JSON form, so a stored 12.5 becomes
// "12.5". Booleans, null, lists and dictionaries give an empty text.
std::string memberText(const base::Value& dict, const char* key) {
  if (!dict.is_object()) return "";
  auto it = dict.find(key);
  if (it == dict.end()) return "";
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return it->dump();
  return "";
}

// Accepts exactly the types memberText can turn into text, so storedPosition does not build a
// coordinate from a member of another type.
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
  // Both coordinates are required, but the address is not: a missing one becomes an empty text,
  // which placeLine then leaves out.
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

std::string SOSMessage::profileValue(const base::Value& profile, const char* key) {
  std::string t = profileText(profile, key);
  return followingInfoModel::hasValue(t) ? t : "";
}

std::string SOSMessage::senderName(const base::Value& profile) {
  std::string name = profileValue(profile, "name");
  return name.empty() ? L("user_no_name") : name;
}

std::string SOSMessage::displayName(const base::Value& profile) {
  std::string name = profileValue(profile, "name"), surname = profileValue(profile, "surname");
  if (!name.empty() && !surname.empty()) return name + " " + surname;
  // At most one of the two is non-empty here, so joining them gives that one without a stray
  // space.
  if (!name.empty() || !surname.empty()) return name + surname;
  for (const char* key : {"phoneNumber", "email"}) {
    std::string t = profileValue(profile, key);
    if (!t.empty()) return t;
  }
  // The e-mail address or phone number the account was registered with.
  std::string registered =
      store::UserDefaults::standard().stringForKey(SettingsKey::registeredWith);
  return registered.empty() ? L("user_no_name") : registered;
}

SOSMapLinks SOSMessage::links(const std::string& latitude, const std::string& longitude) {
  auto bases = AppConfig::shared()->mapLinkBases();
  // The coordinates are encoded one by one so that the comma between them stays a plain comma.
  // Latitude goes first here, unlike in details.
  std::string at = net::percentEncode(latitude) + "," + net::percentEncode(longitude);
  return {bases.web + at, bases.maps + at, bases.chinaWeb + at, bases.chinaMaps + at};
}

std::string SOSMessage::firstLine(const std::string& displayName, const std::string& date) {
  return displayName + " " + L("set_sos_email_message1") + " " + date;
}

std::string SOSMessage::placeLine(const std::string& displayName, const std::string& date,
                                  const std::string& address) {
  std::string line = firstLine(displayName, date);
  if (!address.empty()) line += " " + L("set_sos_email_message2") + " " + address;
  return line;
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
  // The labels are escaped once here because each is used twice below. The line helper only joins,
  // so both of its arguments must arrive escaped; escaping its result again would turn "&amp;"
  // into "&amp;amp;".
  std::string browser = h(L("SOSMESSAGE_Browser")), map = h(L("SOSMESSAGE_GoogleMap"));
  auto line = [](const std::string& label, const std::string& link) {
    return text::labelled(label, link);
  };
  return h(placeLine(displayName, date, position.address)) + "<br>" + line(browser, h(l.web)) +
         "<br>" + line(map, h(l.maps)) + "<br>" + h(L("send_emial_china")) + "<br>" +
         line(browser, h(l.chinaWeb)) + "<br>" + line(map, h(l.chinaMaps));
}

std::string SOSMessage::emailSubject(const base::Value& profile) {
  std::string surname = profileValue(profile, "surname");
  // The name and surname are looked up separately, so a profile with only a surname gives the
  // no-name text followed by that surname, where displayName would give the surname alone.
  return senderName(profile) + (surname.empty() ? "" : "  " + surname) + " - " +
         L("set_sos_email_title");
}

std::string SOSMessage::smsTextWithPosition(const std::string& displayName, const std::string& date,
                                            const SOSPosition& position, bool china) {
  auto l = links(position.latitude, position.longitude);
  // One SMS carries two of the four links, chosen by china, while the e-mail body carries all
  // four.
  std::string text = placeLine(displayName, date, position.address) + "\r\n" +
                     text::labelled(L("SOSMESSAGE_Browser"), china ? l.chinaWeb : l.web) + "\r\n" +
                     text::labelled(L("SOSMESSAGE_GoogleMap"), china ? l.chinaMaps : l.maps);
  // Decoding comes last, over the joined text, so escapes in the name and address are covered as
  // well as those in the localized phrases.
  return QDBaseView::replaceUnicode(text);
}

std::string SOSMessage::pushPayload() {
  base::Value payload = {{"aps", {{"alert", L("sos_message")}}}};
  // With the replace handler, invalid UTF-8 in the alert text becomes the replacement character;
  // the strict default would throw.
  return payload.dump(2, ' ', false, base::Value::error_handler_t::replace);
}

std::string SOSMessage::details(const std::string& senderName,
                                const std::optional<SOSPosition>& position) {
  // The two zeros keep the text at four fields. With fewer, parseDetails would take its short
  // path, and a name holding "/" would lose all but its first piece.
  if (!position) return "SOS/" + senderName + "/0/0";
  // Latitude 10 and longitude 20 for Dan give "SOS/Dan/20/10". The receiving card takes the last
  // field as the latitude, so swapping them would move the position.
  return "SOS/" + senderName + "/" + position->longitude + "/" + position->latitude;
}

// Works in one pass over the input, so the ampersands it writes are not escaped again: "A&B" gives
// "A&amp;B". Bytes of multi-byte UTF-8 characters equal none of the five cases and pass through
// unchanged.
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
