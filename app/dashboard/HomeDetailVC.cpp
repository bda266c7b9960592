/*
 * Builds the detail screen of one record: a bar on top, a panel with date, value and share button,
 * and below it the gauge for the record's kind. The kind is looked up in measureTable(), and its
 * row number then selects colours, icon, help page, panel layout and gauge. Loading goes from top
 * to bottom, because the gauge's position is taken from LineView, which the panel leaves behind.
 * Notifications about battery and binding later replace only the battery view.
 */
#include "app/dashboard/HomeDetailVC.h"

#include <algorithm>
#include <cstdio>

#include "app/charts/HelpVC.h"
#include "app/core/DeviceNotificationNames.h"
#include "app/core/NavigationBarItems.h"
#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/dashboard/BPView.h"
#include "app/dashboard/BRView.h"
#include "app/dashboard/ECGView.h"
#include "app/dashboard/FatigueView.h"
#include "app/dashboard/HRView.h"
#include "app/dashboard/MoodView.h"
#include "app/dashboard/SleepView.h"
#include "app/dashboard/StepsView.h"
#include "app/device/BatteryBarItem.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/Log.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"

namespace N = DeviceNotificationName;

namespace {
const ui::Color kHeaderGrey = ui::Color::rgb(197, 199, 200);

// Returns the base type so that every instantiation has the same signature and fits the function
// pointers of the plainGauges table.
template <class Gauge>
std::shared_ptr<GaugeView> gaugeOf(const ui::Rect& frame) {
  return std::make_shared<Gauge>(frame);
}
}  // namespace

// The position of a row is its identity: createBaseInterface treats 0 to 5 as plain gauges, 6 as
// sleep and 7 as steps, and plainGauges uses the same order. The row number is also the share
// button's tag. Moving or inserting a row means changing those places as well.
const std::array<HomeDetailVC::Measure, 8>& HomeDetailVC::measureTable() {
  static const std::array<Measure, 8> table{{
      {EachModel::kBloodPressure, "draw_Systolic", "b00f97", "zuvo-main-blood-pressure", 383.8, 2,
       "fenhong2", "fenhong", "b02092"},
      {EachModel::kHeartRate, "draw_Per_minute", "e20019", "zuvo-main-heart-rate", 383.8, 0,
       "hong2", "hong", "bc1b21"},
      {EachModel::kBreathRate, "draw_Per_minute", "4191ff", "zuvo-main-breathing", 383.8, 3, "lan2",
       "lan", "2e88c9"},
      {EachModel::kMood, "", "48a729", "zuvo-main-mood", 413.8, 4, "lv2", "lv", "2bae44"},
      {EachModel::kFatigue, "", "e3116f", "zuvo-main-fatigue", 413.8, 4, "hei2", "hei", "525252"},
      {EachModel::kECG, "", "ff833c", "zuvo-main-egc", 413.8, 1, "huang2", "huang", "de942d"},
      {EachModel::kSleep, "", "011a6a", "zuvo-main-sleep", 317.8, 6, "shenlan2", "shenlan",
       "1144a0"},
      {EachModel::kSteps, "", "2b7547", "icon_step", 357.8, 5, "lv2", "lv", "2bae44"},
  }};
  return table;
}

// Gives the row number in measureTable(), or nothing for a kind outside the table; callers must
// handle that case before they index.
std::optional<int> HomeDetailVC::measureIndex(const std::string& measuretype) {
  const auto& t = measureTable();
  for (size_t i = 0; i < t.size(); ++i)
    if (measuretype == t[i].measuretype) return static_cast<int>(i);
  return std::nullopt;
}

// "Energy" has a help page but no row in the table, so it is answered before the lookup.
std::optional<int> HomeDetailVC::helpPage(const std::string& measuretype) {
  if (measuretype == "Energy") return 4;
  if (auto i = measureIndex(measuretype)) return measureTable()[static_cast<size_t>(*i)].help;
  return std::nullopt;
}

HomeDetailVC::HomeDetailVC() = default;
HomeDetailVC::~HomeDetailVC() = default;

// Works only while a shared pointer owns the controller, so it must not be called from the
// constructor.
std::shared_ptr<HomeDetailVC> HomeDetailVC::self() {
  return std::static_pointer_cast<HomeDetailVC>(shared_from_this());
}

void HomeDetailVC::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  // The steps below read the model without a null check, so an empty record stands in when none
  // was set.
  if (!model) model = std::make_shared<EachModel>();
  NetworkService::shareServeUtil()->isBackMyTimeLine = false;
  auto& center = base::NotificationCenter::defaultCenter();
  // The callbacks hold the controller weakly: a strong pointer stored in its own observations_ or
  // buttons would keep it alive for good. If it is gone, the callback does nothing.
  std::weak_ptr<HomeDetailVC> weak = self();
  observations_.push_back(
      center.addObserver(N::battery_state_result, [weak](const base::Notification& n) {
        if (auto s = weak.lock()) s->parsingBatteryStateData(n);
      }));
  observations_.push_back(center.addObserver(N::isBind, [weak](const base::Notification& n) {
    if (auto s = weak.lock()) s->BLEisBindNotice(n);
  }));
  // The bar has to exist before rightBarButton(), which needs both navBar and navItem. Only the
  // left variant creates a navItem, so the other one shows no battery view.
  if (isLeft) {
    createNavBarLeft();
  } else {
    createNavBar();
  }
  rightBarButton();
  createBaseInterface();
}

// ---- navigation bar ----

namespace {
std::shared_ptr<ui::View> makeBar() {
  double sb = ui::Application::shared()->statusBarHeight();
  auto bar = std::make_shared<ui::View>(ui::Rect{0, sb, ui::Screen::width(), 44});
  auto bg = std::make_shared<ui::ImageView>(ui::Rect{0, 0, ui::Screen::width(), 44});
  bg->setImage(ui::imageNamed("Whiteback"));
  bar->addSubview(bg);
  return bar;
}
}  // namespace

// Variant with the measure's name and a help button. It leaves navItem unset, which turns later
// rightBarButton() calls into no-ops.
void HomeDetailVC::createNavBar() {
  const double w = ui::Screen::width();
  navBar = makeBar();
  view()->addSubview(navBar);
  const std::string type = model->measuretype;
  if (type == EachModel::kSleep) {
    navBar->addSubview(
        QDBaseView::sharedInstance()->AddBETATip(44, QDBaseView::localizedSting(type)));
  } else {
    auto title = std::make_shared<ui::Label>(ui::Rect{w / 2 - 80, 0, 160, 44});
    title->setText(QDBaseView::localizedSting(type));
    title->setFont(ui::Font::boldSystem(17));
    title->setTextAlignment(ui::TextAlign::Center);
    title->setAdjustsFontSizeToFitWidth(true);
    navBar->addSubview(title);
  }
  backButton = std::make_shared<ui::Button>(ui::Rect{8, 7, 30, 30});
  backButton->setImage(ui::imageNamed("leftArrow"));
  std::weak_ptr<HomeDetailVC> weak = self();
  backButton->addTarget([weak](ui::Control&) {
    if (auto s = weak.lock()) s->left();
  });
  navBar->addSubview(backButton);

  auto row = measureIndex(type);
  helpButton = std::make_shared<ui::Button>(ui::Rect{w - 108, 9, 100, 25});
  helpButton->setTitle(text::localized("more_info"));
  helpButton->titleLabel()->setFont(ui::Font::system(13));
  // Picture, background and title colour come from the table; an unknown kind gets a plain button
  // with a fixed title colour, and the button still opens the help.
  if (row) {
    const Measure& m = measureTable()[static_cast<size_t>(*row)];
    helpButton->setImage(ui::imageNamed(m.helpImage));
    helpButton->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
    helpButton->setBackgroundImage(ui::imageNamed(m.helpBackground));
    helpButton->setTitleColor(ui::Color::fromHex(m.helpTitleColor));
  } else {
    helpButton->setTitleColor(ui::Color::fromHex("bc1b21"));
  }
  helpButton->addTarget([weak](ui::Control&) {
    if (auto s = weak.lock()) s->rightMenth();
  });
  navBar->addSubview(helpButton);
}

// Variant with the logo in place of title and help. The navItem made here is what lets
// rightBarButton() add the battery view.
void HomeDetailVC::createNavBarLeft() {
  navBar = makeBar();
  view()->addSubview(navBar);
  navItem = std::make_shared<ui::NavigationItem>();
  backButton = std::make_shared<ui::Button>(ui::Rect{8, 7, 30, 30});
  backButton->setImage(ui::imageNamed("leftArrow"));
  std::weak_ptr<HomeDetailVC> weak = self();
  backButton->addTarget([weak](ui::Control&) {
    if (auto s = weak.lock()) s->left();
  });
  navBar->addSubview(backButton);
  navItem->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(backButton));
  navBar->addSubview(navigation_bar::makeLogo());
}

// Runs at loading and again after battery and binding notifications. It reads the binding state
// and the battery text afresh, so callers store new data first and then call it.
void HomeDetailVC::rightBarButton() {
  if (!navItem || !navBar) return;
  auto container = std::make_shared<ui::View>();
  bool bound = ZuvoBLETool::shareInstance()->isBind;
  QDBaseView::sharedInstance()->createBarView(container, ui::Rect(0, 0, 88, 44), "BATTERY",
                                              bound ? "OpenBLE" : "CloseBLE", bound,
                                              BatteryBarItem::battery());
  // Without this, each refresh would stack another battery view on the old one.
  if (batteryView) batteryView->removeFromSuperview();
  batteryView = container;
  // The view is 88 points wide and keeps 8 points from the right edge: on a 375-point screen x is
  // 279.
  batteryView->setX(ui::Screen::width() - 88 - 8);
  navBar->addSubview(batteryView);
  navItem->setRightBarButtonItem(ui::BarButtonItem::withCustomView(batteryView));
}

// The notification's content is not used, since rightBarButton() asks the tool for the current
// binding state.
void HomeDetailVC::BLEisBindNotice(const base::Notification&) {
  rightBarButton();
}

void HomeDetailVC::parsingBatteryStateData(const base::Notification& note) {
  if (!note.userInfo.is_string()) {
    base::log("battery report without packet text dropped");
    return;
  }
  const std::string text = note.userInfo.get<std::string>();
  auto level = QDBaseView::packetByte(text, 5);
  // Byte 5 of the packet text is the two characters at 10 and 11. The length is tested before they
  // are indexed, and both must be hexadecimal digits. A level of 0 is dropped too, so the last
  // known level stays on display.
  if (!level || text.size() < 12 || !std::isxdigit(static_cast<unsigned char>(text[10])) ||
      !std::isxdigit(static_cast<unsigned char>(text[11])) || *level == 0)
    return;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d%%", static_cast<int>(*level));
  // Stored before the refresh, because rightBarButton() takes its text from BatteryBarItem; a
  // level of 75 is shown as "75%".
  BatteryBarItem::setBattery(buf);
  rightBarButton();
}

void HomeDetailVC::rightMenth() {
  auto help = std::make_shared<HelpVC>();
  const std::string type = model->measuretype;
  // Without a page for the kind, the help screen keeps its own default selection.
  if (auto page = helpPage(type)) help->selectedControl = *page;
  // The heart-rate help gets fixed example figures, not the values of this record.
  if (type == EachModel::kHeartRate) {
    help->max_str = "120";
    help->min_str = "50";
    help->bpm_str = "80 BPM";
  }
  presentViewController(help, true);
}

void HomeDetailVC::left() {
  dismissViewController(true);
}

// ---- dates ----

std::optional<base::TimePoint> HomeDetailVC::dateFromString(const std::string& text) {
  // The result is empty when the text does not parse; createBaseInterface then shows "--" as the
  // date.
  return text::parseDate("yyyy-MM-dd HH:mm:ss", text);
}

std::string HomeDetailVC::stringFromDate(base::TimePoint date) {
  return text::formatDate("dd / HH:mm", date);
}

// Maps the formatted short weekday to a localization key. The lookup expects English names such as
// "Mon"; any other text gives an empty string rather than an error.
std::string HomeDetailVC::weekdayStringFromDate(base::TimePoint date) {
  static const std::map<std::string, const char*> keys{
      {"Sun", "week_sun"},  {"Mon", "week_mon"}, {"Tue", "week_tue"}, {"Wed", "week_wed"},
      {"Thu", "week_thur"}, {"Fri", "week_fri"}, {"Sat", "week_sat"}};
  auto it = keys.find(text::formatDate("EEE", date));
  return it == keys.end() ? std::string() : text::localized(it->second);
}

// ---- content ----

std::string HomeDetailVC::valueText(const EachModel& record) {
  // A blood pressure without a slash cannot be split into its two parts, so it is shown as "--",
  // in line with BPView, which draws no bar for it.
  if (record.measuretype == EachModel::kBloodPressure &&
      record.measureData.find('/') == std::string::npos)
    return "--";
  return QDBaseView::localizedSting(record.measureData);
}

EachModelList HomeDetailVC::stepsOfTheDay() const {
  // For another person only the record at hand is used; the stored steps are read just for the
  // user's own view.
  if (!isSelf) return {model};
  EachModelList out;
  // The first ten characters are the "yyyy-MM-dd" part. If the model's date is shorter, no stored
  // record can match, since those must have at least ten, and the list is empty.
  const std::string day = model->measuredate.substr(0, 10);
  for (auto& r : NetworkService::shareServeUtil()->readDataWithfileName("HomeStepsData"))
    if (r && r->measuredate.size() >= 10 && r->measuredate.substr(0, 10) == day) out.push_back(r);
  return out;
}

// Closes the panel: the button goes at top, and LineView is placed 10 points below it.
// createBaseInterface reads LineView afterwards to place the gauge, and line_height must already
// be set when this runs.
void HomeDetailVC::addShareButton(double top, int tag, const std::shared_ptr<ui::View>& addView) {
  const double w = ui::Screen::width();
  shareButton = std::make_shared<ui::Button>();
  std::weak_ptr<HomeDetailVC> weak = self();
  QDBaseView::createBotton(shareButton, {(w - 150) / 2, top, 150, 30}, "fenxiang",
                           text::localized("share1"), ui::Color::white(), "fenxiang2", addView,
                           [weak, tag](ui::Control&) {
                             if (auto s = weak.lock()) s->shareBtnClicked(tag);
                           });
  // Its picture and title centred in the pill: left-aligned they leave its right half empty.
  shareButton->contentHorizontalAlignment = ui::HorizontalAlignment::Center;
  shareButton->setTag(tag);
  LineView = std::make_shared<ui::View>(ui::Rect{0, shareButton->bottom() + 10, w, line_height});
  LineView->setBackgroundColor(ui::Color::black());
  addView->addSubview(LineView);
}

// Stacks value, optional unit, icon and share button. With top 44 and a unit, the value starts at
// 44, the unit at 88, the icon at 118 and the button at 178; without a unit the last two move up
// by 30.
void HomeDetailVC::createBpHrBrEFEcgView(double top, const std::string& title,
                                         const std::string& unit, const std::string& color,
                                         const std::string& image, int tag,
                                         const std::shared_ptr<ui::View>& addView) {
  const double w = ui::Screen::width();
  const double u = unit.empty() ? 0 : 30;
  valueLabel = std::make_shared<ui::Label>(ui::Rect{0, top, w, 44});
  valueLabel->setText(title);
  valueLabel->setTextColor(ui::Color::fromHex(color));
  valueLabel->setFont(ui::Font::system(30));
  valueLabel->setTextAlignment(ui::TextAlign::Center);
  addView->addSubview(valueLabel);
  if (!unit.empty()) {
    auto unitLabel = std::make_shared<ui::Label>(ui::Rect{0, top + 44, w, 30});
    unitLabel->setText(text::localized(unit));
    unitLabel->setTextColor(kHeaderGrey);
    unitLabel->setFont(ui::Font::system(20));
    unitLabel->setTextAlignment(ui::TextAlign::Center);
    addView->addSubview(unitLabel);
  }
  QDBaseView::sharedInstance()->createImageViewRect({(w - 50) / 2, top + 44 + u, 50, 50},
                                                    ui::Color::clear(), image,
                                                    ui::ContentMode::ScaleAspectFit, addView);
  addShareButton(top + 44 + u + 60, tag, addView);
}

// Lays out the content from the top down, and the order matters: line_height comes before the
// panel that uses it, the panel before the gauge that hangs below its LineView, and the gauge's
// properties before its first layout. A kind outside the table ends early and leaves gauge unset.
void HomeDetailVC::createBaseInterface() {
  const double w = ui::Screen::width(), h = ui::Screen::height();
  line_height = 0.6;
  deepSleepTime = 0;
  view()->setBackgroundColor(ui::Color::white());
  secondView = std::make_shared<ui::ScrollView>(ui::Rect{0, 64, w, h - 64});
  secondView->setBackgroundColor(ui::Color::white());
  view()->addSubview(secondView);
  // Ends at y 64, exactly where the scroll view begins, and stays in place while the content
  // scrolls because it belongs to the outer view.
  auto separator = std::make_shared<ui::View>(ui::Rect{0, 63.4, w, 0.6});
  separator->setBackgroundColor(ui::Color::black());
  view()->addSubview(separator);

  headerView = std::make_shared<ui::View>(ui::Rect{0, 0, w, 200});
  secondView->addSubview(headerView);
  dateLabel = std::make_shared<ui::Label>(ui::Rect{0, 0, w, 44});
  if (auto date = dateFromString(model->measuredate)) {
    dateLabel->setText(weekdayStringFromDate(*date) + " " + stringFromDate(*date));
  } else {
    dateLabel->setText("--");
  }
  dateLabel->setTextColor(kHeaderGrey);
  dateLabel->setFont(ui::Font::system(17));
  dateLabel->setTextAlignment(ui::TextAlign::Center);
  headerView->addSubview(dateLabel);

  auto row = measureIndex(model->measuretype);
  if (!row) {
    // A kind outside the table: its value, and no gauge.
    base::log("detail of an unknown measure type: no gauge");
    valueLabel = std::make_shared<ui::Label>(ui::Rect{0, 44, w, 44});
    valueLabel->setText(model->measureData.empty() ? "--" : valueText(*model));
    valueLabel->setTextColor(kHeaderGrey);
    valueLabel->setFont(ui::Font::system(30));
    valueLabel->setTextAlignment(ui::TextAlign::Center);
    headerView->addSubview(valueLabel);
    LineView = std::make_shared<ui::View>(ui::Rect{0, valueLabel->bottom() + 10, w, line_height});
    LineView->setBackgroundColor(ui::Color::black());
    headerView->addSubview(LineView);
    // With no gauge below, the scrollable area ends at the line itself.
    secondView->setContentSize({w, LineView->bottom()});
    headerView->setFrame({0, 0, w, LineView->y()});
    return;
  }
  const int index = *row;
  const Measure& m = measureTable()[static_cast<size_t>(index)];
  colorNumber = m.color;
  ALLColor = ui::Color::fromHex(colorNumber);
  std::string cardTitle, sleepShown;
  // Each branch creates the panel with its LineView and sets the card title; the sleep branch also
  // keeps the total for the gauge's verdict.
  if (index <= 5) {
    createBpHrBrEFEcgView(44, valueText(*model), m.unit, m.color, m.icon, index, headerView);
    cardTitle = valueText(*model);
  } else if (index == 6) {
    auto totals = getSleepData(isSelf);
    createSleep(totals["sleep"], totals["deepSleep"], totals["lightSleep"], totals["weakUpTime"],
                44, 6, headerView);
    // Seconds are appended only to a real total; the "no figure" mark stays as it is.
    cardTitle = totals["sleep"] == kNoFigure ? kNoFigure : totals["sleep"] + ":00";
    sleepShown = totals["sleep"];
  } else {
    createSteps(QDBaseView::localizedSting(model->measureData), 44, 7, headerView);
    cardTitle = QDBaseView::localizedSting(model->measureData);
  }
  shareImageView({0, 0, w, 200}, dateLabel->text(), cardTitle, m.unit, m.icon, index, m.color);

  // Skips the line and leaves one more line_height of space. With a unit the line is at 218, so y
  // is 219.2.
  const double y = LineView->y() + LineView->height() + line_height;
  // What remains of the scroll view's height of h - 64 below y. For h = 667 and y = 219.2 that is
  // 383.8, the minimum of the measures with a unit; without a unit y is 189.2 and 413.8 remain.
  const double available = h - y - 64;
  // On a lower screen the minimum wins, and the content becomes taller than the scroll view, so it
  // scrolls instead of squeezing the gauge.
  const double gaugeHeight = std::max(available, m.minimumGaugeHeight);
  const ui::Rect frame{0, y, w, gaugeHeight};
  // The gauges of the first six measures: their log name and their view.
  struct PlainGauge {
    const char* logName;
    std::shared_ptr<GaugeView> (*make)(const ui::Rect&);
  };
  // Indexed by the row number of measureTable(), so the order must match its first six rows.
  static const PlainGauge plainGauges[6] = {
      {"br", gaugeOf<BPView>},     {"hr", gaugeOf<HRView>},           {"br", gaugeOf<BRView>},
      {"mood", gaugeOf<MoodView>}, {"fatigue", gaugeOf<FatigueView>}, {"ecg", gaugeOf<ECGView>}};
  if (index <= 5) {
    char line[64];
    std::snprintf(line, sizeof line, "%s draw_frame = %f", plainGauges[index].logName, available);
    base::log(line);
    gauge = plainGauges[index].make(frame);
  } else if (index == 6) {
    auto sleep = std::make_shared<SleepView>(frame);
    // Only the placeholder of an empty tile has no night to show; a followed person's
    // record carries its own data.
    bool empty = isNull == 1 && (isSelf || model->measuredate == kEmptyRecordDate);
    // The verdict follows the night's length the panel above shows.
    sleep->value = empty ? "00:00:00" : sleepShown;
    // Three cases: an empty tile counts as 0 deep sleep, a known figure is passed on, and an
    // unknown one stays absent so that it is not mistaken for 0.
    sleep->deepTime = empty            ? std::optional<int64_t>(0)
                      : deepSleepKnown ? std::optional<int64_t>(deepSleepTime)
                                       : std::nullopt;
    gauge = sleep;
  } else {
    auto steps = std::make_shared<StepsView>(frame);
    steps->number = 24;
    steps->dataSource = stepsOfTheDay();
    gauge = steps;
  }
  // Sleep and steps already got their data above. Mood is translated into a localized word, where
  // anything present other than "Calm" or "Excitement" counts as depression; the other measures
  // pass their text unchanged.
  if (index != 6 && index != 7) {
    if (index == 3) {
      // An empty tile's "--" is no mood: the gauge gets no value rather than "Low".
      const std::string& d = model->measureData;
      gauge->value = GaugeView::isMissing(d)
                         ? std::string()
                         : text::localized(d == "Calm"         ? "groud_calm"
                                           : d == "Excitement" ? "groud_excitement"
                                                               : "groud_depression");
    } else {
      gauge->value = model->measureData;
    }
  }
  // The gauge builds its labels once, at its first layout or drawing, so colours set after that
  // would not reach them without rebuild().
  gauge->ALLColor = ALLColor;
  gauge->colorNumber = colorNumber;
  gauge->setBackgroundColor(ui::Color::white());
  secondView->addSubview(gauge);
  secondView->setContentSize({w, y + gaugeHeight});
  // The header began with a provisional height of 200; its real one is known only now, 218 for a
  // panel with a unit and 188 without.
  headerView->setFrame({0, 0, w, LineView->y()});
}
