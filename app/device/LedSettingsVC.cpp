/*
 * Lets the user set the blue, green and red levels for day or night, stores them and sends them to
 * the wearable. DayOrNoghtTag is the shared selector: the mode buttons set it while loading that
 * mode's stored levels, and SaveButtonMethod uses it to pick the key it writes. The views must
 * exist before showLocalizedData fills them. A save raises awaitingAnswer_ and starts a timer; the
 * LedSetting notice or the time-out, whichever comes first, ends the wait in LedSettingAnswer.
 */
#include "app/device/LedSettingsVC.h"

#include <cmath>

#include "app/core/DeviceNotificationNames.h"
#include "app/core/SettingsKeys.h"
#include "app/device/DataSendPeripheral.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"

namespace {

constexpr double kNavBarHeight = 64, kLeft = 40, kTop = 10, kTitleHeight = 44,
                 kSliderViewHeight = 60, kGap = 40;
const ui::Color kGrey = ui::Color::rgb(197, 199, 200);
const ui::Color kTitleGrey = ui::Color::rgb(123, 124, 127);

std::string L(const char* key) {
  return text::localized(key);
}

// A slider level from a stored text: the minimum for an empty or unreadable one.
double levelOf(const std::string& text) {
  return static_cast<double>(base::integerOfText(text).value_or(1));
}

// The ranges count bytes of the joined text. With a first part of 3 and a second of 4, the bold
// font covers 0 to 2, the plain font starts at 3 and takes in the blank, and the grey starts at 4.
ui::AttributedString explanation(bool night) {
  std::string first = L(night ? "Led_Setting_duringNight_1" : "Led_Setting_duringDay_1");
  std::string second = L(night ? "Led_Setting_duringNight_2" : "Led_Setting_duringDay_2");
  ui::AttributedString s(first + " " + second);
  s.addFont(0, first.size(), ui::Font::boldSystem(17));
  s.addColor(0, first.size(), ui::Color::black());
  s.addFont(first.size(), 1 + second.size(), ui::Font::system(17));
  s.addColor(first.size() + 1, second.size(), kTitleGrey);
  return s;
}

}  // namespace

void LedSettingsVC::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::white());
  std::weak_ptr<LedSettingsVC> weak = std::static_pointer_cast<LedSettingsVC>(shared_from_this());
  ledObservation_ = base::NotificationCenter::defaultCenter().addObserver(
      DeviceNotificationName::LedSetting, [weak](const base::Notification& note) {
        if (auto self = weak.lock()) self->LedSettingAnswer(note);
      });
  createNavBar();
  createView();
  showLocalizedData();
}

void LedSettingsVC::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  // A save leaves the progress display up until its answer comes; without this it could stay over
  // the next screen.
  ui::ProgressHUD::dismiss();
}

void LedSettingsVC::createNavBar() {
  auto holder = std::make_shared<ui::View>(ui::Rect(0, 0, 44, 44));
  auto back = std::make_shared<ui::Button>(ui::Rect(0, 7, 30, 30));
  back->setImage(ui::imageNamed("leftArrow"));
  std::weak_ptr<LedSettingsVC> weak = std::static_pointer_cast<LedSettingsVC>(shared_from_this());
  back->addTarget([weak](ui::Control&) {
    if (auto self = weak.lock()) self->leftButtonMethod();
  });
  holder->addSubview(back);
  navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(holder));
  auto logo = std::make_shared<ui::ImageView>(ui::Rect(0, 0, ui::Screen::width() / 4, 44));
  logo->setImage(ui::imageNamed("mainmenu1"));
  logo->setContentMode(ui::ContentMode::ScaleAspectFit);
  navigationItem().setTitleView(logo);
  battery_ =
      BatteryBarItem::attach(shared_from_this(), BatteryBarItem::optionsForScreen("LedSettingsVC"));
}

// Builds one colour's group and hands the new slider back through the reference, so the caller's
// member is set on return. ScrollView must exist already, and tag must be 0, 1 or 2 because it
// indexes kDots. The rows end at 17, 42 and 60, which fills kSliderViewHeight.
std::shared_ptr<ui::View> LedSettingsVC::createColorView(const ui::Rect& frame,
                                                         const std::string& titleKey,
                                                         std::shared_ptr<ui::Slider>& slider,
                                                         int tag) {
  auto group = std::make_shared<ui::View>(frame);
  static const char* const kDots[] = {"LedBlueRound", "LedGreenRound", "LedRedRound"};
  auto dot = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 17, 17));
  dot->setImage(ui::imageNamed(kDots[tag]));
  group->addSubview(dot);
  auto caption = std::make_shared<ui::Label>(ui::Rect(25, 0, frame.width - 25, 17));
  caption->setText(L(titleKey.c_str()));
  caption->setFont(ui::Font::system(14));
  group->addSubview(caption);
  slider = std::make_shared<ui::Slider>(ui::Rect(0, 22, frame.width, 20));
  slider->minimumValue = 1.0;
  slider->maximumValue = 10.0;
  // A starting value only; showLocalizedData replaces it before viewDidLoad ends.
  slider->setValue(6);
  slider->minimumTrackTintColor = ui::Color::rgb(14, 168, 224);
  slider->thumbImage = ui::imageNamed("LedSlider");
  slider->setTag(tag);
  std::weak_ptr<LedSettingsVC> weak = std::static_pointer_cast<LedSettingsVC>(shared_from_this());
  slider->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->SliderMethod(static_cast<ui::Slider&>(sender));
      },
      ui::ValueChanged);
  group->addSubview(slider);
  // The ends read the slider's own levels, the numbers saved and sent to the wearable.
  for (bool right : {false, true}) {
    auto end = std::make_shared<ui::Label>(ui::Rect(right ? frame.width - 40 : 0, 44, 40, 16));
    end->setText(right ? "10" : "1");
    end->setTextColor(kGrey);
    end->setFont(ui::Font::system(14));
    end->setTextAlignment(right ? ui::TextAlign::Right : ui::TextAlign::Left);
    group->addSubview(end);
  }
  ScrollView->addSubview(group);
  return group;
}

void LedSettingsVC::createView() {
  const double w = ui::Screen::width();
  ScrollView = std::make_shared<ui::ScrollView>(
      ui::Rect(0, kNavBarHeight, w, view()->height() - kNavBarHeight));
  view()->addSubview(ScrollView);

  auto title = std::make_shared<ui::Label>(ui::Rect(0, 0, w, kTitleHeight));
  title->setText(L("Led_Setting_title"));
  title->setTextColor(kTitleGrey);
  title->setBackgroundColor(kGrey);
  title->setTextAlignment(ui::TextAlign::Center);
  ScrollView->addSubview(title);

  std::weak_ptr<LedSettingsVC> weak = std::static_pointer_cast<LedSettingsVC>(shared_from_this());
  auto modeButton = [&](int tag, const char* key) {
    auto b = std::make_shared<ui::Button>(ui::Rect(tag * w / 2, kTitleHeight, w / 2, 44));
    b->setImage(ui::imageNamed(tag == 0 ? "LedDay" : "LedNight"));
    b->setTitle(L(key));
    b->setTitleColor(kTitleGrey);
    b->setBorderWidth(0.6);
    b->setBorderColor(ui::Color::black());
    b->setTag(tag);
    // The handler outlives this call, so it copies weak and tag instead of using the references
    // the outer lambda holds.
    b->addTarget([weak, tag](ui::Control&) {
      if (auto self = weak.lock()) self->DayAndNightButtonMethod(tag);
    });
    ScrollView->addSubview(b);
    return b;
  };
  button_day = modeButton(0, "Led_Setting_day");
  button_night = modeButton(1, "Led_Setting_night");

  auto message = std::make_shared<ui::Label>(ui::Rect(kLeft, kTitleHeight + 44 + kTop, w - 80, 0));
  message->setText(L("Led_Setting_message"));
  message->setNumberOfLines(0);
  message->setTextAlignment(ui::TextAlign::Center);
  // The label starts with height 0 and gets the height its wrapped text needs, because
  // Label_During is placed from its bottom edge.
  message->setHeight(message->sizeThatFits({w - 80, 1000}).height);
  ScrollView->addSubview(message);

  Label_During = std::make_shared<ui::Label>(ui::Rect(kLeft, message->bottom() + kTop, w - 80, 0));
  Label_During->setNumberOfLines(0);
  Label_During->setTextAlignment(ui::TextAlign::Center);
  ScrollView->addSubview(Label_During);

  view_blue = createColorView(ui::Rect(kLeft, 0, w - 80, kSliderViewHeight), "Led_Setting_blue",
                              blueSlider, 0);
  view_green = createColorView(ui::Rect(kLeft, 0, w - 80, kSliderViewHeight), "Led_Setting_green",
                               greenSlider, 1);
  view_red = createColorView(ui::Rect(kLeft, 0, w - 80, kSliderViewHeight), "Led_Setting_red",
                             redSlider, 2);
  // The text has to be set before reloadView measures it, and reloadView has to run before
  // saveButton is placed, as view_red would otherwise still sit at 0.
  Label_During->setAttributedText(explanation(false));
  reloadView();

  saveButton = std::make_shared<ui::Button>(ui::Rect(w / 3, view_red->bottom() + kGap, w / 3, 44));
  saveButton->setBackgroundImage(ui::imageNamed("GreenColorButton"));
  saveButton->setTitle(L("Led_Setting_button_title"));
  saveButton->addTarget([weak](ui::Control&) {
    if (auto self = weak.lock()) self->SaveButtonMethod();
  });
  ScrollView->addSubview(saveButton);
  ScrollView->setContentSize({w, saveButton->bottom() + kGap});
}

// Stacks the movable views from the top down, each from the bottom edge of the one before, so the
// order counts. If Label_During ends at 200, blue runs from 210 to 270, green from 310 to 370 and
// red from 410 to 470.
void LedSettingsVC::reloadView() {
  const double w = ui::Screen::width();
  Label_During->setWidth(w - 80);
  Label_During->setHeight(Label_During->sizeThatFits({w - 80, 1000}).height);
  view_blue->setY(Label_During->bottom() + kTop);
  view_green->setY(view_blue->bottom() + kGap);
  view_red->setY(view_green->bottom() + kGap);
}

void LedSettingsVC::markMode(int64_t mode) {
  // A mode other than 0 or 1, which a stored "day" text could give, changes neither buttons nor
  // text.
  if (mode != 0 && mode != 1) return;
  button_day->setBackgroundColor(mode == 0 ? ui::Color::white() : kGrey);
  button_night->setBackgroundColor(mode == 1 ? ui::Color::white() : kGrey);
  // The new text may need another height, so both callers run reloadView afterwards.
  Label_During->setAttributedText(explanation(mode == 1));
}

void LedSettingsVC::showLocalizedData() {
  auto& defaults = store::UserDefaults::standard();
  base::Value day = defaults.objectForKey(SettingsKey::LedZuvoSettingDay);
  base::Value night = defaults.objectForKey(SettingsKey::LedZuvoSettingNight);
  // A stored day setting wins at start.
  if (day.is_object()) {
    ledModel = LedModel::modelFromDictionary(day);
  } else if (night.is_object()) {
    ledModel = LedModel::modelFromDictionary(night);
  } else {
    ledModel = LedModel::defaultSetting();
  }
  // The mode comes from the setting's own "day" entry, not from the key it was found under; an
  // empty or unreadable entry counts as day.
  DayOrNoghtTag = base::integerOfText(ledModel->day).value_or(0);
  blueSlider->setValue(levelOf(ledModel->blue));
  greenSlider->setValue(levelOf(ledModel->green));
  redSlider->setValue(levelOf(ledModel->red));
  markMode(DayOrNoghtTag);
  reloadView();
}

// Loads the stored levels of one mode into the sliders. When nothing is stored, the default model
// says day even if mode is 1, so the selected mode must be taken from DayOrNoghtTag and not from
// ledModel.
void LedSettingsVC::showProgress(int64_t mode) {
  base::Value stored = store::UserDefaults::standard().objectForKey(
      mode == 1 ? SettingsKey::LedZuvoSettingNight : SettingsKey::LedZuvoSettingDay);
  ledModel =
      stored.is_object() ? LedModel::modelFromDictionary(stored) : LedModel::defaultSetting();
  blueSlider->setValue(levelOf(ledModel->blue));
  greenSlider->setValue(levelOf(ledModel->green));
  redSlider->setValue(levelOf(ledModel->red));
}

void LedSettingsVC::leftButtonMethod() {
  if (auto nav = navigationController()) nav->popViewController(true);
}

// Slider positions that were not saved are lost here, since showProgress loads the stored levels
// of the chosen mode. reloadView comes last because markMode changes the text it measures.
void LedSettingsVC::DayAndNightButtonMethod(int tag) {
  DayOrNoghtTag = tag;
  showProgress(tag);
  markMode(tag);
  reloadView();
}

void LedSettingsVC::SliderMethod(ui::Slider& slider) {
  // Cuts down to whole levels: 6.9 becomes 6, and 10 is reached only at the right end.
  slider.setValue(std::trunc(slider.value()));
}

void LedSettingsVC::SaveButtonMethod() {
  auto tool = ZuvoBLETool::shareInstance();
  if (!tool->isBind) {
    ui::ProgressHUD::setAnimationDuration(4);
    ui::ProgressHUD::showInfoWithStatus(L("homeLeft_status"));
    return;
  }
  int blue = static_cast<int>(blueSlider->value());
  int green = static_cast<int>(greenSlider->value());
  int red = static_cast<int>(redSlider->value());
  auto frame = DataSendPeripheral::shareInstance()->dataRequestLed(static_cast<int>(DayOrNoghtTag),
                                                                   blue, green, red);
  base::log("data = ", frame.size(), " bytes");
  // This check stands before setObject, so a setting that cannot be sent is not stored either.
  if (frame.empty() || !tool->characteristic_DeviceUpdata) {
    ui::ProgressHUD::showErrorWithStatus("");
    return;
  }
  base::Value setting = {{"day", std::to_string(DayOrNoghtTag)},
                         {"blue", std::to_string(blue)},
                         {"green", std::to_string(green)},
                         {"red", std::to_string(red)}};
  base::log(DayOrNoghtTag != 0 ? "night" : "day");
  // The setting is stored before the wearable has answered, and a failed or late answer does not
  // take it back.
  store::UserDefaults::standard().setObject(
      DayOrNoghtTag != 0 ? SettingsKey::LedZuvoSettingNight : SettingsKey::LedZuvoSettingDay,
      setting);
  // The message waits for the wearable's acknowledgement.
  awaitingAnswer_ = true;
  ui::ProgressHUD::show();
  tool->SendLedSetting = true;
  tool->sendCode(frame, tool->characteristic_DeviceUpdata);
  std::weak_ptr<LedSettingsVC> weak = std::static_pointer_cast<LedSettingsVC>(shared_from_this());
  answerTimeout_ = base::Timer::once(base::seconds(kAnswerTimeout), [weak] {
    auto self = weak.lock();
    if (!self || !self->awaitingAnswer_) return;
    // No answer came in time: the flag on the tool is taken back, and a notice made here with "0"
    // sends the failure down the same path as a real answer.
    ZuvoBLETool::shareInstance()->SendLedSetting = false;
    self->LedSettingAnswer(base::Notification{DeviceNotificationName::LedSetting, "0"});
  });
}

void LedSettingsVC::LedSettingAnswer(const base::Notification& note) {
  // Drops a notice that no save waits for, such as one arriving after the time-out, so a save is
  // not reported twice.
  if (!awaitingAnswer_) return;
  awaitingAnswer_ = false;
  answerTimeout_.cancel();
  // Only the text "1" counts as taken; a number 1 or other content shows the failure.
  bool taken = note.userInfo.is_string() && note.userInfo.get<std::string>() == "1";
  if (taken) {
    ui::ProgressHUD::showSuccessWithStatus(L("net_success"));
  } else {
    ui::ProgressHUD::showErrorWithStatus(L("Led_Setting_failed"));
  }
}
