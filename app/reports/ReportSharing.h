#pragma once

// Sends the picture of a report page to the target a person picks on the share panel (codes
// 666 to 675: Facebook, Twitter, WhatsApp, LINE, Instagram, WeChat chat and timeline, QQ, mail
// and SMS) through the phone's share targets, and shows on the sharing screen the alerts of a
// missing target and the results of the mail and message composers. Every picture goes as a
// file whose name and type say what its bytes are. Both report screens share through it.

#include <memory>

#include "app/dashboard/PictureShare.h"
#include "platform/draw/Image.h"
#include "platform/system/ShareTargets.h"
#include "platform/ui/ViewController.h"

// The target codes, texts and the WhatsApp hand-over are the day detail's too (PictureShare).
class ReportSharing : public PictureShare, public std::enable_shared_from_this<ReportSharing> {
 public:
  // Sends the picture to the target of the code on behalf of the screen; codes outside the
  // panel and an empty picture send nothing.
  void ShareViewSheet(int code, const draw::Image& image,
                      const std::shared_ptr<ui::ViewController>& screen);
  void sendEmailAction(const draw::Image& image, const std::shared_ptr<ui::ViewController>& screen);
  void sendsSMSPicker(const draw::Image& image, const std::shared_ptr<ui::ViewController>& screen);
  void mailComposeController_didFinishWithResult(sys::ShareResult result);
  void messageComposeViewController_didFinishWithResult(sys::ShareResult result);
  // The button of a result alert: the composer closes.
  void alertView_clickedButtonAtIndex(long index);

  std::shared_ptr<sys::SocialShareSheet> slComposerSheet;
  std::shared_ptr<sys::DocumentInteractionController> documentInteractionController;
  std::shared_ptr<sys::MailComposer> mailComposer;
  std::shared_ptr<sys::MessageComposer> messageComposer;

 private:
  std::weak_ptr<ui::ViewController> screen_;
};
