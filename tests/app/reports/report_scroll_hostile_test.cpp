// The single-scroll report screen against server replies of the wrong shape: every page and
// history list takes them without failing.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "app/charts/ECG_View.h"
#include "app/core/NetworkService.h"
#include "app/reports/MyReportVC.h"
#include "app/reports/MyReportViewController.h"
#include "app/reports/ReportPanelText.h"
#include "platform/base/NotificationCenter.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppHarness.h"

namespace {

using base::Value;
using testing_support::AppHarness;
using Report = MyReportViewController;

std::string L(const char* key) {
  return text::localized(key);
}

// Fixture for one launched app. The wearable is put out of range before the launch, so the app
// starts without it, and the clock is advanced once to let the launch finish its queued work.
class ScrollReportHostile : public testing_support::EnvTest {
 protected:
  void SetUp() override {
    app.wearable().setInRange(false);
    app.launch();
    env.advance(1);
  }

  std::shared_ptr<Report> open() {
    if (app.home()->dd->isShown()) app.driver().tap(L("btn_close"));
    auto report = std::make_shared<Report>();
    app.app()->window->frontController()->presentViewController(
        ui::NavigationController::make(report), false);
    env.advance(1);
    return report;
  }

  // The cache is written before the notification goes out, so an observer that reads the cache
  // while handling the post finds this same reply there.
  void announce(const std::string& path, const Value& reply) {
    NetworkService::shareServeUtil()->writeLocalfile(reply, path);
    base::NotificationCenter::defaultCenter().post(path, reply);
  }

  AppHarness app{env};
};

// Replies whose members hold what no page expects.
std::vector<Value> hostileReplies() {
  // The difference of these two is 2^64 - 1, which does not fit in int64_t, so a plain subtraction
  // of the heart-rate figures would overflow.
  const int64_t big = std::numeric_limits<int64_t>::max();
  const int64_t small = std::numeric_limits<int64_t>::min();
  // A real list whose elements are not usable rows: null, a number, a string, an array, and an
  // object with no members.
  Value wrongRows = Value::array({nullptr, 7, "x", Value::array(), Value::object()});
  // The first reply puts scalars and objects where lists belong. The second has wrong rows inside
  // real lists and a number text beyond the range of double. The third looks valid by status and
  // name but carries extreme figures and an impossible date.
  return {
      Value{{"statusCode", 1},
            {"measuredate", 20261217},
            {"info", "rows"},
            {"hrvlist", 3},
            {"newfatigue", Value::object()},
            {"data", Value::array({nullptr})},
            {"interface", Value::array()}},
      Value{{"statusCode", "1"},
            {"measuredate", ""},
            {"info", wrongRows},
            {"newfatigue", wrongRows},
            {"data", wrongRows},
            {"stepsInTotal", "1e400"},
            {"breath", Value::object()},
            {"measuredata", Value::array()},
            {"fatigue", "x"},
            {"mood", 1.5}},
      Value{{"statusCode", 1},
            {"interface", "getMyreportEcgWeek"},
            {"maxHr", big},
            {"minHr", small},
            {"avgHr", big},
            {"measuredate", "2026-02-30 99:99:99"},
            {"stepsInTotal", -1e300},
            {"info", Value::array({{{"measureData", "Abnormal"}, {"count", 1}},
                                   {{"measureData", "Normal"}, {"count", big}},
                                   {{"measureData", "Normal"}, {"count", small}}})}},
  };
}

TEST_F(ScrollReportHostile, EveryPageAndListTakesRepliesOfTheWrongShape) {
  auto r = open();
  ASSERT_TRUE(r->scrollView);
  for (int m = 0; m < Report::kMeasureCount; ++m) {
    for (int p = 0; p < Report::kPeriodCount; ++p) {
      SCOPED_TRACE(testing::Message() << "measure " << m << " period " << p);
      // The period is set first, so that the page opened by selecting the measure is already the
      // one for period p.
      r->second_segmentedControl->setSelectedSegmentIndex(p);
      r->first_segmentedControl->selectSegment(m);
      env.advance(1);
      for (const auto& reply : hostileReplies()) {
        announce(MyReportVC::statisticsPath(m, p), reply);
        env.runUntilIdle();
        // The direct call draws the reply even where the observer would have dropped it. The month
        // uses 7 here as well, since just the day is told apart.
        r->drawMeasure(m, reply, p == Report::Day ? 24 : 7);
        ASSERT_TRUE(r->scrollView);
        EXPECT_FALSE(app.screen().empty());
      }
    }
    // The history list of the measure over the same replies, rows drawn.
    ASSERT_TRUE(app.driver().tap(L("list1")));
    env.advance(1);
    for (const auto& reply : hostileReplies()) {
      // Works on a copy and overwrites "interface" with the name of this list, so the reply claims
      // to belong to the list on display and its odd rows are what is tested.
      Value listReply = reply;
      listReply["interface"] = Report::listKind(m).name;
      announce(MyReportVC::listPath(m), listReply);
      env.runUntilIdle();
      EXPECT_FALSE(app.screen().empty());
    }
    ASSERT_TRUE(app.driver().tap(L("trend1")));
  }
}

}  // namespace

namespace {

TEST(EcgSummary, HeartRateFiguresAtTheEndsOfTheRangeGiveTheirVerdict) {
  const int64_t big = std::numeric_limits<int64_t>::max();
  const int64_t small = std::numeric_limits<int64_t>::min();
  // One recorded row is needed: without recordings the summary gives no verdict, whatever the
  // figures are.
  const Value rows = Value::array({{{"measureData", "Normal"}, {"count", 4}}});
  struct Case {
    const char* name;
    int64_t avg, max, min;
    ReportPanelText::EcgVerdict verdict;
  };
  // A spread of 70 or more decides before the average does. Wrapped 64-bit arithmetic would turn
  // the widest spread into -1 and miss it. At a spread of 69 the huge average decides instead, and
  // a maximum below the minimum is no spread, so the average of 80 gives sinus.
  const Case cases[] = {
      {"widest spread", 80, big, small, ReportPanelText::kArrhythmia},
      {"spread 70 at the top", big, big, big - 70, ReportPanelText::kArrhythmia},
      {"spread 69 at the top", big, big, big - 69, ReportPanelText::kTachycardia},
      {"maximum below minimum", 80, small, big, ReportPanelText::kSinus},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Value reply{{"statusCode", 1}, {"interface", "getMyreportEcgWeek"},
                      {"avgHr", c.avg},  {"maxHr", c.max},
                      {"minHr", c.min},  {"info", rows}};
    EXPECT_EQ(ReportPanelText::ecgSummary(reply).verdict, c.verdict);
  }
}

}  // namespace
