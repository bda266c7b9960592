#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/draw/Image.h"

// Hands a shared report picture over for delivery outside the phone: the picture is written
// next to the outbox as a file of its real type and name, and the message that carries it
// (e-mail, text message or a social network's post) goes to the outbox naming that file.
class ReportShareHandOver {
 public:
  struct Attachment {
    std::string fileName;  // "shareView.png"
    std::string mimeType;  // "image/png"
    std::filesystem::path path;
    size_t size = 0;
  };

  // The folder of the pictures handed over (inside the outbox folder).
  static std::filesystem::path attachmentsFolder();
  // Writes the picture as PNG under a new numbered name ending in fileName; nothing when the
  // picture is empty or the file cannot be written.
  static std::optional<Attachment> writePicture(const draw::Image& image,
                                                const std::string& fileName);
  // Delivers a message with the attachment; false when nothing could be handed over.
  static bool deliver(const std::string& kind, const std::string& to, const std::string& subject,
                      const std::string& text, const draw::Image& image,
                      const std::string& fileName);
  // The line of a message that names its attachment.
  static std::string attachmentLine(const Attachment& a);
};
