#pragma once

// The maker's SMS gateway page: one text as a form post of "from", "text" and "to" to the
// configured address. The gateway took the text when it answers with a 2xx status, whatever
// its body; another status, or no answer, is a failure with a reason.

#include <functional>
#include <string>

class SmsGateway {
 public:
  using Done = std::function<void(bool sent, const std::string& reason)>;
  static void send(const std::string& text, const std::string& phone, Done done);
};
