// The single-scroll report screen's shell: the menu block with the measure and period tabs and
// its third row (actions or the trend button), the page scroll view, the observers of the 28
// report paths and the generic page handler, the share panel and the help page.
#include "app/reports/MyReportViewController.h"
#include "app/reports/ReportPanelText.h"

#include <algorithm>

#include "app/charts/BP_1_View.h"
#include "app/charts/BR_View.h"
#include "app/charts/ECG_View.h"
#include "app/charts/HRV_View.h"
#include "app/charts/HR_View.h"
#include "app/charts/HelpVC.h"
#include "app/charts/SLEEP_View.h"
#include "app/charts/STEP_View.h"
#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/reports/MyReportVC.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"

namespace {

const ui::Color kDarkGrey = ui::Color::rgb(87, 87, 89);
const ui::Color kGrey = ui::Color::rgb(123, 124, 127);
const ui::Color kLightGrey = ui::Color::rgb(197, 199, 200);

double unit() {
  return ui::Screen::width() / 375;
}

// The screen's view: a touch that no control takes reaches the screen (it hides the share
// panel).
class ScrollReportRootView : public ui::View {
 public:
  std::function<void()> onTouch;
  void touchesBegan(ui::Point) override {
    if (onTouch) onTouch();
  }
};

base::Value cached(const std::string& path) {
  base::Value v = NetworkService::shareServeUtil()->read_Localfile_with_dataName(path);
  return v.is_object() ? ReportPanelText::plausibleReply(path, std::move(v)) : base::Value();
}

std::string textField(const base::Value& v, const char* key) {
  if (!v.is_object()) return {};
  auto it = v.find(key);
  return it != v.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The first row of a list member, or null.
base::Value firstRow(const base::Value& reply, const char* key) {
  if (!reply.is_object()) return nullptr;
  auto it = reply.find(key);
  if (it == reply.end() || !it->is_array() || it->empty()) return nullptr;
  return it->front();
}

}  // namespace

MyReportViewController::MyReportViewController() = default;
MyReportViewController::~MyReportViewController() = default;

std::shared_ptr<MyReportViewController> MyReportViewController::self() {
  return std::static_pointer_cast<MyReportViewController>(shared_from_this());
}

const MyReportViewController::ListKind& MyReportViewController::listKind(int measure) {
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
  myTimer = base::Timer::repeating(base::seconds(30), [weak] {
    if (auto s = weak.lock()) s->Rerefish_timeout();
  });
  create_Segmented_UI();
  draw_HR(24);
}

void MyReportViewController::viewWillAppear(bool animated) {
  DismissViewController::viewWillAppear(animated);
  MyReportVC::setReportBarLook(*this);
  setTitle(text::localized("fuc_menu_report"));
}

void MyReportViewController::viewWillDisappear(bool animated) {
  DismissViewController::viewWillDisappear(animated);
  // Only closing the screen ends its observers and timer; the help page, a replay or a
  // composer over it leave them running.
  auto nav = navigationController();
  bool closing =
      isBeingDismissed() || (nav && nav->isBeingDismissed()) || isMovingFromParentViewController();
  if (!closing) return;
  observers.clear();
  myTimer.cancel();
}

// ---- Menu block ----

void MyReportViewController::create_Segmented_UI() {
  const double W = ui::Screen::width(), u = unit();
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
  if (four_segmentedControl) four_segmentedControl->removeFromSuperview();
  four_segmentedControl.reset();
  for (auto& b : third_segmentedControl) b->removeFromSuperview();
  third_segmentedControl.clear();
  const char* kImages[] = {"List1", "share1", "info1"};
  const char* kTitles[] = {"list1", "share1", "info1"};
  std::weak_ptr<MyReportViewController> weak = self();
  for (int i = 0; i < 3; ++i) {
    auto b = std::make_shared<ui::Button>();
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
  scrollView =
      std::make_shared<ui::ScrollView>(ui::Rect{0, 150 * u + 67.6, W, H + 100 - 150 * u - 67.6});
  scrollView->setBackgroundColor(ui::Color::white());
  scrollView->setContentSize({W, 211 * u + 380});
  view()->addSubview(scrollView);
  chartCaption.reset();
}

void MyReportViewController::removeCharts() {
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
  List_tableView.reset();
  listTitles.clear();
}

// ---- Tabs and actions ----

void MyReportViewController::first_segmentedControl_method(ui::SegmentedControl* sender) {
  isList = false;
  base::log("segmented = ", sender ? sender->selectedSegmentIndex() : 0);
  removeScrollView();
  create_third_segmented_control();
  list_m_array.clear();
  lastPage = 0;
  const int measure = selectedMeasure(), period = selectedPeriod();
  switch (measure) {
    case HR:
      draw_HR(period == Day    ? 24
              : period == Week ? 7
                               : MyReportVC::get_one_month_days_count(base::RunLoop::main().now()));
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
  const double W = ui::Screen::width(), H = ui::Screen::height();
  switch (tag) {
    case 0:
      // Only the list stops the page replies; under the share panel or behind the help page
      // the page keeps up with its replies.
      isList = true;
      list(selectedMeasure());
      break;
    case 1: {
      if (!bgImageView) {
        bgImageView = std::make_shared<ui::ImageView>(view()->bounds());
        bgImageView->setUserInteractionEnabled(true);
        bgImageView->setBackgroundColor(ui::Color::gray());
        bgImageView->setAlpha(0.4);
        view()->addSubview(bgImageView);
        myReportShareView = std::make_shared<MyReportShareView>(ui::Rect{0, H, W, 0});
        myReportShareView->delegate = std::weak_ptr<MyReportViewController>(self());
        view()->addSubview(myReportShareView);
      }
      view()->bringSubviewToFront(bgImageView.get());
      view()->bringSubviewToFront(myReportShareView.get());
      bgImageView->setHidden(false);
      auto panel = myReportShareView;
      ui::View::animate(0.5, [panel, W, H] { panel->setFrame({0, H - 255, W, 255}); });
      break;
    }
    case 2: {
      auto help = std::make_shared<HelpVC>();
      help->max_str = maxlabel ? maxlabel->text() : std::string();
      help->min_str = minlabel ? minlabel->text() : std::string();
      help->bpm_str = bpmlabel ? bpmlabel->text() : std::string();
      help->selectedControl = selectedMeasure();
      if (auto nav = navigationController())
        nav->pushViewController(help, true);
      else
        presentViewController(help, true);
      break;
    }
    default:
      break;
  }
}

void MyReportViewController::four_segmentedControl_method(int tag) {
  isList = false;
  if (tag == 0) first_segmentedControl_method(nullptr);
}

void MyReportViewController::touchesBegan() {
  if (!myReportShareView) return;
  bgImageView->setHidden(true);
  auto panel = myReportShareView;
  const double W = ui::Screen::width(), H = ui::Screen::height();
  ui::View::animate(0.5, [panel, W, H] { panel->setFrame({0, H, W, 0}); });
}

void MyReportViewController::ShareViewSheet(int code) {
  sharing->ShareViewSheet(code, shareImage, self());
}

// ---- Observers, requests and the page handler ----

void MyReportViewController::createNotifice() {
  observers.clear();
  auto& center = base::NotificationCenter::defaultCenter();
  std::weak_ptr<MyReportViewController> weak = self();
  for (int m = 0; m < kMeasureCount; ++m) {
    for (int p = 0; p < kPeriodCount; ++p)
      observers.push_back(
          center.addObserver(MyReportVC::statisticsPath(m, p), [weak, m, p](const auto&) {
            if (auto s = weak.lock()) s->pageHandler(m, p);
          }));
    observers.push_back(center.addObserver(MyReportVC::listPath(m), [weak, m](const auto&) {
      if (auto s = weak.lock()) s->listHandler(m);
    }));
  }
}

void MyReportViewController::download_Data_With_Port(const std::string& path) {
  if (path.empty()) return;
  NetworkService::shareServeUtil()->downdoad_Myreport_With_Url(
      path, store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo));
}

void MyReportViewController::download_Data_With_Port(const std::string& path,
                                                     const std::string& page) {
  if (path.empty()) return;
  NetworkService::shareServeUtil()->downdoad_Myreport_With__Url(
      path, store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo), page);
}

void MyReportViewController::drawMeasure(int measure, const base::Value& reply, int64_t number) {
  if (!scrollView || isList) return;
  switch (measure) {
    case HR:
      draw_HR_Statistical(number, reply);
      break;
    case ECG:
      draw_ECG_Statistical_dataSource(reply);
      break;
    case BP:
      draw_BP_Statistical_dataSource(reply, number);
      break;
    case BR:
      draw_BR_Statistical_dataSource(reply, number);
      break;
    case HRV:
      draw_HRV_Statistical_dataSource(reply, number);
      break;
    case STEP:
      draw_STEP_Statistical_dataSource(reply, number);
      break;
    case SLEEP:
      draw_SLEEP_Statistical_dataSource(reply, number);
      break;
    default:
      break;
  }
}

void MyReportViewController::drawPeriod(int measure) {
  const int period = selectedPeriod();
  const std::string& path = MyReportVC::statisticsPath(measure, period);
  const base::Value reply = cached(path);
  const int64_t currentMonth = MyReportVC::get_one_month_days_count(base::RunLoop::main().now());
  std::weak_ptr<MyReportViewController> weak = self();
  if (period == Month && measure == HRV) {
    if (reply.is_null()) {
      drawMeasure(HRV, reply, currentMonth);
    } else {
      // One redraw per mood row that names its month; the last one stays on screen.
      auto rows = reply.find("newfatigue");
      if (rows != reply.end() && rows->is_array()) {
        for (const auto& row : *rows) {
          if (textField(row, "measuretype") != "Mood") continue;
          auto days = MyReportVC::monthDaysOfText(textField(row, "measuredate"));
          if (!days) continue;
          base::DispatchQueue::main().async([weak, reply, n = *days] {
            if (auto s = weak.lock())
              if (s->selectedMeasure() == HRV && s->selectedPeriod() == Month)
                s->drawMeasure(HRV, reply, n);
          });
        }
      }
    }
  } else {
    int64_t number = period == Day ? 24 : period == Week ? 7 : currentMonth;
    if (period == Month && ReportPanelText::statusOne(reply)) {
      std::string date = measure == SLEEP ? textField(firstRow(reply, "data"), "stopSleepTime")
                                          : textField(reply, "measuredate");
      if (auto days = MyReportVC::monthDaysOfText(date)) number = *days;
    }
    drawMeasure(measure, reply, number);
  }
  if (period == Day)
    download_Data_With_Port(path);
  else
    download_Data_With_Port(path, "0");
}

void MyReportViewController::pageHandler(int measure, int period) {
  if (isList) return;
  const std::string& path = MyReportVC::statisticsPath(measure, period);
  if (path.empty()) return;
  const base::Value reply = cached(path);
  // Members with a status test: every measure but ECG, blood pressure and the mood-and-fatigue
  // day and week.
  const bool statusTest = !(measure == ECG || measure == BP || (measure == HRV && period != Month));
  [&] {
    if (reply.is_null()) return;
    if (statusTest && !ReportPanelText::statusOne(reply)) return;
    if (selectedMeasure() != measure || selectedPeriod() != period) return;
    int64_t number = period == Day ? 24 : 7;
    if (period == Month && measure != ECG) {
      std::string date = measure == HRV ? textField(firstRow(reply, "newfatigue"), "measuredate")
                                        : textField(reply, "measuredate");
      auto days = MyReportVC::monthDaysOfText(date);
      if (!days) return;
      number = *days;
    }
    std::weak_ptr<MyReportViewController> weak = self();
    base::DispatchQueue::main().async([weak, measure, period, reply, number] {
      auto s = weak.lock();
      // The page may have changed while the redraw waited.
      if (!s || s->selectedMeasure() != measure || s->selectedPeriod() != period) return;
      s->drawMeasure(measure, reply, number);
    });
  }();
  shareImage = MyReportVC::getImageFromView(scrollView);
}
