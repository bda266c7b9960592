// The single-scroll report screen's shell: the menu block with the measure and period tabs and
// its third row (actions or the trend button), the page scroll view and the row's actions (the
// observers, the page handler, the share panel and the help page are the report screens' common
// part, ReportScreen.cpp).
#include "app/reports/MyReportViewController.h"

#include <algorithm>

#include "app/charts/BP_1_View.h"
#include "app/charts/BR_View.h"
#include "app/charts/ECG_View.h"
#include "app/charts/HRV_View.h"
#include "app/charts/HR_View.h"
#include "app/charts/HelpVC.h"
#include "app/charts/SLEEP_View.h"
#include "app/charts/STEP_View.h"
#include "app/core/QDBaseView.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"

namespace {

const ui::Color kDarkGrey = ui::Color::rgb(87, 87, 89);
const ui::Color kGrey = ui::Color::rgb(123, 124, 127);
const ui::Color kLightGrey = ui::Color::rgb(197, 199, 200);

// The scale of the layout against a width of 375: 1 at that width, 1.104 at 414, where a row of 50
// becomes 55.2 high.
double unit() {
  return ui::Screen::width() / 375;
}

// The screen's view: a touch that no control takes reaches the screen (it hides the share
// panel).
class ScrollReportRootView : public ui::View {
 public:
  // May be left empty; touchesBegan tests it before the call.
  std::function<void()> onTouch;
  void touchesBegan(ui::Point) override {
    if (onTouch) onTouch();
  }
};

}  // namespace

MyReportViewController::MyReportViewController() = default;
MyReportViewController::~MyReportViewController() = default;

// Works only once a shared_ptr owns the screen, so it must not be called from the constructor. The
// first use is in viewDidLoad.
std::shared_ptr<MyReportViewController> MyReportViewController::self() {
  return std::static_pointer_cast<MyReportViewController>(shared_from_this());
}

const MyReportViewController::ListKind& MyReportViewController::listKind(int measure) {
  // The rows stand in the order of the measure tabs, because the tab's index picks the row. A new
  // measure needs its tab title and its row at the same position. An index out of range is
  // clamped: -1 gives the heart-rate row.
  static const ListKind kKinds[kMeasureCount] = {
      {"getHrList", "info", "seg_hr_average", 121, true, true},
      {"getEcgList", "info", "seg_ecg_data", 121, false, true},
      {"getBpList", "info", "seg_sys_dias", 121, true, true},
      {"getBreathList", "info", "seg_br_data", 121, true, true},
      {"getHRVList", "hrvlist", "seg_fatigue_mood", 123, true, true},
      {"getStepsList", "info", "seg_steps", 121, true, true},
      {"getSleepList", "info", "seg_sleep_duration", 122, true, false},
  };
  return kKinds[std::clamp(measure, 0, kMeasureCount - 1)];
}

int MyReportViewController::selectedMeasure() const {
  // Answers 0 before the tabs exist. Clamping also turns a negative index, such as one for no
  // selection, into the first measure, so callers can use the result as an index directly.
  return first_segmentedControl
             ? std::clamp(first_segmentedControl->selectedSegmentIndex(), 0, kMeasureCount - 1)
             : 0;
}

int MyReportViewController::selectedPeriod() const {
  return second_segmentedControl
             ? std::clamp(second_segmentedControl->selectedSegmentIndex(), 0, kPeriodCount - 1)
             : 0;
}

// ---- Set-up and appearance ----

void MyReportViewController::viewDidLoad() {
  DismissViewController::viewDidLoad();
  // The new root takes over the frame of the view it replaces, so that frame is read before
  // setView. The menu block is added to view() later and would be lost if the root were swapped in
  // after it.
  auto root = std::make_shared<ScrollReportRootView>();
  root->setFrame(view()->frame());
  root->setBackgroundColor(ui::Color::white());
  std::weak_ptr<MyReportViewController> weak = self();
  root->onTouch = [weak] {
    if (auto s = weak.lock()) s->touchesBegan();
  };
  setView(root);
  createNotifice();
  isList = false;
  list_m_array.clear();
  // The timer holds only a weak reference, so a pending tick does not keep the screen alive; once
  // the screen is gone the tick does nothing.
  myTimer = base::Timer::repeating(base::seconds(30), [weak] {
    if (auto s = weak.lock()) s->Rerefish_timeout();
  });
  create_Segmented_UI();
  // Matches the tabs as just created, both at index 0: heart rate by day, for which
  // first_segmentedControl_method also passes 24.
  draw_HR(24);
}

void MyReportViewController::viewWillAppear(bool animated) {
  DismissViewController::viewWillAppear(animated);
  setReportBarLook(*this);
  setTitle(text::localized("fuc_menu_report"));
}

void MyReportViewController::viewWillDisappear(bool animated) {
  DismissViewController::viewWillDisappear(animated);
  stopWhenClosing();
}

// ---- Menu block ----

void MyReportViewController::create_Segmented_UI() {
  const double W = ui::Screen::width(), u = unit();
  // Three rows of 50u with gaps of 0.4 above, between and below them, where the dark background
  // shows as thin lines. The rows start at 0.4, 50u + 0.8 and 100u + 1.2, which makes the height
  // 150u + 1.6.
  blackView = std::make_shared<ui::View>(ui::Rect{0, 66, W, 150 * u + 1.6});
  blackView->setBackgroundColor(kDarkGrey);
  view()->addSubview(blackView);
  std::weak_ptr<MyReportViewController> weak = self();
  auto make = [&](std::vector<const char*> keys, const ui::Rect& frame) {
    std::vector<std::string> titles;
    for (const char* k : keys) titles.push_back(text::localized(k));
    auto control = std::make_shared<ui::SegmentedControl>(titles, frame);
    control->setSelectedSegmentIndex(0);
    control->titleColor = kGrey;
    // Both tab bars report to the same method, which reads the measure and the period afresh from
    // the two controls. It therefore does not matter which of them was tapped.
    control->addTarget(
        [weak](ui::Control& sender) {
          if (auto s = weak.lock())
            s->first_segmentedControl_method(static_cast<ui::SegmentedControl*>(&sender));
        },
        ui::ValueChanged);
    blackView->addSubview(control);
    return control;
  };
  first_segmentedControl =
      make({"seg_hr", "seg_ecg", "seg_bp", "seg_br", "seg_mf", "seg_step", "seg_sleep"},
           {0, 0.4, W, 50 * u});
  first_segmentedControl->setBackgroundColor(ui::Color::white());
  first_segmentedControl->selectedTitleColor = ui::Color::black();
  first_segmentedControl->selectionIndicatorColor = ui::Color::rgb(246, 246, 246);
  second_segmentedControl =
      make({"seg_sec_day", "seg_sec_week", "seg_sec_month"}, {0, 50 * u + 0.8, W, 50 * u});
  second_segmentedControl->setBackgroundColor(ui::Color::rgb(236, 236, 237));
  second_segmentedControl->selectedTitleColor = kDarkGrey;
  second_segmentedControl->selectionIndicatorColor = kLightGrey;
  create_third_segmented_control();
}

void MyReportViewController::create_third_segmented_control() {
  const double W = ui::Screen::width(), u = unit();
  // The trend button and the three action buttons occupy the same row, so each builder removes the
  // other's as well as its own old ones. That makes it fine to call this on every tab change.
  if (four_segmentedControl) four_segmentedControl->removeFromSuperview();
  four_segmentedControl.reset();
  for (auto& b : third_segmentedControl) b->removeFromSuperview();
  third_segmentedControl.clear();
  const char* kImages[] = {"List1", "share1", "info1"};
  const char* kTitles[] = {"list1", "share1", "info1"};
  std::weak_ptr<MyReportViewController> weak = self();
  for (int i = 0; i < 3; ++i) {
    auto b = std::make_shared<ui::Button>();
    // i is captured by value so each button reports its own number: 0 list, 1 share, 2 help. At
    // 375 wide the buttons start at 0, 125 and 250.
    QDBaseView::createBotton(b, {i * W / 3, 100 * u + 1.2, W / 3, 50 * u}, kImages[i],
                             text::localized(kTitles[i]), kGrey, "", blackView,
                             [weak, i](ui::Control&) {
                               if (auto s = weak.lock()) s->third_segmentedControl_method(i);
                             });
    b->setBackgroundColor(ui::Color::white());
    b->setTag(i);
    third_segmentedControl.push_back(b);
  }
}

void MyReportViewController::create_four_segmented_control() {
  const double W = ui::Screen::width(), u = unit();
  for (auto& b : third_segmentedControl) b->removeFromSuperview();
  third_segmentedControl.clear();
  if (four_segmentedControl) four_segmentedControl->removeFromSuperview();
  four_segmentedControl = std::make_shared<ui::Button>();
  std::weak_ptr<MyReportViewController> weak = self();
  QDBaseView::createBotton(four_segmentedControl, {0, 100 * u + 1.2, W, 50 * u}, "trend1",
                           text::localized("trend1"), kGrey, "", blackView, [weak](ui::Control&) {
                             if (auto s = weak.lock()) s->four_segmentedControl_method(0);
                           });
  four_segmentedControl->setBackgroundColor(ui::Color::white());
  four_segmentedControl->setTag(0);
}

void MyReportViewController::create_scrollView() {
  const double W = ui::Screen::width(), H = ui::Screen::height(), u = unit();
  // The top is the bottom of the menu block: 66 + 150u + 1.6. The view reaches 100 points below
  // the screen's edge. It does not remove an earlier scroll view, so removeScrollView has to run
  // first.
  scrollView =
      std::make_shared<ui::ScrollView>(ui::Rect{0, 150 * u + 67.6, W, H + 100 - 150 * u - 67.6});
  scrollView->setBackgroundColor(ui::Color::white());
  scrollView->setContentSize({W, 211 * u + 380});
  view()->addSubview(scrollView);
  // The caption belonged to the previous scroll view; dropping it keeps later code from writing to
  // a label that is no longer shown.
  chartCaption.reset();
}

void MyReportViewController::removeCharts() {
  // The charts are taken off their parent while the fields still own them; resetting first would
  // leave these raw pointers with nothing to keep them valid.
  for (ui::View* chart : std::initializer_list<ui::View*>{
           hr_View.get(), Ecg_View.get(), bp_1_view.get(), hrv_view.get(), br_View.get(),
           step_View.get(), sleep_View.get()})
    if (chart) chart->removeFromSuperview();
  hr_View.reset();
  Ecg_View.reset();
  bp_1_view.reset();
  hrv_view.reset();
  br_View.reset();
  step_View.reset();
  sleep_View.reset();
}

void MyReportViewController::removeScrollView() {
  if (scrollView) scrollView->removeFromSuperview();
  scrollView.reset();
  // The table and its column titles belong to the list that has just left the screen, so they go
  // with it.
  List_tableView.reset();
  listTitles.clear();
}

// ---- Tabs and actions ----

void MyReportViewController::first_segmentedControl_method(ui::SegmentedControl* sender) {
  isList = false;
  base::log("segmented = ", sender ? sender->selectedSegmentIndex() : 0);
  // The old page goes before a draw method builds the next one. Clearing the rows and setting
  // lastPage back to 0 makes the next history list start afresh instead of continuing the paging
  // of another measure.
  removeScrollView();
  create_third_segmented_control();
  list_m_array.clear();
  lastPage = 0;
  const int measure = selectedMeasure(), period = selectedPeriod();
  switch (measure) {
    case HR:
      // Heart rate is the one page told its number of points here: 24 for a day, 7 for a week, and
      // for a month the count for the current date. The other draw methods get no argument.
      draw_HR(period == Day    ? 24
              : period == Week ? 7
                               : get_one_month_days_count(base::RunLoop::main().now()));
      break;
    case ECG:
      draw_ECG();
      break;
    case BP:
      draw_BP();
      break;
    case BR:
      draw_BR();
      break;
    case HRV:
      draw_HRV();
      break;
    case STEP:
      draw_STEP();
      break;
    case SLEEP:
      draw_SLEEP();
      break;
    default:
      break;
  }
}

void MyReportViewController::third_segmentedControl_method(int tag) {
  switch (tag) {
    case 0:
      // Only the list stops the page replies; under the share panel or behind the help page
      // the page keeps up with its replies.
      isList = true;
      list(selectedMeasure());
      break;
    case 1:
      showSharePanel();
      break;
    case 2:
      // Pushes the help page when the screen sits in a navigation stack and otherwise presents it,
      // so it opens either way.
      if (auto nav = navigationController())
        nav->pushViewController(helpPage(), true);
      else
        presentViewController(helpPage(), true);
      break;
    default:
      break;
  }
}

void MyReportViewController::four_segmentedControl_method(int tag) {
  isList = false;
  // Rebuilds the page of the tabs still selected, which also brings the three action buttons back.
  // There is no tab control to pass, and the method uses its sender only for the log, so null is
  // allowed.
  if (tag == 0) first_segmentedControl_method(nullptr);
}

void MyReportViewController::ShareViewSheet(int code) {
  // This screen shows one page at a time, so no page is chosen before the picture is taken, as
  // MyReportVC has to do.
  sharing->ShareViewSheet(code, shareImage(), self());
}
