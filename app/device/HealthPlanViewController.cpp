/*
 * Builds the screen that shows the measurement interval and opens a wheel to choose another.
 * viewDidLoad fills m_array first, because createUI falls back on its last entry when no interval
 * is stored. A touch runs HPbutton, the wheel hands its entry to PickViewReturnString, and
 * showInterval writes both labels again. The text of HPHourLabel doubles as state: HPbutton reads
 * the current number back out of it.
 */
#include "app/device/HealthPlanViewController.h"

#include "app/core/DeviceNotificationNames.h"
#include "app/core/SettingsKeys.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Overlays.h"

namespace {

constexpr double kNavBar = 64;

std::string L(const char* key) {
  return text::localized(key);
}

// The part of a text before its first blank.
std::string firstWord(const std::string& text) {
  // Without a blank, find gives npos and substr returns the whole text, so "45 min" and "45" both
  // give "45".
  return text.substr(0, text.find(' '));
}

// Every occurrence of word removed from text.
std::string without(std::string text, const std::string& word) {
  // An empty word would be found at position 0 again and again, and the loop below would not end.
  if (word.empty()) return text;
  // Each search starts again from the front, so a word formed by an erase goes too: "aabb" without
  // "ab" ends empty.
  for (size_t at; (at = text.find(word)) != std::string::npos;) text.erase(at, word.size());
  return text;
}

}  // namespace

std::vector<std::string> HealthPlanViewController::intervalChoices() {
  auto& defaults = store::UserDefaults::standard();
  base::Value oneMin = defaults.objectForKey(SettingsKey::HPOneMin);
  base::log("HPOneMin = ", oneMin.is_null() ? std::string("(null)") : oneMin.dump());
  std::vector<std::string> out;
  // A value other than 1 takes the second branch, which gives 30, 45, 60, 75, 90, 105 and 120.
  // Both lists ascend, so the last entry is the longest interval.
  if (defaults.integerForKey(SettingsKey::HPOneMin) == 1) {
    for (int m = 1; m <= 10; ++m) out.push_back(std::to_string(m));
  } else {
    for (int m = 30; m <= 120; m += 15) out.push_back(std::to_string(m));
  }
  return out;
}

void HealthPlanViewController::viewDidLoad() {
  DismissViewController::viewDidLoad();
  m_array = intervalChoices();
  std::weak_ptr<HealthPlanViewController> weak =
      std::static_pointer_cast<HealthPlanViewController>(shared_from_this());
  // The controller keeps the observation, so the handler holds a weak pointer; a strong one would
  // keep the controller alive through its own member.
  planObservation_ = base::NotificationCenter::defaultCenter().addObserver(
      DeviceNotificationName::HealthPlan, [weak](const base::Notification& note) {
        if (auto self = weak.lock()) self->HealthPlan(note);
      });
  setTitle(L("set_HP_title"));
  view()->setBackgroundColor(ui::Color::white());
  createUI();
}

void HealthPlanViewController::viewWillDisappear(bool animated) {
  DismissViewController::viewWillDisappear(animated);
  planObservation_.reset();
}

void HealthPlanViewController::createUI() {
  const double w = ui::Screen::width();
  const double rest = ui::Screen::height() - kNavBar;
  // On a 320 by 568 screen rest is 504 and panel 126: the top view ends at 190, the line fills 190
  // to 191 and the bottom view takes the remaining 377 down to 568.
  const double panel = rest / 4;
  const ui::Color line = ui::Color::rgb(123, 124, 127);

  auto top = std::make_shared<ui::View>(ui::Rect(0, kNavBar, w, panel));
  top->setBackgroundColor(ui::Color::white());
  view()->addSubview(top);
  auto upper = std::make_shared<ui::View>(ui::Rect(0, kNavBar, w, 1));
  upper->setBackgroundColor(line);
  view()->addSubview(upper);
  auto lower = std::make_shared<ui::View>(ui::Rect(0, kNavBar + panel, w, 1));
  lower->setBackgroundColor(line);
  view()->addSubview(lower);

  auto clock =
      std::make_shared<ui::ImageView>(ui::Rect((w / 4 - 80) / 2, (panel - 80) / 2, 80, 80));
  clock->setImage(ui::imageNamed("icon_myplan_clock"));
  top->addSubview(clock);

  HPHourLabel = std::make_shared<ui::Label>(ui::Rect(w / 4, 0, w / 4, panel));
  HPHourLabel->setTextColor(ui::Color::rgb(28, 80, 155));
  HPHourLabel->setFont(ui::Font::system(18));
  HPHourLabel->setTextAlignment(ui::TextAlign::Center);
  HPHourLabel->setUnderlined(true);
  top->addSubview(HPHourLabel);

  HPbuttonView = std::make_shared<ui::Button>(HPHourLabel->frame());
  std::weak_ptr<HealthPlanViewController> weak =
      std::static_pointer_cast<HealthPlanViewController>(shared_from_this());
  HPbuttonView->addTarget([weak](ui::Control&) {
    if (auto self = weak.lock()) self->HPbutton();
  });
  top->addSubview(HPbuttonView);

  hpLabel = std::make_shared<ui::Label>(ui::Rect(w / 2, 0, w / 2 - 10, panel));
  hpLabel->setFont(ui::Font::system(15));
  hpLabel->setNumberOfLines(0);
  hpLabel->setTextAlignment(ui::TextAlign::Left);
  top->addSubview(hpLabel);

  auto bottom = std::make_shared<ui::View>(ui::Rect(0, kNavBar + panel + 1, w, rest - panel - 1));
  bottom->setBackgroundColor(ui::Color::white());
  view()->addSubview(bottom);
  const double bottomHeight = bottom->height();
  auto logo = std::make_shared<ui::ImageView>(ui::Rect(w / 4, 0, w / 2, bottomHeight / 2));
  logo->setImage(ui::imageNamed("healthPlanLogo"));
  logo->setContentMode(ui::ContentMode::ScaleAspectFit);
  bottom->addSubview(logo);
  auto third =
      std::make_shared<ui::Label>(ui::Rect(20, bottomHeight / 2, w - 40, bottomHeight / 2));
  third->setText(L("set_HP_thirdview"));
  third->setFont(ui::Font::system(15));
  third->setNumberOfLines(0);
  third->setTextAlignment(ui::TextAlign::Left);
  bottom->addSubview(third);

  std::string stored = store::UserDefaults::standard().stringForKey(SettingsKey::HPTIME);
  // Keeps just the number of a stored "45 min", since showInterval adds the unit itself. The check
  // for an empty m_array is needed because back() on an empty vector is undefined.
  showInterval(stored.empty() ? (m_array.empty() ? std::string() : m_array.back())
                              : firstWord(stored));
}

void HealthPlanViewController::showInterval(const std::string& number) {
  std::string minutes = L("hp_min");
  // The blank matters: HPbutton cuts the number off at it with firstWord.
  HPHourLabel->setText(number + " " + minutes);
  hpLabel->setText(L("set_HP_Every") + " " + without(HPHourLabel->text(), minutes) + " " +
                   L("set_HP_basic"));
}

void HealthPlanViewController::HPbutton() {
  if (!ZuvoBLETool::shareInstance()->isBind) {
    HPbuttonView->setEnabled(true);
    ui::ProgressHUD::setAnimationDuration(4);
    ui::ProgressHUD::showInfoWithStatus(L("homeLeft_status"));
    return;
  }
  // Stays disabled until PickViewReturnString enables it, so a second touch cannot put another
  // wheel over the first.
  HPbuttonView->setEnabled(false);
  const double w = ui::Screen::width();
  pickView = PickView::initWithframe(ui::Rect(0, 0, w - 80, 250), m_array);
  pickView->delegate = std::static_pointer_cast<HealthPlanViewController>(shared_from_this());
  pickView->setCenter(view()->bounds().center());
  view()->addSubview(pickView);
  pickView->setCurrentStr(firstWord(HPHourLabel->text()));
}

void HealthPlanViewController::PickViewReturnString(const std::string& entry) {
  HPbuttonView->setEnabled(true);
  showInterval(entry);
}

void HealthPlanViewController::HealthPlan(const base::Notification& note) {
  // A text is taken as it is, because dump would put quotes round it; a plain number 1 dumps to
  // "1" and counts as success too. An unreadable answer becomes 0 below and shows the error.
  std::string answer =
      note.userInfo.is_string() ? note.userInfo.get<std::string>() : note.userInfo.dump();
  ui::ProgressHUD::setAnimationDuration(3);
  if (base::integerOfText(answer).value_or(0) == 1) {
    ui::ProgressHUD::showSuccessWithStatus(L("set_health_success"));
  } else {
    ui::ProgressHUD::showErrorWithStatus(L("set_health_files"));
  }
}
