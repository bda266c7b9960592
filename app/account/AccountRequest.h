#pragma once

// The conventions of every request to the maker's account server: the registration token that
// proves the request comes from an installed copy of the app, the common fields, the form post
// and the outcome tests of the reply.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/core/NetworkService.h"
#include "platform/base/Value.h"

class AccountRequest {
 public:
  // The registration token of the stored (or fresh) identity.
  struct Identity {
    std::string token;  // orig_token, 32 lower-case hex digits
    std::string uuid;   // the vendor identifier's UUID text
  };

  // MD5 of the salt immediately followed by the UUID text, as 32 lower-case hex digits.
  static std::string registrationToken(const std::string& salt, const std::string& uuidText);
  // Makes the token from the configured salt and the phone's vendor identifier and stores it
  // under "orig_token", with the UUID text under "uuid", replacing earlier values.
  static Identity storeRegistrationToken();

  // The fields every request carries: "action", "key_check" (the stored token), "deviceid"
  // (the stored UUID text), then the operation's own fields.
  static base::Value fields(const std::string& action, const base::Value& own = nullptr);
  static base::Value fields(const std::string& action, const Identity& identity,
                            const base::Value& own);

  // Posts the fields as a form to the page.
  static std::shared_ptr<net::HttpTask> post(const std::string& page, const base::Value& fields,
                                             NetworkService::Success success,
                                             NetworkService::Failure failure);

  // A reply value as text: a text as it is, an integral number as its decimal digits, another
  // number in its shortest form, true / false as "1" / "0". Nothing for a missing value, null,
  // an object or an array.
  static std::optional<std::string> text(const base::Value& reply, const std::string& key);
  // The outcome under "success" as text ("" when there is none).
  static std::string outcome(const base::Value& reply);
  // "success" reads "1" (a number 1 and a text "1" both pass; "01" does not).
  static bool succeeded(const base::Value& reply);
  // The integer value of "result" (a number, or a text read from its leading digits) is 1.
  static bool joinSucceeded(const base::Value& reply);
  // The integer value of a reply value: a number truncated, a text's leading sign and digits
  // (after blanks), else 0.
  static int64_t intValue(const base::Value& value);
};
