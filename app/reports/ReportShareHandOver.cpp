/*
 * Turns a page picture into a PNG file beside the outbox and hands the outbox a message whose last
 * line names that file. The file is written before the message is built, so a message goes out
 * only once its picture is on disk. A picture that is empty, has an unsafe name or cannot be
 * written ends the hand-over with false and leaves the outbox untouched.
 */
#include "app/reports/ReportShareHandOver.h"

#include <atomic>
#include <cstdio>

#include "platform/base/Log.h"
#include "platform/store/AtomicFile.h"
#include "platform/system/Outbox.h"

std::filesystem::path ReportShareHandOver::attachmentsFolder() {
  return sys::Outbox::folder() / "attachments";
}

std::optional<ReportShareHandOver::Attachment> ReportShareHandOver::writePicture(
    const draw::Image& image, const std::string& fileName) {
  if (!image.hasPixels() || !store::isSafeFileName(fileName)) return std::nullopt;
  auto png = image.pngData();
  if (png.empty()) return std::nullopt;
  std::error_code ec;
  // Errors of the folder calls land in ec, which is not read afterwards: a folder that could not
  // be made shows up as a failed write further down.
  std::filesystem::create_directories(attachmentsFolder(), ec);
  std::filesystem::permissions(attachmentsFolder(), std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace, ec);
  // A new name for every hand-over, so an earlier picture is never replaced.
  size_t next = 1;
  // The number is the count of entries plus one: with two pictures in the folder, the third
  // becomes 000003-shareView.png.
  for (const auto& entry : std::filesystem::directory_iterator(attachmentsFolder(), ec)) {
    (void)entry;
    ++next;
  }
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "%06zu-", next);
  Attachment a;
  a.fileName = fileName;
  a.mimeType = "image/png";
  a.path = attachmentsFolder() / (prefix + fileName);
  a.size = png.size();
  if (!store::writeFileAtomically(
          a.path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()))) {
    base::log("share: the picture could not be written");
    return std::nullopt;
  }
  return a;
}

std::string ReportShareHandOver::attachmentLine(const Attachment& a) {
  return "attachment: " + a.fileName + " (" + a.mimeType + ", " + std::to_string(a.size) +
         " bytes) " + a.path.string();
}

bool ReportShareHandOver::deliver(const std::string& kind, const std::string& to,
                                  const std::string& subject, const std::string& text,
                                  const draw::Image& image, const std::string& fileName) {
  auto attachment = writePicture(image, fileName);
  if (!attachment) return false;
  sys::OutboxMessage m;
  m.kind = kind;
  m.to = to;
  m.subject = subject;
  m.text = text.empty() ? attachmentLine(*attachment) : text + "\n" + attachmentLine(*attachment);
  return sys::Outbox::shared().deliver(m);
}
