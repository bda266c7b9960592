// Sharing the report page on display: the picture the last fill took goes to the chosen
// target. Mail and text messages are prepared with the picture attached and handed over to the
// outbox; the networks' apps get the picture through the same hand-over when the phone can open
// them; a target this phone does not offer says so in an alert.
#include "app/reports/MyReportShareView.h"
#include "app/reports/MyReportVC.h"
#include "app/reports/ReportShareHandOver.h"
#include "platform/base/Log.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/Overlays.h"

namespace {

void alert(ui::ViewController& screen, const std::string& titleKey, const std::string& messageKey) {
  auto a = ui::AlertController::make(titleKey.empty() ? "" : text::localized(titleKey),
                                     text::localized(messageKey));
  a->addAction(
      {text::localized("weCare_follower_confirm"), ui::AlertActionStyle::Default, nullptr});
  if (auto presented = screen.presentedViewController())
    presented->presentViewController(a, true);
  else
    screen.presentViewController(a, true);
}

}  // namespace

void MyReportVC::ShareViewSheet(int code) {
  auto app = ui::Application::shared();
  switch (code) {
    case 666:  // Facebook: no account of the system's social framework on this phone
      alert(*this, "", "share_facebook_prompt");
      break;
    case 667:  // Twitter: the same
      alert(*this, "", "share_twitter_prompt");
      break;
    case 668:  // WhatsApp: the picture handed over to its app
      if (app->canOpenURL("whatsapp://app") &&
          ReportShareHandOver::deliver("share", "whatsapp", "", "", shareImage,
                                       "whatsAppTmp.png")) {
        base::log("share: picture handed over to WhatsApp");
      } else {
        alert(*this, "share_whatsApp_prompt", "share_whatsApp_message");
      }
      break;
    case 669:  // LINE
      if (!(app->canOpenURL("line://msg/image/") &&
            ReportShareHandOver::deliver("share", "line", "", "", shareImage, "line.png")))
        alert(*this, "share_line_prompt", "share_line_message");
      break;
    case 670:  // Instagram: the result is not examined
      ReportShareHandOver::deliver("share", "instagram", "", "", shareImage, "instagram.png");
      break;
    case 671:  // WeChat chat
    case 672:  // WeChat timeline
      if (!ReportShareHandOver::deliver("share", code == 671 ? "wechat" : "wechat-timeline", "", "",
                                        shareImage, "wechat.png"))
        alert(*this, "share_line_prompt", "share_WeChatFriend_fail");
      break;
    case 673:  // QQ: the result is not examined
      ReportShareHandOver::deliver("share", "qq", "title", "content", shareImage, "qq.png");
      break;
    case 674:
      sendEmailAction();
      break;
    case 675:
      sendsSMSPicker();
      break;
    default:
      break;
  }
}

void MyReportVC::sendEmailAction() {
  bool sent =
      ReportShareHandOver::deliver("email", "", "Title", "Content", shareImage, "shareView.png");
  alert(*this, "", sent ? "share_mail_success" : "share_mail_fail");
}

void MyReportVC::sendsSMSPicker() {
  // The picture goes as what it is: a PNG named as one.
  bool sent = ReportShareHandOver::deliver("sms", "", "", "", shareImage, "res.png");
  alert(*this, "", sent ? "share_message_success" : "share_message_fail");
}
