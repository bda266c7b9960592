// The report screen on the harness: opening and its requests, period switching from the cache
// and the fresh reply, which notification redraws which page, the observers' lifetime, the
// heart-rate and ECG pages' texts and verdicts from fixed replies, the history list's merge and
// paging, the ECG recording download and sharing to the outbox.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/charts/ECG_View.h"
#include "app/charts/HR_View.h"
#include "app/charts/HelpVC.h"
#include "app/core/NetworkService.h"
#include "app/dashboard/HRView.h"
#include "app/reports/MyReportVC.h"
#include "app/reports/MyReportViewController.h"
#include "app/shell/ZuvoLeftViewController.h"
#include "platform/base/NotificationCenter.h"
#include "platform/draw/RecordingCanvas.h"
#include "platform/store/Sandbox.h"
#include "platform/system/Outbox.h"
#include "platform/system/ShareTargets.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Localization.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"
#include "sim/servers/HomeRecords.h"
#include "sim/servers/ReportStatistics.h"
#include "tests/app/reports/ReportFixture.h"
#include "tests/support/AppHarness.h"

namespace {

using base::Value;
using testing_support::AppHarness;

using report_tests::L;
using report_tests::rec;

class ReportScreen : public report_tests::ReportFixture {
 protected:
  void SetUp() override {
    launchWith({rec("Heart Rate", "2026-12-17 08:10:00", "60"),
                rec("Heart Rate", "2026-12-17 21:00:00", "100"),
                rec("Heart Rate", "2026-12-14 09:00:00", "70"),
                rec("ECG", "2026-12-17 11:00:00", "Normal"),
                rec("ECG", "2026-12-16 11:00:00", "Abnormal")});
  }

  size_t sent(const std::string& path) { return app.server().requestsTo(path).size(); }

  // A reply put in the cache and announced, as the server client does.
  void announce(const std::string& path, const Value& reply) {
    NetworkService::shareServeUtil()->writeLocalfile(reply, path);
    base::NotificationCenter::defaultCenter().post(path, reply);
  }
};

TEST_F(ReportScreen, OpensOnTheHeartRateDayAndAsksForTheFourDayReports) {
  auto report = open();
  ASSERT_TRUE(report) << app.screen();
  EXPECT_EQ(report->title(), L("fuc_menu_report"));
  // A transparent bar without a bottom line, its title dark grey.
  auto bar = report->navigationController()->navigationBar();
  EXPECT_FALSE(report->navigationController()->isNavigationBarHidden());
  ASSERT_TRUE(bar->backgroundImage && bar->shadowImage);
  EXPECT_TRUE(bar->backgroundImage->isNull() && bar->shadowImage->isNull());
  EXPECT_EQ(bar->titleTextColor, ui::Color::rgb(87, 87, 89));
  for (const char* path : {"myreportHr.do", "getMyreportEcg.do", "myrepotBp.do",
                           "getBreathMyreport.do", "getHrList.do"})
    EXPECT_EQ(sent(path), 1u) << path;
  for (int m = 0; m < MyReportVC::kMeasureCount; ++m)
    for (int p = 0; p < MyReportVC::kPeriodCount; ++p)
      if (p != 0 || m > MyReportVC::BR) {
        EXPECT_EQ(sent(MyReportVC::statisticsPath(m, p)), 0u);
      }
  // Every report path has the screen as its one observer.
  for (const auto& path : MyReportVC::reportPaths())
    EXPECT_EQ(base::NotificationCenter::defaultCenter().observerCount(path), 1u) << path;
  EXPECT_EQ(report->bpmlabel->text(), "80 " + L("Myreport_Hr_info_bpm"));
  EXPECT_EQ(report->maxlabel->text(), "100");
  EXPECT_EQ(report->minlabel->text(), "60");
  EXPECT_EQ(report->hr_View->number, 24);
  EXPECT_EQ(report->hr_View->mu_arr[8], "60");
  EXPECT_FALSE(report->firstView->isHidden());
  EXPECT_TRUE(report->secondView->isHidden());
  EXPECT_TRUE(app.driver().screenContains(L("seg_sec_month")));
}

TEST_F(ReportScreen, PeriodsDrawTheCacheAtOnceAndTheFreshReplyWhenItComes) {
  auto report = open();
  ASSERT_TRUE(report);
  ASSERT_TRUE(app.driver().tap(L("seg_sec_month")));
  EXPECT_EQ(report->hr_View->number, 31);  // no cache yet: the current month's days
  env.advance(1);
  EXPECT_EQ(report->hr_View->number, 31);
  EXPECT_EQ(report->bpmlabel->text(), "77 " + L("Myreport_Hr_info_bpm"));
  EXPECT_EQ(sent("getMouthHrMyreport.do"), 1u);
  EXPECT_EQ(app.server().requestsTo("getMouthHrMyreport.do")[0].field("page"), "0");

  // A newer measurement: the month is drawn from the cache first, then from the new reply.
  sim::HomeRecords::add(app.server(), AppHarness::kUserId,
                        {rec("Heart Rate", "2026-12-17 22:00:00", "200")});
  ASSERT_TRUE(app.driver().tap(L("seg_sec_week")));
  env.advance(1);
  EXPECT_EQ(report->hr_View->number, 7);
  auto& periods = *report->second_segmentedControl;
  periods.setSelectedSegmentIndex(MyReportVC::Month);
  report->first_segmentedControl_method(periods);
  EXPECT_EQ(report->maxlabel->text(), "100");
  env.advance(1);
  EXPECT_EQ(report->maxlabel->text(), "200");
  EXPECT_EQ(sent("getMouthHrMyreport.do"), 2u);

  // Leaving the month before its reply comes: the reply is cached, the week stays.
  periods.setSelectedSegmentIndex(MyReportVC::Week);
  report->first_segmentedControl_method(periods);
  periods.setSelectedSegmentIndex(MyReportVC::Month);
  report->first_segmentedControl_method(periods);
  periods.setSelectedSegmentIndex(MyReportVC::Week);
  report->first_segmentedControl_method(periods);
  sim::HomeRecords::add(app.server(), AppHarness::kUserId,
                        {rec("Heart Rate", "2026-12-17 23:00:00", "40")});
  env.advance(1);
  EXPECT_EQ(report->hr_View->number, 7);
  EXPECT_EQ(sent("getMouthHrMyreport.do"), 3u);
  auto cachedMonth =
      NetworkService::shareServeUtil()->read_Localfile_with_dataName("getMouthHrMyreport.do");
  EXPECT_EQ(cachedMonth["minHr"], 40);
}

TEST_F(ReportScreen, EachReplyRedrawsOnlyItsOwnPageWhileItShows) {
  auto report = open();
  ASSERT_TRUE(report);
  auto chart = report->hr_View;
  auto ring = report->Ecg_View;
  // The week reply while the day is on display: cached, not drawn.
  announce("getWeekHrMyreport.do",
           {{"statusCode", 1}, {"avgHr", 99}, {"info", Value::array({{{"date", "2026-12-14"}}})}});
  env.runUntilIdle();
  EXPECT_EQ(report->hr_View, chart);
  // The ECG day reply while heart rate shows: cached, not drawn; the ECG tab draws it from
  // the cache, a failed status as the neutral page.
  announce("getMyreportEcg.do", {{"statusCode", 0}});
  env.runUntilIdle();
  EXPECT_EQ(report->Ecg_View, ring);
  EXPECT_EQ(report->hr_View, chart);
  app.server().failPath("getMyreportEcg.do");
  ASSERT_TRUE(app.driver().tap(L("seg_ecg")));
  EXPECT_NE(report->Ecg_View, ring);
  EXPECT_EQ(report->state_ECG_label->text(), "--");
  // With the ECG on display its day reply is drawn whatever its status.
  ring = report->Ecg_View;
  announce("getMyreportEcg.do", {{"statusCode", 0}});
  env.runUntilIdle();
  EXPECT_NE(report->Ecg_View, ring);
  app.server().clearFailures();
  ASSERT_TRUE(app.driver().tap(L("seg_hr")));
  env.advance(1);
  chart = report->hr_View;
  // A heart-rate day reply with a failed status is cached but not drawn.
  announce("myreportHr.do", {{"statusCode", 0}, {"avgHr", 1}});
  env.runUntilIdle();
  EXPECT_EQ(report->hr_View, chart);
  // A good one is drawn after the handler returns.
  announce("myreportHr.do",
           {{"statusCode", 1},
            {"avgHr", 64},
            {"maxHr", 64},
            {"minHr", 64},
            {"measuredate", "2026-12-17 08:00:00"},
            {"info", Value::array({{{"measuredate", "2026-12-17 08:00:00"}, {"avgHr", 64}}})}});
  EXPECT_EQ(report->hr_View, chart);
  env.runUntilIdle();
  EXPECT_NE(report->hr_View, chart);
  EXPECT_EQ(report->maxlabel->text(), "64");
  // A month reply with a date too short to name a month does not redraw.
  ASSERT_TRUE(app.driver().tap(L("seg_sec_month")));
  env.advance(1);
  chart = report->hr_View;
  announce("getMouthHrMyreport.do", {{"statusCode", 1}, {"measuredate", "2026-1"}});
  env.runUntilIdle();
  EXPECT_EQ(report->hr_View, chart);
}

TEST_F(ReportScreen, FiguresTheWearableCannotMeasureAreNotShown) {
  auto report = open();
  ASSERT_TRUE(report);
  announce("myreportHr.do",
           {{"statusCode", 1},
            {"avgHr", 1e300},
            {"maxHr", "-2147483649"},
            {"minHr", 60},
            {"measuredate", "2026-12-17 08:00:00"},
            {"info", Value::array({{{"measuredate", "2026-12-17 08:00:00"}, {"avgHr", 1e300}},
                                   {{"measuredate", "2026-12-17 09:00:00"}, {"avgHr", 64}}})}});
  env.runUntilIdle();
  EXPECT_EQ(report->bpmlabel->text().find("1e+300"), std::string::npos);
  EXPECT_EQ(report->maxlabel->text(), "");
  EXPECT_EQ(report->minlabel->text(), "60");
  ASSERT_EQ(report->hr_View->mu_arr.size(), 24u);
  EXPECT_EQ(report->hr_View->mu_arr[8], "0");
  EXPECT_EQ(report->hr_View->mu_arr[9], "64");
  EXPECT_EQ(app.screen().find("1e+300"), std::string::npos);
  EXPECT_EQ(app.screen().find("2147483649"), std::string::npos);
}

// The heart-rate bands as a tree's buttons show them: each button's title and its picture.
std::vector<std::pair<std::string, std::string>> colourScale(const ui::View& root) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& v : root.subviews()) {
    if (auto b = std::dynamic_pointer_cast<ui::Button>(v)) {
      const std::string picture = b->backgroundImageForState(ui::Normal).name();
      if (picture.rfind("icon_color_scale", 0) == 0)
        out.emplace_back(b->titleForState(ui::Normal), picture);
    }
    auto inner = colourScale(*v);
    out.insert(out.end(), inner.begin(), inner.end());
  }
  return out;
}

// What a person reads off a heart-rate colour bar: the band names left to right and the limits
// written under the edges between two bands.
struct BandsRead {
  std::vector<std::string> names, limits;
  bool operator==(const BandsRead&) const = default;
};

void PrintTo(const BandsRead& b, std::ostream* os) {
  for (const auto& n : b.names) *os << n << " | ";
  for (const auto& l : b.limits) *os << l << " ";
}

void collectBar(const ui::View& root, const ui::View& v, std::vector<ui::Rect>& cells,
                std::vector<std::string>& names,
                std::vector<std::pair<ui::Rect, std::string>>& texts) {
  for (const auto& s : v.subviews()) {
    const ui::Rect r = s->convertRect(s->bounds(), &root);
    if (auto b = std::dynamic_pointer_cast<ui::Button>(s);
        b && b->backgroundImageForState(ui::Normal).name().rfind("icon_color_scale", 0) == 0) {
      cells.push_back(r);
      names.push_back(b->titleForState(ui::Normal));
      continue;
    }
    if (auto l = std::dynamic_pointer_cast<ui::Label>(s)) texts.emplace_back(r, l->text());
    collectBar(root, *s, cells, names, texts);
  }
}

BandsRead barBands(const ui::View& root) {
  std::vector<ui::Rect> cells;
  std::vector<std::string> names;
  std::vector<std::pair<ui::Rect, std::string>> texts;
  collectBar(root, root, cells, names, texts);
  BandsRead out{names, {}};
  for (size_t i = 0; i + 1 < cells.size(); ++i) {
    const double edge = (cells[i].maxX() + cells[i + 1].x) / 2;
    for (const auto& [r, t] : texts)
      if (std::abs(r.midX() - edge) < 2 && r.y >= cells[i].maxY() - 1 && r.y < cells[i].maxY() + 30)
        out.limits.push_back(t);
  }
  return out;
}

// The same read off the day detail's gauge, slowest band first: its band labels from the bottom
// up and the scale figures between them.
BandsRead gaugeBands(HRView& gauge) {
  draw::RecordingCanvas rec({gauge.width(), gauge.height()});
  gauge.render(rec.canvas());  // builds it
  BandsRead out;
  for (const auto& s : gauge.subviews())
    if (auto l = std::dynamic_pointer_cast<ui::Label>(s); l && l->x() == 30)
      out.names.insert(out.names.begin(), l->text());
  for (size_t k = 5; k >= 1 && k < gauge.arr.size(); --k) out.limits.push_back(gauge.arr[k]);
  return out;
}

// One table of heart-rate bands on every screen that names them: the day detail's gauge, the
// colour bar of both report screens and of the help page; 115 beats per minute is "Fast" on all.
TEST_F(ReportScreen, EveryScreenShowsTheSameHeartRateBands) {
  const BandsRead table{{L("groud_abnormal_slow"), L("groud_slow"), L("groud_normal"),
                         L("groud_fast"), L("groud_too_fast"), L("groud_abnormal")},
                        {"50", "60", "100", "120", "150"}};
  HRView gauge({0, 0, 375, 413.8});
  gauge.value = "115";
  gauge.ALLColor = ui::Color::fromHex("e20019");
  EXPECT_EQ(gaugeBands(gauge), table) << "day detail";
  size_t marked = 0;
  for (const auto& s : gauge.subviews())
    if (auto l = std::dynamic_pointer_cast<ui::Label>(s); l && l->textColor() == gauge.ALLColor) {
      EXPECT_EQ(l->text(), L("groud_fast"));
      ++marked;
    }
  EXPECT_EQ(marked, 1u);

  auto report = open();
  ASSERT_TRUE(report);
  EXPECT_EQ(barBands(*report->firstView), table) << "report";
  ASSERT_TRUE(app.driver().tap(L("info1")));
  env.advance(1);
  auto help = std::dynamic_pointer_cast<HelpVC>(report->presentedViewController());
  ASSERT_TRUE(help);
  EXPECT_EQ(barBands(*help->scrollView), table) << "help page";
  help->dismissViewController(false);
  env.advance(1);

  auto scroll = std::make_shared<MyReportViewController>();
  report->navigationController()->pushViewController(scroll, false);
  env.advance(1);
  EXPECT_EQ(barBands(*scroll->view()), table) << "single-scroll report";
}

// The help page and the report page show one colour scale for one set of heart-rate bands,
// and one word for the fatigue measure.
TEST_F(ReportScreen, HelpAndReportShowOneScaleAndOneWord) {
  auto report = open();
  ASSERT_TRUE(report);
  const auto onReport = colourScale(*report->firstView);
  ASSERT_EQ(onReport.size(), 6u);
  ASSERT_TRUE(app.driver().tap(L("info1")));
  env.advance(1);
  auto help = std::dynamic_pointer_cast<HelpVC>(report->presentedViewController());
  ASSERT_TRUE(help);
  EXPECT_EQ(colourScale(*help->scrollView), onReport);
  help->dismissViewController(false);
  env.advance(1);

  auto words = std::make_shared<HelpVC>();
  words->selectedControl = 4;
  report->presentViewController(words, false);
  env.advance(1);
  EXPECT_TRUE(app.driver().screenContains(L("help_HRV_fatigue")));
  std::string onHelp = L("help_HRV_fatigue"), onPage = L("FATIGUE");
  for (auto* w : {&onHelp, &onPage})
    std::transform(w->begin(), w->end(), w->begin(),
                   [](unsigned char c) { return std::tolower(c); });
  EXPECT_EQ(onHelp, onPage);
  EXPECT_EQ(L("home_fatigue"), L("help_HRV_fatigue"));
}

TEST_F(ReportScreen, ObserversLastWhileTheScreenLivesAndEndWhenItCloses) {
  auto report = open();
  ASSERT_TRUE(report);
  ASSERT_TRUE(app.driver().tap(L("info1")));
  env.advance(1);
  auto help = std::dynamic_pointer_cast<HelpVC>(report->presentedViewController());
  ASSERT_TRUE(help);
  EXPECT_EQ(help->selectedControl, 0);
  EXPECT_EQ(help->max_str, "100");
  help->dismissViewController(true);
  env.advance(1);
  // A reply after the help page still reaches the page.
  auto chart = report->hr_View;
  ASSERT_TRUE(app.driver().tap(L("seg_sec_day")));
  env.advance(1);
  EXPECT_NE(report->hr_View, chart);
  EXPECT_TRUE(report->myTimer.isValid());

  ASSERT_TRUE(app.driver().tap("@leftArrow"));
  env.advance(1);
  EXPECT_FALSE(menu()->presentedViewController());
  for (const auto& path : MyReportVC::reportPaths())
    EXPECT_EQ(base::NotificationCenter::defaultCenter().observerCount(path), 0u) << path;
  EXPECT_FALSE(report->myTimer.isValid());
}

// ---- Pages from fixed replies ----

class ReportPages : public ReportScreen {};

TEST_F(ReportPages, HeartRatePageShowsFiguresOnlyForASuccessfulReplyWithRows) {
  auto report = open();
  ASSERT_TRUE(report);
  const std::string bpm = " " + L("Myreport_Hr_info_bpm");
  struct Case {
    const char* name;
    Value reply;
    std::string avg, max;
    bool chartData;
  };
  Value row = Value::array({{{"measuredate", "2026-12-17 08:00:00"}, {"avgHr", 70}}});
  const Case cases[] = {
      {"no reply", nullptr, "00", "00", false},
      {"status 0",
       {{"statusCode", 0}, {"avgHr", 70}, {"maxHr", 90}, {"info", row}},
       "00",
       "00",
       false},
      {"status 1 without rows",
       {{"statusCode", 1}, {"avgHr", 0}, {"info", Value::array()}},
       "--",
       "--",
       false},
      {"status 1 without info", {{"statusCode", 1}}, "--", "--", false},
      {"status as text",
       {{"statusCode", "1"}, {"avgHr", "70"}, {"maxHr", 90}, {"info", row}},
       "70",
       "90",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    report->draw_HR_Statistical(24, c.reply);
    EXPECT_EQ(report->bpmlabel->text(), c.avg + bpm);
    EXPECT_EQ(report->maxlabel->text(), c.max);
    EXPECT_EQ(!report->hr_View->dataSource.is_null(), c.chartData);
    EXPECT_TRUE(report->shareImage().hasPixels());
  }
}

TEST_F(ReportPages, EcgVerdictsLegendAndRingShare) {
  auto report = open();
  ASSERT_TRUE(report);
  auto rows = [](int normal, int abnormal) {
    Value r = Value::array();
    if (normal) r.push_back({{"measureData", "Normal"}, {"count", normal}});
    if (abnormal) r.push_back({{"measureData", "Abnormal"}, {"count", abnormal}});
    return r;
  };
  auto week = [&](int avg, int max, int min, const Value& info, int status = 1) {
    return Value{{"statusCode", status}, {"interface", "getMyreportEcgWeek"},
                 {"avgHr", avg},         {"maxHr", max},
                 {"minHr", min},         {"measuredate", "2026-12-17 11:00:00"},
                 {"info", info}};
  };
  struct Case {
    const char* name;
    Value reply;
    std::string verdict;
    int icon;     // 0 none, 1 sinus, 2 tachycardia, 3 arrhythmia, 4 bradycardia
    float share;  // below 0: an empty ring, "--" for both times
  };
  Value day = week(70, 80, 60, Value::array({rows(2, 0)}));
  day["interface"] = "getMyreportEcg";
  Value emptyDay = week(95, 120, 70, Value::array({Value::array()}));
  emptyDay["interface"] = "getMyreportEcg";
  const Case cases[] = {
      {"spread 69 average 72", week(72, 100, 31, rows(300, 100)), "ECG_Normal", 1, 0.25f},
      {"spread 70", week(72, 101, 31, rows(300, 100)), "ECG_Abnormal", 3, 0.25f},
      {"average 60", week(60, 70, 50, rows(1, 0)), "ECG_Normal", 1, 0.00001f},
      {"average 100", week(100, 110, 90, rows(0, 75)), "ECG_Normal", 1, 1.0f},
      {"average 59", week(59, 70, 50, rows(1, 1)), "ECG_Abnormal", 4, 0.5f},
      {"average 101", week(101, 110, 95, rows(1, 1)), "ECG_Abnormal", 2, 0.5f},
      {"day rows in the first element", day, "ECG_Normal", 1, 0.00001f},
      {"failed status", week(70, 80, 60, rows(1, 1), 0), "--", 0, 0.5f},
      // Without recordings there is no verdict, whatever the heart-rate figures say.
      {"no recordings", week(70, 80, 60, Value::array()), "--", 0, -1},
      {"no recordings, slow", week(55, 60, 50, Value::array()), "--", 0, -1},
      {"a day without recordings", emptyDay, "--", 0, -1},
      {"rows of no time", week(70, 80, 60, rows(0, 0)), "--", 0, -1},
      {"recordings without heart-rate figures", week(0, 0, 0, rows(2, 1)), "--", 0, 1.0f / 3},
      {"a seven-letter verdict counts for neither",
       week(70, 80, 60, Value::array({{{"measureData", "Unknown"}, {"count", 5}}})), "--", 0, -1},
  };
  std::shared_ptr<ui::ImageView> icons[] = {nullptr, report->first_imageView,
                                            report->second_imageView, report->third_imageView,
                                            report->four_imageView};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    report->draw_ECG_Statistical_dataSource(c.reply);
    std::string want = c.verdict == "--" ? "--" : L(c.verdict.c_str());
    EXPECT_EQ(report->state_ECG_label->text(), want);
    for (int i = 1; i <= 4; ++i)
      EXPECT_EQ(icons[i]->image().name(),
                i == c.icon ? "icon_myreport_jt.png" : "icon_myreport_x.png")
          << i;
    if (c.share < 0) {
      // No recordings: an empty ring, no heart-rate figures and "--" for both times.
      EXPECT_TRUE(report->Ecg_View->noRecordings());
      EXPECT_FALSE(report->Ecg_View->normalArc().present);
      EXPECT_FALSE(report->Ecg_View->abnormalArc().present);
      EXPECT_EQ(report->Ecg_View->leftCount->text(), L("Draw_Time"));
      EXPECT_EQ(report->Ecg_View->rightCount->text(), L("Draw_Time"));
      EXPECT_EQ(report->ECG_Hr_label->text(), L("ECG_Hr_label"));
      EXPECT_EQ(report->max_min_label->text(), L("max_min_label"));
    } else {
      EXPECT_FALSE(report->Ecg_View->noRecordings());
      EXPECT_NEAR(report->Ecg_View->percent, c.share, 1e-6);
    }
  }
  // Two abnormal rows: the abnormal time is their sum, the normal time stays unset.
  report->draw_ECG_Statistical_dataSource(
      week(70, 80, 60,
           Value::array({{{"measureData", "Abnormal"}, {"count", 30}},
                         {{"measureData", "Abnormal"}, {"count", 45}}})));
  EXPECT_EQ(report->Ecg_View->Abnormal_time, "75");
  EXPECT_EQ(report->Ecg_View->normal_time, "");
  // No reply: an empty ring, the texts kept.
  report->draw_ECG_Statistical_dataSource(nullptr);
  EXPECT_TRUE(report->Ecg_View->noRecordings());
  EXPECT_EQ(report->ECG_Hr_label->text(), L("seg_hr_average") + " : 70 bpm");
}

TEST(ReportUtilities, MonthLengthsAndTwoColourTexts) {
  testing_support::TestEnv env;
  auto day = [](const char* d) { return *text::parseDate("yyyy-MM-dd", d); };
  EXPECT_EQ(MyReportVC::get_one_month_days_count(day("2016-02-10")), 29);
  EXPECT_EQ(MyReportVC::get_one_month_days_count(day("2015-02-28")), 28);
  EXPECT_EQ(MyReportVC::get_one_month_days_count(day("2017-04-05")), 30);
  EXPECT_EQ(MyReportVC::monthDaysOfText("2016-02-10 08:00:00"), 29);
  EXPECT_FALSE(MyReportVC::monthDaysOfText("2016-02"));
  EXPECT_FALSE(MyReportVC::monthDaysOfText("2016-13-01"));
  auto text = MyReportVC::illuminatedString("7 h 30 min");
  ASSERT_EQ(text.runs.size(), 4u);
  EXPECT_EQ(text.runs[0].color, ui::Color::rgb(10, 113, 180));
  EXPECT_EQ(text.runs[1].color, ui::Color::rgb(123, 124, 127));
  EXPECT_EQ(text.runs[2].start, 4u);
  EXPECT_EQ(text.runs[3].length, 3u);
  EXPECT_TRUE(MyReportVC::illuminatedString("").runs.empty());
  EXPECT_EQ(MyReportVC::illuminatedString("42").runs.size(), 1u);
}

// ---- History list ----

TEST(ReportListRules, FilterAndSortNewestFirst) {
  std::vector<Value> steps = {
      {{"highbp", "0"}, {"lowbp", "0"}, {"measureData", "120/80"}, {"measuredate", "x"}},
      {{"highbp", "0"}, {"lowbp", "0"}, {"measureData", 500}, {"measuredate", "x"}},
      {{"measureData", "1"}}};
  EXPECT_EQ(MyReportVC::deleteData(steps, MyReportVC::STEP).size(), 1u);
  EXPECT_TRUE(MyReportVC::deleteData({}, MyReportVC::HR).empty());
  EXPECT_TRUE(MyReportVC::deleteData(steps, 9).empty());

  auto row = [](const char* date) { return Value{{"measuredate", date}}; };
  auto sorted =
      MyReportVC::sorting({row("2026-12-01 08:00:00"), row("2026-12-03 08:00:00"), row("short"),
                           row("2026-12-02 08:00:00"), row("2026-12-05 08:00:00")},
                          121);
  std::vector<std::string> order;
  for (auto& r : sorted) order.push_back(r["measuredate"]);
  EXPECT_EQ(order, (std::vector<std::string>{"2026-12-03 08:00:00", "2026-12-01 08:00:00", "short",
                                             "2026-12-05 08:00:00", "2026-12-02 08:00:00"}));
  // The sleep code reads only the first 19 characters; a missing key keeps its place.
  auto sleep =
      MyReportVC::sorting({Value{{"stopSleepTime", "2026-12-01 07:00:00.5"}},
                           Value{{"stopSleepTime", "2026-12-02 07:00:00.1"}}, Value::object()},
                          122);
  EXPECT_EQ(sleep[0]["stopSleepTime"], "2026-12-02 07:00:00.1");
  EXPECT_TRUE(MyReportVC::sorting({}, 121).empty());
}

class ReportList : public ReportScreen {
 protected:
  void addSteps(int from, int count, bool withPressureRow) {
    std::vector<Value> rows;
    for (int i = from; i < from + count; ++i) {
      char date[32];
      std::snprintf(date, sizeof date, "2026-11-%02d 08:00:00", i);
      rows.push_back(rec("Steps", date, std::to_string(1000 + i)));
    }
    if (withPressureRow) rows.push_back(rec("Steps", "2026-11-30 09:00:00", "120/80"));
    sim::HomeRecords::add(app.server(), AppHarness::kUserId, rows);
  }
  // The report screen on the steps page with its history list up; null when it did not open.
  std::shared_ptr<MyReportVC> openStepsList() {
    auto report = open();
    if (!report || !app.driver().tap(L("seg_step"))) return nullptr;
    env.advance(1);
    if (!app.driver().tap(L("list1"))) return nullptr;
    env.advance(1);
    return report;
  }
  std::vector<std::string> shownDates(MyReportVC& r) {
    std::vector<std::string> out;
    for (auto& row : r.list_m_array) out.push_back(row.value("measuredate", ""));
    return out;
  }
};

TEST_F(ReportList, PagesAddUpNewestFirstAndAFilteredPageDoesNotStall) {
  addSteps(1, 14, true);  // page 0 holds the pressure row and nine steps rows
  auto report = openStepsList();
  ASSERT_TRUE(report);
  EXPECT_FALSE(report->listView->isHidden());
  EXPECT_EQ(report->ListTitleLable_2->text(), L("seg_steps"));
  ASSERT_EQ(report->list_m_array.size(), 9u);
  EXPECT_EQ(shownDates(*report).front(), "2026-11-14 08:00:00");
  EXPECT_TRUE(app.driver().screenContains("2026-11-14 08:00:00"));

  report->List_tableView->refreshFooter()->beginRefreshing();
  env.advance(1);
  auto asked = app.server().requestsTo("getStepsList.do");
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().field("page"), "1");
  ASSERT_EQ(report->list_m_array.size(), 14u);
  auto dates = shownDates(*report);
  EXPECT_TRUE(std::is_sorted(dates.rbegin(), dates.rend()));
  EXPECT_EQ(dates.back(), "2026-11-01 08:00:00");
  // Pulling down asks for the first page again; nothing is doubled.
  report->List_tableView->refreshHeader()->beginRefreshing();
  env.advance(1);
  EXPECT_EQ(app.server().requestsTo("getStepsList.do").back().field("page"), "0");
  EXPECT_EQ(report->list_m_array.size(), 14u);
  // The merged list is what the cache now holds: reopening shows it at once.
  ASSERT_TRUE(app.driver().tap(L("trend1")));
  ASSERT_TRUE(app.driver().tap(L("list1")));
  env.runUntilIdle();
  EXPECT_EQ(report->list_m_array.size(), 14u);
  EXPECT_TRUE(report->listView->isHidden() == false);
  // The spinners end with the timer.
  report->List_tableView->refreshFooter()->beginRefreshing();
  env.advance(1);
  EXPECT_FALSE(report->List_tableView->refreshFooter()->isRefreshing());
}

// The back row takes the action row's place while the list shows: one of the two at a time,
// nothing of the screen lying under another view.
TEST_F(ReportList, TheBackRowAndTheActionRowShowOneAtATime) {
  auto report = openStepsList();
  ASSERT_TRUE(report);
  auto covered = [&] {
    std::vector<std::string> found;
    for (const auto& f : ui::LayoutCheck::run(*app.driver().window()))
      if (f.kind == ui::LayoutCheck::Kind::Covered) found.push_back(f.line());
    return found;
  };
  EXPECT_TRUE(report->third_segmentedControl->isHidden());
  EXPECT_FALSE(report->four_segmentedControl->isHidden());
  EXPECT_EQ(covered(), std::vector<std::string>{});
  ASSERT_TRUE(app.driver().tap(L("trend1")));
  env.runUntilIdle();
  EXPECT_FALSE(report->third_segmentedControl->isHidden());
  EXPECT_TRUE(report->four_segmentedControl->isHidden());
  EXPECT_EQ(covered(), std::vector<std::string>{});
  // A measure tab leaves the list the same way.
  ASSERT_TRUE(app.driver().tap(L("list1")));
  ASSERT_TRUE(app.driver().tap(L("seg_hr")));
  env.runUntilIdle();
  EXPECT_FALSE(report->third_segmentedControl->isHidden());
  EXPECT_TRUE(report->listView->isHidden());
}

TEST_F(ReportList, APullUpOnAnEmptyListAsksForTheFirstPage) {
  auto report = openStepsList();
  ASSERT_TRUE(report);
  ASSERT_TRUE(report->list_m_array.empty());
  for (int pull = 0; pull < 2; ++pull) {
    report->List_tableView->refreshFooter()->beginRefreshing();
    env.advance(1);
    EXPECT_EQ(app.server().requestsTo("getStepsList.do").back().field("page"), "0");
  }
  // Once rows are there, a pull-up asks for the page after them.
  addSteps(1, 10, false);
  report->List_tableView->refreshFooter()->beginRefreshing();
  env.advance(1);
  ASSERT_EQ(report->list_m_array.size(), 10u);
  report->List_tableView->refreshFooter()->beginRefreshing();
  env.advance(1);
  EXPECT_EQ(app.server().requestsTo("getStepsList.do").back().field("page"), "1");
}

struct DownloadCase {
  const char* name;
  int status;
  const char* contentType;
  std::string body;
  bool kept;
};
void PrintTo(const DownloadCase& c, std::ostream* os) {
  *os << c.name;
}

class EcgDownload : public ReportList, public testing::WithParamInterface<DownloadCase> {};

TEST_P(EcgDownload, OnlyARecordingIsKeptAndReplayed) {
  const auto& c = GetParam();
  app.server().route("ecg/ecgVedioDownload.action",
                     [c](const net::ServerRequest&, sim::FakeAppServer&) {
                       net::ServerResponse r;
                       r.status = c.status;
                       r.contentType = c.contentType;
                       r.body = c.body;
                       return r;
                     });
  auto report = open();
  ASSERT_TRUE(report);
  ASSERT_TRUE(app.driver().tap(L("seg_ecg")));
  env.advance(1);
  ASSERT_TRUE(app.driver().tap(L("list1")));
  env.advance(1);
  ASSERT_EQ(report->list_m_array.size(), 2u);
  ASSERT_TRUE(app.driver().selectRow(report->List_tableView, {0, 0}));
  env.advance(1);
  auto requests = app.server().requestsTo("ecg/ecgVedioDownload.action");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].field("ecgId"), "20261217110000");
  EXPECT_EQ(requests[0].field("userId"), AppHarness::kUserId);
  auto stored = NetworkService::shareServeUtil()->readECGDataStringFileName("2026-12-17 11:00:00");
  EXPECT_EQ(stored.has_value(), c.kept);
  EXPECT_EQ(report->presentedViewController() != nullptr, c.kept);
  if (c.kept) {
    EXPECT_EQ(*stored, c.body);
    // The second tap replays the stored recording without a download. (The short recording has
    // played to its end alert: closing from the report closes the replay with its alert.)
    report->dismissViewController(false);
    env.advance(1);
    ASSERT_TRUE(app.driver().selectRow(report->List_tableView, {0, 0}));
    env.advance(1);
    EXPECT_EQ(app.server().requestsTo("ecg/ecgVedioDownload.action").size(), 1u);
    EXPECT_TRUE(report->presentedViewController());
  } else {
    EXPECT_EQ(ui::ProgressHUD::status(), L("net_network_request_ailed"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, EcgDownload,
    testing::Values(DownloadCase{"csv", 200, "text/csv", "12,-5,300\n", true},
                    DownloadCase{"html_error_page", 200, "text/html",
                                 "<html><body>Server error</body></html>", false},
                    DownloadCase{"empty", 200, "text/csv", "", false},
                    DownloadCase{"not_found", 404, "text/html", "<html></html>", false},
                    DownloadCase{"half_numbers", 200, "text/csv", "1,2,x", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportList, AnEcgRowWhoseDateCannotNameAFileIsNotFetched) {
  auto report = open();
  ASSERT_TRUE(report);
  report->ecgVedioNetworking({{"id", "1"}, {"measuredate", "../../evil"}});
  env.advance(1);
  EXPECT_TRUE(app.server().requestsTo("ecg/ecgVedioDownload.action").empty());
  EXPECT_FALSE(report->presentedViewController());
}

// ---- Sharing ----

TEST_F(ReportScreen, SharingSendsThePageAsAPictureOfItsRealTypeAndName) {
  sys::Outbox::shared().clear();
  auto report = open();
  ASSERT_TRUE(report);
  ASSERT_TRUE(app.driver().tap(L("share1")));
  env.advance(1);
  EXPECT_EQ(report->myReportShareView->frame(),
            (ui::Rect{0, ui::Screen::height() - 255, ui::Screen::width(), 255}));
  // The backdrop covers the screen: a touch on it slides the panel away; the next share
  // reuses the same panel.
  auto panel = report->myReportShareView;
  EXPECT_FALSE(app.driver().tap(L("share1")));
  ASSERT_TRUE(app.driver().tapAt({10, 200}));
  EXPECT_TRUE(report->bgImageView->isHidden());
  EXPECT_EQ(panel->frame().height, 0);
  ASSERT_TRUE(app.driver().tap(L("share1")));
  EXPECT_EQ(report->myReportShareView, panel);
  ASSERT_TRUE(app.driver().tap(L("share_Email")));
  env.advance(1);
  // The mail carries the page as a PNG file named and typed as one.
  auto magicOf = [](const sys::OutboxAttachment& a) {
    std::ifstream in(a.file, std::ios::binary);
    std::string magic(4, '\0');
    in.read(magic.data(), 4);
    return magic;
  };
  auto entries = sys::Outbox::shared().entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].message.kind, "email");
  EXPECT_EQ(entries[0].message.subject, "Title");
  ASSERT_EQ(entries[0].attachments.size(), 1u);
  EXPECT_EQ(entries[0].attachments[0].name, "shareView.png");
  EXPECT_EQ(entries[0].attachments[0].type, "image/png");
  EXPECT_EQ(magicOf(entries[0].attachments[0]).substr(1, 3), "PNG");
  auto alert = std::dynamic_pointer_cast<ui::AlertController>(report->presentedViewController());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), L("share_mail_success"));
  alert->pressAction(0);
  env.advance(1);
  EXPECT_FALSE(report->sharing->mailComposer);

  // The text message carries the smallest JPEG, named and typed as a JPEG.
  report->ShareViewSheet(675);
  entries = sys::Outbox::shared().entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].message.kind, "sms");
  ASSERT_EQ(entries[1].attachments.size(), 1u);
  EXPECT_EQ(entries[1].attachments[0].name, "res.jpg");
  EXPECT_EQ(entries[1].attachments[0].type, "image/jpeg");
  EXPECT_EQ(magicOf(entries[1].attachments[0]).substr(0, 2), "\xFF\xD8");
  // QQ gets the page as a PNG with the title "title" and the description "content".
  ASSERT_TRUE(sys::MessagingClient::qq().isRegistered());
  report->ShareViewSheet(673);
  entries = sys::Outbox::shared().entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[2].message.kind, "qq");
  EXPECT_EQ(entries[2].message.subject, "title");
  EXPECT_EQ(entries[2].message.text, "content");
  ASSERT_FALSE(entries[2].attachments.empty());
  EXPECT_EQ(magicOf(entries[2].attachments[0]).substr(1, 3), "PNG");
  // A touch outside the panel slides it away.
  report->touchesBegan();
  EXPECT_TRUE(report->bgImageView->isHidden());
  EXPECT_EQ(report->myReportShareView->frame().height, 0);
  // Codes outside the panel do nothing.
  env.advance(1);
  report->ShareViewSheet(700);
  EXPECT_EQ(sys::Outbox::shared().messages().size(), 3u);
}

TEST_F(ReportScreen, SharingAttachesThePageOnDisplayWhateverPageAReplyRedrew) {
  sys::Outbox::shared().clear();
  auto report = open();
  ASSERT_TRUE(report);
  ASSERT_EQ(report->selectedMeasure(), MyReportVC::HR);
  // A breath-rate reply arrives while the heart-rate page is on display.
  announce("getBreathMyreport.do",
           {{"statusCode", 1},
            {"avgBr", 16},
            {"measuredate", "2026-12-17 08:00:00"},
            {"info", Value::array({{{"measuredate", "2026-12-17 08:00:00"}, {"avgBr", 16}}})}});
  env.runUntilIdle();
  ASSERT_TRUE(app.driver().tap(L("share1")));
  ASSERT_TRUE(app.driver().tap(L("share_Email")));
  env.advance(1);
  auto bytesOf = [](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  };
  auto entries = sys::Outbox::shared().entries();
  ASSERT_EQ(entries.size(), 1u);
  ASSERT_EQ(entries[0].attachments.size(), 1u);
  const auto attached = bytesOf(entries[0].attachments[0].file);
  EXPECT_EQ(attached, MyReportVC::getImageFromView(report->firstView).pngData());
  EXPECT_NE(attached, MyReportVC::getImageFromView(report->fourView).pngData());
}

}  // namespace
