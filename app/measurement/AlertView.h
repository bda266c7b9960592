#pragma once

// The blood-pressure calibration dialog: the user picks a reference systolic and diastolic
// value (mmHg) from two drop-down lists; the owner gets them through AlertViewDelegate.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

class AlertView;

class AlertViewDelegate {
 public:
  virtual ~AlertViewDelegate() = default;
  // index 1 confirm (dictionary {"Systolic", "Diastolic"} as texts), 0 cancel (null).
  virtual void alertView_clickedButtonAtIndex(AlertView& alert, int64_t index,
                                              const base::Value& dictionary) = 0;
};

class AlertView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  static constexpr int kSystolicListTag = 10001;
  static constexpr int kDiastolicListTag = 10002;

  static std::shared_ptr<AlertView> initWithFrame(const ui::Rect& frame, const std::string& title,
                                                  const std::string& message,
                                                  std::weak_ptr<AlertViewDelegate> delegate);
  explicit AlertView(const ui::Rect& frame);

  void setCurrentSys(const std::string& text) { labelSYS->setText(text); }
  void setCurrentDia(const std::string& text) { labelDIA->setText(text); }
  void show();

  void SYSBUTTON(ui::Control& sender);
  void DIABUTTON(ui::Control& sender);
  // Confirms, unless the diastolic value lies above the systolic one: then the dialog stays
  // open and says so.
  void OKBUTTON(ui::Control& sender);
  void NOBUTTON(ui::Control& sender);

  int tableView_numberOfRowsInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
      ui::TableView& table, const ui::IndexPath& ip) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override;

  std::weak_ptr<AlertViewDelegate> delegate;
  std::vector<std::string> SYS_array, DIA_array, m_array;
  std::shared_ptr<ui::Label> labelSYS, labelDIA, messageLabel;
  std::shared_ptr<ui::TableView> TableView;
  std::shared_ptr<ui::Button> buttonYES, buttonNO;
  // The dimming view that holds the dialog (the window keeps it).
  std::weak_ptr<ui::View> View;
  std::weak_ptr<ui::Window> window;

  std::string kindName() const override { return "AlertView"; }

 private:
  void build(const std::string& title, const std::string& message);
  void openList(int tag, const std::vector<std::string>& entries, const std::string& current,
                int firstValue, int defaultRow, double offsetY);
  void close();
  std::string message_;
};
