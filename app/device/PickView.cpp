/*
 * Lets the user pick one text entry from a wheel and passes the choice to the settings, the
 * wearable and the owner. initWithframe stores the entries and then builds the wheel and button
 * around them. Each turn records the entry in TimeString and tells the owner straight away, but
 * storing and sending wait for OK, which runs hidePickView.
 */
#include "app/device/PickView.h"

#include "app/core/SettingsKeys.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"

namespace {
const ui::Color kWheelBackground = ui::Color::rgb(236, 236, 237);
}

std::shared_ptr<PickView> PickView::initWithframe(const ui::Rect& frame,
                                                  std::vector<std::string> entries) {
  auto view = std::make_shared<PickView>(frame);
  view->nameArray = std::move(entries);
  // Kept out of the constructor because build calls shared_from_this, which needs a shared_ptr
  // already owning the view.
  view->build();
  return view;
}

void PickView::build() {
  setBackgroundColor(kWheelBackground);
  setFloating(true);  // over the screen until OK
  pick = std::make_shared<ui::PickerView>(ui::Rect(0, 0, width(), height() - 44));
  auto self = std::static_pointer_cast<PickView>(shared_from_this());
  pick->dataSource = self;
  pick->delegate = self;
  addSubview(pick);

  okButton = std::make_shared<ui::Button>(ui::Rect(0, height() - 44, width(), 44));
  okButton->setTitle(text::localized("hp_pick_ok"));
  okButton->setTitleColor(ui::Color::rgb(87, 87, 89));
  okButton->titleLabel()->setFont(ui::Font::system(30));
  okButton->setBackgroundColor(kWheelBackground);
  std::weak_ptr<PickView> weak = self;
  okButton->addTarget([weak](ui::Control&) {
    if (auto me = weak.lock()) me->hidePickView();
  });
  addSubview(okButton);
}

std::string PickView::pickerView_titleForRow_forComponent(ui::PickerView&, int row, int) {
  if (row < 0 || static_cast<size_t>(row) >= nameArray.size()) return "";
  return nameArray[static_cast<size_t>(row)];
}

void PickView::pickerView_didSelectRow_inComponent(ui::PickerView&, int row, int) {
  if (row < 0 || static_cast<size_t>(row) >= nameArray.size()) return;
  TimeString = nameArray[static_cast<size_t>(row)];
  if (auto owner = delegate.lock()) owner->PickViewReturnString(TimeString);
}

void PickView::setCurrentStr(const std::string& text) {
  for (size_t i = 0; i < nameArray.size(); ++i) {
    if (nameArray[i] == text) {
      pick->selectRow(static_cast<int>(i), 0, false);
      currentStr = text;
      return;
    }
  }
  // No entry matches: the wheel shows the first row, but currentStr keeps its earlier value.
  pick->selectRow(0, 0, false);
}

void PickView::hidePickView() {
  // An entry turned to wins over the preset one, and that over the first. With nothing turned and
  // currentStr "30", the value is "30"; only an empty result closes the view without storing or
  // sending.
  std::string value = !TimeString.empty()   ? TimeString
                      : !currentStr.empty() ? currentStr
                      : nameArray.empty()   ? std::string()
                                            : nameArray.front();
  if (value.empty()) {
    removeFromSuperview();
    return;
  }
  // The setting gets the value with its localized unit, while the wearable and the owner get the
  // bare value.
  store::UserDefaults::standard().setString(SettingsKey::HPTIME,
                                            value + " " + text::localized("hp_min"));
  ZuvoBLETool::shareInstance()->ZuvoSetHPTime(value);
  if (auto owner = delegate.lock()) owner->PickViewReturnString(value);
  removeFromSuperview();
}
