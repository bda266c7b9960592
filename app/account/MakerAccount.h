#pragma once

// The maker account (the user's account on the maker's website) as the link, unlink and
// link-and-pair screens use it: the sign that stands for the password, the "joinzuvo"
// requests to the account page, the last link attempt kept for a retry, and the reply's
// "result".

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/core/NetworkService.h"
#include "platform/base/Value.h"

class MakerAccount {
 public:
  static constexpr const char* kAction = "joinzuvo";
  static constexpr const char* kLinkTask = "setZuvo";
  static constexpr const char* kQueryTask = "getZuvo";
  static constexpr const char* kUnlinkTask = "unlinkZuvo";
  static constexpr const char* kNote = "jion ZuvoID with KZR Id";

  // MD5 of name, ':', salt, ':', password (UTF-8, as typed) as 32 lower-case hex digits.
  static std::string sign(const std::string& name, const std::string& password,
                          const std::string& salt);
  // The same with the configured salt.
  static std::string sign(const std::string& name, const std::string& password);

  // The link or unlink request's fields: the common ones, "task", "username" (as given: the
  // form encoding is the only encoding), "UserIDZuvo" (the stored maker-account id), "sign",
  // "note".
  static base::Value linkFields(const std::string& task, const std::string& username,
                                const std::string& sign);
  // The binding query's fields: the common ones, "task" "getZuvo", "UserIDZuvo".
  static base::Value queryFields();

  // Posts the fields to the stored account page ("ITALYURL").
  static std::shared_ptr<net::HttpTask> post(const base::Value& fields,
                                             NetworkService::Success success,
                                             NetworkService::Failure failure);

  // Keeps a link attempt: the e-mail under "kzrUserName" (settings), the sign under "kzrSign"
  // (secure store).
  static void storeAttempt(const std::string& email, const std::string& sign);
  static std::string storedUserName();
  static std::string storedSign();
  static void forgetSign();

  // The integer value of the reply's "result" (0 when missing or not a number).
  static int64_t result(const base::Value& reply);
  // The reply's "message" as text ("" when none).
  static std::string message(const base::Value& reply);

  // Opens the account site's lost-password page in the system browser.
  static void openLostPasswordPage();
};
