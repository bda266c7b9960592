// The follow-request answer popup: pushed requests queue one popup each; accept and refuse
// send the chosen flags; later sends nothing; the queue stays consistent with what the user
// and the server did (accept with nothing shared, a failed send); malformed pushes show
// nothing.
#include <gtest/gtest.h>

#include "platform/base/NotificationCenter.h"
#include "tests/app/wecare/WeCareWorld.h"

namespace wecare_test {
namespace {

using base::Value;
using sim::FollowRelation;

// A toggle's tag is kToggleTag plus an offset: 0 for heart rate, 1 for blood pressure, 3 for
// sleep. The tests check the pairing through the fields that are sent, as when kSleep turns
// careSleepQuality to "1".
constexpr int kHR = WCCustomView::kToggleTag + 0;
constexpr int kBP = WCCustomView::kToggleTag + 1;
constexpr int kSleep = WCCustomView::kToggleTag + 3;
// Mood and fatigue share one control: a single tap on it sets both careMood and careFatigue.
constexpr int kMoodFatigue = WCCustomView::kMoodFatigueTag;

class AnswerPopupTest : public WeCareWorld {
 protected:
  // Fields of the newest answer request, keyed by name. With no request sent the map is empty, so
  // a lookup gives "" and the comparison fails instead of crashing; a flag that was left out of
  // the request shows up the same way.
  std::map<std::string, std::string> lastAnswer() {
    auto all = requests(sim::FriendsManage::kAnswer);
    std::map<std::string, std::string> out;
    if (all.empty()) return out;
    for (const auto& [k, v] : all.back().fields) out[k] = v;
    return out;
  }
  // Background image name of the accept button on the oldest popup, or "" with no popup. The image
  // tells whether anything is shared: it ends in "copia-2" while all flags are off and in
  // "copia-3" once one is on.
  std::string accepted() {
    return popups().empty() ? ""
                            : popups()[0]->HBottomBtn->backgroundImageForState(ui::Normal).name();
  }
};

TEST_F(AnswerPopupTest, AcceptSendsTheChosenFlagsAndTheRequestLeavesTheQueue) {
  int64_t id = pushRequest(2);
  ASSERT_EQ(popups().size(), 1u);
  auto popup = popups()[0];
  EXPECT_TRUE(app.driver().screenContains("Bob " + L("warn_enzo")));
  EXPECT_TRUE(dimShown());
  ASSERT_EQ(queue().size(), 1u);
  // A pushed request presets nothing: all eight flags start off, whatever the person asked for.
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(popup->isOn(i)) << i;
  EXPECT_EQ(accepted(), "eRettangolo-arrotondato-6-copia-2");

  // Nothing shared: accept does nothing, and the request stays queued with its popup.
  tapButton(popup, WCCustomView::kAcceptTag);
  EXPECT_EQ(popups().size(), 1u);
  EXPECT_EQ(queue().size(), 1u);
  EXPECT_TRUE(requests(sim::FriendsManage::kAnswer).empty());

  // Heart rate goes on, mood and fatigue go on together, and blood pressure goes on and off again,
  // so three flags must reach the server as "1" and the other five as "0".
  tapButton(popup, kHR);
  tapButton(popup, kMoodFatigue);
  tapButton(popup, kBP);
  tapButton(popup, kBP);  // off again
  EXPECT_EQ(accepted(), "eRettangolo-arrotondato-6-copia-3");
  // Forgets earlier notifications, so that the count of one at the end belongs to this accept
  // alone.
  app.clearPosted();
  tapButton(popup, WCCustomView::kAcceptTag);
  env.advance(1);

  EXPECT_TRUE(popups().empty());
  EXPECT_FALSE(dimShown());
  EXPECT_TRUE(queue().empty());
  auto sent = lastAnswer();
  EXPECT_EQ(sent["id"], std::to_string(id));
  EXPECT_EQ(sent["userId"], "1");
  EXPECT_EQ(sent["appstatus"], "1");
  EXPECT_EQ(sent["careHeartRate"], "1");
  EXPECT_EQ(sent["careMood"], "1");
  EXPECT_EQ(sent["careFatigue"], "1");
  // Flags that are off must be sent as an explicit "0"; a missing field would read as "" here and
  // fail.
  for (const char* off :
       {"careBloodPressure", "careEcg", "careSleepQuality", "careSteps", "careBreathRate"})
    EXPECT_EQ(sent[off], "0") << off;
  EXPECT_EQ(sim::People::relation(app.server(), id)->appstatus, FollowRelation::kAccepted);
  EXPECT_EQ(app.count(WCCustomView::kWecareReloadData), 1u);
}

// Refusing needs no shared kind, yet it still carries the toggles: with sleep on, the answer has
// appstatus "2" together with careSleepQuality "1".
TEST_F(AnswerPopupTest, RefuseSendsTheFlagsAsTheyStandAndLaterSendsNothing) {
  int64_t bob = pushRequest(2);
  int64_t cleo = pushRequest(3);
  ASSERT_EQ(popups().size(), 2u);
  ASSERT_EQ(queue().size(), 2u);

  // The newest (Cleo) lies on top: later takes it out of the queue and sends nothing.
  auto top = popups().back();
  // The tag is the popup's place in the stack counted from 0, so the second of two carries 1.
  EXPECT_EQ(top->tag(), 1);
  app.clearPosted();
  tapButton(top, WCCustomView::kLaterTag);
  EXPECT_EQ(queue().size(), 1u);
  EXPECT_EQ(app.count(WCCustomView::kWecareReloadData), 1u);
  EXPECT_TRUE(requests(sim::FriendsManage::kAnswer).empty());
  // Later only clears the phone's queue; on the server the request is still waiting for an answer.
  EXPECT_EQ(sim::People::relation(app.server(), cleo)->appstatus, FollowRelation::kPending);

  auto bottom = popups().front();
  tapButton(bottom, kSleep);
  tapButton(bottom, WCCustomView::kRefuseTag);
  env.advance(1);
  auto sent = lastAnswer();
  EXPECT_EQ(sent["appstatus"], "2");
  EXPECT_EQ(sent["careSleepQuality"], "1");
  EXPECT_EQ(sim::People::relation(app.server(), bob)->appstatus, FollowRelation::kRefused);
  EXPECT_TRUE(queue().empty());
  EXPECT_TRUE(popups().empty());
}

// An accept whose request fails must not lose the entry: the queue still holds Bob, an error HUD
// is shown and the server's relation stays pending.
TEST_F(AnswerPopupTest, FailedSendKeepsTheRequestPendingAndSaysSo) {
  int64_t id = pushRequest(2);
  // Requests to the answer path fail from here until clearFailures().
  app.server().failPath(sim::FriendsManage::kAnswer);
  auto popup = popups()[0];
  tapButton(popup, kHR);
  tapButton(popup, WCCustomView::kAcceptTag);
  env.runUntilIdle();
  ASSERT_EQ(queue().size(), 1u);
  EXPECT_EQ(queue()[0]["friendsId"], "2");
  EXPECT_EQ(ui::ProgressHUD::kind(), ui::HUDKind::Error);
  EXPECT_EQ(ui::ProgressHUD::status(), L("wecare_No_Internet"));
  EXPECT_EQ(sim::People::relation(app.server(), id)->appstatus, FollowRelation::kPending);

  // The next push shows it again, with the new one.
  app.server().clearFailures();
  // One new push brings two popups, since Bob's kept entry is shown along with Cleo's.
  pushRequest(3);
  EXPECT_EQ(popups().size(), 2u);
  EXPECT_EQ(queue().size(), 2u);
}

TEST_F(AnswerPopupTest, StackedPopupsShareOneDimViewOwnedByTheOldest) {
  pushRequest(2);
  pushRequest(3);
  // A repeated request of the same person replaces its entry.
  sim::People::addUser(app.server(), {4, "Dan", "", "", "", "1"});
  pushRequest(4);
  // Cleo's second request drops her earlier entry and goes to the end: 2, 3, 4 becomes 2, 4, 3,
  // with popup tags renumbered 0 to 2.
  pushRequest(3);
  auto shown = popups();
  ASSERT_EQ(shown.size(), 3u);
  std::vector<std::string> order;
  for (const auto& e : queue()) order.push_back(e["friendsId"]);
  EXPECT_EQ(order, (std::vector<std::string>{"2", "4", "3"}));
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i]->tag(), static_cast<int>(i));

  // Closing the newest popup leaves the dim view up, because the oldest one is still there.
  tapButton(shown[2], WCCustomView::kLaterTag);
  EXPECT_TRUE(dimShown());
  // The oldest lies under the middle one; its answer (as by a tap) takes the dim view along.
  auto later =
      std::dynamic_pointer_cast<ui::Button>(shown[0]->viewWithTag(WCCustomView::kLaterTag));
  ASSERT_TRUE(later);
  // The event is sent straight to the button, since a finger at that spot would meet the popup
  // lying above it. Dan's popup then remains without a dim view.
  later->sendActionsForControlEvents(ui::TouchUpInside);
  EXPECT_FALSE(dimShown());
  EXPECT_EQ(popups().size(), 1u);
}

// One bad push: name becomes the test's suffix, so it may hold only letters, digits and
// underscores, and content is the raw text handed to the push.
struct MalformedPush {
  const char* name;
  std::string content;
};

class MalformedPushTest : public AnswerPopupTest,
                          public testing::WithParamInterface<MalformedPush> {};

TEST_P(MalformedPushTest, ShowsNothingAndQueuesNothing) {
  push({{"title", "WeCare"}, {"content", GetParam().content}});
  EXPECT_TRUE(popups().empty());
  EXPECT_TRUE(queue().empty());
  // A title that is not a text, or no content text at all.
  push({{"title", 5}, {"content", GetParam().content}});
  push({{"title", "WeCare"}, {"content", {{"info", 1}}}});
  EXPECT_TRUE(popups().empty());
}

// Builds the content as JSON inside a text, with one requester in the info list. The requester may
// be any value, even plain text; complete = false leaves out msgType.
std::string content(const Value& who, bool complete = true) {
  Value c = {{"info", Value::array({who})}, {"msgContent", "x"}, {"statusCode", 1}};
  if (complete) c["msgType"] = "addFriend";
  return c.dump();
}

// The content() cases each spoil one thing in an otherwise full message. Raw strings serve for
// shapes it cannot build: an empty or non-list info, JSON cut off midway, and 5000 nested
// brackets, which could exhaust the stack of a recursive parser.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedPushTest,
    testing::Values(
        MalformedPush{"id_as_text", content({{"id", "501"}, {"name", "Bob"}, {"friendsId", 2}})},
        MalformedPush{"id_missing", content({{"name", "Bob"}, {"friendsId", 2}})},
        MalformedPush{"id_null", content({{"id", nullptr}, {"name", "Bob"}, {"friendsId", 2}})},
        MalformedPush{"name_not_text", content({{"id", 501}, {"name", 7}, {"friendsId", 2}})},
        MalformedPush{"friendsId_not_a_number",
                      content({{"id", 501}, {"name", "Bob"}, {"friendsId", "two"}})},
        MalformedPush{"friendsId_list",
                      content({{"id", 501}, {"name", "Bob"}, {"friendsId", Value::array()}})},
        MalformedPush{"requester_not_dictionary", content(Value("Bob"))},
        MalformedPush{"no_msgType",
                      content({{"id", 501}, {"name", "Bob"}, {"friendsId", 2}}, false)},
        MalformedPush{"info_empty", R"({"info":[],"msgContent":"x","msgType":"a","statusCode":1})"},
        MalformedPush{"info_not_list",
                      R"({"info":{"id":1},"msgContent":"x","msgType":"a","statusCode":1})"},
        MalformedPush{"not_json", "{\"info\":[{\"id\":501,"},
        MalformedPush{"deep_nesting", std::string(5000, '[') + std::string(5000, ']')}),
    [](const auto& info) { return std::string(info.param.name); });

// Choosing an accepted follower opens the same popup with the stored kinds switched on. Fatigue
// stored without mood is not preset, so answering afterwards sends careFatigue "0" although the
// server held "1".
TEST_F(AnswerPopupTest, FollowerRowPresetsOnlyFromTextOnes) {
  int64_t id = sim::FriendsManage::request(app.server(), 2, 1);
  auto r = *sim::People::relation(app.server(), id);
  r.appstatus = FollowRelation::kAccepted;
  r.care = {"1", "0", "0", "0", "0", "0", "0", "1"};  // heart rate; fatigue without mood
  sim::People::updateRelation(app.server(), r);
  auto screen = openWeCare();
  ASSERT_TRUE(screen);
  // Segment 1 is the follower list; its row is there only after the reply has arrived.
  screen->sc->selectSegment(1);
  env.advance(1);
  ASSERT_EQ(screen->followerV->arrayData.size(), 1u);
  screen->followerV->tableView->userSelectRow({0, 0});
  env.runUntilIdle();
  ASSERT_EQ(popups().size(), 1u);
  auto popup = popups()[0];
  EXPECT_TRUE(popup->isOn(0));
  EXPECT_FALSE(popup->isOn(6));
  EXPECT_EQ(popup->upSever, (std::vector<std::string>{"1", "0", "0", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(accepted(), "eRettangolo-arrotondato-6-copia-3");

  // The popup's answer reloads the follower list.
  size_t before = requests(sim::FriendsManage::kFollower).size();
  tapButton(popup, kSleep);
  tapButton(popup, WCCustomView::kAcceptTag);
  env.advance(1);
  EXPECT_EQ(lastAnswer()["careSleepQuality"], "1");
  EXPECT_EQ(lastAnswer()["careFatigue"], "0");
  EXPECT_EQ(lastAnswer()["id"], std::to_string(id));
  EXPECT_EQ(requests(sim::FriendsManage::kFollower).size(), before + 1);
}

}  // namespace
}  // namespace wecare_test
