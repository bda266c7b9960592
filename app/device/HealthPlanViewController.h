#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/core/DismissViewController.h"
#include "app/device/PickView.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

// The measurement plan: the interval at which the wearable measures by itself, shown and
// chosen with a wheel. The choice is stored ("HPTIME") and sent to the bound wearable; the
// wearable's answer ("HealthPlan") only decides the message shown: the chosen interval stays
// stored whatever the wearable answers.
class HealthPlanViewController : public DismissViewController, public PickViewDelegete {
 public:
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  // Opens the wheel (only while a wearable is bound).
  void HPbutton();
  void PickViewReturnString(const std::string& entry) override;
  void HealthPlan(const base::Notification& note);

  std::vector<std::string> m_array;
  std::shared_ptr<ui::Label> HPHourLabel;
  std::shared_ptr<ui::Button> HPbuttonView;
  std::shared_ptr<ui::Label> hpLabel;
  std::shared_ptr<PickView> pickView;

  // The interval choices: "1" to "10" when "HPOneMin" is 1, else "30" to "120" by 15.
  static std::vector<std::string> intervalChoices();

 private:
  void createUI();
  void showInterval(const std::string& number);
  base::Observation planObservation_;
};
