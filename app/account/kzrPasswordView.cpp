/*
 * Shows a popup that asks for a password and unlinks the named account from the maker's service.
 * Two sets of controls are built on one page, the prompt and the success message, and switching
 * between them is done by hiding one set and showing the other. Confirming checks the name and
 * password, posts a signed request and, on result 1, swaps the prompt for the success page; a
 * refusal changes the prompt's texts and leaves it open for another try. The requesting_ flag and
 * the confirm button's enabled state move together, so one request runs at a time.
 */
#include "app/account/kzrPasswordView.h"

#include "app/account/MakerAccount.h"
#include "app/account/ServerEnvironment.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/Overlays.h"
#include "platform/ui/Window.h"

namespace {

std::string L(const std::string& key) {
  return text::localized(key);
}

}  // namespace

// The name must be set before initView(), which copies it into the name line. initView() also
// calls shared_from_this(), so it has to run after the shared_ptr owns the view and could not be
// called from the constructor.
std::shared_ptr<kzrPasswordView> kzrPasswordView::initWithFrame_withName(const ui::Rect& frame,
                                                                         const std::string& name) {
  std::shared_ptr<kzrPasswordView> v(new kzrPasswordView(frame));
  v->setBackgroundColor(ui::Color::white());
  v->kzrUserNameInfo = name;
  v->initView();
  return v;
}

void kzrPasswordView::setURL() {
  ServerEnvironment::deriveAccountSettings();
}

void kzrPasswordView::initView() {
  setURL();
  // W is the screen's width, P and Q the popup's own size. The field and the buttons take their
  // widths from W, the texts and banners from P.
  double W = ui::Screen::width();
  double P = bounds().width, Q = bounds().height;
  auto self = std::static_pointer_cast<kzrPasswordView>(shared_from_this());
  kzrpassplenzbgV = std::make_shared<ui::View>(bounds());
  kzrpassplenzbgV->setBackgroundColor(ui::Color::white());
  addSubview(kzrpassplenzbgV);
  auto& page = *kzrpassplenzbgV;

  bgView = std::make_shared<ui::ImageView>(ui::Rect{0, 0, P, Q});
  bgView->setImage(ui::imageNamed("sos-request"));
  page.addSubview(bgView);
  titleL = line({0, 0, P, 40}, L("kzr_unlink_title"), ui::Font::system(17), ui::Color::white());
  bgView->addSubview(titleL);
  magLabel = line({10, 60, P - 20, Q / 7}, L("kzr_unlink_info"), ui::Font::boldSystem(13));
  page.addSubview(magLabel);
  // The lines stack by taking their top from the one above. With Q = 420 the message spans 60 to
  // 120, the name ends at 155, the note at 207.5 and the password field at 260, above the buttons
  // at about 327.
  nameLabel = line({10, magLabel->bottom(), P - 20, Q / 12}, kzrUserNameInfo, ui::Font::system(15));
  page.addSubview(nameLabel);
  noteLabel =
      line({10, nameLabel->bottom(), P - 20, Q / 8}, L("kzr_unlink_insert"), ui::Font::system(15));
  page.addSubview(noteLabel);
  password = std::make_shared<ui::TextField>(ui::Rect{50, noteLabel->bottom(), W - 110, Q / 8});
  password->setPlaceholder(L("kzr_plase_holder"));
  password->setBackgroundColor(ui::Color::white());
  // An empty view 10 wide, shown at all times, keeps the typed text off the field's border.
  password->leftView = std::make_shared<ui::View>(ui::Rect{0, 0, 10, Q / 8});
  password->leftViewMode = ui::ViewMode::Always;
  password->layer.borderWidth = 1;
  password->layer.borderColor = ui::Color::rgb(197, 199, 200);
  password->secureTextEntry = true;
  password->delegate = self;
  page.addSubview(password);
  btn = std::make_shared<ui::Button>(ui::Rect{W / 6, 7 * Q / 9, W / 4, 40});
  btn->setTitle(L("kzr_unlink_confirm"));
  btn->setBackgroundImage(ui::imageNamed("Rettangolo-arrotondato-6-copia-3"));
  btn->setBackgroundColor(ui::Color::clear());
  btn->addTarget(self, &kzrPasswordView::clickConfirmButton);
  page.addSubview(btn);
  // With W = 360 the confirm button spans 60 to 150 and this one 210 to 300, so a popup narrower
  // than 300 would not hold it.
  cancelBtn = std::make_shared<ui::Button>(ui::Rect{btn->right() + W / 6, 7 * Q / 9, W / 4, 40});
  cancelBtn->setTitle(L("kzr_unlink_cancel"));
  cancelBtn->setBackgroundImage(ui::imageNamed("Rettangolo-arrotondato-6-copia-2"));
  cancelBtn->setBackgroundColor(ui::Color::clear());
  cancelBtn->addTarget(self, &kzrPasswordView::clickCancelButton);
  page.addSubview(cancelBtn);

  // The banner spans the popup, as its title does (not the wider screen).
  okbgView = std::make_shared<ui::ImageView>(ui::Rect{0, 0, P, 40});
  okbgView->setImage(ui::imageNamed("kzrGreen"));
  page.addSubview(okbgView);
  okTitleL = line({0, 0, P, 40}, L("kzr_unlink_success"), ui::Font::system(17), ui::Color::white());
  page.addSubview(okTitleL);
  okMagLabel =
      line({10, Q / 8 + 40, P - 20, Q / 7}, L("kzr_unlink_info"), ui::Font::boldSystem(13));
  page.addSubview(okMagLabel);
  okNameLabel = line({10, okMagLabel->bottom(), P - 20, Q / 12}, L("kzr_unlink_account"),
                     ui::Font::boldSystem(13));
  okNameLabel->setBackgroundColor(ui::Color::white());
  page.addSubview(okNameLabel);
  // Centred in the popup, which is narrower than the screen.
  okViewBtn = std::make_shared<ui::Button>(ui::Rect{(P - W / 3) / 2, 7 * Q / 9, W / 3, 40});
  okViewBtn->setTitle("OK");
  okViewBtn->setBackgroundColor(ui::Color::white());
  okViewBtn->setBackgroundImage(ui::imageNamed("Rettangolo-arrotondato-6"));
  okViewBtn->addTarget(self, &kzrPasswordView::clickUnlinkOKButton);
  page.addSubview(okViewBtn);
  // Comes after all five success views exist, since hiding dereferences them; the popup then opens
  // on the prompt.
  unlinkViewHidden();

  // The view holds its recognizer, so a strong pointer in the handler would form a cycle and the
  // popup would not be freed.
  std::weak_ptr<kzrPasswordView> weak = self;
  auto tap = std::make_shared<ui::GestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto s = weak.lock()) s->removeKeyBoardEndEditing();
  });
  addGestureRecognizer(tap);
}

void kzrPasswordView::showKZRPassplenzView() {
  showOver({0, 0, ui::Screen::width(), ui::Screen::height()});
}

void kzrPasswordView::clickConfirmButton(ui::Control& button) {
  // Disabled first so that a second press cannot enter while the first is handled. If the input
  // was refused no request started, and the button is enabled again below.
  button.setEnabled(false);
  unlinkNetworking(button);
  // A request under way keeps the button disabled until its reply.
  if (!requesting_) button.setEnabled(true);
}

void kzrPasswordView::unlinkNetworking(ui::Control& button) {
  if (requesting_) {
    base::log("unlink: a request is under way; the press is ignored");
    return;
  }
  // The name to unlink is the one the prompt was made with (the name line may hold a message
  // after a refusal).
  if (kzrUserNameInfo.empty()) {
    ui::ProgressHUD::showInfoWithStatus(L("kzr_email_error"));
    button.setEnabled(true);
    return;
  }
  // The text is not trimmed, so blanks count as a password.
  if (password->text().empty()) {
    ui::ProgressHUD::showInfoWithStatus(L("kzr_password_error"));
    button.setEnabled(true);
    return;
  }
  // The request fields are given this sign and the name, not the password text.
  std::string sign = MakerAccount::sign(kzrUserNameInfo, password->text());
  ui::ProgressHUD::showWithStatus(L("kzr_unbund"));
  // Set before posting: the callbacks clear it, and clickConfirmButton() reads it on return to
  // decide whether the button stays disabled.
  requesting_ = true;
  std::weak_ptr<kzrPasswordView> weak =
      std::static_pointer_cast<kzrPasswordView>(shared_from_this());
  MakerAccount::post(
      MakerAccount::linkFields(MakerAccount::kUnlinkTask, kzrUserNameInfo, sign),
      [weak](const base::Value& reply) {
        auto self = weak.lock();
        // Any result other than 1 counts as a refusal.
        bool unlinked = MakerAccount::result(reply) == 1;
        ui::ProgressHUD::showWithStatus(L(unlinked ? "kzr_unbundling_succeed" : "kzr_unbundling"));
        ui::ProgressHUD::dismiss();
        // The progress overlay belongs to no popup, so it is closed before this test, even when
        // the popup is gone.
        if (!self) return;
        self->requesting_ = false;
        self->btn->setEnabled(true);
        if (unlinked) {
          self->passplenzVIewHidden();
          self->unlinkViewShow();
        } else {
          self->unlinkFailViewShow();
        }
      },
      [weak](const net::NetError& error) {
        base::log("unlink failed: ", error.reason);
        ui::ProgressHUD::showWithStatus(L("kzr_unbundling"));
        ui::ProgressHUD::dismiss();
        // A network failure leaves the prompt's texts as they were, unlike a refusal, and the same
        // password can be sent again.
        if (auto self = weak.lock()) {
          self->requesting_ = false;
          self->btn->setEnabled(true);
        }
      });
}

void kzrPasswordView::clickCancelButton() {
  cancelBtn->setEnabled(false);
  // Hiding does not cancel a request under way; its reply still clears the flag if the popup is
  // alive.
  hide();
  cancelBtn->setEnabled(true);
}

void kzrPasswordView::clickUnlinkOKButton() {
  okViewBtn->setEnabled(false);
  // Reached from the success page, as this button stays hidden until unlinkViewShow().
  base::NotificationCenter::defaultCenter().post(kJumpToAccount);
  hide();
  okViewBtn->setEnabled(true);
}

namespace {

// The views must all have been created, as none is tested for null.
void hideAll(std::initializer_list<std::shared_ptr<ui::View>> views, bool hidden) {
  for (const auto& v : views) v->setHidden(hidden);
}

}  // namespace

void kzrPasswordView::passplenzVIewHidden() {
  hideAll({bgView, titleL, magLabel, nameLabel, noteLabel, password, btn, cancelBtn}, true);
}

void kzrPasswordView::unlinkViewHidden() {
  hideAll({okbgView, okTitleL, okNameLabel, okViewBtn, okMagLabel}, true);
}

void kzrPasswordView::unlinkViewShow() {
  hideAll({okbgView, okTitleL, okNameLabel, okViewBtn, okMagLabel}, false);
}

// The name line now holds a message, but kzrUserNameInfo is unchanged, so a retry still unlinks
// the same account.
void kzrPasswordView::unlinkFailViewShow() {
  magLabel->setText(L("unlink_failMsg"));
  nameLabel->setText(L("unlink_nameMsg"));
  noteLabel->setText(L("unlink_noteLabel"));
}

void kzrPasswordView::removeKeyBoardEndEditing() {
  // Editing ends through the key window, so a field outside this popup loses the keyboard too;
  // with no key window nothing happens.
  if (auto win = ui::Application::shared()->keyWindow()) win->endEditing(true);
}
