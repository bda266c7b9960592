/*
 * Builds the PIN screen in code and runs its requests, confirming the PIN and sending it again,
 * one at a time through request_. A confirmed PIN leads from commitAction to confirmReplied, which
 * takes the maker-account id from the reply and, by updateStr, hands it to UserIDToService or
 * updateUserIDToService. The request stays marked across that second call, so no press can slip in
 * between the two. Callbacks hold the screen weakly, as a reply can come after it is gone.
 * prefixStr and sendInfoStr must be set before the view loads, since createUI builds its texts
 * from them.
 */
#include "app/account/SendMessageController.h"

#include <cmath>

#include "app/account/AccountRequest.h"
#include "app/account/AccountScreens.h"
#include "app/account/KZRAcountvc.h"
#include "app/core/AppConfig.h"
#include "app/core/DeviceNotificationNames.h"
#include "app/core/ScreenLayout.h"
#include "app/core/SettingsKeys.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/draw/Text.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"
#include "platform/ui/SwipeGestureRecognizer.h"

namespace {

// Set once the moving picture has run on some PIN screen in this run of the app.
struct PinAnimationShown {
  // Kept in the singleton registry rather than in the screen, so a new PIN screen finds the flag
  // the one before it set.
  bool shown = false;
};

using namespace screen_layout;
using account_screens::showError;

// One compact line for the log. Bytes that are not valid UTF-8 are replaced, where the strict
// handler would throw on them.
std::string dump(const base::Value& v) {
  return v.dump(-1, ' ', false, base::Value::error_handler_t::replace);
}

}  // namespace

std::string SendMessageController::pinPage() {
  return AppConfig::shared()->fixedAccountPage();
}

void SendMessageController::viewDidLoad() {
  SCBaseViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::white());
  createUI();
  // createUI has to come first, because the layout step reads thirdImgView and the other pictures.
  viewDidLayoutSubviews();
}

void SendMessageController::createUI() {
  auto self = std::static_pointer_cast<SendMessageController>(shared_from_this());
  std::weak_ptr<SendMessageController> weak = self;
  scrollerView = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, W(), H()});
  scrollerView->setUserInteractionEnabled(true);
  scrollerView->setBackgroundColor(account_screens::kRegistrationBackground);
  view()->addSubview(scrollerView);
  auto sv = scrollerView;

  const double headBottom = account_screens::addRegistrationHead(*sv);

  auto title = std::make_shared<ui::Label>(ui::Rect{30, headBottom + 10, 160, 45});
  title->setText(L("reg_send_pin"));
  title->setTextColor(ui::Color::white());
  title->setFont(ui::Font::system(26));
  sv->addSubview(title);

  std::string info, link;
  if (isPhoneMode()) {
    info = L("reg_str_label") + " " + L("reg_str_phone") + " " + prefixStr + sendInfoStr;
    link = L("reg_click_again_phone");
  } else {
    info = L("reg_str_label") + " " + L("reg_str_email") + sendInfoStr + " " + L("reg_str_later");
    link = L("reg_click_link");
  }
  // Measured with the label's own font and width, so a long address wraps and pushes everything
  // below it down; each later control is placed from the bottom of the one above.
  double infoHeight = draw::measureText(info, ui::Font::system(18), W() - 100).height + 18;
  infoLabel =
      std::make_shared<ui::Label>(ui::Rect{50, title->bottom() + 18, W() - 100, infoHeight});
  infoLabel->setText(info);
  infoLabel->setTextColor(ui::Color::white());
  infoLabel->setFont(ui::Font::system(18));
  infoLabel->setNumberOfLines(0);
  sv->addSubview(infoLabel);

  msgTF = std::make_shared<ui::TextField>(ui::Rect{30, infoLabel->bottom() + 15, W() - 60, 38});
  msgTF->setBackgroundColor(ui::Color::white());
  msgTF->layer.cornerRadius = 5;
  msgTF->background = ui::imageNamed("text-register");
  msgTF->setPlaceholder(L("reg_digit_pin"));
  msgTF->font = ui::Font::system(20);
  msgTF->keyboardType = ui::KeyboardType::NumberPad;
  msgTF->leftView = std::make_shared<ui::View>(ui::Rect{0, 0, 7, 38});
  msgTF->leftViewMode = ui::ViewMode::Always;
  msgTF->delegate = self;
  sv->addSubview(msgTF);

  double linkHeight = draw::measureText(link, ui::Font::system(15), W() - 60).height + 18;
  resendButton =
      std::make_shared<ui::Button>(ui::Rect{28, msgTF->bottom() + 10, W() - 56, linkHeight});
  resendButton->setTitle(link);
  resendButton->setTitleColor(ui::Color::white());
  resendButton->titleLabel()->setFont(ui::Font::system(15));
  resendButton->titleLabel()->setNumberOfLines(0);
  resendButton->titleLabel()->setLineBreakMode(ui::LineBreak::WordWrap);
  resendButton->titleLabel()->setUnderlined(true);
  resendButton->addTarget(self, &SendMessageController::reSendMsgAction);
  sv->addSubview(resendButton);

  confirmButton =
      std::make_shared<ui::Button>(ui::Rect{30, resendButton->bottom() + 20, W() - 60, 44});
  confirmButton->setTitle(L("reg_confirm"));
  confirmButton->titleLabel()->setFont(ui::Font::system(20));
  confirmButton->setBackgroundImage(ui::imageNamed("btn-register"));
  confirmButton->setBackgroundColor(ui::Color::rgb(76, 175, 80));
  confirmButton->layer.cornerRadius = 5;
  confirmButton->addTarget(self, &SendMessageController::commitAction);
  sv->addSubview(confirmButton);

  thirdImgView = std::make_shared<ui::ImageView>(
      ui::Rect{W() - 60 - 50, confirmButton->bottom() + 50, 50, 90});
  thirdImgView->setImage(ui::imageNamed("phone-register"));
  sv->addSubview(thirdImgView);
  // The three pictures share one centre line: thirdImgView is 90 high, so midY is 45 below its
  // top, and the 24 and 40 high pictures start 12 and 20 above midY.
  double midY = thirdImgView->frame().midY();
  secondImgView = std::make_shared<ui::ImageView>(ui::Rect{W() / 2 - 13.5, midY - 12, 27, 24});
  secondImgView->setImage(ui::imageNamed("tranform-register"));
  sv->addSubview(secondImgView);
  firstImgView = std::make_shared<ui::ImageView>(ui::Rect{50, midY - 20, 80, 40});
  firstImgView->setImage(ui::imageNamed("password-register"));
  sv->addSubview(firstImgView);

  auto tap = std::make_shared<ui::GestureRecognizer>([weak](ui::GestureRecognizer& g) {
    if (auto s = weak.lock()) s->endTopAction(g);
  });
  tap->delegate = self;
  sv->addGestureRecognizer(tap);
  auto swipe = std::make_shared<ui::SwipeGestureRecognizer>(
      [weak](ui::GestureRecognizer& g) {
        if (auto s = weak.lock()) s->returnBack(g);
      },
      ui::SwipeDirection::Right);
  swipe->delegate = self;
  view()->addGestureRecognizer(swipe);
}

void SendMessageController::viewDidLayoutSubviews() {
  // The content ends 20 points below thirdImgView, the lowest control, so the whole form can be
  // scrolled on a short screen; isFirst keeps later layouts from setting it again.
  if (!isFirst) {
    scrollerView->setContentSize({W(), thirdImgView->bottom() + 20});
    isFirst = true;
  }
  auto once = base::SingletonRegistry::get<PinAnimationShown>();
  if (once->shown) return;
  // Set as soon as the animation is queued, so that another layout before the block runs does not
  // queue it twice.
  once->shown = true;
  std::weak_ptr<SendMessageController> weak =
      std::static_pointer_cast<SendMessageController>(shared_from_this());
  base::DispatchQueue::main().async([weak] {
    auto self = weak.lock();
    if (!self) return;
    double y = self->thirdImgView->frame().midY();
    ui::Animation move;
    move.keyPath = "position";
    // Pairs of x and y. On a 320-point screen the first picture ends at 130 and the third starts
    // at 210, so secondImgView moves from 135 to 205 at a constant height, over and over.
    move.values = {self->firstImgView->right() + 5, y, self->thirdImgView->left() - 5, y};
    move.duration = 3;
    move.repeatCount = HUGE_VAL;
    self->secondImgView->addAnimation(kAnimationKey, move);
  });
}

void SendMessageController::endTopAction(ui::GestureRecognizer&) {
  view()->endEditing(true);
}

void SendMessageController::returnBack(ui::GestureRecognizer&) {
  modalTransitionStyle = ui::ModalTransitionStyle::FlipHorizontal;
  dismissViewController(true);
}

// ---- Confirm ----

void SendMessageController::commitAction(ui::Control&) {
  view()->endEditing(true);
  std::string pin = msgTF->text();
  // Checked before begin(), so an empty PIN leaves the guard free.
  if (pin.empty()) return;
  if (!request_.begin()) return;
  ui::ProgressHUD::show();
  std::weak_ptr<SendMessageController> weak =
      std::static_pointer_cast<SendMessageController>(shared_from_this());
  AccountRequest::post(
      pinPage(), AccountRequest::fields("confirm_reg_zuvo", {{"pin", pin}}),
      [weak](const base::Value& reply) {
        if (auto self = weak.lock()) self->confirmReplied(reply);
      },
      [weak](const net::NetError&) {
        // The error shows even when the screen is gone; only the guard needs the screen.
        showError("net_faile");
        if (auto self = weak.lock()) self->request_.end();
      });
}

// The ways out that stop here end the request first; the two that go on leave it marked for the
// next call.
void SendMessageController::confirmReplied(const base::Value& reply) {
  base::log("PIN confirmation reply: ", dump(reply));
  bool confirmed = AccountRequest::succeeded(reply);
  bool existing = updateStr == "1" || updateStr == "2";
  // updateStr must be "0", "1" or "2". Another value, an empty one included, is answered as a
  // wrong PIN even when the server confirmed it.
  if (!confirmed || (updateStr != "0" && !existing)) {
    request_.end();
    showError("reg_pin_wrong");
    return;
  }
  auto makerId = AccountRequest::text(reply, "UserIDZuvo");
  if (!makerId) {
    base::log("PIN confirmation reply: no maker-account id (UserIDZuvo)");
    request_.end();
    showError("net_faile");
    return;
  }
  if (!existing) {
    // Only a new account's id is stored here, and before it is sent on, so it stays stored when
    // the app server's registration fails.
    store::UserDefaults::standard().setString(SettingsKey::PlenzUserID, *makerId);
    UserIDToService(*makerId);
  } else {
    // Dismissed here because updateUserIDToService does not touch the overlay itself.
    ui::ProgressHUD::dismiss();
    updateUserIDToService(*makerId);
  }
}

void SendMessageController::UserIDToService(const std::string& userId) {
  base::log("maker-account id: ", userId);
  // The guard is already held when the call comes from confirmReplied; hold() does not check,
  // where begin() would refuse and log.
  request_.hold();
  std::weak_ptr<SendMessageController> weak =
      std::static_pointer_cast<SendMessageController>(shared_from_this());
  // The first callback, for a failure, frees the guard; the second leaves it held while the link
  // screen opens over this one.
  AppUserRegistration::send(
      userId,
      [weak] {
        // The waiting overlay goes before any error shows; confirming again repeats both
        // requests.
        ui::ProgressHUD::dismiss();
        if (auto self = weak.lock()) self->request_.end();
      },
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        auto link = std::make_shared<KZRAcountvc>();
        link->setIsModal(true);
        self->presentViewController(ui::NavigationController::make(link), true);
      });
}

void SendMessageController::updateUserIDToService(const std::string& userId) {
  request_.hold();
  std::weak_ptr<SendMessageController> weak =
      std::static_pointer_cast<SendMessageController>(shared_from_this());
  // The notice needs nothing from the screen, so it goes out even when the screen is gone by then.
  AppUserRegistration::send(
      userId,
      [weak] {
        if (auto self = weak.lock()) self->request_.end();
      },
      [] { ZuvoBLETool::shareInstance()->sendNotice(DeviceNotificationName::loginHomePage); });
}

// ---- Resend ----

void SendMessageController::reSendMsgAction() {
  // The guard is shared with commitAction, so a resend and a confirmation cannot overlap.
  if (!request_.begin()) return;
  ui::ProgressHUD::show();
  // Phone mode sends the dialling code and the local number apart, e-mail mode only the address.
  base::Value f =
      isPhoneMode()
          ? AccountRequest::fields("req_callback", {{"prefix", prefixStr}, {"number", sendInfoStr}})
          : AccountRequest::fields("req_callback_email", {{"mail", sendInfoStr}});
  std::weak_ptr<SendMessageController> weak =
      std::static_pointer_cast<SendMessageController>(shared_from_this());
  AccountRequest::post(
      pinPage(), f,
      [weak](const base::Value& reply) {
        if (auto self = weak.lock()) self->request_.end();
        if (AccountRequest::succeeded(reply)) {
          ui::ProgressHUD::showSuccessWithStatus(L("net_success"));
        } else {
          base::log("PIN resend refused: success = \"", AccountRequest::outcome(reply), "\"");
          showError("net_faile");
        }
      },
      [weak](const net::NetError&) {
        if (auto self = weak.lock()) self->request_.end();
        showError("net_faile");
      });
}
