// The home screen's following strip with the whole app: the strip lists the accepted followed
// persons, a row shows that person's last days, a failed or refused detail returns to the own
// timeline, the add-person button keeps one limit; day groups and headers across a daylight-
// saving change and midnight.
#include <gtest/gtest.h>

#include "app/core/HomePublicMethod.h"
#include "app/core/HomeTimeline.h"
#include "app/core/NetworkService.h"
#include "app/dashboard/HomeViewController.h"
#include "app/wecare/TimeLineCell.h"
#include "app/wecare/careFindController.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"
#include "tests/support/AppHarness.h"

namespace {

using testing_support::AppHarness;

constexpr const char* kFollowing = "friends/findfollowingbycondition.action";
constexpr const char* kDetail = "friends/findfollowingdetailbycondition.action";

std::string L(const char* key) {
  return text::localized(key);
}

// The relation number fills both friendsTableId and id, while friendId is 100 higher: row(7, ...)
// has friendId 107. A test can therefore tell from the request which of the two numbers was sent.
base::Value row(int relation, const std::string& name, const std::string& remarks, int status) {
  return {{"friendsTableId", relation},
          {"name", name},
          {"remarks", remarks},
          {"appstatus", status},
          {"userId", "1"},
          {"friendId", relation + 100},
          {"id", relation},
          {"isGuardian", "0"}};
}

base::Value record(const std::string& type, const std::string& when, base::Value data) {
  return {{"measureType", type}, {"measureDateUtcToLocalStr", when}, {"measureData", data}};
}

// The server handlers read rows and detail at the moment of a request, not when the routes are
// set. A test may therefore replace rows before start() and detail before choose(), and the app
// sees the new value.
class FollowingStrip : public testing_support::EnvTest {
 protected:
  void SetUp() override {
    // Statuses 1, 0 and 2 stand for accepted, pending and refused. Row 7 has a remark and a name,
    // row 8 a name alone and row 9 neither, which covers each step of the fallback for the shown
    // text.
    rows = base::Value::array({row(7, "Anna", "Mum", 1), row(8, "Bruno", "", 1), row(9, "", "", 1),
                               row(10, "Carla", "", 0), row(11, "Dan", "", 2)});
    app.server().route(kFollowing, [this](const net::ServerRequest&, sim::FakeAppServer&) {
      return sim::FakeAppServer::json({{"statusCode", 1}, {"info", rows}});
    });
    app.server().route(kDetail, [this](const net::ServerRequest& req, sim::FakeAppServer&) {
      // Recording the relation number lets a test prove which person was asked for, and that no
      // request went out at all.
      askedFor.push_back(req.field("friendsTableId"));
      return sim::FakeAppServer::json(detail);
    });
  }
  void start() {
    app.launch();
    // The clock is simulated, so the replies to the launch requests arrive only when it is
    // advanced.
    env.advance(2);
  }
  // Strip row 0 is the own timeline, so the first accepted person is row 1. With the default rows,
  // choose(2) selects Bruno.
  void choose(int stripRow) {
    auto home = app.home();
    home->selectedButtonMethod();
    env.advance(1);
    // The unbound-wearable dialog covers the screen: the row is chosen directly.
    home->tableView_didSelectRowAtIndexPath(*home->followingTableView, {0, stripRow});
    env.advance(1);
  }

  base::Value rows;
  base::Value detail;
  std::vector<std::string> askedFor;
  // Members are destroyed in reverse order of declaration. Being last, the app and its server go
  // before rows, detail and askedFor, which the handlers reach through this.
  AppHarness app{env, AppHarness::Options{.registered = true, .wearable = false}};
};

TEST_F(FollowingStrip, ValuesTheWearableCannotMeasureAreLeftOutOfAPersonsTimeline) {
  // The first four records each break a limit: one below the smallest 32-bit integer, a number far
  // beyond any integer type, a systolic value of 999, and a negative step count. The "70" must
  // survive alone, which also shows that one bad record does not discard its whole day.
  detail = {{"statusCode", 1},
            {"info",
             {{{"appstatus", "1"},
               {"date1",
                {record("Heart Rate", "2026-12-16T08:00:00", "-2147483649"),
                 record("Heart Rate", "2026-12-16T09:00:00", 1e300),
                 record("Blood Pressure", "2026-12-16T10:00:00", "999/80"),
                 record("Steps", "2026-12-16T11:00:00", -5),
                 record("Heart Rate", "2026-12-16T12:00:00", "70")}}}}}};
  start();
  choose(1);
  auto home = app.home();
  ASSERT_EQ(home->DataSourceArray.size(), 1u);
  ASSERT_EQ(home->DataSourceArray[0].size(), 1u);
  EXPECT_EQ(home->DataSourceArray[0][0]->measureData, "70");
  EXPECT_TRUE(env.logContains("a followed person's Heart Rate value outside what the wearable"));
}

TEST_F(FollowingStrip, ListsAcceptedPersonsByRemarkNameOrPlaceholder) {
  start();
  auto home = app.home();
  // The remark wins over the name, and the placeholder stands in when both are empty. The own
  // timeline takes index 0, so three accepted persons give four entries.
  EXPECT_EQ(home->friendArray, (std::vector<std::string>{L("mytimeline_title"), "Mum", "Bruno",
                                                         L("weCare_follower_nameCell")}));
  EXPECT_EQ(home->followingData.size(), 3u);
  EXPECT_EQ(home->followingData_1.size(), 4u);  // the pending one counts, the refused one not
  auto sent = app.server().requestsTo(kFollowing);
  // Stops the test before back() is called on an empty list, which would be undefined.
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().field("userId"), AppHarness::kUserId);
  EXPECT_EQ(sent.back().field("pageSize"), "20");
}

// JSON null has to behave like an empty string at both steps: the first row falls through remark
// and name to the placeholder, the second falls from its null remark to "Eve".
TEST_F(FollowingStrip, ANullNameOrRemarkIsNoName) {
  base::Value nameless = row(7, "", "", 1), named = row(8, "Eve", "", 1);
  nameless["name"] = nullptr;
  nameless["remarks"] = nullptr;
  named["remarks"] = nullptr;
  rows = base::Value::array({nameless, named});
  detail = {
      {"statusCode", 1},
      {"info", {{{"appstatus", 1}, {"date1", {record("ECG", "2026-12-16T08:00:00", "Normal")}}}}}};
  start();
  auto home = app.home();
  EXPECT_EQ(home->friendArray, (std::vector<std::string>{L("mytimeline_title"),
                                                         L("weCare_follower_nameCell"), "Eve"}));
  choose(1);
  EXPECT_EQ(home->myTimelineLabel->text(), L("weCare_follower_nameCell"));
  EXPECT_FALSE(home->isOwnTimeline());
}

// The server sends the text "<null>" for "no remark" and "no name": the strip and the title
// show the no-name text, never "<null>".
TEST_F(FollowingStrip, TheNullTextAsANameOrRemarkIsNoName) {
  // Both spellings, "<null>" and "(null)", count as absent. Row 8 shows that such a remark still
  // gives way to a real name instead of going straight to the placeholder.
  rows = base::Value::array(
      {row(7, "<null>", "<null>", 1), row(8, "Eve", "<null>", 1), row(9, "(null)", "", 1)});
  detail = {
      {"statusCode", 1},
      {"info", {{{"appstatus", 1}, {"date1", {record("ECG", "2026-12-16T08:00:00", "Normal")}}}}}};
  start();
  auto home = app.home();
  EXPECT_EQ(home->friendArray,
            (std::vector<std::string>{L("mytimeline_title"), L("weCare_follower_nameCell"), "Eve",
                                      L("weCare_follower_nameCell")}));
  choose(1);
  EXPECT_EQ(home->myTimelineLabel->text(), L("weCare_follower_nameCell"));
}

TEST_F(FollowingStrip, RowShowsThePersonsFirstThreeDaysNewestFirst) {
  // The empty date1 does not use up one of the three days, so date2, date3 and date4 are shown,
  // and date5 and date fall outside. The headers come from the records' own dates, not from the
  // keys of the reply.
  detail = {{"statusCode", 1},
            {"info",
             {{{"appstatus", "1"},
               {"date1", base::Value::array()},
               {"date2",
                {record("Heart Rate", "2026-12-16T08:00:00", "70"),
                 record("Heart Rate", "2026-12-16T21:00:00", "75"),
                 record("Mood", "2026-12-16T09:00:00", nullptr)}},
               {"date3", {record("Steps", "2026-12-15T23:59:59", 4000)}},
               {"date4",
                {record("Sleep", "2026-12-14T07:00:00", "7:30"),
                 record("Heart Rate", "2026-12-14T00:00:00", "60")}},
               {"date5", {record("Heart Rate", "2026-12-13T10:00:00", "61")}},
               {"date", {record("Heart Rate", "2026-12-12T10:00:00", "62")}}}}}};
  start();
  choose(1);
  auto home = app.home();
  ASSERT_EQ(askedFor, std::vector<std::string>{"7"});
  EXPECT_FALSE(home->isOwnTimeline());
  EXPECT_EQ(home->myTimelineLabel->text(), "Mum");
  ASSERT_EQ(home->DataSourceTitleArray,
            (std::vector<std::string>{"2026-12-16", "2026-12-15", "2026-12-14"}));
  ASSERT_EQ(home->DataSourceArray[0].size(), 2u);  // the null value is left out
  // The reply lists 08:00 before 21:00. Newest first within the day puts the 75 at index 0, and
  // the "T" of its time becomes a space.
  EXPECT_EQ(home->DataSourceArray[0][0]->measureData, "75");
  EXPECT_EQ(home->DataSourceArray[0][0]->measuredate, "2026-12-16 21:00:00");
  // The count arrives as the number 4000 and is kept as text, like the other values.
  EXPECT_EQ(home->DataSourceArray[1][0]->measureData, "4000");
  EXPECT_EQ(home->DataSourceArray[2][0]->measuretype, "Sleep");
  // The night came without its deep sleep: no figure is made up (not "(null)", not 0), and
  // the tile rates nothing, nor sums the viewer's own records in its place.
  EXPECT_EQ(home->DataSourceArray[2][0]->deepSleepTime, "");
  env.advance(1);
  EXPECT_EQ(home->myTimelineView->sleep->text(), "--");
  EXPECT_EQ(home->myTimelineView->sleep_detail->text(), "7:30 " + L("mytimeline_sleepDetail"));

  // A stored measurement's reload only redraws the followed timeline.
  base::NotificationCenter::defaultCenter().post("reload");
  // Gives the posted reload time to take effect, so that the next check would notice if the own
  // records had replaced the followed ones.
  env.advance(1);
  EXPECT_EQ(home->DataSourceTitleArray.front(), "2026-12-16");

  // Row 0 is the own timeline again.
  choose(0);
  EXPECT_TRUE(home->isOwnTimeline());
  // Going back to the own timeline asks the server for no detail: the list still holds just the
  // request for relation 7.
  EXPECT_EQ(askedFor.size(), 1u);
}

// A remark kept with escapes shows decoded in the strip and in the title alike.
TEST_F(FollowingStrip, TheTitleShowsTheRowTextDecoded) {
  // The doubled backslashes put the six characters of each escape into the remark itself, so the
  // app has to decode them; JSON parsing alone leaves them as they are.
  rows = base::Value::array({row(7, "Anna", "\\u5988\\u5988 Mum", 1)});
  detail = {
      {"statusCode", 1},
      {"info", {{{"appstatus", 1}, {"date1", {record("ECG", "2026-12-16T08:00:00", "Normal")}}}}}};
  start();
  auto home = app.home();
  home->selectedButtonMethod();
  env.advance(1);
  // The cell is read between opening the strip and selecting the row, which is why this test goes
  // through the steps itself instead of calling choose().
  auto cell = home->tableView_cellForRowAtIndexPath(*home->followingTableView, {0, 1});
  auto shown = std::dynamic_pointer_cast<TimeLineCell>(cell);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->label->text(), "\u5988\u5988 Mum");
  home->tableView_didSelectRowAtIndexPath(*home->followingTableView, {0, 1});
  env.advance(1);
  EXPECT_EQ(home->myTimelineLabel->text(), shown->label->text());
  EXPECT_FALSE(home->isOwnTimeline());
}

TEST_F(FollowingStrip, APersonNamedLikeTheOwnTitleIsStillAFollowedPerson) {
  // With this remark the title reads the same for both timelines, so isOwnTimeline() cannot be
  // answered by comparing the title's text.
  rows = base::Value::array({row(7, "", L("mytimeline_title"), 1)});
  detail = {
      {"statusCode", 1},
      {"info", {{{"appstatus", 1}, {"date1", {record("ECG", "2026-12-16T08:00:00", "Normal")}}}}}};
  start();
  choose(1);
  auto home = app.home();
  EXPECT_EQ(home->myTimelineLabel->text(), L("mytimeline_title"));
  EXPECT_FALSE(home->isOwnTimeline());
  EXPECT_EQ(home->DataSourceTitleArray, std::vector<std::string>{"2026-12-16"});
}

TEST_F(FollowingStrip, RefusedOrFailedDetailReturnsToTheOwnTimeline) {
  struct Case {
    const char* name;
    base::Value reply;
    bool fail;
  };
  // A status of 1 is not enough for success: the info must also hold an entry whose appstatus is
  // accepted. In the last case the path itself is made to fail, so its null reply carries no
  // meaning.
  const Case cases[] = {
      {"not yet accepted", {{"statusCode", 1}, {"info", {{{"appstatus", 0}}}}}, false},
      {"empty info", {{"statusCode", 1}, {"info", base::Value::array()}}, false},
      {"other status", {{"statusCode", 0}}, false},
      {"server error", nullptr, true},
  };
  start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    detail = c.reply;
    if (c.fail) app.server().failPath(kDetail);
    choose(2);
    auto home = app.home();
    EXPECT_TRUE(home->isOwnTimeline());
    // The title must go back together with the state, or the own records would stand under Bruno's
    // name.
    EXPECT_EQ(home->myTimelineLabel->text(), L("mytimeline_title"));
    EXPECT_EQ(ui::ProgressHUD::status(), L("mytimeline_downloadError"));
    // Without this a failure set for one case would carry over to any case added after it.
    app.server().clearFailures();
  }
}

TEST_F(FollowingStrip, AddPersonOpensUpToTwentyAndSaysWhyWhenItRefuses) {
  struct Case {
    const char* name;
    int pending;
    bool online;
    bool opens;
    const char* says;  // the refusal's text key
  };
  // The limit refuses only above twenty, so a count of exactly 20 still opens the search screen
  // and 21 is the first to be turned away.
  const Case cases[] = {
      {"19 followed or pending", 19, true, true, nullptr},
      {"20 followed or pending", 20, true, true, nullptr},
      {"21 followed or pending", 21, true, false, "WeCareVC_OnlyTwentyFriends"},
      {"offline", 0, false, false, "wecare_No_Internet"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    base::Value list = base::Value::array();
    // Statuses alternate between pending and accepted. Of 21 rows 11 are pending and 10 accepted,
    // so the refusal can only come from counting both kinds.
    for (int i = 0; i < c.pending; ++i) list.push_back(row(100 + i, "P", "", i % 2));
    rows = list;
    // The restart makes the app fetch the new list, since the running one still holds the list of
    // the previous case.
    app.restart();
    env.advance(2);
    auto home = app.home();
    // Set after the list has been loaded, so that being offline affects the button and not the
    // launch.
    NetworkService::shareServeUtil()->netType = c.online ? 1 : 0;
    // Clears a message left by an earlier step, which could otherwise pass for this refusal.
    ui::ProgressHUD::dismiss();
    home->addFriendButtonMethod();
    if (c.says) {
      EXPECT_EQ(ui::ProgressHUD::status(), L(c.says));
    }
    env.advance(1);
    auto top = home->navigationController()->topViewController();
    EXPECT_EQ(std::dynamic_pointer_cast<careFindController>(top) != nullptr, c.opens);
  }
}

// Day groups and their headers on the night the clocks go forward at midnight (no 00:00 that
// day) and across an ordinary midnight.
TEST(TimelineDays, GroupsAndHeadersAcrossDaylightSavingAndMidnight) {
  // In this zone 4 November 2018 began at 01:00, because the clocks skipped the hour from 00:00.
  // Code that builds a day from its local midnight finds none there.
  testing_support::TestEnv env("America/Sao_Paulo");
  EachModelList list;
  // The times sit on both sides of each day boundary. One second separates the first two records,
  // yet they belong to different days, and 01:00:00 is the first moment of the short day.
  for (const char* when : {"2018-11-05 00:00:00", "2018-11-04 23:59:59", "2018-11-04 01:00:00",
                           "2018-11-03 23:59:59", "2018-11-03 00:00:00", "2018-11-02 12:00:00"}) {
    auto m = std::make_shared<EachModel>();
    m->measuredate = when;
    m->measuretype = "Heart Rate";
    m->measureData = "70";
    list.push_back(m);
  }
  auto groups = HomeTimeline::groupByDay(list);
  // The list covers four dates but the grouping stops at three, so the record of 2 November is
  // dropped.
  ASSERT_EQ(groups.dates, (std::vector<std::string>{"2018-11-05", "2018-11-04", "2018-11-03"}));
  EXPECT_EQ(groups.days[1].size(), 2u);
  EXPECT_EQ(groups.days[2].size(), 2u);
  HomePublicMethod method;
  EXPECT_EQ(method.weekdayStringFromDateStr("2018-11-05"), L("week_MON") + "  05");
  // The day without a midnight must keep its own weekday; slipping back an hour would give
  // Saturday the 3rd.
  EXPECT_EQ(method.weekdayStringFromDateStr("2018-11-04"), L("week_SUN") + "  04");
  EXPECT_EQ(method.weekdayStringFromDateStr("2018-11-03"), L("week_SAT") + "  03");
}

}  // namespace
