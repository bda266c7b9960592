/*
 * Builds the unlink screen in code and starts the unlinking of a maker account. viewDidLoad lays
 * everything out once through createBaseUI, which also reads the stored account name and registers
 * for the jump notice. The unlink button hands the name on display to a password prompt, and the
 * request itself is the prompt's work. When the prompt posts kJumpToAccount, this screen pops
 * itself, so the two classes are tied only by that notice and the name.
 */
#include "app/account/kzrUnlinkController.h"

#include "app/account/AccountScreens.h"
#include "app/account/kzrPasswordView.h"
#include "app/core/SettingsKeys.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

namespace {

// Makes the label but adds it to nothing; each caller puts it into its own parent view.
std::shared_ptr<ui::Label> centred(const ui::Rect& frame, const std::string& text, double size,
                                   ui::Color color) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setText(text);
  l->setFont(ui::Font::system(size));
  l->setTextColor(color);
  l->setBackgroundColor(ui::Color::clear());
  l->setTextAlignment(ui::TextAlign::Center);
  return l;
}

}  // namespace

void kzrUnlinkController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  // shared_from_this needs a shared_ptr that already owns the controller, so this cannot be moved
  // into a constructor.
  auto self = std::static_pointer_cast<kzrUnlinkController>(shared_from_this());
  battery_ = BatteryBarItem::attach(self, BatteryBarItem::optionsForScreen("kzrUnlinkController"));
  createBaseUI();
}

void kzrUnlinkController::createBaseUI() {
  double W = ui::Screen::width(), H = ui::Screen::height();
  auto self = std::static_pointer_cast<kzrUnlinkController>(shared_from_this());
  std::weak_ptr<kzrUnlinkController> weak = self;
  // The handler holds the controller weakly: a notice that comes after the screen is gone finds
  // nothing to lock and does nothing.
  jumpObservation_ = base::NotificationCenter::defaultCenter().addObserver(
      kJumpToAccount, [weak](const base::Notification& n) {
        if (auto s = weak.lock()) s->jumpToAccountNotice(n);
      });
  view()->setBackgroundColor(ui::Color::white());
  // Read before infoLabel is made below, which falls back on this name when no userNameStr was
  // set.
  userName = store::UserDefaults::standard().stringForKey(SettingsKey::kzrUnlinkUserName);

  account_screens::addNavigationLogo(*this);
  auto back = std::make_shared<ui::Button>(ui::Rect{0, 0, 30, 30});
  back->setImage(ui::imageNamed("leftArrow"));
  back->setTitleColor(ui::Color::clear());
  back->addTarget(self, &kzrUnlinkController::dismissViewBlack);
  navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));

  scrollView = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, W, H});
  view()->addSubview(scrollView);
  // Under the navigation bar the content starts below it, as the phone insets a scroll view
  // that fills a screen with a bar.
  scrollView->setContentInset({ui::NavigationBar::kHeight + 20, 0, 0, 0});
  plenzAcountView = std::make_shared<ui::View>(ui::Rect{0, 0, W, 44});
  plenzAcountView->setBackgroundColor(ui::Color::rgb(236, 236, 237));
  scrollView->addSubview(plenzAcountView);
  // The strip's frame can serve as the label's only because the strip sits at 0,0. With any other
  // origin the label would be shifted by it a second time inside the strip.
  plenzLabel = centred(plenzAcountView->frame(), text::localized("kzr_unlink_label"), 20,
                       ui::Color::rgb(123, 124, 127));
  plenzAcountView->addSubview(plenzLabel);
  plenzImageView = std::make_shared<ui::ImageView>(ui::Rect{W / 4, 44, W / 2, 150});
  plenzImageView->setImage(ui::imageNamed("Oggetto-vettoriale-avanzato"));
  plenzImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
  scrollView->addSubview(plenzImageView);
  // The rows below are placed from the picture's right edge (3W/4), not its bottom.
  scrollView->addSubview(centred({10, 3 * W / 4 - 100, W - 20, 25},
                                 text::localized("kzr_Zuvo_linked"), 17,
                                 ui::Color::rgb(87, 87, 89)));
  // A name set through setUserNameStr wins over the stored one. It has to be set before the view
  // loads, as the label is not refreshed later. With W = 400 the caption above starts at 200, this
  // row at 300 and the button at 440.
  infoLabel = centred({10, 3 * W / 4, W - 20, 50}, userNameStr.value_or(userName), 17,
                      ui::Color::rgb(62, 170, 61));
  scrollView->addSubview(infoLabel);
  unlinkButton = std::make_shared<ui::Button>(ui::Rect{W / 4, W + 40, W / 2, 44});
  unlinkButton->setTitle(text::localized("kzr_unlink"));
  // The picture is white: the title is grey on it, as on the other buttons that use it.
  unlinkButton->setTitleColor(ui::Color::gray());
  unlinkButton->setBackgroundImage(ui::imageNamed("eRettangolo-arrotondato-6"));
  unlinkButton->setBackgroundColor(ui::Color::clear());
  unlinkButton->layer.cornerRadius = 5;
  // Without the mask the rounded corners would not cut the background image.
  unlinkButton->layer.masksToBounds = true;
  unlinkButton->addTarget(self, &kzrUnlinkController::clickUnlinkButton);
  scrollView->addSubview(unlinkButton);
  // The content ends 100 points below the button: with W = 400 the button's bottom is 484 and the
  // height 584.
  scrollView->setContentSize({W, unlinkButton->bottom() + 100});
}

void kzrUnlinkController::clickUnlinkButton() {
  // Disabled only while the prompt is being made and shown. It is enabled again right after, not
  // when the prompt closes, so a cancelled prompt needs no call back to this screen.
  unlinkButton->setEnabled(false);
  // The same choice of name as for infoLabel, so the prompt makes its sign from the name the user
  // sees.
  if (userNameStr) userName = *userNameStr;
  auto prompt = kzrPasswordView::initWithFrame_withName(AccountPopup::standardFrame(), userName);
  prompt->applyStandardShape();
  prompt->showKZRPassplenzView();
  unlinkButton->setEnabled(true);
}

void kzrUnlinkController::jumpToAccountNotice(const base::Notification&) {
  if (auto nav = navigationController()) nav->popViewController(true);
}

// Leaving goes through the shared helper, which is handed isKzrAcount, so that flag must be set
// before the back arrow is tapped.
void kzrUnlinkController::dismissViewBlack() {
  account_screens::leaveMakerAccountScreen(*this, isKzrAcount);
}
