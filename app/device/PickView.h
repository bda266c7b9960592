#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/View.h"

// The owner of a PickView: told each entry the wheel turns to, and the entry confirmed.
class PickViewDelegete {
 public:
  virtual ~PickViewDelegete() = default;
  virtual void PickViewReturnString(const std::string& entry) = 0;
};

// A one-column wheel of text entries with an OK button below it.
class PickView : public ui::View, public ui::PickerViewDataSource, public ui::PickerViewDelegate {
 public:
  // The wheel fills the frame but for the 44-point OK button at the bottom.
  static std::shared_ptr<PickView> initWithframe(const ui::Rect& frame,
                                                 std::vector<std::string> entries);
  explicit PickView(const ui::Rect& frame) : ui::View(frame) {}

  // Turns the wheel to the entry equal to the text (which becomes the current one), or to the
  // first row when none is.
  void setCurrentStr(const std::string& text);
  // OK: stores and sends the entry last turned to (else the current one, else the first) as
  // the measuring interval, tells the owner, and closes.
  void hidePickView();

  std::vector<std::string> nameArray;
  std::string currentStr;
  std::string TimeString;
  std::weak_ptr<PickViewDelegete> delegate;
  std::shared_ptr<ui::PickerView> pick;
  std::shared_ptr<ui::Button> okButton;

  // ui::PickerViewDataSource, ui::PickerViewDelegate
  int numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
  int pickerView_numberOfRowsInComponent(ui::PickerView&, int) override {
    return static_cast<int>(nameArray.size());
  }
  std::string pickerView_titleForRow_forComponent(ui::PickerView&, int row, int) override;
  void pickerView_didSelectRow_inComponent(ui::PickerView&, int row, int) override;
  // Rows 60 points high, each entry centred in the 30-point system font.
  double pickerView_rowHeightForComponent(ui::PickerView&, int) override { return 60; }
  std::optional<ui::Font> pickerView_fontForComponent(ui::PickerView&, int) override {
    return ui::Font::system(30);
  }
  std::string kindName() const override { return "PickView"; }

 private:
  void build();
};
