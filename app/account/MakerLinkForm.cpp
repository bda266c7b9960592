/*
 * Builds the link form in code and runs its request. viewDidLoad lays the form out, asking the
 * subclass for its texts and left item. A press on the add button checks the fields, stores the
 * attempt and posts it; a reply passes through endRequest to the subclass's linkReplied, while a
 * network failure ends in endRequest. The keyboard handlers scroll by offsetHight, which is set
 * when a field begins editing, and they run between observeKeyboard and stopObservingKeyboard, a
 * pair the subclass has to call.
 */
#include "app/account/MakerLinkForm.h"

#include <algorithm>

#include "app/account/AccountScreens.h"
#include "app/account/MakerAccount.h"
#include "app/core/QDBaseView.h"
#include "platform/base/Log.h"
#include "platform/draw/Text.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"

namespace {

const ui::Color kGrey = ui::Color::rgb(123, 124, 127);
const ui::Color kBorder = ui::Color::rgb(197, 199, 200);

std::string L(const std::string& key) {
  return text::localized(key);
}

std::shared_ptr<ui::Label> label(const ui::Rect& frame, const std::string& text, double size,
                                 ui::Color color, ui::TextAlign align) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setText(text);
  l->setTextColor(color);
  l->setBackgroundColor(ui::Color::clear());
  l->setFont(ui::Font::system(size));
  l->setTextAlignment(align);
  return l;
}

std::shared_ptr<ui::TextField> field(const ui::Rect& frame, const std::string& placeholder) {
  auto f = std::make_shared<ui::TextField>(frame);
  f->setPlaceholder(placeholder);
  f->setBackgroundColor(ui::Color::clear());
  f->textColor = kGrey;
  f->layer.borderWidth = 1;
  f->layer.borderColor = kBorder;
  f->layer.cornerRadius = 0;
  // The text starts 8 in from the border, as on the app's other framed fields.
  f->leftView = std::make_shared<ui::View>(ui::Rect{0, 0, 8, frame.height});
  // The spacer has to show in every editing state, or the text would shift by 8 when editing
  // starts or ends.
  f->leftViewMode = ui::ViewMode::Always;
  return f;
}

}  // namespace

void MakerLinkForm::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = std::static_pointer_cast<MakerLinkForm>(shared_from_this());
  battery_ = BatteryBarItem::attach(self, BatteryBarItem::optionsForScreen(screenClass()));
  // The recognizer belongs to the screen's own view, so a strong pointer in its handler would
  // close a cycle and keep the screen alive.
  std::weak_ptr<MakerLinkForm> weak = self;
  auto tap = std::make_shared<ui::GestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto s = weak.lock()) s->reKeyBoard();
  });
  tap->delegate = self;
  view()->addGestureRecognizer(tap);
  createBaseUI();
}

void MakerLinkForm::createBaseUI() {
  double W = ui::Screen::width(), H = ui::Screen::height();
  auto self = std::static_pointer_cast<MakerLinkForm>(shared_from_this());
  view()->setBackgroundColor(ui::Color::white());
  account_screens::addNavigationLogo(*this);
  // The subclass's override runs before the scroll view, fields and buttons exist, so it must not
  // touch them.
  buildLeftItem();
  Texts t = texts();

  scrollView = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, W, H});
  view()->addSubview(scrollView);
  // Under the navigation bar the content starts below it, as the phone insets a scroll view
  // that fills a screen with a bar.
  scrollView->setContentInset({ui::NavigationBar::kHeight + 20, 0, 0, 0});
  plenzAcountView = std::make_shared<ui::View>(ui::Rect{0, 0, W, 44});
  plenzAcountView->setBackgroundColor(ui::Color::rgb(236, 236, 237));
  scrollView->addSubview(plenzAcountView);
  plenzLabel = label({0, 0, W, 44}, L(t.header), 20, kGrey, ui::TextAlign::Center);
  plenzAcountView->addSubview(plenzLabel);

  auto detailColor = ui::Color::rgb(87, 87, 89);
  auto addDetail = [&](double y, ui::TextAlign align) {
    detailLabel = std::make_shared<ui::Label>();
    // The positions below are taken from the label's bottom after this call, so whatever height
    // the call leaves it with carries through to the rows.
    QDBaseView::sharedInstance()->createNumberOfLineLabel(
        detailLabel, {20, y, W - 40, 21}, detailColor, ui::Color::clear(), ui::Font::system(17),
        align, L(t.detail), scrollView);
  };
  auto addPicture = [&](double y) {
    plenzImageView = std::make_shared<ui::ImageView>(ui::Rect{W / 4, y, W / 2, 100});
    plenzImageView->setImage(ui::imageNamed("Oggetto-vettoriale-avanzato"));
    plenzImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    scrollView->addSubview(plenzImageView);
  };
  double rowTop;
  // The order inside each branch matters, as the later positions are read from what was just
  // placed. With a detail label 21 high, the first branch puts the picture at 85-185 and the rows
  // from 205; the second puts the picture at 44-144, the detail at 144-165 and the rows from 185.
  if (t.detailAboveThePicture) {
    addDetail(64, ui::TextAlign::Center);
    addPicture(detailLabel->bottom());
    rowTop = plenzImageView->bottom() + 20;
  } else {
    addPicture(44);
    addDetail(144, ui::TextAlign::Left);
    rowTop = detailLabel->bottom() + 20;
  }

  emailLabel =
      label({20, rowTop, W / 4, 44}, L("plenz_account_email"), 17, kGrey, ui::TextAlign::Center);
  scrollView->addSubview(emailLabel);
  // On a width of 320 the label spans 20-100 and the field 100-300, which leaves the same margin
  // of 20 on both sides.
  emailTextField = field({W / 4 + 20, emailLabel->y(), 3 * W / 4 - 40, 44}, L("plenz_place"));
  emailTextField->delegate = self;
  scrollView->addSubview(emailTextField);
  passwordLabel = label({20, emailLabel->bottom() + 10, W / 4, 44}, L("plenz_account_password"), 17,
                        kGrey, ui::TextAlign::Center);
  scrollView->addSubview(passwordLabel);
  passwordTextField = field({W / 4 + 20, passwordLabel->y(), 3 * W / 4 - 40, 44}, "");
  passwordTextField->secureTextEntry = true;
  passwordTextField->delegate = self;
  scrollView->addSubview(passwordTextField);

  auto linkBlue = ui::Color::rgb(28, 80, 155);
  forgotLabel = label({0, passwordLabel->bottom() + 20, W, 21}, L("plenz_account_forgot"), 17,
                      linkBlue, ui::TextAlign::Center);
  scrollView->addSubview(forgotLabel);
  // The underline under the link text.
  double textWidth =
      std::min(W, draw::measureText(forgotLabel->text(), ui::Font::system(17), W).width);
  auto underline = std::make_shared<ui::View>(
      ui::Rect{(W - textWidth) / 2, forgotLabel->bottom() - 1, textWidth, 1});
  underline->setBackgroundColor(linkBlue);
  scrollView->addSubview(underline);
  // The label itself takes no press: this clear button is added after it, lies on top and covers
  // the middle half of the width.
  auto forgot = std::make_shared<ui::Button>(ui::Rect{W / 4, forgotLabel->y(), W / 2, 21});
  forgot->setBackgroundColor(ui::Color::clear());
  forgot->addTarget(self, &MakerLinkForm::forgotButtonMethod);
  scrollView->addSubview(forgot);

  addAcountButton =
      std::make_shared<ui::Button>(ui::Rect{W / 4, forgotLabel->bottom() + 40, W / 2, 44});
  addAcountButton->setBackgroundColor(ui::Color::clear());
  addAcountButton->setBackgroundImage(ui::imageNamed("btn-register"));
  addAcountButton->setTitle(L("plenz_account_add_account"));
  addAcountButton->addTarget(self, &MakerLinkForm::addAccountMethod);
  scrollView->addSubview(addAcountButton);
  scrollView->setContentSize({W, addAcountButton->bottom() + 100});
}

void MakerLinkForm::addAccountMethod(ui::Control&) {
  // The method is public and can be entered while the button is disabled, so the flag, not the
  // button, is what prevents a second post.
  if (requesting_) {
    base::log("maker-account link: a request is under way; the press is ignored");
    return;
  }
  // Disabled before the checks, so each early return below has to enable it again or the form
  // could not be sent any more.
  addAcountButton->setEnabled(false);
  std::string email = emailTextField->text();
  std::string password = passwordTextField->text();
  if (email.empty()) {
    ui::ProgressHUD::showInfoWithStatus(L("kzr_email_error"));
    addAcountButton->setEnabled(true);
    return;
  }
  if (password.empty()) {
    ui::ProgressHUD::showInfoWithStatus(L("kzr_password_error"));
    addAcountButton->setEnabled(true);
    return;
  }
  // The e-mail goes as typed into both the sign and the request. Trimming or changing its case in
  // one place alone would make the two disagree.
  std::string sign = MakerAccount::sign(email, password);
  // Stored before the post, so the attempt can be repeated even when no reply comes.
  MakerAccount::storeAttempt(email, sign);
  // Set before post: if an answer came before post returned, setting it afterwards would leave the
  // form locked.
  requesting_ = true;
  ui::ProgressHUD::show();
  std::weak_ptr<MakerLinkForm> weak = std::static_pointer_cast<MakerLinkForm>(shared_from_this());
  MakerAccount::post(
      MakerAccount::linkFields(MakerAccount::kLinkTask, email, sign),
      [weak](const base::Value& reply) {
        base::log("maker-account link reply: result ", MakerAccount::result(reply));
        auto self = weak.lock();
        // With the form gone no linkReplied will run, so the overlay has to be taken down here;
        // otherwise that is left to the override.
        if (!self) {
          ui::ProgressHUD::dismiss();
          return;
        }
        // The request state is cleared first, so an override that leaves the screen or opens a
        // popup has nothing to reset.
        self->endRequest();
        self->linkReplied(reply, self->emailTextField->text());
      },
      [weak](const net::NetError& error) {
        base::log("maker-account link failed: ", error.reason);
        // Done before the form is looked up, so the overlay goes even when the form no longer
        // exists. The typed text stays for another try.
        ui::ProgressHUD::dismiss();
        if (auto self = weak.lock()) self->endRequest();
      });
}

void MakerLinkForm::endRequest() {
  requesting_ = false;
  if (addAcountButton) addAcountButton->setEnabled(true);
}

void MakerLinkForm::forgotButtonMethod() {
  MakerAccount::openLostPasswordPage();
}

void MakerLinkForm::reKeyBoard() {
  // Ending the editing also brings the keyboard down, and its hide notification then scrolls the
  // content back.
  view()->endEditing(true);
}

void MakerLinkForm::textFieldDidBeginEditing(ui::TextField&) {
  // Both fields use the bottom of the lost-password link, not their own, so the form down to that
  // link stays in view and does not move when editing passes from one field to the other.
  offsetHight = forgotLabel->bottom();
}

double MakerLinkForm::keyboardEndingFrameHeight(const base::Value& userInfo) const {
  return ui::Keyboard::frameEnd(userInfo).height;
}

void MakerLinkForm::keyboardWillAppear(const base::Notification& note) {
  // On a screen 568 high with a keyboard of 253, 315 stays visible; an offsetHight of 375 gives y
  // = 60, which brings that point just to the keyboard's top.
  double k = keyboardEndingFrameHeight(note.userInfo);
  // Scrolled up only as far as the field needs, never down past the top under the bar.
  double y = offsetHight - (ui::Screen::height() - k);
  // The lower bound matters for short forms: with a top inset of 64, a y of -115 is held at -64.
  scrollView->setContentOffset({0, std::max(y, -scrollView->contentInset().top)}, true);
}

void MakerLinkForm::keyboardWillDisappear(const base::Notification&) {
  // The negative offset puts the content's top 64 below the scroll view's top; 0 would slide the
  // header under the bar.
  scrollView->setContentOffset({0, -64}, true);
}

void MakerLinkForm::observeKeyboard() {
  // Starting from an empty list keeps a repeated call from registering the handlers twice and
  // scrolling twice for each notification.
  stopObservingKeyboard();
  std::weak_ptr<MakerLinkForm> weak = std::static_pointer_cast<MakerLinkForm>(shared_from_this());
  auto& center = base::NotificationCenter::defaultCenter();
  keyboardObservations_.push_back(
      center.addObserver(ui::Keyboard::kWillShow, [weak](const base::Notification& n) {
        if (auto s = weak.lock()) s->keyboardWillAppear(n);
      }));
  keyboardObservations_.push_back(
      center.addObserver(ui::Keyboard::kWillHide, [weak](const base::Notification& n) {
        if (auto s = weak.lock()) s->keyboardWillDisappear(n);
      }));
}

void MakerLinkForm::stopObservingKeyboard() {
  // Dropping the observations is what ends them; calling this with none held does nothing.
  keyboardObservations_.clear();
}
