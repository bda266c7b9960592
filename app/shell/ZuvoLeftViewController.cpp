/*
 * Builds a side menu whose two collapsible sections are drawn from one value, dataSource, which
 * holds the titles, open flags and row states. It is filled before the table is created, and row
 * counts, cells and headers all read from it. A header tap flips that section's flag and reloads
 * the table; a row tap is dispatched by section and row to a new screen, an outside page, a quit
 * dialog or a steps request. The steps request is answered later by a notification, and
 * stepsObservation_ is the record that one is still awaited. Titles, icons and switch cases are
 * matched by position alone, so a change of order has to be made in all of them.
 */
#include "app/shell/ZuvoLeftViewController.h"

#include "app/account/SettingsViewController.h"
#include "app/account/UserInfoController.h"
#include "app/core/AppConfig.h"
#include "app/core/DeviceNotificationNames.h"
#include "app/core/EachModel.h"
#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "app/dashboard/HomeDetailVC.h"
#include "app/device/HealthPlanViewController.h"
#include "app/measurement/BRVC.h"
#include "app/measurement/BloodPressureVC.h"
#include "app/measurement/ComprehensiveMeasurementVC.h"
#include "app/measurement/ECGVC.h"
#include "app/measurement/HeartRateAnalysisVC.h"
#include "app/measurement/MFVC.h"
#include "app/reports/MyReportVC.h"
#include "app/shell/LeftMenuCell.h"
#include "app/sos/GuandianVC.h"
#include "app/sos/SOSViewController.h"
#include "app/wecare/WeCareViewController.h"
#include "platform/base/Json.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"

namespace {

const ui::Color kBarGrey = ui::Color::rgb(221, 222, 220);
const ui::Color kLightGrey = ui::Color::rgb(211, 211, 211);

}  // namespace

void ZuvoLeftViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::white());
  // Runs before the table gets its data source, so that the first load already finds both section
  // records.
  initDataSource();

  double w = ui::Screen::width();
  double statusBar = ui::Application::shared()->statusBarHeight();
  // The bar fills the space from the status bar down to 64: a height of 20 leaves 44 and a height
  // of 40 leaves 24. Other heights, such as 0, are laid out as 20.
  if (statusBar != 20 && statusBar != 40) statusBar = 20;
  auto topBar = std::make_shared<ui::View>(ui::Rect{0, statusBar, w, 64 - statusBar});
  topBar->setBackgroundColor(kBarGrey);
  auto logo = std::make_shared<ui::ImageView>(ui::Rect{15, topBar->height() / 4, 120, 30});
  logo->setImage(ui::imageNamed("logo"));
  logo->setContentMode(ui::ContentMode::ScaleAspectFit);
  topBar->addSubview(logo);
  view()->addSubview(topBar);

  // Takes 64 to 108, directly above the table; the caption's 15 and the address's 29 add up to its
  // height of 44.
  auto accountBar = std::make_shared<ui::View>(ui::Rect{0, 64, w, 44});
  accountBar->setBackgroundColor(kBarGrey);
  auto caption = std::make_shared<ui::Label>(ui::Rect{20, 0, w - 40, 15});
  caption->setFont(ui::Font::system(13));
  caption->setText(text::localized("registerWith"));
  accountBar->addSubview(caption);
  loginCountLabel = std::make_shared<ui::Label>(ui::Rect{20, 15, w - 40, 29});
  loginCountLabel->setFont(ui::Font::system(17));
  loginCountLabel->setText(
      store::UserDefaults::standard().stringForKey(SettingsKey::registeredWith));
  accountBar->addSubview(loginCountLabel);
  view()->addSubview(accountBar);

  // Created without a frame, because its height depends on the status bar and is set in
  // viewWillAppear.
  tableView = std::make_shared<ui::TableView>();
  // shared_from_this needs a controller that a shared_ptr already owns, which is why this wiring
  // is done here and not in a constructor.
  auto self = std::static_pointer_cast<ZuvoLeftViewController>(shared_from_this());
  tableView->setDataSource(self);
  tableView->setDelegate(self);
  tableView->separatorStyle = ui::SeparatorStyle::SingleLine;
  tableView->bounces = false;
  tableView->separatorInset = {0, 0, 0, 0};
  tableView->setTableFooterView(std::make_shared<ui::View>());
  view()->addSubview(tableView);
}

void ZuvoLeftViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  double w = ui::Screen::width(), h = ui::Screen::height();
  double statusBar = ui::Application::shared()->statusBarHeight();
  if (statusBar == 20) {
    // The two bars end at 64 + 44 = 108. On a screen 568 high the table gets 460 here, and 440
    // under the taller status bar, which takes 20 more.
    tableView->setFrame({0, 108, w, h - 108});
  } else if (statusBar == 40) {
    tableView->setFrame({0, 108, w, h - 128});
  }
  auto service = NetworkService::shareServeUtil();
  // A one-time request kept in the shared service: both sections are opened and the flag is
  // cleared, so later appearances leave the sections as the user set them.
  if (service->isHomeVC) {
    OpenALLExpand();
    service->isHomeVC = false;
  }
  // Read again on each appearance, since the label was filled once at load and the stored address
  // may have changed since.
  loginCountLabel->setText(
      store::UserDefaults::standard().stringForKey(SettingsKey::registeredWith));
}

void ZuvoLeftViewController::initDataSource() {
  // Clearing first makes a second call rebuild the lists instead of doubling them. The order of
  // the keys is the row order that openMeasurement and the steps row rely on.
  measurements.clear();
  for (const char* key :
       {"Measurement_BPStr", "Measurement_ECG", "Measurement_HR", "Measurement_BRStr",
        "Measurement_mf", "Measurement_StepUpdate", "Measurement_HC"}) {
    measurements.push_back(text::localized(key));
  }
  functionalMenu.clear();
  // These nine keys stand in the order of cases 0 to 8 in openFunction.
  for (const char* key :
       {"fuc_menu_report1", "fuc_menu_persona", "fuc_menu_plan", "fuc_menu_care", "fuc_menu_sos",
        "fuc_menu_guardian", "fuc_menu_set", "leftVC_Help", "fuc_menu_quit"}) {
    functionalMenu.push_back(text::localized(key));
  }
  // One icon name for each title, seven and nine, in the same order. A new title needs its icon at
  // the same position, because the cell code indexes both with the same row.
  picNameData = {
      {"icon_1_1", "icon_1_2", "icon_1_3", "icon_1_4", "icon_1_5", "icon_step", "icon_1_6"},
      {"icon_2_1", "personal-info", "icon_2_3", "icon_2_5", "icon_2_6", "jianguan", "icon_2_7",
       "icon_2_8", "tuichu"}};
  dataSource = base::Value::array();
  // The measurement section starts open with seven zero states. The second record starts closed
  // and has no "selected" list, which the cell code reads as state 0.
  dataSource.push_back({{"array", measurements},
                        {"expanded", 1},
                        {"selected", std::vector<int>(measurements.size(), 0)}});
  dataSource.push_back({{"array", functionalMenu}, {"expanded", 0}});
}

// A section out of range or a flag that is not a number counts as closed, so callers can pass an
// index without checking it first.
int64_t ZuvoLeftViewController::isExpanded(int section) const {
  if (section < 0 || section >= static_cast<int>(dataSource.size())) return 0;
  const auto& expanded = dataSource[section]["expanded"];
  return expanded.is_number() ? expanded.get<int64_t>() : 0;
}

void ZuvoLeftViewController::collapseOrExpand(int section) {
  if (section < 0 || section >= static_cast<int>(dataSource.size())) return;
  // Writes only 0 or 1: whatever non-zero flag was there becomes 0, and 0 becomes 1.
  dataSource[section]["expanded"] = isExpanded(section) ? 0 : 1;
}

// The tag is the section index that the header code put on the button. The reload asks for the
// headers again, which is how the arrow and title colour follow the new state.
void ZuvoLeftViewController::expandButtonClicked(ui::Control& sender) {
  collapseOrExpand(sender.tag());
  tableView->reloadData();
}

// Sets the flags instead of toggling them, so an open section stays open. The null test allows a
// call before the view is loaded.
void ZuvoLeftViewController::OpenALLExpand() {
  for (auto& section : dataSource) section["expanded"] = 1;
  if (tableView) tableView->reloadData();
}

int ZuvoLeftViewController::tableView_numberOfRowsInSection(ui::TableView&, int section) {
  // Collapsing is done by reporting no rows; the titles stay in dataSource. The range check inside
  // isExpanded also protects the index on the next line.
  if (!isExpanded(section)) return 0;
  return static_cast<int>(dataSource[section]["array"].size());
}

std::shared_ptr<ui::TableViewCell> ZuvoLeftViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& ip) {
  auto cell = LeftMenuCell::cellWithTableView(table);
  const auto& record = dataSource[ip.section];
  std::string title = record["array"][ip.row].get<std::string>();
  int64_t state = 0;
  if (record.contains("selected") && ip.row < static_cast<int>(record["selected"].size()))
    state = record["selected"][ip.row].get<int64_t>();
  cell->reloadCellWithImageStr(picNameData[ip.section][ip.row], title, state, ip);
  // The mark belongs to the first row of the second section only. It is set or hidden for each
  // cell, so that no row depends on the mark's earlier state.
  bool beta = title == text::localized("fuc_menu_report1") && ip.section == 1 && ip.row == 0;
  cell->beta_label->setHidden(!beta);
  return cell;
}

std::shared_ptr<ui::View> ZuvoLeftViewController::tableView_viewForHeaderInSection(ui::TableView&,
                                                                                   int section) {
  double w = ui::Screen::width();
  bool expanded = isExpanded(section) != 0;
  auto header = std::make_shared<ui::View>(ui::Rect{0, 0, w, kHeaderHeight});
  header->setBackgroundColor(kBarGrey);
  auto bottomLine = std::make_shared<ui::View>(ui::Rect{0, 49, w, 1});
  bottomLine->setBackgroundColor(kLightGrey);
  header->addSubview(bottomLine);
  // Only the first header draws its own upper edge, as it has no section above it.
  if (section == 0) {
    auto topLine = std::make_shared<ui::View>(ui::Rect{0, 0, w, 0.5});
    topLine->setBackgroundColor(kLightGrey);
    header->addSubview(topLine);
  }
  auto arrow = std::make_shared<ui::ImageView>(ui::Rect{20, 15, 20, 20});
  arrow->setImage(ui::imageNamed(expanded ? "triangleDown1" : "triangleLeft"));
  header->addSubview(arrow);
  auto title = std::make_shared<ui::Label>(ui::Rect{70, 0, w - 80, kHeaderHeight});
  title->setFont(ui::Font::system(15));
  title->setText(text::localized(section == 0 ? "homeLeft_m_label" : "homeLeft_f_label"));
  // A closed section's title is a lighter grey than an open one's, yet dark enough to be read
  // on the header's grey.
  title->setTextColor(expanded ? ui::Color::rgb(87, 87, 89) : ui::Color::rgb(123, 124, 127));
  header->addSubview(title);
  // The clear button covers the whole header and is added last, above the arrow and the title, so
  // a tap anywhere on the header reaches it.
  auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, w, kHeaderHeight});
  button->setBackgroundColor(ui::Color::clear());
  button->setTag(section);
  auto self = std::static_pointer_cast<ZuvoLeftViewController>(shared_from_this());
  button->addTarget(self, &ZuvoLeftViewController::expandButtonClicked);
  header->addSubview(button);
  return header;
}

void ZuvoLeftViewController::tableView_willDisplayCell_forRowAtIndexPath(ui::TableView&,
                                                                         ui::TableViewCell& cell,
                                                                         const ui::IndexPath&) {
  // Both values are zeroed, along with the table's own inset, to let the separator run the full
  // width.
  cell.separatorInset = {0, 0, 0, 0};
  cell.layoutMargins = {0, 0, 0, 0};
}

void ZuvoLeftViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                               const ui::IndexPath& ip) {
  table.deselectRowAtIndexPath(ip, false);
  if (ip.section == 0) {
    // Checked before the row is looked at, so it covers the steps row as well as the measurement
    // screens. The second section does not need a wearable.
    if (!ZuvoBLETool::shareInstance()->isBind) {
      ui::ProgressHUD::showInfoWithStatus(text::localized("homeLeft_status"));
      return;
    }
    // Steps have no screen to open until the data arrives, so this row is taken out here and
    // openMeasurement has no case 5.
    if (ip.row == 5) {
      requestSteps();
      return;
    }
    openMeasurement(ip.row);
    table.reloadData();
    return;
  }
  openFunction(ip.row);
}

// Each screen gets its own navigation controller, so it can push further screens independently of
// the menu.
void ZuvoLeftViewController::present(const std::shared_ptr<ui::ViewController>& screen) {
  presentViewController(ui::NavigationController::make(screen), true);
}

void ZuvoLeftViewController::openMeasurement(int row) {
  switch (row) {
    case 0:
      present(std::make_shared<BloodPressureVC>());
      break;
    case 1:
      present(std::make_shared<ECGVC>());
      break;
    case 2:
      present(std::make_shared<HeartRateAnalysisVC>());
      break;
    case 3:
      present(std::make_shared<BRVC>());
      break;
    case 4:
      present(std::make_shared<MFVC>());
      break;
    case 6:
      present(std::make_shared<ComprehensiveMeasurementVC>());
      break;
    default:
      break;
  }
}

void ZuvoLeftViewController::openFunction(int row) {
  switch (row) {
    case 0:
      present(std::make_shared<MyReportVC>());
      break;
    case 1: {
      auto profile = std::make_shared<UserInfoController>();
      profile->setIsModal(false);
      present(profile);
      break;
    }
    case 2:
      present(std::make_shared<HealthPlanViewController>());
      break;
    case 3: {
      // Built by hand instead of through present(), because the transition style has to be on the
      // navigation controller before it is presented.
      auto nav = ui::NavigationController::make(std::make_shared<WeCareViewController>());
      nav->modalTransitionStyle = ui::ModalTransitionStyle::CrossDissolve;
      presentViewController(nav, true);
      break;
    }
    case 4:
      present(std::make_shared<SOSViewController>());
      break;
    case 5:
      present(std::make_shared<GuandianVC>());
      break;
    case 6:
      present(std::make_shared<SettingsViewController>());
      break;
    case 7:
      ui::Application::shared()->openURL(AppConfig::shared()->helpPageURL());
      break;
    case 8:
      askToQuit();
      break;
    default:
      break;
  }
}

void ZuvoLeftViewController::requestSteps() {
  // Sent on each tap, even while an earlier request is still waiting; only the observer below is
  // limited to one.
  ZuvoBLETool::shareInstance()->GetZuvoStepsValue();
  // One observer for any number of taps: the first steps record opens the detail once.
  if (stepsObservation_.active()) return;
  // The controller owns the observation, so a strong pointer in its callback would make the two
  // keep each other alive.
  std::weak_ptr<ZuvoLeftViewController> weak =
      std::static_pointer_cast<ZuvoLeftViewController>(shared_from_this());
  stepsObservation_ = base::NotificationCenter::defaultCenter().addObserver(
      DeviceNotificationName::StepsValues, [weak](const base::Notification& note) {
        if (auto self = weak.lock()) self->jumpToHomeDetail(note);
      });
}

void ZuvoLeftViewController::jumpToHomeDetail(const base::Notification& note) {
  auto model = std::make_shared<EachModel>();
  const auto& info = note.userInfo;
  // A missing key or a userInfo that is not an object gives an empty text. Strings are taken as
  // they are and other values as JSON text, so the number 5200 becomes "5200".
  auto field = [&](const char* key) -> std::string {
    if (!info.is_object() || !info.contains(key)) return "";
    const auto& v = info[key];
    return v.is_string() ? v.get<std::string>() : base::toJsonText(v);
  };
  model->measuredate = field("measuredate");
  model->measuretype = field("measuretype");
  model->measureData = field("measureData");
  auto detail = std::make_shared<HomeDetailVC>();
  detail->setModel(model);
  detail->setIsLeft(true);
  presentViewController(detail, true);
  // Ends the wait: active() turns false, and the next tap on the steps row can register a new
  // observer.
  stepsObservation_.reset();
}

void ZuvoLeftViewController::askToQuit() {
  double w = ui::Screen::width(), h = ui::Screen::height();
  // The side margin grows with the screen from 20 at a width of 320. At 375 it is 23.4375, which
  // leaves a dialog 328.125 wide.
  double m = w / 320 * 20;
  auto self = std::static_pointer_cast<ZuvoLeftViewController>(shared_from_this());
  quitDialog_ = CustomAlertView::initWithFrame_imageName(
      ui::Rect{m, (h - 150) / 2, w - 2 * m, 150}, "guanbi", text::localized("fuc_menu_quit"),
      text::localized("set_cusViewSevenMessage_quit"), self);
  quitDialog_->setTag(kQuitDialogTag);
  quitDialog_->show();
}

void ZuvoLeftViewController::customViewDidDismiss(CustomAlertView& dialog, long index) {
  // Both the button index and the tag must match; with any other answer the app keeps running.
  if (index == 1 && dialog.tag() == kQuitDialogTag) ui::Application::shared()->terminate(0);
}
