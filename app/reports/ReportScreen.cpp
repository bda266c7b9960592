// The report screens' common part: the report paths, the observers and requests, the drawing of
// a period from its cache, the statistics reply handler, the share panel and the help page.
#include "app/reports/ReportScreen.h"

#include "app/charts/BP_1_View.h"
#include "app/charts/BR_View.h"
#include "app/charts/ECG_View.h"
#include "app/charts/HelpVC.h"
#include "app/charts/LocationView.h"
#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/reports/ReportPanelText.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Localization.h"
#include "platform/text/TimeZone.h"
#include "platform/ui/NavigationController.h"

// The report screen reads the sleep month from the first night's start and logs the reply; the
// single-scroll screen reads it from the night's end, and its queued redraws wait for nothing
// that the person has left.
const ReportScreen::Rules ReportScreen::kReportRules = {"startSleepTime", true, false};
// The first two values steer how drawPeriod dates and logs the sleep month; the third makes
// queueRedraw test the selection again.
const ReportScreen::Rules ReportScreen::kSingleScrollRules = {"stopSleepTime", false, true};

namespace {

// Accepts text members only. A number gives an empty string here, whereas ReportPanelText::shown
// would print it.
std::string textField(const base::Value& v, const char* key) {
  if (!v.is_object()) return {};
  auto it = v.find(key);
  return it != v.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The first row of a list member, or null.
base::Value firstRow(const base::Value& reply, const char* key) {
  // The null returned for a missing or empty list can go straight into textField, which then gives
  // an empty string, so callers need no test in between.
  if (!reply.is_object()) return nullptr;
  auto it = reply.find(key);
  if (it == reply.end() || !it->is_array() || it->empty()) return nullptr;
  return it->front();
}

}  // namespace

ReportScreen::~ReportScreen() = default;

// ---- Endpoints ----

const std::string& ReportScreen::statisticsPath(int measure, int period) {
  // Rows are indexed by the measure constants and columns by the period constants, so the order
  // must follow both. The same strings serve as request path, cache name and notification name;
  // changing one affects all three uses.
  static const std::string kPaths[kMeasureCount][kPeriodCount] = {
      {"myreportHr.do", "getWeekHrMyreport.do", "getMouthHrMyreport.do"},
      {"getMyreportEcg.do", "getMyreportEcgWeek.do", "getMyreportEcgmonth.do"},
      {"myrepotBp.do", "findBpWeekMyreport.do", "findBpMonthMyreport.do"},
      {"getBreathMyreport.do", "getWeekBreath.do", "getMonthBreath.do"},
      {"getDayHRVMyreport.do", "getWeekHRVMyreport.do", "getMonthHRVMyreport.do"},
      {"getDayStepMyreport.do", "getWeekStepMyreport.do", "getmonthStepMyreport.do"},
      {"getDaySleepMyreport.do", "getWeekSleepMyreport.do", "getMonthSleepMyreport.do"},
  };
  static const std::string kNone;
  // Out-of-range indexes give an empty path, which download_Data_With_Port and periodHandler treat
  // as nothing to do. Both strings are static, so the returned reference stays valid.
  if (measure < 0 || measure >= kMeasureCount || period < 0 || period >= kPeriodCount) return kNone;
  return kPaths[measure][period];
}

const std::string& ReportScreen::listPath(int measure) {
  // Must keep the measure order of the rows in statisticsPath.
  static const std::string kPaths[kMeasureCount] = {
      "getHrList.do",  "getEcgList.do",   "getBpList.do",   "getBreathList.do",
      "getHRVList.do", "getStepsList.do", "getSleepList.do"};
  static const std::string kNone;
  if (measure < 0 || measure >= kMeasureCount) return kNone;
  return kPaths[measure];
}

// Lists the statistics paths measure by measure, then the history lists.
std::vector<std::string> ReportScreen::reportPaths() {
  std::vector<std::string> out;
  for (int m = 0; m < kMeasureCount; ++m)
    for (int p = 0; p < kPeriodCount; ++p) out.push_back(statisticsPath(m, p));
  for (int m = 0; m < kMeasureCount; ++m) out.push_back(listPath(m));
  return out;
}

// Screening happens at every read from the cache, so a stored reply may still hold implausible
// values but what the draw functions get from here does not. Anything but an object comes back as
// null.
base::Value ReportScreen::cached(const std::string& path) {
  base::Value v = NetworkService::shareServeUtil()->read_Localfile_with_dataName(path);
  return v.is_object() ? ReportPanelText::plausibleReply(path, std::move(v)) : base::Value();
}

// ---- Utilities ----

int64_t ReportScreen::get_one_month_days_count(base::TimePoint date) {
  // The year goes along with the month because February depends on it: 29 days in 2024, 28 in
  // 2023.
  text::CivilTime c = text::toCivil(date);
  return text::daysInMonth(c.year, c.month);
}

std::optional<int64_t> ReportScreen::monthDaysOfText(const std::string& text) {
  // The date must fill the first ten characters; what follows is ignored. "2024-02-10 08:30" is
  // read as "2024-02-10" and gives 29.
  if (text.size() < 10) return std::nullopt;
  auto date = QDBaseView::getStringToDateWithFormatter("yyyy-MM-dd", text.substr(0, 10));
  if (!date) return std::nullopt;
  return get_one_month_days_count(*date);
}

// Colours the words in turn, which suits lines of number and unit: in "07 h 05 min" the numbers
// turn blue and the units grey.
ui::AttributedString ReportScreen::illuminatedString(const std::string& text) {
  ui::AttributedString out(text);
  const ui::Color blue = ui::Color::rgb(10, 113, 180), grey = ui::Color::rgb(123, 124, 127);
  size_t start = 0, i = 0;
  // Equality is allowed because a trailing blank leaves start at the very end. That round finds an
  // empty word, colours nothing and stops.
  while (start <= text.size()) {
    size_t blank = text.find(' ', start);
    size_t end = blank == std::string::npos ? text.size() : blank;
    if (end > start) out.addColor(start, end - start, i % 2 == 0 ? blue : grey);
    // Empty words count as well, so a double blank shifts the colours of the words after it by
    // one.
    ++i;
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
  return out;
}

// The snapshot is taken at the scale of the view's own layer. Without a view the image is empty.
draw::Image ReportScreen::getImageFromView(const std::shared_ptr<ui::View>& view) {
  if (!view) return {};
  return view->snapshot(view->layer.contentsScale);
}

void ReportScreen::setReportBarLook(ui::ViewController& screen) {
  auto nav = screen.navigationController();
  // A screen outside a navigation controller has no bar to style.
  if (!nav) return;
  nav->setNavigationBarHidden(false);
  auto bar = nav->navigationBar();
  bar->titleTextColor = ui::Color::rgb(87, 87, 89);
  bar->backgroundImage = draw::Image();
  bar->shadowImage = draw::Image();
  bar->setNeedsLayout();
}

// ---- Observers and requests ----

void ReportScreen::createNotifice() {
  // Drops the registrations of an earlier call first, so that calling this again does not keep two
  // sets.
  observers.clear();
  auto& center = base::NotificationCenter::defaultCenter();
  // The screen owns the observers, so a strong pointer in their callbacks would form a cycle and
  // keep the screen alive.
  std::weak_ptr<ReportScreen> weak = reportSelf();
  for (int m = 0; m < kMeasureCount; ++m) {
    for (int p = 0; p < kPeriodCount; ++p) {
      // The notification's content is ignored: the handler reads the reply from the cache under
      // the same path.
      observers.push_back(center.addObserver(statisticsPath(m, p), [weak, m, p](const auto&) {
        if (auto s = weak.lock()) s->periodHandler(m, p);
      }));
    }
  }
  for (int m = 0; m < kMeasureCount; ++m) {
    observers.push_back(center.addObserver(listPath(m), [weak, m](const auto&) {
      if (auto s = weak.lock()) s->listHandler(m);
    }));
  }
}

// Nothing is returned here. The screen learns of a reply through the notification named after the
// path, which createNotifice subscribes to.
void ReportScreen::download_Data_With_Port(const std::string& path) {
  if (path.empty()) return;
  NetworkService::shareServeUtil()->downdoad_Myreport_With_Url(
      path, store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo));
}

// The paged form. The service method it calls differs from the unpaged one just by a second
// underscore before "Url", so the two are easily mixed up.
void ReportScreen::download_Data_With_Port(const std::string& path, const std::string& page) {
  if (path.empty()) return;
  NetworkService::shareServeUtil()->downdoad_Myreport_With__Url(
      path, store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo), page);
}

void ReportScreen::stopWhenClosing() {
  ui::ViewController& screen = controller();
  auto nav = screen.navigationController();
  // Covers a dismissed screen, a dismissed navigation controller around it and removal from its
  // parent. When another page merely covers this one, none of these holds and the observers and
  // timer carry on.
  bool closing = screen.isBeingDismissed() || (nav && nav->isBeingDismissed()) ||
                 screen.isMovingFromParentViewController();
  if (!closing) return;
  observers.clear();
  myTimer.cancel();
}

// ---- Drawing the statistics ----

void ReportScreen::drawMeasure(int measure, const base::Value& reply, int64_t number) {
  // Nothing is drawn while the history list is showing or when the measure has no page to draw on.
  if (isList || !replyPage(measure)) return;
  switch (measure) {
    case HR:
      // The heart-rate call takes the count first and the reply second, the reverse of the other
      // measures.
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

// Puts the drawing off to a later turn of the main queue. The reply is captured by value because
// the caller's copy is gone by then, and the weak pointer lets the screen close in the meantime.
void ReportScreen::queueRedraw(int measure, int period, const base::Value& reply, int64_t number) {
  std::weak_ptr<ReportScreen> weak = reportSelf();
  const bool recheck = rules().recheckQueuedRedraw;
  base::DispatchQueue::main().async([weak, measure, period, reply, number, recheck] {
    auto s = weak.lock();
    if (!s) return;
    // The person may have switched measure or period since the redraw was queued; under this rule
    // such a redraw is dropped.
    if (recheck && (s->selectedMeasure() != measure || s->selectedPeriod() != period)) return;
    s->drawMeasure(measure, reply, number);
  });
}

// Draws what the cache holds at once and then requests fresh data, which periodHandler draws when
// it is announced. The screen is thus filled before the network answers.
void ReportScreen::drawPeriod(int measure) {
  if (measure < 0 || measure >= kMeasureCount) return;
  int period = selectedPeriod();
  // With no valid period selected the day is used.
  if (period < 0 || period >= kPeriodCount) period = Day;
  const std::string& path = statisticsPath(measure, period);
  const base::Value reply = cached(path);
  if (period == Month && measure == HRV && !reply.is_null()) {
    // One redraw per mood row that names its month; the last one stays on screen.
    auto rows = reply.find("newfatigue");
    if (rows != reply.end() && rows->is_array()) {
      for (const auto& row : *rows) {
        if (textField(row, "measuretype") != "Mood") continue;
        // Rows without a readable date queue nothing, so a reply with no dated "Mood" row leaves
        // the page as it was.
        if (auto days = monthDaysOfText(textField(row, "measuredate")))
          queueRedraw(HRV, Month, reply, *days);
      }
    }
  } else {
    // The number of slots on the time axis: 24 hours, 7 days or the days of the current month. For
    // a month the reply's own date may replace it below.
    int64_t number = period == Day    ? 24
                     : period == Week ? 7
                                      : get_one_month_days_count(base::RunLoop::main().now());
    // ECG draws without a bucket count.
    if (period == Month && measure != ECG && ReportPanelText::statusOne(reply)) {
      std::string date;
      // Sleep keeps its dates in the rows of "data", and the screen's rules choose the night's
      // start or end. That choice matters for a night running from 31 January to 1 February: 31 or
      // 28 days.
      if (measure == SLEEP) {
        if (rules().logSleepMonth) base::log("obj = ", QDBaseView::dictionaryToJson(reply));
        date = textField(firstRow(reply, "data"), rules().sleepMonthDate);
      } else {
        date = textField(reply, "measuredate");
      }
      // A cached reply can be from an earlier month, so its own date wins; without a readable one
      // the current month's length stays.
      if (auto days = monthDaysOfText(date)) number = *days;
    }
    // Runs even when nothing is cached, so the draw functions must cope with a null reply.
    drawMeasure(measure, reply, number);
  }
  // The day request carries no page, while week and month ask for page "0".
  if (period == Day)
    download_Data_With_Port(path);
  else
    download_Data_With_Port(path, "0");
}

void ReportScreen::periodHandler(int measure, int period) {
  if (isList) return;
  const std::string& path = statisticsPath(measure, period);
  if (path.empty()) return;
  const base::Value reply = cached(path);
  // Members with a status test: every measure but ECG, blood pressure and the mood-and-fatigue
  // day and week.
  const bool statusTest = !(measure == ECG || measure == BP || (measure == HRV && period != Month));
  // Wrapped in a lambda called on the spot, so that its early returns skip just the drawing and
  // shareSource below is still set.
  [&] {
    if (reply.is_null()) return;
    if (statusTest && !ReportPanelText::statusOne(reply)) return;
    // A reply can arrive after the person has moved on; it stays in the cache and is not drawn.
    if (selectedMeasure() != measure || selectedPeriod() != period) return;
    // For a month the 7 is just a start value, replaced below. ECG keeps it, which does no harm
    // because its drawing takes no count.
    int64_t number = period == Day ? 24 : 7;
    if (period == Month && measure != ECG) {
      std::string date = measure == HRV ? textField(firstRow(reply, "newfatigue"), "measuredate")
                                        : textField(reply, "measuredate");
      auto days = monthDaysOfText(date);
      // Without a readable date the month is not redrawn, whereas drawPeriod falls back on the
      // current month's length.
      if (!days) return;
      number = *days;
    }
    queueRedraw(measure, period, reply, number);
  }();
  shareSource = replyPage(measure);
}

// ---- What the pages' fills share ----

bool ReportScreen::fillHeartRate(const base::Value& dataSource, ui::Label& dateLabel) {
  // Three states are kept apart: a success with rows shows its figures, a success without rows
  // shows "--", and a failed or missing reply shows "00". The result is true just in the first
  // state, telling the caller that there are readings.
  const char* const kNeutral = "--";
  const std::string unit = text::localized("Myreport_Hr_info_bpm");
  const bool success = ReportPanelText::statusOne(dataSource),
             rows = success && ReportPanelText::hasRows(dataSource);
  if (rows) {
    bpmlabel->setText(ReportPanelText::shown(dataSource, "avgHr") + " " + unit);
    maxlabel->setText(ReportPanelText::shown(dataSource, "maxHr"));
    minlabel->setText(ReportPanelText::shown(dataSource, "minHr"));
    dateLabel.setText(ReportPanelText::shown(dataSource, "measuredate"));
  } else if (success) {
    bpmlabel->setText(std::string(kNeutral) + " " + unit);
    maxlabel->setText(kNeutral);
    minlabel->setText(kNeutral);
    const std::string date = ReportPanelText::shown(dataSource, "measuredate");
    // A period without readings keeps the date the server gave; the present time steps in when
    // there is none.
    dateLabel.setText(date.empty() ? ReportPanelText::nowText() : date);
  } else {
    bpmlabel->setText("00 " + unit);
    maxlabel->setText("00");
    minlabel->setText("00");
    dateLabel.setText(ReportPanelText::nowText());
  }
  return rows;
}

void ReportScreen::fillBloodPressure(const base::Value& dataSource, ui::Label& dateLabel,
                                     BP_1_View& chart) {
  // The status is not tested here, so any reply object fills the page.
  if (!dataSource.is_object()) return;
  // A reading that does not split into exactly two parts leaves both labels and the marker in
  // locaView as they were.
  if (auto pair =
          ReportPanelText::readingParts(ReportPanelText::shown(dataSource, "measuredata"))) {
    SBP_label->setText(pair->first);
    DBP_label->setText(pair->second);
    // The marker's values are read back from the labels, so the labels must be set first. Text
    // that is no number puts the marker at 0.
    locaView->setDBP(ReportPanelText::floatOf(DBP_label->text()));
    locaView->setSBP(ReportPanelText::floatOf(SBP_label->text()));
  }
  dateLabel.setText(ReportPanelText::shown(dataSource, "measuredate"));
  chart.setDataSource(ReportPanelText::member(dataSource, "info"));
}

void ReportScreen::fillBreathRate(const base::Value& dataSource, ui::Label& dateLabel,
                                  ui::Label& rate, BR_View& chart) {
  // After a failed reply the page keeps what it already shows.
  if (!ReportPanelText::statusOne(dataSource)) return;
  const std::string date = ReportPanelText::shown(dataSource, "measuredate");
  dateLabel.setText(date.empty() ? ReportPanelText::nowText() : date);
  // A period without readings has no rate, whatever figure the reply carries.
  rate.setText(ReportPanelText::hasRows(dataSource) ? ReportPanelText::shown(dataSource, "breath")
                                                    : "--");
  chart.setDataSource(ReportPanelText::member(dataSource, "info"));
}

void ReportScreen::fillEcg(const base::Value& dataSource, const EcgPage& page) {
  if (!dataSource.is_object()) {
    // Without a reply object just the ring is reset; the labels, verdict and icons stay as they
    // are.
    page.ring.setNoRecordings();
    return;
  }
  // Computed once and used for the ring, the labels, the verdict and the icons, so that they agree
  // with one another.
  const auto ecg = ReportPanelText::ecgSummary(dataSource);
  const bool success = ReportPanelText::statusOne(dataSource);
  if (success) {
    const std::string date = ReportPanelText::shown(dataSource, "measuredate");
    page.date.setText(date.empty() ? ReportPanelText::nowText() : date);
  } else {
    page.date.setText(ReportPanelText::nowText());
  }
  // The heart-rate figures belong to the recordings: a period without one shows none.
  if (success && ecg.recorded()) {
    page.average.setText(text::localized("seg_hr_average") + " : " +
                         ReportPanelText::shown(dataSource, "avgHr") + " bpm");
    page.range.setText(text::localized("seg_max_min") + ": " +
                       ReportPanelText::shown(dataSource, "maxHr") + "/" +
                       ReportPanelText::shown(dataSource, "minHr") + " bpm");
  } else {
    // These localized texts are the complete neutral lines, so no figure is appended.
    page.average.setText(text::localized("ECG_Hr_label"));
    page.range.setText(text::localized("max_min_label"));
  }
  // Depends on the counted recordings alone and not on the status, unlike the heart-rate lines
  // above.
  if (ecg.recorded()) {
    if (!ecg.abnormalText.empty()) page.ring.setAbnormal_time(ecg.abnormalText);
    if (!ecg.normalText.empty()) page.ring.setNormal_time(ecg.normalText);
    page.ring.setPercent(ecg.share);
  } else {
    page.ring.setNoRecordings();
  }
  // Anything but a successful reply with recordings and heart-rate figures is neutral: no
  // verdict and no legend highlighted.
  std::string verdict = "--";
  // Tachycardia, arrhythmia and bradycardia share one word here; the icons below tell them apart.
  if (ecg.verdict == ReportPanelText::kSinus)
    verdict = text::localized("ECG_Normal");
  else if (ecg.verdict != ReportPanelText::kNoVerdict)
    verdict = text::localized("ECG_Abnormal");
  page.verdict.setText(verdict);
  // The order must match that of page.icons, which needs four entries. kNoVerdict is not among the
  // marks, so without a verdict all four icons get the plain image.
  const ReportPanelText::EcgVerdict marks[] = {
      ReportPanelText::kSinus, ReportPanelText::kTachycardia, ReportPanelText::kArrhythmia,
      ReportPanelText::kBradycardia};
  for (int i = 0; i < 4; ++i)
    page.icons[i]->setImage(
        ui::imageNamed(ecg.verdict == marks[i] ? "icon_myreport_jt.png" : "icon_myreport_x.png"));
}

// ---- Sharing and help ----

void ReportScreen::showSharePanel() {
  const double W = ui::Screen::width(), H = ui::Screen::height();
  auto root = controller().view();
  // Dimming view and panel are created together on first use and reused afterwards. The panel
  // starts with no height at the bottom edge, so that it can slide up from there.
  if (!bgImageView) {
    bgImageView = std::make_shared<ui::ImageView>(root->bounds());
    bgImageView->setUserInteractionEnabled(true);
    bgImageView->setBackgroundColor(ui::Color::gray());
    bgImageView->setAlpha(0.4);
    root->addSubview(bgImageView);
    myReportShareView = std::make_shared<MyReportShareView>(ui::Rect{0, H, W, 0});
    // The screen owns the panel, so the panel refers back weakly to avoid a cycle.
    myReportShareView->delegate = std::weak_ptr<ReportScreen>(reportSelf());
    root->addSubview(myReportShareView);
  }
  // The dimming view is raised first and the panel second; in the reverse order the dimming would
  // cover the panel.
  root->bringSubviewToFront(bgImageView.get());
  root->bringSubviewToFront(myReportShareView.get());
  bgImageView->setHidden(false);
  // A local copy lets the animation hold the panel itself without capturing the screen.
  auto panel = myReportShareView;
  // Slides the panel up to a height of 255: on a screen 800 high its top ends at 545.
  ui::View::animate(0.5, [panel, W, H] { panel->setFrame({0, H - 255, W, 255}); });
}

void ReportScreen::touchesBegan() {
  // Before the first showSharePanel there is nothing to hide. The one test covers bgImageView too,
  // as both are made together.
  if (!myReportShareView) return;
  // The dimming vanishes at once while the panel takes half a second to slide out.
  bgImageView->setHidden(true);
  auto panel = myReportShareView;
  const double W = ui::Screen::width(), H = ui::Screen::height();
  ui::View::animate(0.5, [panel, W, H] { panel->setFrame({0, H, W, 0}); });
}

// Hands over the label texts as they stand on screen, so "--" or "00" is passed on as well. A
// label that does not exist gives an empty text.
std::shared_ptr<HelpVC> ReportScreen::helpPage() const {
  auto help = std::make_shared<HelpVC>();
  help->max_str = maxlabel ? maxlabel->text() : std::string();
  help->min_str = minlabel ? minlabel->text() : std::string();
  help->bpm_str = bpmlabel ? bpmlabel->text() : std::string();
  help->selectedControl = selectedMeasure();
  return help;
}
