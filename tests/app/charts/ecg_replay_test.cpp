// The ECG replay: the pace (5 samples every 0.02 s), the end after one pass, the
// display list through the shared filter chain, the header texts, the sample reading, and the
// ways out (back, the end alert's two buttons).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/charts/ECGVideoController.h"
#include "app/charts/ECG_View.h"
#include "app/charts/HelpVC.h"
#include "app/core/NetworkService.h"
#include "app/measurement/DisplayFilters.h"
#include "platform/text/Localization.h"
#include "platform/ui/Overlays.h"
#include "tests/support/WindowTest.h"

namespace {

using testing_support::WindowTest;

constexpr const char* kDate = "2017-03-05 14:07:09";  // a Sunday

std::string L(const std::string& key) {
  return text::localized(key);
}

// n samples of a slow saw, as comma-separated text.
std::string samplesText(int n) {
  // The values climb from -1000 to 960 in steps of 40 and start over every 50 samples. Sample i
  // does not depend on n, so samplesText(5) gives the first five samples of samplesText(500).
  std::string out;
  for (int i = 0; i < n; ++i) {
    if (i) out += ',';
    out += std::to_string((i % 50) * 40 - 1000);
  }
  return out;
}

class EcgReplay : public WindowTest {
 protected:
  // Stores the samples under the row's measuredate before the page is presented, since the tests
  // expect the timer to be running or idle as soon as this returns. Null samples write nothing,
  // which is how a recording without a file is set up; a pointer to an empty string still writes a
  // file.
  std::shared_ptr<ECGVideoController> open(const base::Value& row,
                                           const std::string* samples = nullptr) {
    if (samples)
      NetworkService::shareServeUtil()->writeDataString(*samples, row.value("measuredate", ""));
    auto page = std::make_shared<ECGVideoController>();
    page->setAry(row);
    home->presentViewController(page, true);
    env.runUntilIdle();
    return page;
  }
  std::shared_ptr<ECGVideoController> openWith(int n) {
    const std::string text = samplesText(n);
    return open(row(), &text);
  }
  static base::Value row(const std::string& verdict = "Normal") {
    return {{"id", 7}, {"measuredate", kDate}, {"measureData", verdict}};
  }
  // Ticks until the end alert shows (at most `limit`); -1 when it never does.
  int ticksToEnd(const std::shared_ptr<ECGVideoController>& page, int limit) {
    // Advances one tick before each look, so an alert raised by the first tick gives 1. The clock
    // stays where the search stopped.
    for (int t = 1; t <= limit; ++t) {
      env.advance(ECGVideoController::kTickSeconds);
      if (page->endAlert) return t;
    }
    return -1;
  }
  std::shared_ptr<ui::AlertController> shownAlert(const std::shared_ptr<ECGVideoController>& p) {
    return std::dynamic_pointer_cast<ui::AlertController>(p->presentedViewController());
  }
};

struct EndCase {
  const char* name;
  int samples;
  int ticks;  // ticks until the end alert
};

// Whatever its length, a recording plays once: the tick that reaches its last sample ends it.
TEST_F(EcgReplay, EndsAtTheRecordingsLastSampleAfterOnePass) {
  // The count of ticks is the length divided by five, rounded up: twelve samples go as 5, 5 and 2,
  // so the third tick ends the replay, and a single sample still costs a full tick.
  const EndCase cases[] = {
      {"ten thousand samples, one pass in 40 s", 10000, 2000},
      {"a multiple of five", 5, 1},
      {"twelve samples", 12, 3},
      {"three samples", 3, 1},
      {"one sample", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = openWith(c.samples);
    ASSERT_TRUE(page->ecgTimer.isValid());
    EXPECT_EQ(ticksToEnd(page, c.ticks + 10), c.ticks);
    EXPECT_EQ(page->num, c.samples - 1);
    // Each sample went to the display once (up to the window's length): one pass.
    EXPECT_EQ(page->array.size(),
              std::min<size_t>(static_cast<size_t>(c.samples),
                               static_cast<size_t>(ECGVideoController::kDisplayWindow - 1)));
    EXPECT_FALSE(page->ecgTimer.isValid());
    auto alert = shownAlert(page);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), L("ECG_play_end"));
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0].title, L("ECGVedio_return"));
    EXPECT_EQ(alert->actions()[1].title, L("weCare_follower_confirm"));
    // Nothing moves after the end.
    const auto frame = page->array;
    env.advance(1);
    EXPECT_EQ(page->array, frame);
    alert->pressAction(0);
    env.advance(1);
    EXPECT_FALSE(home->presentedViewController());
  }
}

// num is the index of the last sample played, so it is -1 before the first tick and 4 after it.
// Fifty ticks make one second: 50 * 5 = 250 samples, last index 249.
TEST_F(EcgReplay, PlaysTwoHundredFiftySamplesASecondAndRedrawsOncePerTick) {
  auto page = openWith(10000);
  EXPECT_EQ(page->num, -1);
  EXPECT_TRUE(page->array.empty());
  env.advance(ECGVideoController::kTickSeconds);
  EXPECT_EQ(page->num, 4);
  EXPECT_EQ(page->originalView->cunrrentPoint().size(), 5u);
  EXPECT_EQ(page->originalView->count, 700);
  env.advance(1 - ECGVideoController::kTickSeconds);
  EXPECT_EQ(page->num, 249);
  // After 140 ticks the window is full at 699 values and stays so.
  env.advance(140 * ECGVideoController::kTickSeconds - 1);
  // The clock now stands at 140 * 0.02 = 2.8 s. The 140 ticks fed 700 samples, one more than the
  // array keeps, so one value has already dropped out.
  EXPECT_EQ(page->array.size(), 699u);
  env.advance(1);
  EXPECT_EQ(page->array.size(), 699u);
  EXPECT_EQ(page->originalView->cunrrentPoint(), page->array);
}

TEST_F(EcgReplay, DisplayValuesAreTheSharedChainsOutputNewestFirst) {
  const std::string text = samplesText(400);
  // The chain as a fresh process runs it: warm-up for the first 249 values, then scaled.
  DisplayFilters expected;
  // The expected values come from a separate instance, while the page uses the shared one, so the
  // two agree only if the shared filters are still fresh when this test starts.
  expected.resetEcgChain();
  std::vector<int64_t> want;
  for (int i = 0; i < 400; ++i) {
    const int32_t raw = ECGVideoController::sampleValue(ECGVideoController::splitSamples(text)[i]);
    // Each sample goes through ecgBiquadFilter() first and its result through ecgProcessSample().
    // The chain keeps state, so the samples must be fed once each and in order; inserting at the
    // front then gives the order of the page's array. 400 values stay below the 699 the array
    // holds, so none drops out.
    want.insert(want.begin(), expected.ecgProcessSample(expected.ecgBiquadFilter(raw)));
  }
  auto page = open(row(), &text);
  env.advance(80 * ECGVideoController::kTickSeconds);  // the 400 samples, one pass
  EXPECT_EQ(page->array, want);
}

TEST_F(EcgReplay, ASecondReplayResetsTheHistoriesButKeepsTheScale) {
  auto first = openWith(500);
  env.advance(100 * ECGVideoController::kTickSeconds);
  ASSERT_TRUE(first->endAlert);
  shownAlert(first)->pressAction(0);
  env.advance(1);
  // What the chain gives from here: the histories reset, the counter and the scale kept.
  DisplayFilters expected = *DisplayFilters::shared();
  // The filters in expected are a copy, so feeding them leaves the shared chain alone. The copy
  // has to be taken before the second page opens, because playing moves the shared state on.
  expected.resetEcgChain();
  std::vector<int64_t> want;
  for (const auto& s : ECGVideoController::splitSamples(samplesText(5)))
    want.insert(want.begin(), expected.ecgProcessSample(expected.ecgBiquadFilter(std::stoi(s))));
  auto second = openWith(500);
  env.advance(ECGVideoController::kTickSeconds);
  EXPECT_EQ(second->array, want);
  // Both chains have taken the same five samples since the copy, so equal counters show that the
  // page did not restart the count.
  EXPECT_EQ(DisplayFilters::shared()->ecg.counter, expected.ecg.counter);
}

TEST_F(EcgReplay, AMissingSampleFileLeavesThePageIdleWithItsHeader) {
  auto page = open(row("Abnormal"));
  EXPECT_FALSE(page->ecgTimer.isValid());
  env.advance(5);
  EXPECT_EQ(page->num, -1);
  EXPECT_TRUE(page->array.empty());
  EXPECT_FALSE(page->endAlert);
  EXPECT_TRUE(driver.screenContains(L("groud_Abnormal")));
  EXPECT_TRUE(driver.screenContains(L("week_sun") + " 05 / 14:07"));
  EXPECT_TRUE(driver.tap(page->backButton));
  env.advance(1);
  EXPECT_FALSE(home->presentedViewController());
}

TEST_F(EcgReplay, AnEmptyFilePlaysOneZeroSampleAndEndsAfterTheFirstTick) {
  const std::string empty;
  // The empty text splits into one empty sample, not into none, and an empty sample reads as 0.
  // The replay therefore has one value to show.
  auto page = open(row(), &empty);
  ASSERT_EQ(page->dataSource, std::vector<std::string>{""});
  EXPECT_EQ(ticksToEnd(page, 5), 1);
  EXPECT_EQ(page->array.size(), 1u);  // played once
}

TEST_F(EcgReplay, SamplesSplitOnALiteralCommaAndReadAsIntegers) {
  EXPECT_EQ(ECGVideoController::splitSamples("1,-2,,3,"),
            (std::vector<std::string>{"1", "-2", "", "3", ""}));
  EXPECT_EQ(ECGVideoController::splitSamples("12;13"), (std::vector<std::string>{"12;13"}));
  // Reading skips leading blanks, takes an optional sign and stops at the first character that is
  // no digit. With no digits the value is 0, and values beyond 32 bits stop at the nearest limit.
  // The smallest value is written as a subtraction because 2147483648 does not fit in an int.
  struct {
    const char* text;
    int32_t value;
  } reads[] = {{"123", 123},
               {"-45", -45},
               {"  17", 17},
               {"+8", 8},
               {"12abc", 12},
               {"abc", 0},
               {"", 0},
               {"-", 0},
               {"99999999999", 2147483647},
               {"-99999999999", -2147483647 - 1},
               {"-2147483648", -2147483647 - 1}};
  for (const auto& r : reads) EXPECT_EQ(ECGVideoController::sampleValue(r.text), r.value) << r.text;
}

// The verdict word, in the colour the report's ring gives that verdict (normal is never in the
// abnormal orange).
TEST_F(EcgReplay, TheVerdictIsAbnormalOnlyForTheExactWord) {
  const std::pair<base::Value, std::string> cases[] = {
      {"Abnormal", "groud_Abnormal"}, {"Normal", "Draw_Normal"}, {"abnormal", "Draw_Normal"},
      {nullptr, "Draw_Normal"},       {1, "Draw_Normal"},        {"Abnormal ", "Draw_Normal"},
  };
  for (const auto& [value, key] : cases) {
    SCOPED_TRACE(value.dump());
    base::Value r = {{"measuredate", kDate}};
    // A null case leaves the key out of the row, which tests an absent verdict and not a stored
    // null.
    if (!value.is_null()) r["measureData"] = value;
    auto page = open(r);
    EXPECT_EQ(page->verdictLabel->text(), L(key));
    EXPECT_EQ(page->verdictLabel->textColor(),
              key == "groud_Abnormal" ? ECG_View::abnormalColor() : ECG_View::normalColor());
    page->left();
    env.advance(1);
  }
}

TEST_F(EcgReplay, TheDateLineReadsWeekdayDayAndTimeOrDashes) {
  // A line needs both a date in year-month-day order and a time; if either cannot be read the
  // whole line becomes two dashes, with no partial text. The day keeps its two digits, as in 05.
  const std::pair<const char*, std::string> cases[] = {
      {kDate, L("week_sun") + " 05 / 14:07"},
      {"2017-03-10 09:00:00", L("week_fri") + " 10 / 09:00"},
      {"2017-03-05", "--"},
      {"05/03/2017 14:07:09", "--"},
      {"", "--"},
  };
  for (const auto& [date, line] : cases)
    EXPECT_EQ(ECGVideoController::dateLine(date), line) << date;
  // A row without a date still opens, idle.
  auto page = open(base::Value{{"measureData", "Normal"}});
  EXPECT_EQ(page->dateLabel->text(), "--");
  EXPECT_FALSE(page->ecgTimer.isValid());
}

TEST_F(EcgReplay, BackDuringPlaybackStopsAtOnce) {
  auto page = openWith(10000);
  env.advance(0.5);
  const int64_t at = page->num;
  EXPECT_TRUE(driver.tap(page->backButton));
  EXPECT_FALSE(page->ecgTimer.isValid());
  EXPECT_TRUE(page->dataSource.empty());
  // The whole recording lasts 10000 / 250 = 40 s, so 60 s would bring up the end alert if the
  // timer were still feeding samples.
  env.advance(60);
  EXPECT_EQ(page->num, at);
  EXPECT_FALSE(page->endAlert);
  EXPECT_FALSE(home->presentedViewController());
}

TEST_F(EcgReplay, TheAlertsSecondButtonStaysOnTheLastFrameUntilBack) {
  auto page = openWith(10);
  ASSERT_EQ(ticksToEnd(page, 5), 2);
  const auto last = page->array;
  shownAlert(page)->pressAction(1);
  env.advance(1);
  EXPECT_EQ(home->presentedViewController(), page);
  EXPECT_FALSE(page->presentedViewController());
  EXPECT_EQ(page->originalView->cunrrentPoint(), last);
  env.advance(5);
  EXPECT_EQ(page->array, last);
  EXPECT_TRUE(driver.tap(page->backButton));
  env.advance(1);
  EXPECT_FALSE(home->presentedViewController());
}

TEST_F(EcgReplay, TheInfoButtonOpensTheEcgHelpWhilePlaybackGoesOn) {
  auto page = openWith(10000);
  EXPECT_TRUE(driver.tap(page->infoButton));
  env.advance(1);
  auto help = std::dynamic_pointer_cast<HelpVC>(page->presentedViewController());
  ASSERT_TRUE(help);
  EXPECT_EQ(help->selectedControl, 1);  // the ECG help
  // One second plays 250 samples, so num is near 249 here; a replay paused by the help page would
  // have stayed far below 200.
  EXPECT_GT(page->num, 200);
  EXPECT_TRUE(page->ecgTimer.isValid());
}

}  // namespace
