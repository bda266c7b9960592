/*
 * Sends a page picture along the share route of its target code and tells the person by an alert
 * when a checked target cannot take it. The social sheet, mail and SMS answer later through
 * callbacks, which hold the screen or this object weakly, so a result that arrives after the
 * screen is gone shows nothing. Open composers are kept in members, and what releases them depends
 * on the result: either the result handler itself or the button of the alert it shows.
 */
#include "app/reports/ReportSharing.h"

#include <string>

#include "platform/base/Log.h"
#include "platform/draw/Jpeg.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/Overlays.h"

namespace {

std::string L(const std::string& key) {
  return text::localized(key);
}

// An alert with one button over whatever the screen shows (a composer's result stays over it).
void alert(const std::shared_ptr<ui::ViewController>& screen, const std::string& title,
           const std::string& message, std::function<void()> pressed = nullptr) {
  // The callbacks pass a locked weak pointer, which is null once the screen has been destroyed;
  // then no alert appears and pressed is never run.
  if (!screen) return;
  auto a = ui::AlertController::make(title, message);
  a->addAction({L("weCare_follower_confirm"), ui::AlertActionStyle::Default, std::move(pressed)});
  if (auto presented = screen->presentedViewController())
    presented->presentViewController(a, true);
  else
    screen->presentViewController(a, true);
}

}  // namespace

void ReportSharing::ShareViewSheet(int code, const draw::Image& image,
                                   const std::shared_ptr<ui::ViewController>& screen) {
  if (code < kFacebook || code > kSMS) return;
  if (!image.hasPixels()) {
    base::log("share: no picture of the page yet; nothing is sent");
    return;
  }
  // The mail and SMS results read this member after this call has returned. It is weak so that an
  // open composer does not keep a closed screen alive.
  screen_ = screen;
  std::weak_ptr<ui::ViewController> weakScreen = screen;
  auto app = ui::Application::shared();
  switch (code) {
    case kFacebook:
    case kTwitter: {
      const bool facebook = code == kFacebook;
      if (!sys::SocialShareSheet::isAvailableForServiceType(facebook ? "facebook" : "twitter")) {
        alert(screen, "", L(facebook ? "share_facebook_prompt" : "share_twitter_prompt"));
        return;
      }
      slComposerSheet = socialSheet(facebook, image);
      // Captures the weak screen and not this object: the sheet is held by a member here, so a
      // strong capture of its owner would keep both alive. A result other than Sent stays silent.
      slComposerSheet->completionHandler = [weakScreen, facebook](sys::ShareResult result) {
        if (result != sys::ShareResult::Sent) return;
        alert(weakScreen.lock(), L(facebook ? "share_facebook_Message" : "share_twitter_Message"),
              "Post Successfull");
      };
      slComposerSheet->present();
      return;
    }
    case kWhatsApp: {
      // Both tests have to pass, the URL scheme and the share target's own availability; one
      // failing is enough for the alert.
      if (!app->canOpenURL(kWhatsAppURL) || !sys::ShareTargets::shared().isAvailable("whatsapp")) {
        alert(screen, L("share_whatsApp_prompt"), L("share_whatsApp_message"));
        return;
      }
      // WhatsApp's own picture file: JPEG bytes under its type and file ending.
      if (auto handOver = handToWhatsApp(image)) documentInteractionController = handOver;
      return;
    }
    case kLine: {
      auto& board = sys::Pasteboard::general();
      // The picture goes on the pasteboard before the URL is opened, because the URL carries no
      // image bytes, only the pasteboard's name: with a board named abc it ends in /abc.
      board.setData(draw::jpegData(image, 1.0), "public.jpeg", base::seconds(kPasteboardLifetime));
      const std::string url = std::string("line://msg/image/") + board.name();
      if (!app->canOpenURL(url) || !sys::ShareTargets::shared().isAvailable("line")) {
        alert(screen, L("share_line_prompt"), L("share_line_message"));
        return;
      }
      app->openURL(url);
      return;
    }
    case kInstagram:
      sys::MultiNetworkShareClient::shared().post({"instagram"}, "", pngFile(image, "image.png"),
                                                  [](int) {});
      return;
    case kWeChat:
    case kWeChatTimeline:
      // The first argument is 0 for a chat and 1 for the timeline. A false return brings up the
      // failure alert; a true one shows no message.
      if (!sys::MessagingClient::wechat().sendImage(
              code == kWeChat ? 0 : 1, pngFile(image, "image.png"), pngFile(image, "thumb.png")))
        alert(screen, L("share_line_prompt"), L("share_WeChatFriend_fail"));
      return;
    case kQQ:
      sys::MessagingClient::qq().sendImage(0, pngFile(image, "image.png"),
                                           pngFile(image, "preview.png"), "title", "content");
      return;
    case kMail:
      if (!sys::MailComposer::canSendMail()) {
        alert(screen, "", L("share_mail_message"));
        return;
      }
      sendEmailAction(image, screen);
      return;
    case kSMS:
      if (!sys::MessageComposer::canSendText()) {
        alert(screen, "", L("share_message_prompt"));
        return;
      }
      sendsSMSPicker(image, screen);
      return;
    default:
      return;
  }
}

void ReportSharing::sendEmailAction(const draw::Image& image,
                                    const std::shared_ptr<ui::ViewController>& screen) {
  // Set here as well, since this method is public and can be called without going through
  // ShareViewSheet.
  screen_ = screen;
  mailComposer = std::make_shared<sys::MailComposer>();
  // No addressee is known: the person fills them in, so no empty address is sent.
  mailComposer->subject = "Title";
  mailComposer->body = "Content";
  mailComposer->isHTML = false;
  mailComposer->attachments.push_back(pngFile(image, "shareView.png"));
  // This pointer can be locked only if a shared_ptr owns the object, as ReportScreen::sharing
  // does; otherwise the result would be dropped.
  std::weak_ptr<ReportSharing> weak = weak_from_this();
  mailComposer->didFinish = [weak](sys::ShareResult r) {
    if (auto s = weak.lock()) s->mailComposeController_didFinishWithResult(r);
  };
  mailComposer->present();
}

void ReportSharing::sendsSMSPicker(const draw::Image& image,
                                   const std::shared_ptr<ui::ViewController>& screen) {
  screen_ = screen;
  messageComposer = std::make_shared<sys::MessageComposer>();
  // The smallest JPEG, named and typed as the JPEG it is.
  messageComposer->attachments.push_back({"res.jpg", "image/jpeg", draw::jpegData(image, 0)});
  // Weak because this object owns the composer and the composer owns the handler: a shared pointer
  // here would close a cycle that lasts until the composer is released.
  std::weak_ptr<ReportSharing> weak = weak_from_this();
  messageComposer->didFinish = [weak](sys::ShareResult r) {
    if (auto s = weak.lock()) s->messageComposeViewController_didFinishWithResult(r);
  };
  messageComposer->present();
}

void ReportSharing::mailComposeController_didFinishWithResult(sys::ShareResult result) {
  std::weak_ptr<ReportSharing> weak = weak_from_this();
  auto close = [weak] {
    if (auto s = weak.lock()) s->alertView_clickedButtonAtIndex(0);
  };
  switch (result) {
    case sys::ShareResult::Cancelled:
    case sys::ShareResult::Saved:
      // There is nothing to tell the person, so the composer goes now; after Sent or Failed it is
      // held until the alert's button runs close.
      mailComposer.reset();
      break;
    case sys::ShareResult::Sent:
      alert(screen_.lock(), "", L("share_mail_success"), close);
      break;
    case sys::ShareResult::Failed:
      alert(screen_.lock(), "", L("share_mail_fail"), close);
      break;
  }
}

// Unlike mail, a cancelled or saved message also gets an alert, so each result here leaves the
// release of the composer to the button.
void ReportSharing::messageComposeViewController_didFinishWithResult(sys::ShareResult result) {
  std::weak_ptr<ReportSharing> weak = weak_from_this();
  auto close = [weak] {
    if (auto s = weak.lock()) s->alertView_clickedButtonAtIndex(0);
  };
  switch (result) {
    case sys::ShareResult::Cancelled:
    case sys::ShareResult::Saved:
      alert(screen_.lock(), "", L("share_message_cancle"), close);
      break;
    case sys::ShareResult::Sent:
      alert(screen_.lock(), "", L("share_message_success"), close);
      break;
    case sys::ShareResult::Failed:
      alert(screen_.lock(), "", L("share_message_fail"), close);
      break;
  }
}

// The index is ignored because the result alerts have a single button. Resetting an empty pointer
// does nothing, so mail and SMS can share this one ending.
void ReportSharing::alertView_clickedButtonAtIndex(long) {
  mailComposer.reset();
  messageComposer.reset();
}
