#pragma once

#include <string>

// The server environments (development, staging, production): the pick of the hidden chooser,
// the app-server base it writes under "URL" at a register press, the account page the
// registration goes to, and the account pages and install link derived from the stored "URL".
class ServerEnvironment {
 public:
  static constexpr const char* kDevelopment = "DEVELOPMENT";
  static constexpr const char* kStaging = "STAGING";
  static constexpr const char* kProduction = "PRODUCTION";

  // The chooser's answer: 1 production, 0 staging, any other index development.
  static std::string nameForChoice(long index);

  // At a register press that passed validation: a pick ("" for none) writes its app-server
  // base under "URL" and registers on its account page; without a pick a stored "URL" stays
  // and the fixed account page serves the registration, else production is written. Gives
  // the registration page.
  static std::string fix(const std::string& loginString);

  // The account screens' derivation from the stored "URL": "APPURL" and "ITALYURL" of the test
  // environment when "URL" is exactly the development or staging base, else of production.
  static void deriveAccountSettings();
};
