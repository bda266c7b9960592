/*
 * Packs a picture for its share target: PNG data in memory for the social sheet, a temporary JPEG
 * in the sandbox for WhatsApp.
 */
#include "app/dashboard/PictureShare.h"

#include <filesystem>
#include <vector>

#include "platform/base/Log.h"
#include "platform/draw/Jpeg.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"

sys::ShareFile PictureShare::pngFile(const draw::Image& image, const std::string& name) {
  return {name, "image/png", image.pngData()};
}

std::shared_ptr<sys::SocialShareSheet> PictureShare::socialSheet(bool facebook,
                                                                 const draw::Image& image) {
  auto sheet = std::make_shared<sys::SocialShareSheet>(facebook ? "facebook" : "twitter");
  sheet->setInitialText(kShareText);
  sheet->addImage(pngFile(image, "image.png"));
  if (!facebook) sheet->addURL(kTwitterHome);
  return sheet;
}

std::shared_ptr<sys::DocumentInteractionController> PictureShare::handToWhatsApp(
    const draw::Image& image) {
  const std::filesystem::path file = store::Sandbox::home() / kWhatsAppFile;
  std::vector<uint8_t> jpeg = draw::jpegData(image, 1.0);
  // The empty check comes first, so a failed encoding never replaces the file.
  if (jpeg.empty() || !store::writeFileAtomically(file, std::string(jpeg.begin(), jpeg.end()))) {
    base::log("share: the WhatsApp picture could not be written");
    return nullptr;
  }
  auto controller = std::make_shared<sys::DocumentInteractionController>(file);
  controller->UTI = kWhatsAppType;
  // Captures the path by value because the callback runs after this function returns. The
  // error_code overload keeps a failed removal from throwing.
  controller->didEnd = [file](bool) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
  };
  // The controller is returned even when the menu did not open, so a non-null result does not
  // prove that it did.
  if (!controller->presentOpenInMenu()) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
  }
  return controller;
}
