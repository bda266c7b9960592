#pragma once

#include <functional>
#include <string>

// Registers a maker-account id with the app server ("addUser.do"). The id is stored under
// PlenzUserID first. `ended` runs first on every answer and on a failure. A reply with
// statusCode "1" and an "id" stores that id under UserIDZuvo and the instant under LoginTime,
// and runs `registered`; a refusal or a failure shows the network error.
class AppUserRegistration {
 public:
  static constexpr const char* kAddUserPath = "addUser.do";

  static void send(const std::string& makerId, std::function<void()> ended,
                   std::function<void()> registered);
};
