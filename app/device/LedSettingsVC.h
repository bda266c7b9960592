#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/device/BatteryBarItem.h"
#include "app/device/LedModel.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/ViewController.h"

// The LED colour settings: day or night, the red, green and blue levels 1 to 10 on sliders,
// and a save button that stores the mode's setting and sends it to the bound wearable. The
// wearable's acknowledgement decides the message shown.
class LedSettingsVC : public ui::ViewController {
 public:
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  void leftButtonMethod();
  // Tag 0 day, 1 night.
  void DayAndNightButtonMethod(int tag);
  void SliderMethod(ui::Slider& slider);
  void SaveButtonMethod();
  // Seconds the save waits for the wearable's answer before it reports a failure.
  static constexpr double kAnswerTimeout = 10;
  // The wearable's answer to the LED frame ("1" taken).
  void LedSettingAnswer(const base::Notification& note);

  int64_t DayOrNoghtTag = 0;
  std::shared_ptr<LedModel> ledModel;
  std::shared_ptr<ui::Button> button_day, button_night, saveButton;
  std::shared_ptr<ui::Label> Label_During;
  std::shared_ptr<ui::Slider> blueSlider, greenSlider, redSlider;
  std::shared_ptr<ui::View> view_blue, view_green, view_red;
  std::shared_ptr<ui::ScrollView> ScrollView;

 private:
  void createNavBar();
  void createView();
  void showLocalizedData();
  // Loads the stored setting of a mode (the default when none) into the sliders.
  void showProgress(int64_t mode);
  void markMode(int64_t mode);
  void reloadView();
  // One slider group; tag 0 blue, 1 green, 2 red.
  std::shared_ptr<ui::View> createColorView(const ui::Rect& frame, const std::string& titleKey,
                                            std::shared_ptr<ui::Slider>& slider, int tag);
  std::shared_ptr<BatteryBarItem> battery_;
  base::Observation ledObservation_;
  bool awaitingAnswer_ = false;
  // Ends the wait when the wearable never answers.
  base::Timer answerTimeout_;
};
