// The followed person's detail reply read into its header and days, the day sections and
// their order, the shared-kinds and share lines, the display names and avatars of the rows,
// the measurement rows and the person switcher's filter.
#include <gtest/gtest.h>

#include "app/wecare/CarePeople.h"
#include "app/wecare/CarePeopleCell.h"
#include "app/wecare/KTQUserCell.h"
#include "app/wecare/UserCellFollower.h"
#include "app/wecare/WCCustomView.h"
#include "app/wecare/WCUserInfo.h"
#include "app/wecare/WCUserInfoModel.h"
#include "app/wecare/WeCareFormat.h"
#include "platform/text/Localization.h"
#include "tests/support/TestEnv.h"

namespace {

using base::Value;

std::string L(const char* key) {
  return text::localized(key);
}

// The localised kinds joined as the lines show them, without the final comma.
std::string kinds(std::initializer_list<const char*> keys) {
  // The localised texts bring their own separators, as nothing is added between them here. The
  // check for an empty result matters because pop_back on an empty string is undefined.
  std::string s;
  for (const char* k : keys) s += L(k);
  if (!s.empty()) s.pop_back();
  return s;
}

// A measurement row as the server sends it, with all values as text. The day field is the first
// ten characters of the time: "2016-03-08 21:40:05" gives "2016-03-08".
Value measurement(const std::string& type, const std::string& when, const std::string& data) {
  return {{"measureType", type},
          {"measureData", data},
          {"measureDateUtcToLocalStr", when},
          {"dateUtcToLocalStr", when.substr(0, 10)}};
}

// Of several info rows the last one wins: the header must show friendsTableId 2, and the day rows
// must come from that row too.
TEST(DetailReply, LastInfoRowIsReadAndMissingDaysStayEmpty) {
  Value first = {{"friendsTableId", 1}, {"date1", Value::array()}};
  Value second = {{"friendsTableId", 2},
                  {"careEcg", "1"},
                  {"date1", Value::array({measurement("ECG", "2016-03-08 21:40:05", "Normal")})},
                  {"date3", Value::array()}};
  auto d = WeCareDetail::read({{"statusCode", 1}, {"info", Value::array({first, second})}});
  ASSERT_TRUE(d);
  ASSERT_EQ(d->header.size(), 1u);
  EXPECT_EQ(d->header[0]->friendsTableId, 2);
  EXPECT_TRUE(WCUserInfoModel::shares(d->header[0]->careEcg));
  // There are three days whatever the reply holds. Here date1 has one row, the absent date2 stays
  // null, and date3 stays an empty list, so readers of dataInfo must cope with both null and
  // empty.
  ASSERT_EQ(d->days.size(), 3u);
  EXPECT_EQ(d->days[0]->dataInfo.size(), 1u);
  EXPECT_TRUE(d->days[1]->dataInfo.is_null());
  EXPECT_TRUE(d->days[2]->dataInfo.is_array());

  // An empty list: an empty header and three empty days; a failing code or a bad reply: none.
  auto empty = WeCareDetail::read({{"statusCode", "1"}, {"info", Value::array()}});
  // A status code of "1" as text counts as success, just like the number 1 above. The header keeps
  // its one entry even when info is empty, so header[0] can be read without a check.
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->header[0]->friendsTableId.is_null());
  for (const auto& day : empty->days) EXPECT_TRUE(day->dataInfo.is_null());
  // A code of 0, no code at all, a plain text and null each give no detail, and none of them may
  // throw.
  for (const Value& bad : {Value({{"statusCode", 0}, {"info", Value::array({second})}}),
                           Value({{"info", Value::array({second})}}), Value("text"), Value()})
    EXPECT_FALSE(WeCareDetail::read(bad)) << bad.dump();
}

// Sharing is a strict comparison with the text "1"; even the number 1 does not share. A looser
// test would show kinds the person never agreed to.
TEST(DetailReply, OnlyTheTextOneShares) {
  for (const Value& v : {Value("0"), Value(1), Value(), Value("yes")})
    EXPECT_FALSE(WCUserInfoModel::shares(v)) << v.dump();
  EXPECT_TRUE(WCUserInfoModel::shares("1"));
}

// The order of the line is fixed and does not follow the row: steps, sleep and blood pressure come
// out as blood pressure, sleep, steps. Either mood or fatigue alone is enough for their common
// entry, and both together still give it once. With nothing shared the line is empty.
TEST(PersonScreen, SharedKindsLineInItsOrderWithMoodAndFatigueOnce) {
  struct Case {
    Value row;
    std::string line;
  } cases[] = {
      {{{"careMood", "1"}, {"careFatigue", "1"}}, kinds({"weCare_follower_FM"})},
      {{{"careFatigue", "1"}}, kinds({"weCare_follower_FM"})},
      {{{"careSteps", "1"}, {"careSleepQuality", "1"}, {"careBloodPressure", "1"}},
       kinds({"weCare_follower_BP", "weCare_follower_Sleep", "weCare_follower_Steps"})},
      {{{"careHeartRate", 1}, {"careEcg", "0"}}, ""},
      {Value::object(), ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WCUserInfo::ShareString(*WCUserInfoModel::fromRow(c.row)), c.line) << c.row.dump();
}

// The follower list has its own rules, unlike the line on the person's screen: steps come before
// sleep, and mood counts only if a fatigue text exists, even "0". The colon appears only when a
// kind follows; otherwise the prefix stands alone.
TEST(FollowerList, ShareLineInItsOrder) {
  std::string you = L("weCare_follower_youShare");
  struct Case {
    Value row;
    std::string line;
  } cases[] = {
      {{{"careBloodPressure", "1"}, {"careSleepQuality", "1"}},
       you + ":" + kinds({"weCare_follower_BP", "weCare_follower_Sleep"})},
      {{{"careSleepQuality", "1"}, {"careSteps", "1"}},
       you + ":" + kinds({"weCare_follower_Steps", "weCare_follower_Sleep"})},
      {{{"careMood", "1"}, {"careFatigue", "0"}}, you + ":" + kinds({"weCare_follower_FM"})},
      // Mood alone without a fatigue text gives no entry.
      {{{"careMood", "1"}}, you},
      {Value::object(), you},
  };
  for (const auto& c : cases) EXPECT_EQ(UserCellFollower::shareLine(c.row), c.line) << c.row.dump();
  // As a person reads it: a blank after each comma.
  EXPECT_EQ(UserCellFollower::shareLine({{"careHeartRate", "1"}, {"careSleepQuality", "1"}}),
            "You share: Heart rate, Sleep");
}

// Times are compared down to the minute. 09:30:10 and 09:30:59 count as equal and keep their reply
// order; comparing seconds would put "second" before "first". The sort must therefore be stable,
// and the result is 21:40, 13:05, both 09:30 rows, then 08:15.
TEST(PersonScreen, DayRowsLatestTimeFirstEqualTimesInReplyOrder) {
  Value rows = Value::array({measurement("Mood", "2016-03-08 08:15:00", "a"),
                             measurement("Mood", "2016-03-08 09:30:10", "first"),
                             measurement("Mood", "2016-03-08 21:40:05", "b"),
                             measurement("Mood", "2016-03-08 09:30:59", "second"),
                             measurement("Mood", "2016-03-08 13:05:00", "c")});
  Value sorted = WCUserInfo::sorting(rows);
  std::vector<std::string> order;
  for (const auto& r : sorted) order.push_back(r["measureData"]);
  EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "first", "second", "a"}));
}

// Only the leading date matters and any text after it is ignored. The header is the weekday, two
// blanks and the day of the month, so 2016-03-08 gives Tuesday and "08". An incomplete or
// unreadable date gives an empty header.
TEST(PersonScreen, WeekdayHeaderOfADay) {
  EXPECT_EQ(WCUserInfo::weekdayStringFromDateStr("2016-03-08 anything"), L("week_TUE") + "  08");
  EXPECT_EQ(WCUserInfo::weekdayStringFromDateStr("2016-03-06"), L("week_SUN") + "  06");
  EXPECT_EQ(WCUserInfo::weekdayStringFromDateStr("2016-3"), "");
  EXPECT_EQ(WCUserInfo::weekdayStringFromDateStr("not a date"), "");
}

// The remark goes before the name, and the no-name text comes last; null, an empty text, "<null>"
// and "(null)" all count as absent. The avatar accepts only the texts "1" and "2", so the number 1
// gets the neutral image. A name holding a literal backslash-u escape is decoded to UTF-8.
TEST(WeCareRows, DisplayNameAndAvatar) {
  struct Case {
    Value row;
    std::string name, avatar;
  } cases[] = {
      {{{"remarks", "Mum"}, {"name", "Ann"}, {"sex", "1"}}, "Mum", "nan"},
      {{{"remarks", "<null>"}, {"name", "Ann"}, {"sex", "2"}}, "Ann", "nv"},
      {{{"remarks", nullptr}, {"name", "Ann"}, {"sex", 1}}, "Ann", "nan-hui"},
      {{{"remarks", ""}, {"name", ""}}, L("user_no_name"), "nan-hui"},
      {{{"name", "<null>"}}, L("user_no_name"), "nan-hui"},
      {{{"remarks", "(null)"}, {"name", "(null)"}}, L("user_no_name"), "nan-hui"},
      {{{"name", "Bj\\u00f6rn"}}, "Bj\xc3\xb6rn", "nan-hui"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WeCareFormat::displayName(c.row), c.name) << c.row.dump();
    EXPECT_EQ(WeCareFormat::avatar(c.row), c.avatar) << c.row.dump();
  }
}

class WeCareViews : public testing_support::EnvTest {};

// The type picks the icon and the unit; only heart rate, blood pressure and breath rate add a
// unit, and Fatigue and Energy share an icon. An unknown type such as "Weight" keeps its label but
// shows neither value nor icon.
TEST_F(WeCareViews, MeasurementRowsByType) {
  struct Case {
    const char* type;
    const char* icon;
    std::string value;
  } cases[] = {
      {"Heart Rate", "zuvo-main-heart-rate", "7 " + L("measure_data_beats")},
      {"Blood Pressure", "zuvo-main-blood-pressure", "7 " + L("measure_data_mmHg")},
      {"Mood", "zuvo-main-mood", "7"},
      {"ECG", "zuvo-main-egc", "7"},
      {"Fatigue", "zuvo-main-fatigue", "7"},
      {"Energy", "zuvo-main-fatigue", "7"},
      {"Breath Rate", "zuvo-main-breathing", "7 " + L("measure_data_time")},
      {"Steps", "icon_step", "7"},
      {"Sleep", "zuvo-main-sleep", "7"},
      {"Weight", "", ""},
  };
  for (const auto& c : cases) {
    auto cell = KTQUserCell::make("myCell");
    cell->setCellWithInfo(measurement(c.type, "2016-03-08 21:40:05", "7"));
    EXPECT_EQ(cell->typeLabel->text(), c.type);
    EXPECT_EQ(cell->dataLabel->text(), c.value) << c.type;
    // The label is a blank plus hours and minutes; the date and the seconds are cut off.
    EXPECT_EQ(cell->dateLabel->text(), " 21:40");
    EXPECT_EQ(cell->imageType->image().name(), c.icon) << c.type;
  }
  // The server joins date and time with a "T" or a blank: both show the time of day.
  auto joined = KTQUserCell::make("myCell");
  joined->setCellWithInfo(measurement("Heart Rate", "2016-03-08T21:40:05", "70"));
  EXPECT_EQ(joined->dateLabel->text(), " 21:40");
  // The wearable's low mood is shown without its control character.
  auto mood = KTQUserCell::make("myCell");
  mood->setCellWithInfo(measurement("Mood", "2016-03-08 21:40:05", "\bLow"));
  EXPECT_EQ(mood->dataLabel->text(), "Low");
  // A short date shows no time; nothing crashes.
  auto cell = KTQUserCell::make("myCell");
  // This row also lacks measureData, so the cell must cope with both gaps at once.
  cell->setCellWithInfo({{"measureType", "Mood"}, {"measureDateUtcToLocalStr", "2016"}});
  EXPECT_EQ(cell->dateLabel->text(), "");
}

// A day's rows leave out a null or missing value and a value no reading can have, as the
// home's view of the same person does; the rest keep their order.
TEST_F(WeCareViews, PersonDaysLeaveOutNullsAndImpossibleValues) {
  // The helper takes only texts, so null is put in afterwards. Null and a missing key are two
  // separate cases, and both must be dropped.
  Value nullValue = measurement("Blood Pressure", "2016-03-08 08:00:00", "");
  nullValue["measureData"] = nullptr;
  Value missing = measurement("Mood", "2016-03-08 08:30:00", "");
  missing.erase("measureData");
  auto day = std::make_shared<ThreeDayInfo>();
  // Eight rows go in and two survive. Dropped are the null, the missing value, a heart rate of
  // 300, -2147483649 (one below the smallest signed 32-bit number), 1e300, which is far beyond any
  // integer type, and the text "<null>".
  day->dataInfo =
      Value::array({nullValue, missing, measurement("Heart Rate", "2016-03-08 09:00:00", "300"),
                    measurement("Blood Pressure", "2016-03-08 10:00:00", "-2147483649"),
                    measurement("Sleep", "2016-03-08 07:00:00", "1e300"),
                    measurement("Mood", "2016-03-08 11:00:00", "<null>"),
                    measurement("Heart Rate", "2016-03-08T12:00:00", "72"),
                    measurement("Blood Pressure", "2016-03-08 13:00:00", "120/80")});
  auto screen = WCUserInfo::initWithData({}, {day}, nullptr, {}, "Ann");
  // CreateArray does the filtering and fills arrayData3, so it has to run before the rows are
  // read.
  screen->CreateArray();
  ASSERT_EQ(screen->arrayData3.size(), 1u);
  std::vector<std::string> shown;
  for (const auto& r : screen->arrayData3[0].dayData->dataInfo)
    shown.push_back(WeCareFormat::textOf(r, "measureData").value_or("(missing)"));
  // 120/80 from 13:00 stands before 72 from 12:00: the day is shown latest first, and the time
  // joined with "T" sorts along with the others.
  EXPECT_EQ(shown, (std::vector<std::string>{"120/80", "72"}));
}

// The server's "<null>" for "no name" shows the no-name text in the follower list and in the
// title of the answer popup, never "<null>".
TEST_F(WeCareViews, TheNullTextAsANameShowsTheNoNameText) {
  followerModel maker;
  for (const char* name : {"<null>", "(null)", ""}) {
    auto cell = UserCellFollower::make("cell");
    cell->setCellWithInfo(
        maker.DictionaryToFollowerModel({{"name", name}, {"appstatus", 1}}, Value()), 0);
    // The list and the popup use different texts for a person without a name, so the two checks
    // expect different keys.
    EXPECT_EQ(cell->nameL->text(), L("weCare_follower_nameCell")) << name;
    auto popup =
        WCCustomView::initWithFrame({0, 0, 375, 300}, "1", Value(name), "5", Value::object());
    EXPECT_EQ(popup->titleLabel->text(), L("user_no_name") + " " + L("warn_enzo")) << name;
  }
  // A real name is kept as it is, and null in place of the object passed above does not disturb
  // the title.
  auto popup = WCCustomView::initWithFrame({0, 0, 375, 300}, "1", Value("Bob"), "5", Value());
  EXPECT_EQ(popup->titleLabel->text(), "Bob " + L("warn_enzo"));
}

TEST_F(WeCareViews, SwitcherListsAcceptedPeopleAndReportsOneChoice) {
  // Records what the popup reports: the name of each person chosen and the number of times home
  // was asked for.
  struct Chooser : CarePeopleDelegate {
    std::vector<std::string> chosen;
    int home = 0;
    void acceptCarePelpleInfo(const std::shared_ptr<followingModel>& r) override {
      chosen.push_back(r->followerInfoDic["name"]);
    }
    void myZuvoPush() override { ++home; }
  };
  followingModel maker;
  std::vector<std::shared_ptr<followingModel>> rows;
  // The rows are named p0 to p5 after their position. Only the number 1 counts as accepted, which
  // leaves p1 and p4; p3 has the text "1" and is left out.
  for (const Value& s : {Value(0), Value(1), Value(2), Value("1"), Value(1), Value()})
    rows.push_back(maker.DictionaryToFollowingModel(
        {{"appstatus", s}, {"name", "p" + std::to_string(rows.size())}}, nullptr));
  auto parent = std::make_shared<ui::View>(ui::Screen::bounds());
  auto popup = CarePeople::initWithFrame({40, 100, 295, 130}, rows, "me");
  auto chooser = std::make_shared<Chooser>();
  popup->delegate = chooser;
  popup->isYes = true;
  // The popup needs a parent, or the later check that it removed itself would prove nothing.
  parent->addSubview(popup);
  ASSERT_EQ(popup->arrayData.size(), 2u);
  EXPECT_EQ(popup->tableView->numberOfRowsInSection(0), 2);

  // Row 1 of the filtered list is p4, not p1 of the full one: the index refers to arrayData.
  popup->tableView->userSelectRow({0, 1});
  EXPECT_FALSE(popup->superview());
  // A second choice after the popup has gone must not reach the delegate, so the list still holds
  // p4 alone.
  popup->tableView->userSelectRow({0, 0});
  EXPECT_EQ(chooser->chosen, (std::vector<std::string>{"p4"}));
  // The title button leads home through its own delegate call and is still reported after a choice
  // was made.
  popup->titleBtnClicked();
  EXPECT_EQ(chooser->home, 1);
}

}  // namespace
