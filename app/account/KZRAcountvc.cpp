/*
 * Runs the link screen on top of the shared form, which posts the request and hands the reply to
 * linkReplied, where the result picks a popup. The success popup does not call the screen: its OK
 * button posts a notification, and notice, registered in viewDidLoad, answers it by pushing the
 * unlink screen. isModal has to be set before the view loads, since the left item is built from it
 * then.
 */
#include "app/account/KZRAcountvc.h"

#include "app/account/AccountScreens.h"
#include "app/account/KZRKoView.h"
#include "app/account/KZROkVIew.h"
#include "app/account/MakerAccount.h"
#include "app/account/ServerEnvironment.h"
#include "app/account/kzrUnlinkController.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"

void KZRAcountvc::viewDidLoad() {
  setURL();
  MakerLinkForm::viewDidLoad();
  // The screen holds this observation itself, so a strong pointer in the handler could keep the
  // screen alive for as long as the observation stands.
  std::weak_ptr<KZRAcountvc> weak = std::static_pointer_cast<KZRAcountvc>(shared_from_this());
  jumpObservation_ = base::NotificationCenter::defaultCenter().addObserver(
      KZROkVIew::kJumpToUnlink, [weak](const base::Notification& n) {
        if (auto self = weak.lock()) self->notice(n);
      });
}

void KZRAcountvc::viewWillAppear(bool animated) {
  MakerLinkForm::viewWillAppear(animated);
  observeKeyboard();
}

void KZRAcountvc::viewWillDisappear(bool animated) {
  MakerLinkForm::viewWillDisappear(animated);
  // A link request may still be running when the screen goes. This takes down its overlay but does
  // not cancel it.
  ui::ProgressHUD::dismiss();
  stopObservingKeyboard();
}

void KZRAcountvc::setURL() {
  ServerEnvironment::deriveAccountSettings();
}

void KZRAcountvc::buildLeftItem() {
  auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, 44, 30});
  if (isModal) {
    button->setTitle(text::localized("skip"));
    button->titleLabel()->setFont(ui::Font::system(15));
    button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    button->setTitleColor(ui::Color::rgb(128, 128, 128));
  } else {
    button->setImage(ui::imageNamed("leftArrow"));
    button->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
  }
  button->addTarget(std::static_pointer_cast<KZRAcountvc>(shared_from_this()),
                    &KZRAcountvc::dismissblack);
  navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(button));
}

void KZRAcountvc::linkReplied(const base::Value& reply, const std::string& email) {
  ui::ProgressHUD::dismiss();
  // A reply without a usable "result" reads as 0 and opens the failure popup; values other than 1
  // and 0 just take the overlay down.
  int64_t result = MakerAccount::result(reply);
  if (result == 1) {
    auto ok = KZROkVIew::initWithFrame_withName(AccountPopup::standardFrame(), email);
    ok->applyStandardShape();
    ok->showKZRView();
  } else if (result == 0) {
    auto ko = KZRKoView::initWithFrame_withName(AccountPopup::standardFrame(),
                                                MakerAccount::message(reply));
    ko->applyStandardShape();
    ko->showKZRView();
  }
}

void KZRAcountvc::dismissblack() {
  account_screens::leaveMakerAccountScreen(*this, isModal);
}

void KZRAcountvc::notice(const base::Notification&) {
  auto nav = navigationController();
  if (!nav) return;
  auto unlink = std::make_shared<kzrUnlinkController>();
  // The e-mail has to be read before the fields are emptied below, or the unlink screen would be
  // given an empty name.
  unlink->setUserNameStr(emailTextField->text());
  unlink->setIsKzrAcount(isModal);
  nav->pushViewController(unlink, true);
  emailTextField->setText("");
  passwordTextField->setText("");
}
