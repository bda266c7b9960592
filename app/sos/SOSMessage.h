#pragma once

// The texts of an SOS alert: the sender's names, the map links of the last known position,
// the e-mail subject and body, the SMS texts, the push payload and the SOS details that the
// receiving app shows as a card.

#include <optional>
#include <string>

#include "platform/base/Value.h"

struct SOSPosition {
  std::string latitude;  // GCJ-02 or WGS-84 text, as stored
  std::string longitude;
  std::string address;  // may be empty
};

struct SOSMapLinks {
  std::string web;
  std::string maps;
  std::string chinaWeb;
  std::string chinaMaps;
};

class SOSMessage {
 public:
  // The stored last place ("addressDic") when it holds both coordinates.
  static std::optional<SOSPosition> storedPosition();
  // The profile ("PersonInfomation"); an empty dictionary when absent.
  static base::Value profile();
  // A profile member as text; empty when absent or not a text.
  static std::string profileText(const base::Value& profile, const char* key);

  // A profile member that holds a value (not empty, not a null marker); else empty.
  static std::string profileValue(const base::Value& profile, const char* key);

  // The profile's "name", or the no-name text when the profile has none.
  static std::string senderName(const base::Value& profile);
  // "name surname" (either alone when the other is missing); without both the phone number,
  // the e-mail address or the address the account was registered with, else the no-name text.
  static std::string displayName(const base::Value& profile);

  // Each link base followed by the latitude, a comma and the longitude, percent-encoded.
  static SOSMapLinks links(const std::string& latitude, const std::string& longitude);
  static bool isChinaPrefix(const std::string& prefix) {
    return prefix == "0086" || prefix == "+86";
  }

  // "display message1 date".
  static std::string firstLine(const std::string& displayName, const std::string& date);
  // The first line, then "message2 address" when the place has an address.
  static std::string placeLine(const std::string& displayName, const std::string& date,
                               const std::string& address);
  // The first line followed by the text that says the position is unknown.
  static std::string textWithoutPosition(const std::string& displayName, const std::string& date);
  // The HTML body: every inserted text HTML-escaped.
  static std::string emailBodyWithPosition(const std::string& displayName, const std::string& date,
                                           const SOSPosition& position);
  // "name  surname - title"; without a surname "name - title".
  static std::string emailSubject(const base::Value& profile);
  // The text of one SMS with the China or the international links, its \u escapes decoded.
  static std::string smsTextWithPosition(const std::string& displayName, const std::string& date,
                                         const SOSPosition& position, bool china);
  // {"aps": {"alert": ...}} pretty-printed.
  static std::string pushPayload();
  // "SOS/name/longitude/latitude", or "SOS/name/0/0" without a position.
  static std::string details(const std::string& senderName,
                             const std::optional<SOSPosition>& position);

  static std::string htmlEscape(const std::string& text);
};
