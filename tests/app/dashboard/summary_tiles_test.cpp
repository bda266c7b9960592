// The summary tiles: the latest record of each kind, the distance and sleep words at their
// boundaries, the time texts, and the record a tile tap announces.
#include <gtest/gtest.h>

#include "app/core/DeviceNotificationNames.h"
#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "app/core/SleepTotals.h"
#include "app/dashboard/MyTimelineView.h"
#include "platform/base/NotificationCenter.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "tests/support/TestEnv.h"

namespace {

// Expected words are looked up by key instead of being written out, so the assertions do not
// depend on the wording of the active language.
std::string L(const std::string& key) {
  return text::localized(key);
}

// Only the three common fields are filled. deepSleepTime stays at its default, and that is how the
// sleep tests tell an own record from a followed person's: they set the field by hand where they
// want it.
EachModelPtr rec(const char* type, const char* date, const char* data) {
  auto m = std::make_shared<EachModel>();
  m->measuretype = type;
  m->measuredate = date;
  m->measureData = data;
  return m;
}

// Steps are text because records carry their values as text, which lets a row hold "--" as well.
// The two units are localization keys, not the words shown on the tile.
struct DistanceCase {
  const char* steps;
  const char* metric;
  const char* metricUnit;
  const char* imperial;
  const char* imperialUnit;
};

class Distance : public testing::TestWithParam<DistanceCase> {};

// distanceOf returns number and unit key apart. The view joins them with the localized unit, as
// the tile tests further down check with "1.0 " and the word for step_km.
TEST_P(Distance, MetricAndImperialTexts) {
  auto d = MyTimelineView::distanceOf(GetParam().steps);
  EXPECT_EQ(d.metric, GetParam().metric);
  EXPECT_EQ(d.metricUnit, GetParam().metricUnit);
  EXPECT_EQ(d.imperial, GetParam().imperial);
  EXPECT_EQ(d.imperialUnit, GetParam().imperialUnit);
}

INSTANTIATE_TEST_SUITE_P(Steps, Distance,
                         testing::Values(
                             // 0.762 m is 1 m (3 ft); 999.744 m is 1000 m, 1.0 km.
                             DistanceCase{"1", "1", "step_m", "3", "step_ft"},
                             DistanceCase{"1312", "1.0", "step_km", "0.6", "step_miles"},
                             DistanceCase{"1313", "1.0", "step_km", "0.6", "step_miles"},
                             DistanceCase{"13123", "10.0", "step_km", "6.2", "step_miles"},
                             DistanceCase{"0", "0", "step_m", "0", "step_ft"},
                             DistanceCase{"--", "0", "step_m", "0", "step_ft"},
                             DistanceCase{"-40", "0", "step_m", "0", "step_ft"}),
                         [](const auto& info) {
                           // The step text is passed through paramName because a test name may
                           // hold only letters, digits and underscores, and "--" and "-40" contain
                           // hyphens.
                           return testing_support::paramName(info.param.steps);
                         });

// Each lower bound belongs to the higher word: 59 minutes is still the first word and 60 the
// second, with further steps at 120 and 180. The last word still holds at 900, and a negative
// count gives an empty key.
TEST(SleepWord, BoundsOfTheFourWords) {
  const std::pair<int, const char*> cases[] = {
      {0, "sleep_not_sufficent"}, {59, "sleep_not_sufficent"},
      {60, "sleep_sufficient"},   {119, "sleep_sufficient"},
      {120, "sleep_good"},        {179, "sleep_good"},
      {180, "sleep_excellent"},   {240, "sleep_excellent"},
      {900, "sleep_excellent"},   {-1, ""}};
  // The minutes are streamed into the message, since a failure inside the loop would not otherwise
  // show which row it came from.
  for (auto [minutes, key] : cases)
    EXPECT_EQ(MyTimelineView::sleepWordKey(minutes), key) << minutes;
}

// The detail list is empty, so the minutes can only come from deepSleepTime. Text with a colon is
// read as hours and minutes, "1:45" being 60 + 45 = 105, while text without one is taken as plain
// minutes.
TEST(SleepWord, DeepMinutesOfAFollowedPersonsRecord) {
  EachModel r;
  r.deepSleepTime = "1:45";
  EXPECT_EQ(MyTimelineView::deepSleepMinutes(r, {}), 105);
  r.deepSleepTime = "2:05";
  EXPECT_EQ(MyTimelineView::deepSleepMinutes(r, {}), 125);
  r.deepSleepTime = "95";
  EXPECT_EQ(MyTimelineView::deepSleepMinutes(r, {}), 95);
}

// The own night is chained back from the sleep record through detail records less than ten
// hours apart; one exactly ten hours away (after adding its leading number) is outside.
TEST(SleepWord, OwnNightIsChainedFromTheDetailFile) {
  testing_support::TestEnv env;
  // The chain starts from this time and runs backwards: 04:00 is three hours earlier, 01:00 three
  // more and 23:00 two more, all under the limit. The record of 8 May lies after the sleep record
  // and is not reached.
  auto sleep = rec("Sleep", "2016-05-07 07:00:00", "07:30");
  EachModelList details = {
      rec("SLEEP DEEP", "2016-05-06 12:59:00", "1:00"),  // +1 s: exactly 10 h before the next
      rec("SLEEP DEEP", "2016-05-06 23:00:00", "1:30"),
      rec("SLEEP LIGHT", "2016-05-07 01:00:00", "2:00"),
      rec("SLEEP DEEP", "2016-05-07 04:00:00", "0:45"),
      rec("SLEEP DEEP", "2016-05-08 23:00:00", "3:00"),  // another night
  };
  // The light record belongs to the night but adds nothing to the deep minutes. The 60 minutes
  // before the chain and the 180 after it must not appear in the sum either.
  EXPECT_EQ(MyTimelineView::deepSleepMinutes(*sleep, details), 90 + 45);
}

// A night's totals count the time its records cover once: records repeated, contained in one
// another or overlapping (a night from the wearable over a downloaded one) never make a night
// longer than from its first record's start to its last record's end.
TEST(SleepTotalsOfANight, TimeTwoRecordsCoverCountsOnce) {
  testing_support::TestEnv env;
  // Expected values are minutes, and a record's length may be written as "90" or "1:30". Records
  // are taken by start time, not list order. In the overlapping case light sleep runs 00:00 to
  // 01:30 and deep 01:00 to 02:00, so deep keeps only 01:30 to 02:00, which is 30. In the last
  // case the free hour between the two records is not counted, and a repeated TURN OVER counts as
  // one wakeup.
  const struct {
    const char* name;
    EachModelList night;
    int64_t deep, light, wakeups;
  } cases[] = {
      {"back to back",
       {rec("SLEEP LIGHT", "2016-05-06 23:00:00", "60"),
        rec("SLEEP DEEP", "2016-05-07 00:00:00", "1:30"),
        rec("TURN OVER", "2016-05-07 00:40:00", "")},
       90,
       60,
       1},
      {"the same record twice",
       {rec("SLEEP DEEP", "2016-05-07 00:00:00", "90"),
        rec("SLEEP DEEP", "2016-05-07 00:00:00", "90"), rec("TURN OVER", "2016-05-07 00:40:00", ""),
        rec("TURN OVER", "2016-05-07 00:40:00", "")},
       90,
       0,
       1},
      {"one inside another: the earlier one holds the time",
       {rec("SLEEP LIGHT", "2016-05-07 00:00:00", "120"),
        rec("SLEEP DEEP", "2016-05-07 00:30:00", "30")},
       0,
       120,
       0},
      {"overlapping: only the later part of the second counts",
       {rec("SLEEP DEEP", "2016-05-07 01:00:00", "60"),
        rec("SLEEP LIGHT", "2016-05-07 00:00:00", "90")},
       30,
       90,
       0},
      {"in any order",
       {rec("SLEEP LIGHT", "2016-05-07 03:00:00", "60"),
        rec("SLEEP LIGHT", "2016-05-07 01:00:00", "60")},
       0,
       120,
       0},
  };
  for (const auto& c : cases) {
    // All cases share one loop, so the trace puts the case's name into each failure message.
    SCOPED_TRACE(c.name);
    const SleepTotals t = SleepTotals::of(c.night);
    EXPECT_EQ(t.deep, c.deep);
    EXPECT_EQ(t.light, c.light);
    EXPECT_EQ(t.wakeups, c.wakeups);
    // Wakeups are a count, not a length of time, and stay out of the total.
    EXPECT_EQ(t.total(), c.deep + c.light);
  }
}

// The bar separates the day and month from the hours and minutes. Text that is not a full date is
// not rejected: the placeholder is split at its space, and text without a space appears whole on
// both sides.
TEST(TileTime, DayMonthAndHoursMinutes) {
  EXPECT_EQ(MyTimelineView::ModelDateToNewDate("2016-05-07 08:30:00"), "07/05|08:30");
  EXPECT_EQ(MyTimelineView::ModelDateToNewDate("00/00 00:00"), "00/00|00:00");
  EXPECT_EQ(MyTimelineView::ModelDateToNewDate("garbage"), "garbage|garbage");
}

class Tiles : public testing_support::EnvTest {
 protected:
  // The user id is stored before the view is built, and the loop is drained afterwards so that
  // work queued during construction is finished before a test looks at the tiles.
  void SetUp() override {
    store::UserDefaults::standard().setString(SettingsKey::UserIDZuvo, "7");
    tiles = MyTimelineView::initWithFrame({0, 0, 375, 500}, {});
    env.runUntilIdle();
  }
  // Each inner list is one day, the newest first. Labels are read only after the loop is idle, so
  // a test also sees changes that readArray leaves to queued work.
  void show(const std::vector<EachModelList>& groups) {
    tiles->readArray(groups);
    env.runUntilIdle();
  }
  std::shared_ptr<MyTimelineView> tiles;
};

TEST_F(Tiles, LayoutOfEightTilesInThreeRows) {
  // Three square tiles and four gaps of 10 fill the width of 375, so an edge is 335 / 3, about
  // 111.67. The height follows from that edge and not from the 500 passed in: 3 * 111.67 + 40 =
  // 375.
  double e = (375 - 40) / 3.0;
  EXPECT_DOUBLE_EQ(tiles->frame().height, 3 * e + 40);
  ASSERT_EQ(tiles->subviews().size(), 8u);
  // Index 4 is the middle tile of the second row, one margin, one tile and one gap from the left
  // and from the top. The last row holds two wider tiles with three gaps, (375 - 30) / 2 = 172.5
  // each.
  EXPECT_DOUBLE_EQ(tiles->subviews()[4]->frame().x, 10 + e + 10);
  EXPECT_DOUBLE_EQ(tiles->subviews()[4]->frame().y, 10 + e + 10);
  EXPECT_DOUBLE_EQ(tiles->subviews()[7]->frame().width, (375 - 30) / 2.0);
}

TEST_F(Tiles, LatestOfEachKindAcrossDaysAndEmptyTiles) {
  // Heart rate occurs on both days and the newer 72 must win over 60. Blood pressure and steps
  // occur only on the older day, so the search for a kind has to go on past the first group.
  show({{rec("Heart Rate", "2016-05-07 08:30:00", "72"), rec("Mood", "2016-05-07 08:00:00", "Calm"),
         rec("ECG", "2016-05-07 07:00:00", "Normal")},
        {rec("Blood Pressure", "2016-05-06 21:10:00", "135/88"),
         rec("Heart Rate", "2016-05-06 20:00:00", "60"),
         rec("Steps", "2016-05-06 22:00:00", "1313")}});
  EXPECT_EQ(tiles->hr->text(), "72");
  EXPECT_EQ(tiles->hr_time->text(), "07/05|08:30");
  EXPECT_EQ(tiles->bp_sys->text(), "135");
  EXPECT_EQ(tiles->bp_dia->text(), "88");
  EXPECT_EQ(tiles->bp_time->text(), "06/05|21:10");
  EXPECT_EQ(tiles->mood->text(), L("Mood_Calm"));
  EXPECT_EQ(tiles->step->text(), "1313");
  EXPECT_EQ(tiles->distance->text(), "1.0 " + L("step_km"));
  EXPECT_EQ(tiles->distance_detail->text(), "0.6 " + L("step_miles"));
  EXPECT_EQ(tiles->distance_time->text(), "06/05|22:00");
  // Kinds without a record.
  EXPECT_EQ(tiles->br->text(), "--");
  // The placeholder keeps its space here. Sent through ModelDateToNewDate it would come out with a
  // bar instead.
  EXPECT_EQ(tiles->br_time->text(), "00/00 00:00");
  EXPECT_EQ(tiles->energy->text(), "--");
  EXPECT_EQ(tiles->sleep->text(), "--");
  EXPECT_EQ(tiles->sleep_detail->text(), "-- " + L("mytimeline_sleepDetail"));
  EXPECT_EQ(tiles->sleep_time->text(), "00/00 00:00");

  // Showing no records after a full set proves that old values are cleared. The distance tile
  // falls back to metres and feet with "--", although distanceOf itself would give "0" for that
  // text.
  show({});
  EXPECT_EQ(tiles->hr->text(), "--");
  EXPECT_EQ(tiles->bp_sys->text(), "--");
  EXPECT_EQ(tiles->distance->text(), "-- " + L("step_m"));
  EXPECT_EQ(tiles->distance_detail->text(), "-- " + L("step_ft"));
}

TEST_F(Tiles, SleepTileWordAndTotal) {
  auto followed = rec("Sleep", "2016-05-07 07:10:00", "07:30:00");
  // 2:05 is 125 minutes, which lies between 120 and 179 and so reads as good. The total on the
  // tile drops the seconds of "07:30:00" but keeps the leading zero.
  followed->deepSleepTime = "2:05";
  show({{followed}});
  EXPECT_EQ(tiles->sleep->text(), L("sleep_good"));
  EXPECT_EQ(tiles->sleep_detail->text(), "07:30 " + L("mytimeline_sleepDetail"));
  EXPECT_EQ(tiles->sleep_time->text(), "07/05|07:10");

  // Without deepSleepTime the deep minutes come from the stored detail file, which therefore has
  // to be written before the tiles are shown. Its record lies within ten hours of 07:10 and gives
  // 50 minutes, below the 60 needed for the second word.
  auto own = rec("Sleep", "2016-05-07 07:10:00", "7:30");
  NetworkService::shareServeUtil()->writeData({rec("SLEEP DEEP", "2016-05-07 03:00:00", "0:50")},
                                              "HomeDetailFile");
  show({{own}});
  EXPECT_EQ(tiles->sleep->text(), L("sleep_not_sufficent"));
  EXPECT_EQ(tiles->sleep_detail->text(), "7:30 " + L("mytimeline_sleepDetail"));
}

TEST_F(Tiles, TapsPostTheTilesRecordOrAPlaceholder) {
  std::vector<base::Value> posted;
  auto obs = base::NotificationCenter::defaultCenter().addObserver(
      DeviceNotificationName::MyTimelineSelectedNotification,
      [&](const base::Notification& n) { posted.push_back(n.userInfo); });
  show({{rec("Steps", "2016-05-07 10:00:00", "800"), rec("Sleep", "2016-05-07 07:00:00", "7:00"),
         rec("Sleep", "2016-05-06 07:00:00", "6:00")}});
  // The handler is called directly with a bare button, since the tag alone selects the tile.
  auto tap = [&](int tag) {
    ui::Button b;
    b.setTag(tag);
    tiles->buttonMethod(b);
  };
  // Tags 6 and 7 are two tiles fed by the same steps record, so their posts must be equal. Tag 0
  // has no record and posts a placeholder. Tag 8 is past the eight tiles and posts nothing, so
  // five taps give four posts.
  tap(6);
  tap(7);
  tap(5);
  tap(0);
  tap(8);
  ASSERT_EQ(posted.size(), 4u);
  EXPECT_EQ(posted[0], posted[1]);
  EXPECT_EQ(posted[0]["measureData"], "800");
  EXPECT_EQ(posted[2]["measuredate"], "2016-05-07 07:00:00");  // the newest night
  // Even the placeholder names its kind, so whoever receives it can tell which tile was tapped.
  // Its value has the two-part form of blood pressure.
  EXPECT_EQ(posted[3]["measuretype"], "Blood Pressure");
  EXPECT_EQ(posted[3]["measuredate"], "00/00 00:00");
  EXPECT_EQ(posted[3]["measureData"], "--/--");
}

}  // namespace
