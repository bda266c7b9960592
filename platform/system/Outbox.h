#pragma once

#include <cstdint>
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

// A file handed over with a message (a shared picture): kept in the outbox folder next to the
// message as "NNNNNN-<name>".
struct OutboxAttachment {
  std::string name;  // the file name the hand-over gave
  std::string type;  // its type (MIME type or type identifier) as the hand-over named it
  size_t size = 0;
  std::filesystem::path file;  // the copy in the outbox folder
};

struct OutboxEntry {
  OutboxMessage message;
  std::vector<OutboxAttachment> attachments;
};

class Outbox {
 public:
  static Outbox& shared();

  static std::filesystem::path folder();
  // Writes the message as the next numbered file; false when it could not be written.
  bool deliver(const OutboxMessage& message);
  // The message with files: each is written next to it. The name is reduced to its last path
  // element.
  struct File {
    std::string name;
    std::string type;
    std::vector<uint8_t> data;
  };
  bool deliver(const OutboxMessage& message, const std::vector<File>& files);
  // Every message of the folder in the order they were handed over.
  std::vector<OutboxMessage> messages() const;
  std::vector<OutboxMessage> messages(const std::string& kind) const;
  // Every message with its files, in the order they were handed over.
  std::vector<OutboxEntry> entries() const;
  void clear();

 private:
  mutable std::mutex mutex_;
};

}  // namespace sys
