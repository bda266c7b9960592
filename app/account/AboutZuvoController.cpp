/*
 * Builds a scrolling page of labels, a picture and document links in viewDidLoad and refreshes two
 * parts of it later. The "isBind" notification leads to BLEisBindNotice, which calls on the
 * battery item and writes the firmware line anew. The kDocuments table ties the links together:
 * createBaseUI makes a button per entry and gives it the entry's tag, and openUrlAction finds the
 * entry again by that tag.
 */
#include "app/account/AboutZuvoController.h"

#include "app/account/AccountScreens.h"
#include "app/core/AppConfig.h"
#include "app/core/QDBaseView.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

namespace {

std::string L(const std::string& key) {
  return text::localized(key);
}

std::shared_ptr<ui::Label> line(const ui::Rect& frame, const std::string& text) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setText(text);
  l->setFont(ui::Font::system(15));
  l->setTextColor(ui::Color::black());
  l->setBackgroundColor(ui::Color::clear());
  l->setTextAlignment(ui::TextAlign::Center);
  return l;
}

}  // namespace

void AboutZuvoController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  // shared_from_this needs a shared_ptr that already owns the controller. The observer gets a weak
  // pointer, because a strong one would let the notification registration keep the screen alive.
  auto self = std::static_pointer_cast<AboutZuvoController>(shared_from_this());
  std::weak_ptr<AboutZuvoController> weak = self;
  bindObservation_ = base::NotificationCenter::defaultCenter().addObserver(
      "isBind", [weak](const base::Notification& n) {
        if (auto s = weak.lock()) s->BLEisBindNotice(n);
      });
  battery_ = BatteryBarItem::attach(self, BatteryBarItem::optionsForScreen("AboutZuvoController"));
  leftBarButton();
  createBaseUI();
}

void AboutZuvoController::leftBarButton() {
  account_screens::addBackArrow(*this);
}

// Reads the wearable's version anew on every call, so the first build and a later notification
// share one wording.
std::string AboutZuvoController::firmwareLine() {
  std::string version = ZuvoBLETool::shareInstance()->versionCode;
  return L("firmware_str") + " : " + (version.empty() ? "--" : version);
}

// Stacks the views from top to bottom, taking most y values from the bottom of the view above, so
// the order of creation matters.
void AboutZuvoController::createBaseUI() {
  double W = ui::Screen::width(), H = ui::Screen::height();
  auto self = std::static_pointer_cast<AboutZuvoController>(shared_from_this());
  view()->setBackgroundColor(ui::Color::white());
  scrollview = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, W, H});
  view()->addSubview(scrollview);
  // Under the navigation bar the content starts below it, as the phone insets a scroll view
  // that fills a screen with a bar.
  scrollview->setContentInset({ui::NavigationBar::kHeight + 20, 0, 0, 0});
  auto title = line({0, 0, W, 44}, L("set_about_zuvo"));
  title->setFont(ui::Font::system(17));
  title->setBackgroundColor(ui::Color::rgb(197, 199, 200));
  scrollview->addSubview(title);
  imageview = std::make_shared<ui::ImageView>(ui::Rect{20, title->bottom() + 10, W - 40, 100});
  imageview->setImage(ui::imageNamed("healthPlanLogo"));
  imageview->setContentMode(ui::ContentMode::ScaleAspectFit);
  scrollview->addSubview(imageview);
  auto copyright = line({0, imageview->bottom() + 10, W, 21}, L("AboutZuvo_copyright"));
  scrollview->addSubview(copyright);
  versionLavel = line({0, copyright->bottom(), W, 21},
                      L("version_str") + " " + AppConfig::shared()->appVersion());
  scrollview->addSubview(versionLavel);
  firmVewsionLabel = line({0, versionLavel->bottom(), W, 21}, firmwareLine());
  scrollview->addSubview(firmVewsionLabel);
  double L0 = firmVewsionLabel->bottom() + 10;
  QDBaseView::sharedInstance()->createLineView({0, L0, W, 1}, ui::Color::black(), scrollview);
  // Runs parallel to kDocuments: entry i of the table fills member i here. A new document needs
  // its own pointer in this array, or the loop would write past its end.
  std::shared_ptr<ui::Button>* buttons[] = {&userPolicyBtn, &userLicenseBtn, &privatePolicyBtn,
                                            &termsServiceBtn};
  for (size_t i = 0; i < std::size(kDocuments); ++i) {
    auto b =
        std::make_shared<ui::Button>(ui::Rect{0, L0 + 11 + 44.0 * static_cast<double>(i), W, 44});
    // The title underlined over its whole length in the link colour.
    b->setTitle(L(kDocuments[i].titleKey));
    b->setTitleColor(ui::Color::rgb(56, 169, 219));
    b->titleLabel()->setUnderlined(true);
    // The tag is all that openUrlAction has to tell the buttons apart.
    b->setTag(kDocuments[i].tag);
    b->addTarget(self, &AboutZuvoController::openUrlAction);
    scrollview->addSubview(b);
    *buttons[i] = b;
  }
  // The four buttons fill L0 + 11 to L0 + 187 (11 + 4 x 44). The rule follows 10 points lower, and
  // the note 11 points under that.
  QDBaseView::sharedInstance()->createLineView({0, L0 + 197, W, 1}, ui::Color::black(), scrollview);
  rementLabel = std::make_shared<ui::Label>();
  QDBaseView::sharedInstance()->createNumberOfLineLabel(
      rementLabel, {20, L0 + 208, W - 40, 21}, ui::Color::black(), ui::Color::clear(),
      ui::Font::system(15), ui::TextAlign::Left, L("set_string"), scrollview);
  // Set last, because the scrolling height comes from the note's frame after it has been laid out.
  scrollview->setContentSize({W, rementLabel->bottom() + 10});
}

// The observer is registered before the battery item and the label exist, hence the two null
// checks.
void AboutZuvoController::BLEisBindNotice(const base::Notification&) {
  if (battery_) battery_->rightBarButton();
  if (firmVewsionLabel) firmVewsionLabel->setText(firmwareLine());
}

// Tag 12, for example, opens the documents host followed by "/ZUVO/PRIVACY_POLICY.pdf". A tag that
// is not in the table opens nothing.
void AboutZuvoController::openUrlAction(ui::Control& sender) {
  for (const auto& doc : kDocuments) {
    if (doc.tag == sender.tag()) {
      ui::Application::shared()->openURL(AppConfig::shared()->documentsHost() + doc.path);
      return;
    }
  }
}
