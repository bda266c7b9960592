#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/core/CustomAlertView.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Value.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

// The side menu: a header with the maker logo and the registered address, and a table of two
// collapsible sections. The measurement section opens the measurement screens and asks the
// wearable for its steps (only while a wearable is bound); the functional section opens the
// other screens, the help page, and ends the app after a confirmation.
class ZuvoLeftViewController : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ZuvoBLEToolDelegate,
                               public CustomViewDelegate {
 public:
  static constexpr int kQuitDialogTag = 1314;
  static constexpr double kRowHeight = 60;
  static constexpr double kHeaderHeight = 50;

  ZuvoLeftViewController() = default;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  bool prefersStatusBarHidden() const override { return false; }
  int preferredStatusBarStyle() const override { return 1; }

  void initDataSource();
  int64_t isExpanded(int section) const;
  void collapseOrExpand(int section);
  void expandButtonClicked(ui::Control& sender);
  void OpenALLExpand();
  // The steps record arrived ("StepsValues"): opens the day detail of the record.
  void jumpToHomeDetail(const base::Notification& note);

  // ui::TableViewDataSource / ui::TableViewDelegate
  int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
  int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
      ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
    return kRowHeight;
  }
  double tableView_heightForHeaderInSection(ui::TableView&, int) override { return kHeaderHeight; }
  std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView&, int section) override;
  void tableView_willDisplayCell_forRowAtIndexPath(ui::TableView&, ui::TableViewCell& cell,
                                                   const ui::IndexPath&) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                         const ui::IndexPath& indexPath) override;

  // CustomViewDelegate: the quit dialog.
  void customViewDidDismiss(CustomAlertView& view, long index) override;

  std::shared_ptr<ui::TableView> tableView;
  std::shared_ptr<ui::Label> loginCountLabel;
  std::vector<std::string> measurements;
  std::vector<std::string> functionalMenu;
  std::vector<std::vector<std::string>> picNameData;
  // Two section records: {"array": titles, "expanded": 1 or 0, "selected": [0 x 7] (section 0)}.
  base::Value dataSource = base::Value::array();

  // Whether a steps request waits for its "StepsValues".
  bool isObservingSteps() const { return stepsObservation_.active(); }

 private:
  void present(const std::shared_ptr<ui::ViewController>& screen);
  void openMeasurement(int row);
  void openFunction(int row);
  void requestSteps();
  void askToQuit();

  base::Observation stepsObservation_;
  std::shared_ptr<CustomAlertView> quitDialog_;
};
