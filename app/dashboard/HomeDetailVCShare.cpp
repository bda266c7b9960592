// The day-detail screen's image sharing: the share card built off-screen, the share panel and
// the hand-over of a fresh picture of the card to the chosen target.

#include "app/dashboard/HomeDetailVC.h"
#include "platform/base/Log.h"
#include "platform/draw/Jpeg.h"
#include "platform/system/ShareTargets.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Overlays.h"
#include "platform/ui/Window.h"

namespace {

using P = PictureShare;
// Shares a picture of the record's card through the target the person picks. shareImageView must
// run first, since it builds the card that stays in shareView; shareBtnClicked then slides the
// panel up, and the panel reports the choice to ShareViewSheet as its delegate. That method takes
// a new snapshot and hands it to the target, leaving mail and text messages to methods of their
// own. Sheets and composers are kept in members while in use, and their callbacks hold the screen
// weakly.
constexpr double kSlide = 0.5;

std::string L(const std::string& key) {
  return text::localized(key);
}

// The card's background by measure index.
const char* const kCardBackgrounds[8] = {"BP1",  "HR1",  "BR1",    "mood",
                                         "mood", "ECG1", "Sleep1", "Step1"};

sys::ShareFile jpegFile(const draw::Image& image, double quality, const std::string& name) {
  return {name, "image/jpeg", draw::jpegData(image, quality)};
}

}  // namespace

// ---- the card ----

void HomeDetailVC::shareImageView(const ui::Rect& rect, const std::string& date,
                                  const std::string& title, const std::string& unit,
                                  const std::string& image, int tag,
                                  const std::string& titleColor) {
  const double w = rect.width;
  auto card = std::make_shared<ui::ImageView>(rect);
  // A tag outside 0 to 7 falls back to the first background, so the table is never read past its
  // ends.
  card->setImage(ui::imageNamed(kCardBackgrounds[tag >= 0 && tag < 8 ? tag : 0]));
  auto dateText = std::make_shared<ui::Label>(ui::Rect{0, 20, w, 20});
  dateText->setText(date);
  dateText->setTextColor(ui::Color::black());
  dateText->setFont(ui::Font::system(15));
  dateText->setTextAlignment(ui::TextAlign::Center);
  card->addSubview(dateText);
  auto titleText = std::make_shared<ui::Label>(ui::Rect{0, 80, w, 40});
  titleText->setText(title);
  titleText->setTextColor(ui::Color::fromHex(titleColor));
  titleText->setFont(ui::Font::system(30));
  titleText->setTextAlignment(ui::TextAlign::Center);
  card->addSubview(titleText);
  auto unitText = std::make_shared<ui::Label>(ui::Rect{0, 120, w, 20});
  // An empty unit means the measure has none, so no key is looked up and the line stays blank.
  unitText->setText(unit.empty() ? "" : L(unit));
  unitText->setFont(ui::Font::system(17));
  unitText->setTextAlignment(ui::TextAlign::Center);
  card->addSubview(unitText);
  // Tags 3, 4 and 6, the two "mood" cards and the sleep card, get no icon.
  if (tag == 0 || tag == 1 || tag == 2 || tag == 5 || tag == 7) {
    auto icon = std::make_shared<ui::ImageView>(ui::Rect{(w - 50) / 2, 140, 50, 50});
    icon->setImage(ui::imageNamed(image));
    icon->setContentMode(ui::ContentMode::ScaleAspectFit);
    card->addSubview(icon);
  }
  // The card goes into an outer view of the same rect, and that outer view is what gets pictured.
  // A further call replaces the earlier card.
  shareView = std::make_shared<ui::ImageView>(rect);
  shareView->addSubview(card);
}

// Drawn at the screen's scale, so the picture has more pixels than the view has points wherever
// that scale is above 1.
draw::Image HomeDetailVC::getImageFromView(ui::View& view) {
  return view.snapshot(ui::Screen::kScale);
}

// Stretches the image to exactly the given size without keeping its proportions. The snapshot
// scale of 1.0 makes one point one pixel.
draw::Image HomeDetailVC::imageWithImage(const draw::Image& image, ui::Size size) {
  auto holder = std::make_shared<ui::ImageView>(ui::Rect{0, 0, size.width, size.height});
  holder->setImage(image);
  holder->setContentMode(ui::ContentMode::ScaleToFill);
  return holder->snapshot(1.0);
}

// ---- the panel ----

void HomeDetailVC::shareBtnClicked(int) {
  const double W = ui::Screen::width(), H = ui::Screen::height();
  // Cover and panel are made together once and reused by later taps; testing the panel therefore
  // answers for both.
  if (!v) {
    bgImageView = std::make_shared<ui::ImageView>(view()->bounds());
    bgImageView->setUserInteractionEnabled(true);
    bgImageView->setBackgroundColor(ui::Color::gray());
    bgImageView->setAlpha(0.4);
    // The screen's view holds the cover and its recogniser, so a strong pointer here would close a
    // ring and keep the screen alive.
    std::weak_ptr<HomeDetailVC> weak = std::static_pointer_cast<HomeDetailVC>(shared_from_this());
    bgImageView->addGestureRecognizer(std::make_shared<ui::GestureRecognizer>([weak](auto&) {
      if (auto s = weak.lock()) s->touchesBegan();
    }));
    view()->addSubview(bgImageView);
    // Added after the cover so that it lies above it, and placed at the bottom edge with no height
    // so that the first animation has somewhere to rise from.
    v = ShareView::initWithFrame({0, H, W, 0});
    v->delegate = weak;
    view()->addSubview(v);
  }
  bgImageView->setHidden(false);
  // The animation gets its own pointer to the panel and needs nothing from the screen.
  auto panel = v;
  ui::View::animate(kSlide, [panel, W, H] {
    panel->setFrame({0, H - ShareView::kHeight, W, ShareView::kHeight});
  });
}

void HomeDetailVC::touchesBegan() {
  // Before the first share tap there is neither panel nor cover to lower.
  if (!v) return;
  const double W = ui::Screen::width(), H = ui::Screen::height();
  bgImageView->setHidden(true);
  auto panel = v;
  ui::View::animate(kSlide, [panel, W, H] { panel->setFrame({0, H, W, 0}); });
}

// ---- the targets ----

namespace {

// Shows an alert with a single button; pressed runs on that button and may be left out when
// nothing has to follow.
void plainAlert(ui::ViewController& on, const std::string& title, const std::string& message,
                std::function<void()> pressed = nullptr) {
  auto alert = ui::AlertController::make(title, message);
  alert->addAction(
      {text::localized("weCare_follower_confirm"), ui::AlertActionStyle::Cancel, pressed});
  on.presentViewController(alert, true);
}

}  // namespace

void HomeDetailVC::ShareViewSheet(long code) {
  base::log("ShareViewSheet = ", code);
  // Codes outside the range from kFacebook to kSMS are dropped, and so is any choice made before a
  // card exists.
  if (code < P::kFacebook || code > P::kSMS || !shareView) return;
  draw::Image image = getImageFromView(*shareView);
  std::weak_ptr<HomeDetailVC> weak = std::static_pointer_cast<HomeDetailVC>(shared_from_this());

  switch (code) {
    case P::kFacebook:
    case P::kTwitter: {
      const bool facebook = code == P::kFacebook;
      if (!sys::SocialShareSheet::isAvailableForServiceType(facebook ? "facebook" : "twitter")) {
        plainAlert(*this, "", L(facebook ? "share_facebook_prompt" : "share_twitter_prompt"));
        return;
      }
      // The member keeps the sheet alive after this method returns. As the screen then owns the
      // sheet, its handler may hold the screen only weakly.
      slComposerSheet = P::socialSheet(facebook, image);
      slComposerSheet->completionHandler = [weak, facebook](sys::ShareResult result) {
        auto s = weak.lock();
        // Cancelling ends silently; any other result raises the alert, and Sent alone adds a
        // message under the title.
        if (!s || result == sys::ShareResult::Cancelled) return;
        plainAlert(*s, L(facebook ? "share_facebook_Message" : "share_twitter_Message"),
                   result == sys::ShareResult::Sent ? "Post Successfull" : "");
      };
      slComposerSheet->present();
      return;
    }
    case P::kWhatsApp: {
      auto app = ui::Application::shared();
      // Both tests must pass: the app's URL can be opened and the target is reported as available.
      if (!app->canOpenURL(P::kWhatsAppURL) ||
          !sys::ShareTargets::shared().isAvailable("whatsapp")) {
        plainAlert(*this, L("share_whatsApp_prompt"), L("share_whatsApp_message"));
        return;
      }
      // Kept in a member so that it outlives this call; an empty result leaves the member as it
      // was.
      if (auto handOver = P::handToWhatsApp(image)) documentInteractionController = handOver;
      return;
    }
    case P::kLine: {
      auto& board = sys::Pasteboard::general();
      // The URL carries only the name of the pasteboard, not the picture itself.
      std::string url = std::string("line://msg/image/") + board.name();
      if (!ui::Application::shared()->canOpenURL(url) ||
          !sys::ShareTargets::shared().isAvailable("line")) {
        plainAlert(*this, L("share_line_prompt"), L("share_line_message"));
        return;
      }
      board.setData(draw::jpegData(image, 1.0), "public.jpeg",
                    base::seconds(P::kPasteboardLifetime));
      // Opened last, because the picture has to be on the pasteboard before the other app goes
      // looking for it.
      ui::Application::shared()->openURL(url);
      return;
    }
    case P::kInstagram:
      // The outcome is not shown to the person, as the callback ignores the response code.
      sys::MultiNetworkShareClient::shared().post({"instagram"}, "", P::pngFile(image, "image.png"),
                                                  [](int responseCode) { (void)responseCode; });
      return;
    case P::kWeChat:
    case P::kWeChatTimeline: {
      // Reduced to the screen's width and half its height less 50, so a 375 by 667 screen gives
      // 375 by 283.5.
      draw::Image scaled =
          imageWithImage(image, {ui::Screen::width(), ui::Screen::height() / 2 - 50});
      // Picture and thumbnail come from the same scaled image, at a quality close to the lowest,
      // which keeps both small.
      sys::ShareFile data = jpegFile(scaled, 0.00001, "image.jpg");
      sys::ShareFile thumb = jpegFile(scaled, 0.00001, "thumb.jpg");
      // The first argument selects the destination: 0 for a chat, 1 for the timeline. Only a
      // refusal is reported.
      if (!sys::MessagingClient::wechat().sendImage(code == P::kWeChat ? 0 : 1, data, thumb))
        plainAlert(*this, L("share_line_prompt"), L("share_WeChatFriend_fail"));
      return;
    }
    case P::kQQ: {
      draw::Image preview = getImageFromView(*shareView);
      bool sent = sys::MessagingClient::qq().sendImage(0, P::pngFile(image, "image.png"),
                                                       P::pngFile(preview, "preview.png"));
      // Logs 0 for success and -1 for failure; the person sees no alert either way.
      base::log("sent = ", sent ? 0 : -1);
      return;
    }
    case P::kMail:
      // Checked here because sendEmailAction presents its composer without asking again.
      if (!sys::MailComposer::canSendMail()) {
        plainAlert(*this, "", L("share_mail_message"));
        return;
      }
      sendEmailAction();
      return;
    case P::kSMS:
      if (!sys::MessageComposer::canSendText()) {
        plainAlert(*this, "", L("share_message_prompt"));
        return;
      }
      sendsSMSPicker();
      return;
    default:
      return;
  }
}

void HomeDetailVC::sendEmailAction() {
  // Takes its own snapshot, so it can be called without going through ShareViewSheet and has to
  // check for the card itself.
  if (!shareView) return;
  draw::Image image = getImageFromView(*shareView);
  mailComposer = std::make_shared<sys::MailComposer>();
  // No addressee is known: the person fills them in; empty addresses are not sent.
  mailComposer->subject = "";
  mailComposer->body = "";
  mailComposer->isHTML = false;
  mailComposer->attachments.push_back(P::pngFile(image, "shareView.png"));
  std::weak_ptr<HomeDetailVC> weak = std::static_pointer_cast<HomeDetailVC>(shared_from_this());
  // The composer belongs to the screen and holds this callback, hence the weak pointer.
  mailComposer->didFinish = [weak](sys::ShareResult r) {
    if (auto s = weak.lock()) s->mailComposeController_didFinishWithResult(r);
  };
  mailComposer->present();
}

void HomeDetailVC::mailComposeController_didFinishWithResult(sys::ShareResult result) {
  std::weak_ptr<HomeDetailVC> weak = std::static_pointer_cast<HomeDetailVC>(shared_from_this());
  // Runs from the alert's button, so after Sent or Failed the composer is kept until the person
  // has answered.
  auto close = [weak] {
    if (auto s = weak.lock()) s->alertView_clickedButtonAtIndex(0);
  };
  switch (result) {
    case sys::ShareResult::Cancelled:
    case sys::ShareResult::Saved:
      // No alert follows these two results, so the composer is released right here.
      mailComposer.reset();
      break;
    case sys::ShareResult::Sent:
      plainAlert(*this, "", L("share_mail_success"), close);
      break;
    case sys::ShareResult::Failed:
      plainAlert(*this, "", L("share_mail_fail"), close);
      break;
  }
}

// Same pattern as sendEmailAction, but with the picture as JPEG at quality 0 instead of PNG.
void HomeDetailVC::sendsSMSPicker() {
  if (!shareView) return;
  draw::Image image = getImageFromView(*shareView);
  messageComposer = std::make_shared<sys::MessageComposer>();
  // JPEG data, named and typed as JPEG.
  messageComposer->attachments.push_back({"res.jpg", "public.jpeg", draw::jpegData(image, 0)});
  std::weak_ptr<HomeDetailVC> weak = std::static_pointer_cast<HomeDetailVC>(shared_from_this());
  messageComposer->didFinish = [weak](sys::ShareResult r) {
    if (auto s = weak.lock()) s->messageComposeViewController_didFinishWithResult(r);
  };
  messageComposer->present();
}

// Unlike mail, a cancelled message is also confirmed by an alert, and the composer goes when its
// button is pressed.
void HomeDetailVC::messageComposeViewController_didFinishWithResult(sys::ShareResult result) {
  std::weak_ptr<HomeDetailVC> weak = std::static_pointer_cast<HomeDetailVC>(shared_from_this());
  auto close = [weak] {
    if (auto s = weak.lock()) s->alertView_clickedButtonAtIndex(0);
  };
  switch (result) {
    case sys::ShareResult::Cancelled:
      plainAlert(*this, "", L("share_message_cancle"), close);
      break;
    case sys::ShareResult::Sent:
      plainAlert(*this, "", L("share_message_success"), close);
      break;
    case sys::ShareResult::Failed:
      plainAlert(*this, "", L("share_message_fail"), close);
      break;
    case sys::ShareResult::Saved:
      break;
  }
}

// Serves the alerts of both composers, so it releases both; resetting an empty pointer does
// nothing. The index is ignored, as these alerts have one button.
void HomeDetailVC::alertView_clickedButtonAtIndex(long) {
  mailComposer.reset();
  messageComposer.reset();
}
