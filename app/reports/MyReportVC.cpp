// The report screen's shell: navigation bar, the measure and period tabs, the action row (list,
// share, help), the seven pages and the list page, and the lifetime of its observers and timer.
#include "app/reports/MyReportVC.h"

#include <algorithm>

#include "app/charts/ECG_View.h"
#include "app/charts/HR_View.h"
#include "app/charts/HelpVC.h"
#include "app/core/QDBaseView.h"
#include "app/reports/MyReportShareView.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

namespace {

const ui::Color kDarkGrey = ui::Color::rgb(87, 87, 89);
const ui::Color kGrey = ui::Color::rgb(123, 124, 127);
const ui::Color kLightGrey = ui::Color::rgb(197, 199, 200);
const ui::Color kPaleGrey = ui::Color::rgb(236, 236, 237);
const ui::Color kTrackGrey = ui::Color::rgb(246, 246, 246);

// The screen's view: a touch that no control takes reaches the screen (it hides the share
// panel).
class ReportRootView : public ui::View {
 public:
  // Set by viewDidLoad(); while it is empty, touches are ignored.
  std::function<void()> onTouch;
  void touchesBegan(ui::Point) override {
    if (onTouch) onTouch();
  }
};

}  // namespace

MyReportVC::MyReportVC() = default;
MyReportVC::~MyReportVC() = default;

// Works only while a shared_ptr owns the screen, so it must not be called from the constructor.
std::shared_ptr<MyReportVC> MyReportVC::self() {
  return std::static_pointer_cast<MyReportVC>(shared_from_this());
}

// Gives null for a number that is no measure, and also for a real one until SegmentedController()
// has made the pages.
std::shared_ptr<ui::View> MyReportVC::pageOf(int measure) const {
  switch (measure) {
    case HR:
      return firstView;
    case ECG:
      return secondView;
    case BP:
      return thirdView;
    case BR:
      return fourView;
    case HRV:
      return fiveView;
    case STEP:
      return sixView;
    case SLEEP:
      return sevenView;
    default:
      return nullptr;
  }
}

// Falls back to 0, the first tab, while the control does not exist; selectedPeriod() does the
// same.
int MyReportVC::selectedMeasure() const {
  return first_segmentedControl ? first_segmentedControl->selectedSegmentIndex() : 0;
}

int MyReportVC::selectedPeriod() const {
  return second_segmentedControl ? second_segmentedControl->selectedSegmentIndex() : 0;
}

// The order matters: the new root must be in place before the bar and the rows are added to
// view(), and initValue() must reset the state before the pages are built.
void MyReportVC::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto root = std::make_shared<ReportRootView>();
  root->setFrame(view()->frame());
  std::weak_ptr<MyReportVC> weak = self();
  root->onTouch = [weak] {
    if (auto s = weak.lock()) s->touchesBegan();
  };
  setView(root);
  initValue();
  NavigationController();
  SegmentedController();
  createNotifice();
}

void MyReportVC::initValue() {
  NAV_Height = 64;
  SegmentedControl_Height = 44;
  std::weak_ptr<MyReportVC> weak = self();
  // Ticks every 30 seconds. The weak pointer lets the screen go while the timer still exists, and
  // a late tick then does nothing.
  myTimer = base::Timer::repeating(base::seconds(30), [weak] {
    if (auto s = weak.lock()) s->Rerefish_timeout();
  });
  // Index of the measure tab handled last. It starts at 0 to match the tab that
  // SegmentedController() selects.
  first = 0;
  titleUnit_Height = 25;
  for (auto& l : lists) l.clear();
  firstHeight = secondHeight = thirdHeight = fourHeight = fiveHeight = sixHeight = seventHeight = 0;
}

void MyReportVC::NavigationController() {
  view()->setBackgroundColor(ui::Color::white());
  std::string title = QDBaseView::localizedSting(text::localized("fuc_menu_report"));
  setTitle(title);
  navigationItem().setTitleView(QDBaseView::sharedInstance()->AddBETATip(44, title));
  backButton = std::make_shared<ui::Button>(ui::Rect{0, 0, 40, 30});
  backButton->setImage(ui::imageNamed("leftArrow"));
  backButton->setContentMode(ui::ContentMode::ScaleAspectFit);
  std::weak_ptr<MyReportVC> weak = self();
  backButton->addTarget([weak](ui::Control&) {
    if (auto s = weak.lock()) s->DissViewController();
  });
  navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(backButton));
}

// Stacks the rows in the scroll view's content: measure tabs from y = -64 to -20, periods from -20
// to 24, the action row from 24 to 68, and the pages from 68 down. A changed row height has to be
// carried through to the rows below it and to frame_View.
void MyReportVC::SegmentedController() {
  const double W = ui::Screen::width(), H = ui::Screen::height();
  auto qd = QDBaseView::sharedInstance();
  std::weak_ptr<MyReportVC> weak = self();

  ScrollView = std::make_shared<ui::ScrollView>(view()->bounds());
  ScrollView->setBackgroundColor(ui::Color::clear());
  // The rows start one bar height above the content's origin; the top inset shows them from
  // the scroll view's top.
  ScrollView->setContentInset({64, 0, 0, 0});
  view()->insertSubview(ScrollView, 0);

  std::vector<std::string> measureTitles;
  for (const char* k : {"seg_hr", "seg_ecg", "seg_bp", "seg_br", "seg_mf", "seg_step", "seg_sleep"})
    measureTitles.push_back(text::localized(k));
  first_segmentedControl =
      std::make_shared<ui::SegmentedControl>(measureTitles, ui::Rect{0, -64, W, 44});
  first_segmentedControl->setBackgroundColor(ui::Color::white());
  first_segmentedControl->titleColor = kGrey;
  first_segmentedControl->selectedTitleColor = ui::Color::black();
  first_segmentedControl->selectionIndicatorColor = kTrackGrey;
  first_segmentedControl->setSelectedSegmentIndex(0);
  first_segmentedControl->setTag(1);
  ScrollView->addSubview(first_segmentedControl);

  std::vector<std::string> periodTitles;
  for (const char* k : {"seg_sec_day", "seg_sec_week", "seg_sec_month"})
    periodTitles.push_back(text::localized(k));
  second_segmentedControl =
      std::make_shared<ui::SegmentedControl>(periodTitles, ui::Rect{0, -20, W, 44});
  second_segmentedControl->setBackgroundColor(kPaleGrey);
  second_segmentedControl->titleColor = kGrey;
  second_segmentedControl->selectedTitleColor = kDarkGrey;
  second_segmentedControl->selectionIndicatorColor = kLightGrey;
  second_segmentedControl->setSelectedSegmentIndex(0);
  second_segmentedControl->setTag(2);
  ScrollView->addSubview(second_segmentedControl);
  // Both controls share one handler, which tells them apart by tag: 1 for measures, 2 for periods.
  // It is attached after the first selection is set, so that selection cannot reach the handler,
  // which needs the pages and the list to exist.
  for (const auto& control : {first_segmentedControl, second_segmentedControl}) {
    control->addTarget(
        [weak](ui::Control& sender) {
          if (auto s = weak.lock())
            s->first_segmentedControl_method(static_cast<ui::SegmentedControl&>(sender));
        },
        ui::ValueChanged);
  }

  third_segmentedControl = std::make_shared<ui::View>(ui::Rect{0, 24, W, 44});
  third_segmentedControl->setBackgroundColor(ui::Color::clear());
  ScrollView->addSubview(third_segmentedControl);
  const char* kImages[] = {"List1", "share1", "info1"};
  const char* kTitles[] = {"list1", "share1", "info1"};
  // The tag picks the image and title here and the branch in third_segmentedControl_method(), so
  // the order of the arrays must match its cases.
  for (int tag = 0; tag < 3; ++tag) {
    auto b = std::make_shared<ui::Button>();
    QDBaseView::createBotton(b, {tag * W / 3, 0, W / 3, 44}, kImages[tag],
                             text::localized(kTitles[tag]), kGrey, "", third_segmentedControl,
                             [weak, tag](ui::Control&) {
                               if (auto s = weak.lock()) s->third_segmentedControl_method(tag);
                             });
    b->titleLabel()->setFont(ui::Font::system(13));
    b->setBackgroundColor(ui::Color::white());
    b->setTag(tag);
    actionButtons[static_cast<size_t>(tag)] = b;
  }

  // The way back from the list. It has the same frame as the action row and stays hidden until the
  // list opens.
  four_segmentedControl = std::make_shared<ui::View>(ui::Rect{0, 24, W, 44});
  four_segmentedControl->setBackgroundColor(ui::Color::white());
  ScrollView->addSubview(four_segmentedControl);
  auto back = std::make_shared<ui::Button>();
  QDBaseView::createBotton(back, {0, 0, W, 44}, "trend1", text::localized("trend1"), kGrey, "",
                           four_segmentedControl, [weak](ui::Control&) {
                             if (auto s = weak.lock()) s->four_segmentedControl_method();
                           });
  back->titleLabel()->setFont(ui::Font::system(13));
  back->setBackgroundColor(ui::Color::white());
  back->setTag(0);
  ScrollView->bringSubviewToFront(third_segmentedControl.get());
  four_segmentedControl->setHidden(true);

  // Pages are at least 471 high: a 568-high screen would give 372 and gets 471, while a 736-high
  // one gets 540.
  frame_View = {0, 68, W, std::max(H - 196, 471.0)};
  // The seven pages and the list share one frame, so switching is a matter of hiding and order.
  // They must exist before showPage(), which uses each of the seven without a null check.
  for (auto* page : {&firstView, &secondView, &thirdView, &fourView, &fiveView, &sixView,
                     &sevenView, &listView}) {
    *page = std::make_shared<ui::View>();
    qd->createView(*page, frame_View, ui::Color::white(), ScrollView);
  }
  CreateFirstView(firstView);
  CreateSecondView(secondView);
  CreateThirdView(thirdView);
  CreateFourView(fourView);
  CreateFiveView(fiveView);
  CreateSixView(sixView);
  CreateSevenView(sevenView);
  CreateListView(listView);
  listView->setHidden(true);
  // Hides the other six pages, which were just created in the same place.
  showPage(HR);

  qd->createLineView({0, -64, W, 0.5}, kDarkGrey, ScrollView);
  qd->createLineView({0, -20, W, 0.5}, kDarkGrey, ScrollView);
  for (const auto& row : {third_segmentedControl, four_segmentedControl}) {
    qd->createLineView({0, 0, W, 0.5}, kDarkGrey, row);
    // The row is 44 high, so a half-point line at 43.5 ends on its lower edge.
    qd->createLineView({0, 43.5, W, 0.5}, kDarkGrey, row);
  }
  setContentHeightForPages();
}

// On a 667-high screen this is 64 + 68 + 471 = 603.
void MyReportVC::setContentHeightForPages() {
  ScrollView->setContentSize({ui::Screen::width(), 64 + (frame_View.y + frame_View.height)});
}

// A number without a page changes nothing, so the current page stays.
void MyReportVC::showPage(int measure) {
  auto shown = pageOf(measure);
  if (!shown) return;
  // Only the page in front shows: the others lie under it in the same place.
  for (int m = 0; m < kMeasureCount; ++m) pageOf(m)->setHidden(pageOf(m) != shown);
  ScrollView->bringSubviewToFront(shown.get());
}

// The action row and the back row lie in the same place: only the one in front shows.
void MyReportVC::bringActionRowForward() {
  // Undoes what opening the list did to the two rows and to the content height, which the list
  // sets to a value of its own.
  ScrollView->bringSubviewToFront(third_segmentedControl.get());
  third_segmentedControl->setHidden(false);
  four_segmentedControl->setHidden(true);
  setContentHeightForPages();
}

void MyReportVC::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  setReportBarLook(*this);
  const double W = ui::Screen::width(), H = ui::Screen::height();
  // SegmentedController() gave the scroll view the root's full bounds; here it moves 64 points
  // down and takes the screen's full height.
  if (ScrollView) ScrollView->setFrame({0, 64, W, H});
  if (first_segmentedControl) first_segmentedControl->setFrame({0, -64, W, 44});
}

void MyReportVC::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  // Runs on every disappearance, not just after the back button, so whatever it stops is also
  // stopped when the screen goes away for another reason.
  stopWhenClosing();
}

// If the navigation controller was itself presented, it is dismissed together with this screen;
// otherwise the screen dismisses itself.
void MyReportVC::DissViewController() {
  auto nav = navigationController();
  if (nav && nav->presentingViewController())
    nav->dismissViewController(true);
  else
    dismissViewController(true);
}

// Handles both tab controls and the return from the list. It first restores the action row and the
// page shown last, so a tap on a tab also closes an open list. Then a new measure or any period
// tap shows the selected page and draws it. With first = 0, tapping measure 2 sets first to 2 and
// draws page 2.
void MyReportVC::first_segmentedControl_method(ui::SegmentedControl& sender) {
  bringActionRowForward();
  listView->setHidden(true);
  showPage(static_cast<int>(first));
  if (sender.tag() == 1) {
    // Tapping the measure already shown ends here, after the list is closed but without a redraw.
    // The period control has tag 2 and does not pass this test.
    if (sender.selectedSegmentIndex() == first) return;
    first = sender.selectedSegmentIndex();
  }
  int measure = selectedMeasure();
  showPage(measure);
  drawPeriod(measure);
}

void MyReportVC::third_segmentedControl_method(int tag) {
  const double W = ui::Screen::width(), H = ui::Screen::height();
  std::weak_ptr<MyReportVC> weak = self();
  switch (tag) {
    case 0: {
      listView->setHidden(false);
      // The rows are filled in a later turn of the main queue, after this method has finished
      // switching the views. The screen may be gone by then, hence the weak pointer.
      base::DispatchQueue::main().async([weak] {
        auto s = weak.lock();
        if (!s) return;
        auto list = s->changArray();
        // No array counts as an empty list, so rows from an earlier opening do not stay.
        s->list_m_array = list ? *list : std::vector<base::Value>();
        if (s->List_tableView) s->List_tableView->reloadData();
      });
      myreport_list_selected(1);
      // The tabs' selection and first are left alone, which is how the way back finds the same
      // page again.
      for (int m = 0; m < kMeasureCount; ++m) pageOf(m)->setHidden(true);
      ScrollView->bringSubviewToFront(listView.get());
      four_segmentedControl->setHidden(false);
      ScrollView->bringSubviewToFront(four_segmentedControl.get());
      third_segmentedControl->setHidden(true);
      // The list gets a content height tied to the screen, 603 on a 667-high one;
      // bringActionRowForward() puts the page height back.
      ScrollView->setContentSize({W, H - 64});
      break;
    }
    case 1:
      showSharePanel();
      break;
    case 2:
      presentViewController(helpPage(), true);
      break;
    default:
      break;
  }
}

void MyReportVC::four_segmentedControl_method() {
  bringActionRowForward();
  // Passing the period control forces a redraw. The measure control would have tag 1 and an
  // unchanged index, and the handler would return before drawPeriod().
  first_segmentedControl_method(*second_segmentedControl);
}
