#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Overlays.h"
#include "platform/ui/PickerView.h"

// A picker rising from the bottom of the screen: a date wheel (date mode) or one wheel of the
// numbers 0 to 300 with a unit (list mode), under a cancel and a confirm button. Confirm hands
// the chosen value as text to dateBlock and hides the picker; cancel only hides it.
class MMDateView : public ui::PopupView,
                   public ui::PickerViewDataSource,
                   public ui::PickerViewDelegate {
 public:
  // Date mode.
  static std::shared_ptr<MMDateView> init();
  // List mode: the current value and the unit shown after each number.
  static std::shared_ptr<MMDateView> initWithCurrentTiele(const std::string& current,
                                                          const std::string& titleStr);

  MMDateView();

  const std::vector<long>& dataList();
  std::string currentTitle;
  std::function<void(const std::string&)> dateBlock;
  std::shared_ptr<ui::DatePicker> datePicker;
  std::shared_ptr<ui::Button> btnCancel;
  std::shared_ptr<ui::Button> btnConfirm;
  std::shared_ptr<ui::PickerView> pickView;

  void createUIWithAction(std::function<void()> action);
  void actionHide();
  void comfirmAction();
  void commitAction();

  int numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
  int pickerView_numberOfRowsInComponent(ui::PickerView&, int) override;
  std::string pickerView_titleForRow_forComponent(ui::PickerView&, int row, int component) override;

  std::string kindName() const override { return "MMDateView"; }

 private:
  std::vector<long> dataList_;
};
