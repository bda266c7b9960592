#pragma once

// What the day detail and the report screens share when they send a picture: the share panel's
// target codes (666 to 675: Facebook, Twitter, WhatsApp, LINE, Instagram, WeChat chat and
// timeline, QQ, mail and SMS), the texts and addresses the targets take, the social sheet and
// the hand-over of a picture to WhatsApp through a file of its own.

#include <memory>
#include <string>

#include "platform/draw/Image.h"
#include "platform/system/ShareTargets.h"

class PictureShare {
 public:
  static constexpr int kFacebook = 666, kTwitter = 667, kWhatsApp = 668, kLine = 669,
                       kInstagram = 670, kWeChat = 671, kWeChatTimeline = 672, kQQ = 673,
                       kMail = 674, kSMS = 675;
  static constexpr const char* kShareText = "Zuvo";
  static constexpr const char* kTwitterHome = "https://twitter.com";
  static constexpr const char* kWhatsAppURL = "whatsapp://app";
  // Where the WhatsApp picture is written (under the sandbox) until it is handed over.
  static constexpr const char* kWhatsAppFile = "Documents/whatsAppTmp.wai";
  static constexpr const char* kWhatsAppType = "net.whatsapp.image";
  // How long the LINE picture stays on the pasteboard: long enough for LINE to read it.
  static constexpr double kPasteboardLifetime = 60;

  // The picture as a PNG file of the name.
  static sys::ShareFile pngFile(const draw::Image& image, const std::string& name);
  // The sheet of "facebook" or "twitter" with the share text and the picture, and Twitter's
  // home page for Twitter.
  static std::shared_ptr<sys::SocialShareSheet> socialSheet(bool facebook,
                                                            const draw::Image& image);
  // Writes the picture as WhatsApp's JPEG file and opens the hand-over menu. The file is there
  // only for the hand-over: it goes when the hand-over ends or the menu does not open. Null
  // when the file could not be written.
  static std::shared_ptr<sys::DocumentInteractionController> handToWhatsApp(
      const draw::Image& image);
};
