#pragma once

// One urgent contact whom the SOS sequence alerts. A member the server sent as null, or did
// not send, becomes the empty text; a member missing from the stored form is held as nothing
// and stored as JSON null.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Value.h"

class SOSUrgent {
 public:
  // The most urgent contacts a user keeps; an SOS alerts no more than these.
  static constexpr size_t kMaxContacts = 3;

  std::optional<std::string> sosUserName;
  std::optional<std::string> sosPhoneNumber;  // without the country prefix
  std::optional<std::string> prefix;
  std::optional<std::string> email;
  std::optional<std::string> country;
  std::optional<std::string> sosid;   // the server's "id" as decimal text
  std::optional<std::string> isZuvo;  // "1" for a registered user of the app, else "0"

  // Sets the properties from the server's contact object ("id" becomes `sosid`); every
  // property is set, missing and null members to "".
  void setSerializationFormDictionary(const base::Value& serverContact);
  // The stored form: the seven members, nothing as null.
  static base::Value setSOSUrgentToDictionary(const SOSUrgent& contact);
  // A new contact from the stored form; absent members leave the property empty.
  static std::shared_ptr<SOSUrgent> setDictionaryToSOSUrgent(const base::Value& stored);
  // The contacts of a server list (the "info" of the contact download), in its order, all of
  // them (a contact beyond the kMaxContacts alerted is listed so that it can be deleted): an
  // element that is not an object is skipped with a log line that names `what` (who
  // downloaded the list).
  static std::vector<std::shared_ptr<SOSUrgent>> listFromServer(const base::Value& info,
                                                                const char* what);
  // The "info" of a contact download that replied with status 1: the list, empty when "info"
  // is missing or null (the user has no contacts); nothing when it is there but not a list.
  static std::optional<std::vector<std::shared_ptr<SOSUrgent>>> listOfReply(
      const base::Value& reply, const char* what);
};

using SOSUrgentPtr = std::shared_ptr<SOSUrgent>;
using SOSUrgentList = std::vector<SOSUrgentPtr>;
