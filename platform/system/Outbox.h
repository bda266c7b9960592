#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace sys {

// Messages handed over for delivery outside the phone (e-mail, SMS, push): each one is written
// as a JSON file to the sandbox's "outbox" folder, where tests and the host read them. The
// fake servers write here what they would have sent. Safe to call from any thread.
struct OutboxMessage {
  std::string kind;     // "email", "sms", "push"
  std::string to;       // the addressee
  std::string subject;  // e-mail only
  std::string text;
  std::string from;  // the sender, when the hand-over names one
};

class Outbox {
 public:
  static Outbox& shared();

  static std::filesystem::path folder();
  // Writes the message as the next numbered file; false when it could not be written.
  bool deliver(const OutboxMessage& message);
  // Every message of the folder in the order they were handed over.
  std::vector<OutboxMessage> messages() const;
  std::vector<OutboxMessage> messages(const std::string& kind) const;
  void clear();

 private:
  mutable std::mutex mutex_;
};

}  // namespace sys
