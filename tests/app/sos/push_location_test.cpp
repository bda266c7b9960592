// Push and local-notice routing (every kind, and malformed ones), the SOS card, the GCJ-02
// conversion and the stored place.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "app/core/GPSLocationToolObj.h"
#include "app/core/HomePublicMethod.h"
#include "app/core/NetworkService.h"
#include "app/core/UnicodeEscapes.h"
#include "app/shell/AppDelegate.h"
#include "app/sos/SOSCustomView.h"
#include "app/wecare/WCCustomView.h"
#include "app/wecare/WecareRecordRules.h"
#include "platform/base/NotificationCenter.h"
#include "platform/system/Location.h"
#include "platform/system/PushClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "tests/app/sos/SosWorld.h"

namespace sos_test {
namespace {

using testing::HasSubstr;

// The pushes need a launched app, whose window holds the cards. Notices raised during the launch
// are cleared, so that those a test finds come from its own messages.
class PushTest : public SosWorld {
 public:
  void SetUp() override {
    SosWorld::SetUp();
    app.launch();
    env.advance(1);
    sys::LocalNotifications::shared().cancelAll();
  }
  // Delivers the message as the push service would and runs the work it starts, so a test can look
  // at cards, popups and notices on the next line.
  void push(const base::Value& message) {
    sys::PushClient::shared().deliverCustomMessage(message);
    env.runUntilIdle();
  }
  // Reads the window afresh on each call and passes over its other subviews, such as follow
  // request popups. The result keeps the order of the subviews, so a later card comes after an
  // earlier one.
  std::vector<std::shared_ptr<SOSCustomView>> cards() {
    std::vector<std::shared_ptr<SOSCustomView>> out;
    for (auto& v : app.app()->window->subviews())
      if (auto c = std::dynamic_pointer_cast<SOSCustomView>(v)) out.push_back(c);
    return out;
  }
};

struct PushCase {
  const char* name;
  base::Value message;
  // False sends the app to the background before the push, where an SOS becomes a notice instead
  // of a card.
  bool active;
  size_t cards;
  // The complete list in order, so an empty one claims that nothing was noticed at all.
  std::vector<std::string> notices;
};

void PrintTo(const PushCase& c, std::ostream* os) {
  *os << c.name;
}

class PushRoutingTest : public PushTest, public testing::WithParamInterface<PushCase> {};

TEST_P(PushRoutingTest, Routes) {
  const auto& c = GetParam();
  if (!c.active) app.enterBackground();
  // Cleared after the change to the background, so that a notice raised by the change itself is
  // not counted for the push.
  sys::LocalNotifications::shared().cancelAll();
  push(c.message);
  EXPECT_EQ(cards().size(), c.cards);
  EXPECT_EQ(notices(), c.notices);
}

const std::string kFollow =
    R"({"info":[{"id":7,"name":"Bj\u00f6rn \\q","friendsId":12}],"msgContent":"x","msgType":"add","statusCode":1})";

// The title decides first: an SOS text under another title is ignored, and a guardian text without
// a title shows nothing. In the foreground an SOS gives a card and no notice, in the background a
// notice with the unchanged text and no card. Content of the wrong type, broken JSON, or a follow
// request whose name is a list must end quietly, with neither card nor notice.
INSTANTIATE_TEST_SUITE_P(
    Table, PushRoutingTest,
    testing::Values(
        PushCase{
            "sos_active_card", {{"title", "SOS"}, {"content", "SOS/Ann/8.5/47.3"}}, true, 1, {}},
        PushCase{"sos_background_notice",
                 {{"title", "SOS"}, {"content", "SOS/Ann/8.5/47.3"}},
                 false,
                 0,
                 {"SOS/Ann/8.5/47.3"}},
        PushCase{"sos_title_without_sos",
                 {{"title", "x"}, {"content", "SOS/Ann/8.5/47.3"}},
                 true,
                 0,
                 {}},
        // An SOS not of the usual form is shown all the same, or noticed in the background.
        PushCase{"sos_three_fields", {{"title", "SOS"}, {"content", "SOS/Ann/8.5"}}, true, 1, {}},
        PushCase{"sos_text_coordinates",
                 {{"title", "SOS"}, {"content", "SOS/Ann/east/north"}},
                 true,
                 1,
                 {}},
        PushCase{"sos_name_only", {{"title", "SOS"}, {"content", "SOS/Dan"}}, true, 1, {}},
        PushCase{"sos_name_only_background",
                 {{"title", "SOS"}, {"content", "SOS/Dan"}},
                 false,
                 0,
                 {"SOS/Dan"}},
        PushCase{"sos_decimal_commas_background",
                 {{"title", "SOS"}, {"content", "SOS/Eve/8,5/47,3"}},
                 false,
                 0,
                 {"SOS/Eve/8,5/47,3"}},
        PushCase{"sos_content_not_text", {{"title", "SOS"}, {"content", 5}}, true, 0, {}},
        PushCase{"guardian_marker_removed",
                 {{"title", "G"}, {"content", "GUARDIAN<Ada: Heart rate 150.GUARDIAN<"}},
                 true,
                 0,
                 {"Ada: Heart rate 150."}},
        PushCase{"guardian_without_title", {{"content", "GUARDIAN<Ada"}}, true, 0, {}},
        PushCase{"follow_request_background",
                 {{"title", "f"}, {"content", kFollow}},
                 false,
                 0,
                 // Decoded as the popup and the lists decode it.
                 {"Bj\xc3\xb6rn q " + text::localized("FollowRequestNoticeKey")}},
        // The server's "<null>" for "no name" reads as the no-name text.
        PushCase{
            "follow_request_null_name_background",
            {{"title", "f"},
             {"content",
              R"({"info":[{"id":7,"name":"<null>","friendsId":12}],"msgContent":"x","msgType":"a","statusCode":1})"}},
            false,
            0,
            {text::localized("user_no_name") + " " + text::localized("FollowRequestNoticeKey")}},
        PushCase{
            "follow_request_name_not_text",
            {{"title", "f"},
             {"content",
              R"({"info":[{"id":7,"name":[1],"friendsId":12}],"msgContent":"x","msgType":"a","statusCode":1})"}},
            false,
            0,
            {}},
        PushCase{"firmware_without_version",
                 {{"title", "u"}, {"content", R"({"aps":{"filePath":"x"}})"}},
                 true,
                 0,
                 {}},
        PushCase{"content_not_json", {{"title", "t"}, {"content", "{not json"}}, true, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same person asks twice and another one once, which leaves two entries. The observers are
// told three times, because a repeat replaces an entry and so also changes the queue.
TEST_F(PushTest, FollowRequestsQueueOnePerPerson) {
  auto& queue = NetworkService::shareServeUtil()->wecareAddFriendArray;
  size_t posted = 0;
  auto obs = base::NotificationCenter::defaultCenter().addObserver(
      "NOTIFICATIONNAMEH", [&](const base::Notification&) { ++posted; });
  push({{"title", "f"}, {"content", kFollow}});
  push({{"title", "f"}, {"content", kFollow}});
  push(
      {{"title", "f"},
       {"content",
        R"({"info":[{"id":8,"name":"Cy","friendsId":"13"}],"msgContent":"x","msgType":"add","statusCode":1})"}});
  ASSERT_EQ(queue.size(), 2u);
  // The queue holds the name as the JSON parser gave it, with its backslash, and leaves the
  // decoding to whoever shows it. A name stored decoded would be decoded a second time on display.
  EXPECT_EQ(queue[0]["name"], "Bj\xc3\xb6rn \\q");
  // The push carried the number 7 here and the text "13" for the other person's friendsId. Both
  // are stored as text, so comparing entries does not depend on the type the server chose.
  EXPECT_EQ(queue[0]["id"], "7");
  EXPECT_EQ(queue[1]["friendsId"], "13");
  EXPECT_EQ(posted, 3u);
}

// The requester's name reads the same in the notice, the popup and the lists: decoded once,
// as the app decodes every name a server sends.
TEST_F(PushTest, AFollowRequestersNameReadsOneWayEverywhere) {
  struct Case {
    const char* name;
    std::string sent;  // the name as the push's JSON text carries it
  };
  const Case cases[] = {
      {"unicode_escape", R"(Bj\u00f6rn)"},
      {"escaped_backslash_then_u", R"(Bo\u005cu00e9)"},
      {"tab_escape", R"(A\tB)"},
      {"null_name", "<null>"},
  };
  int who = 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new person for each case, from 21 on, as a request from the same person would replace the
    // earlier one instead of standing beside it.
    ++who;
    const std::string content = R"({"info":[{"id":)" + std::to_string(who) + R"(,"name":")" +
                                c.sent + R"(","friendsId":)" + std::to_string(who) +
                                R"(}],"msgContent":"x","msgType":"add","statusCode":1})";
    // Parsed here in the same way as the push, so raw is the name before the app's decoding. The
    // expected text is then derived from it with the rule the lists use, and not written out by
    // hand.
    const std::string raw = base::Value::parse(content)["info"][0]["name"].get<std::string>();
    const std::string shown = WecareRecordRules::displayName(std::nullopt, raw);
    // The two halves of a round send the same content: in the background it must come out as a
    // notice, in the foreground as a popup, both with the same name.
    app.enterBackground();
    sys::LocalNotifications::shared().cancelAll();
    push({{"title", "f"}, {"content", content}});
    EXPECT_EQ(notices(), std::vector<std::string>{shown + " " + L("FollowRequestNoticeKey")});
    app.enterForeground();
    push({{"title", "f"}, {"content", content}});
    std::shared_ptr<WCCustomView> popup;
    // Popups from earlier rounds are not closed and still lie in the window, so the right one is
    // found by its undecoded name.
    for (auto& v : app.app()->window->subviews())
      if (auto p = std::dynamic_pointer_cast<WCCustomView>(v); p && p->HnameStr == raw) popup = p;
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->titleLabel->text(), shown + " " + L("warn_enzo"));
  }
}

TEST_F(PushTest, FollowRequestQueueIsBoundedAndRepeatsDoNotGrowIt) {
  auto& queue = NetworkService::shareServeUtil()->wecareAddFriendArray;
  // Uses one number for the id, the name and the friendsId, so an entry in the queue can be traced
  // back to its request.
  auto request = [](int who) {
    std::string n = std::to_string(who);
    return base::Value{
        {"title", "f"},
        {"content", R"({"info":[{"id":)" + n + R"(,"name":"P)" + n + R"(","friendsId":)" + n +
                        R"(}],"msgContent":"x","msgType":"add","statusCode":1})"}};
  };
  for (int who = 1; who <= 30; ++who) push(request(who));
  // When the queue is full the newcomer is turned away and the oldest is not pushed out: after 30
  // requests it holds 1 to 20, and 21 to 30 have left no trace.
  ASSERT_EQ(queue.size(), 20u);
  EXPECT_EQ(queue.front()["friendsId"], "1");
  EXPECT_EQ(queue.back()["friendsId"], "20");
  // A repeat replaces its own entry; a request past the bound stays out.
  push(request(1));
  push(request(25));
  ASSERT_EQ(queue.size(), 20u);
  // The repeat of 1 took its old entry from the front and put the new one at the back, so 2 is now
  // first. The size stays at 20, which leaves no room for 25.
  EXPECT_EQ(queue.front()["friendsId"], "2");
  EXPECT_EQ(queue.back()["friendsId"], "1");
  size_t popups = 0;
  for (auto& v : app.app()->window->subviews())
    if (std::dynamic_pointer_cast<WCCustomView>(v)) ++popups;
  // The popups keep to the same bound as the queue: neither the requests turned away nor the
  // repeat added one to the window.
  EXPECT_EQ(popups, 20u);
}

// The same message without a known version is in the table above and gives no notice, so the
// stored version is what makes the difference.
TEST_F(PushTest, FirmwareNoticeOnceAVersionIsKnown) {
  defaults().setString(SettingsKey::oldVersionCode, "1.0");
  push({{"title", "u"}, {"content", R"({"aps":{"filePath":"x"}})"}});
  EXPECT_EQ(notices(), std::vector<std::string>{L("zuvo_update")});
}

TEST_F(PushTest, OpenedSosNoticeShowsTheSameCardWithTheAlertTime) {
  app.enterBackground();
  push({{"title", "SOS"}, {"content", "SOS/Ann/8.5/47.3"}});
  ASSERT_EQ(sys::LocalNotifications::shared().scheduled().size(), 1u);
  // Copied while the app is still in the background, since the scheduled list need not keep it
  // once the app returns. The test then opens this copy, as a tap on the notice would.
  auto notice = sys::LocalNotifications::shared().scheduled()[0];
  env.advance(3600);
  app.enterForeground();
  ui::Application::shared()->deliverLocalNotification(notice.userInfo, notice.body);
  auto shown = cards();
  ASSERT_EQ(shown.size(), 1u);
  // The card is built an hour after the push but carries the time of the push, 09:00:01 and not
  // 10:00:01. The notice therefore has to bring the time along in its userInfo, as the text has no
  // field for it.
  EXPECT_THAT(shown[0]->bodyText,
              HasSubstr("Ann " + L("set_sos_email_message1") + " " + "2026-12-17 09:00:01"));
  // The SOS text gives the longitude first, 8.5 and then 47.3, while the map link wants the
  // latitude first, so the card has to swap them.
  EXPECT_THAT(shown[0]->bodyText, HasSubstr("maps?q=loc:47.3,8.5"));
  // The card knows no address: its first line has no dangling "from".
  EXPECT_EQ(shown[0]->bodyText.find(" " + L("set_sos_email_message2")), std::string::npos);
  EXPECT_EQ(ui::Application::shared()->applicationIconBadgeNumber(), 0);
}

TEST_F(PushTest, LocalNoticeNotAnSosOnlyClearsTheBadge) {
  ui::Application::shared()->setApplicationIconBadgeNumber(3);
  // "SO" is one letter short of the SOS marker, so a test for the marker that was too loose would
  // show a card here.
  ui::Application::shared()->deliverLocalNotification({{"infoID", "SO"}}, "SO");
  EXPECT_EQ(ui::Application::shared()->applicationIconBadgeNumber(), 0);
  EXPECT_TRUE(cards().empty());
}

TEST_F(PushTest, AnSosNotOfTheUsualFormShowsTheNameAndAnUnknownPosition) {
  for (const char* text : {"SOS/Dan", "SOS/Eve/8,5/47,3"}) {
    SCOPED_TRACE(text);
    push({{"title", "SOS"}, {"content", text}});
    auto shown = cards();
    ASSERT_EQ(shown.size(), 1u);
    // Skips the four characters of "SOS/" and takes three, which works because both names have
    // three letters. A longer name added to the list needs another way to find it.
    const std::string name = std::string(text).substr(4, 3);
    EXPECT_THAT(shown[0]->bodyText, HasSubstr(name + " " + L("set_sos_email_message1")));
    EXPECT_THAT(shown[0]->bodyText, HasSubstr(L("sos_card_no_position")));
    EXPECT_EQ(L("sos_card_no_position"), "Position unknown");
    // Without a position there is nothing to open on a map, so the card must not carry a link
    // built from the unreadable fields.
    EXPECT_TRUE(shown[0]->links.empty());
    // Closes the card through its button, as the user would, so that the next round again finds
    // exactly one.
    shown[0]->sureBtn->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_TRUE(cards().empty());
  }
  // Opened from the background, the notice shows the same card.
  app.enterBackground();
  push({{"title", "SOS"}, {"content", "SOS/Dan"}});
  ASSERT_EQ(notices(), std::vector<std::string>{"SOS/Dan"});
  app.enterForeground();
  ui::Application::shared()->deliverLocalNotification({{"infoID", "SOS/Dan"}}, "SOS/Dan");
  // The notice opened here has no alert time in its userInfo, only the text, and the card must
  // appear all the same.
  ASSERT_EQ(cards().size(), 1u);
  EXPECT_THAT(cards()[0]->bodyText, HasSubstr(L("sos_card_no_position")));
}

TEST_F(PushTest, AnSosWithoutANameShowsTheNoNameText) {
  // Four ways to have no name: the server's two spellings of null, an empty field, and a text that
  // ends after the marker. The first two carry a good position, so a missing name must not depend
  // on a missing position.
  for (const char* text : {"SOS/<null>/8.5/47.3", "SOS//8.5/47.3", "SOS/(null)", "SOS"}) {
    SCOPED_TRACE(text);
    push({{"title", "SOS"}, {"content", text}});
    auto shown = cards();
    ASSERT_EQ(shown.size(), 1u);
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the card begins with the no-name text and nothing stands before it.
    EXPECT_EQ(shown[0]->bodyText.rfind(L("user_no_name") + " " + L("set_sos_email_message1"), 0),
              0u)
        << shown[0]->bodyText;
    shown[0]->sureBtn->sendActionsForControlEvents(ui::TouchUpInside);
  }
}

TEST_F(PushTest, CardsStackAndEachClosesItself) {
  push({{"title", "SOS"}, {"content", "SOS/Ann/8.5/47.3"}});
  push({{"title", "SOS"}, {"content", "SOS/Bo/0/0"}});
  // The second push does not replace the first card: both lie in the window, the newer one last.
  // Its coordinates are 0 and 0, which count as no position, so it has no link either.
  auto shown = cards();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_THAT(shown[1]->bodyText, HasSubstr(L("sos_card_no_position")));
  EXPECT_TRUE(shown[1]->links.empty());
  shown[1]->sureBtn->sendActionsForControlEvents(ui::TouchUpInside);
  ASSERT_EQ(cards().size(), 1u);
  // Compares the object itself and not its text, so a first card that was rebuilt after the second
  // was closed would be noticed.
  EXPECT_EQ(cards()[0], shown[0]);
}

// ---- SOS text parsing ----

struct DetailsCase {
  const char* name;
  const char* text;
  const char* who;
  // Latitude before longitude, as in the parsed result, while the SOS text has them the other way
  // round. A new row needs them swapped.
  const char* lat;  // "" for no position
  const char* lon;
};

void PrintTo(const DetailsCase& c, std::ostream* os) {
  *os << c.name;
}

class SosDetailsTest : public testing::TestWithParam<DetailsCase> {};

TEST_P(SosDetailsTest, Parses) {
  const auto& c = GetParam();
  auto d = SOSCustomView::parseDetails(c.text);
  EXPECT_EQ(d.name, c.who);
  // For a row without a position the result must be empty as a whole; half a position, with one
  // good coordinate, is not allowed.
  if (std::string(c.lat).empty()) {
    EXPECT_FALSE(d.position);
  } else {
    ASSERT_TRUE(d.position);
    // The coordinates are compared as text. They are checked as numbers but handed on as they were
    // sent, so 47.3 does not turn into 47.300000 in a link.
    EXPECT_EQ(d.position->first, c.lat);
    EXPECT_EQ(d.position->second, c.lon);
  }
}

// The last two fields are the coordinates and what lies between them and the marker is the name,
// so "SOS/A/B/8.5/47.3" gives "A/B". If they cannot be read, the name is the field after the
// marker: "SOS/Ann/8.5" gives "Ann", not "Ann/8.5". A longitude of 200 is past 180 and drops the
// position. Text after a number does so too, as it would otherwise end up in the map link.
INSTANTIATE_TEST_SUITE_P(
    Table, SosDetailsTest,
    testing::Values(DetailsCase{"plain", "SOS/Ann/8.5/47.3", "Ann", "47.3", "8.5"},
                    DetailsCase{"slash_in_name", "SOS/A/B/8.5/47.3", "A/B", "47.3", "8.5"},
                    DetailsCase{"zero_zero_no_position", "SOS/Ann/0/0", "Ann", "", ""},
                    DetailsCase{"negative", "SOS/Ann/-70.1/-33.4", "Ann", "-33.4", "-70.1"},
                    // What cannot be read as a position is left out; the name stays.
                    DetailsCase{"too_few_fields", "SOS/Ann/8.5", "Ann", "", ""},
                    DetailsCase{"name_only", "SOS/Dan", "Dan", "", ""},
                    DetailsCase{"marker_only", "SOS", "", "", ""},
                    DetailsCase{"decimal_commas", "SOS/Eve/8,5/47,3", "Eve", "", ""},
                    DetailsCase{"not_numeric", "SOS/Ann/8.5/4x", "Ann", "", ""},
                    DetailsCase{"out_of_range", "SOS/Ann/200/47.3", "Ann", "", ""},
                    DetailsCase{"url_in_coordinate", "SOS/Ann/8.5/47.3&q=1", "Ann", "", ""},
                    // Whether a message is an SOS is for the routing to say; the fields are
                    // read by their places.
                    DetailsCase{"no_marker", "HELP/Ann/8.5/47.3", "Ann", "47.3", "8.5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnicodeEscapesTest, DecodesOnlyStrictEscapes) {
  EXPECT_EQ(decodeUnicodeEscapes("Bj\\u00f6rn"), "Bj\xc3\xb6rn");
  // Two escapes that form a surrogate pair give one character of four UTF-8 bytes. Decoding each
  // half by itself would give invalid UTF-8.
  EXPECT_EQ(decodeUnicodeEscapes("\\ud83d\\ude00"), "\xf0\x9f\x98\x80");
  // A first half without its second cannot be encoded and becomes the replacement character. The
  // exclamation mark after it must not be swallowed in the search for the other half.
  EXPECT_EQ(decodeUnicodeEscapes("\\ud83d!"), "\xef\xbf\xbd!");
  EXPECT_EQ(decodeUnicodeEscapes("a\\u12 \\n \\"), "a\\u12 \\n \\");
}

// ---- GCJ-02 ----

struct GcjCase {
  const char* name;
  double lat, lon;
  // Held as text with five decimals, about a metre on the ground, so the small differences of
  // floating point arithmetic do not matter.
  const char* latText;
  const char* lonText;
};

void PrintTo(const GcjCase& c, std::ostream* os) {
  *os << c.name;
}

class GcjTest : public testing::TestWithParam<GcjCase> {};

TEST_P(GcjTest, Converts) {
  const auto& c = GetParam();
  // The point goes in with the latitude first, in the order of the struct's fields; exchanged
  // values would put Beijing outside the range of valid latitudes.
  auto out = GPSLocationToolObj::transform({c.lat, c.lon});
  char lat[32], lon[32];
  std::snprintf(lat, sizeof lat, "%3.5f", out.latitude);
  std::snprintf(lon, sizeof lon, "%3.5f", out.longitude);
  EXPECT_STREQ(lat, c.latText);
  EXPECT_STREQ(lon, c.lonText);
}

// GCJ-02 shifts points in China only. Beijing moves by 0.00140 degrees of latitude and 0.00624 of
// longitude, while Paris and Sydney must come back unchanged. Sydney matters because its longitude
// alone would also fit China.
INSTANTIATE_TEST_SUITE_P(
    Points, GcjTest,
    testing::Values(GcjCase{"beijing", 39.9, 116.4, "39.90140", "116.40624"},
                    GcjCase{"paris_unchanged", 48.85, 2.35, "48.85000", "2.35000"},
                    GcjCase{"sydney_unchanged", -33.86, 151.2, "-33.86000", "151.20000"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the stored place ----

class PlaceTest : public PushTest {
 public:
  // Read from the settings on each call, so a test sees what the last update stored and not an
  // earlier copy.
  base::Value place() { return defaults().objectForKey(SettingsKey::addressDic); }
  // The second lets the app take up the new position and the geocoder answer, so the stored place
  // is final when this returns.
  void moveTo(double lat, double lon) {
    sys::LocationSource::shared().moveTo(lat, lon);
    env.advance(1);
  }
};

TEST_F(PlaceTest, PlaceNameWithConvertedCoordinates) {
  sys::GeocoderSource::shared().setPlaceName("Tiananmen");
  moveTo(39.9, 116.4);
  // The coordinates in brackets have the longitude first, and both are the shifted values, not the
  // 116.4 and 39.9 the device reported. They are stored as text with five decimals.
  EXPECT_EQ(place(), base::Value({{"address", "Tiananmen(116.40624,39.90140)"},
                                  {"longitude", "116.40624"},
                                  {"latitude", "39.90140"}}));
}

// The first move stores a place with its name, the second changes the coordinates but gets no
// name. Keeping the old name would send helpers to the wrong place, so the address is emptied
// while the coordinates move on.
TEST_F(PlaceTest, FailedGeocodeKeepsTheNewCoordinatesOnlyAndSosTextsReadThem) {
  sys::GeocoderSource::shared().setPlaceName("Louvre");
  moveTo(48.85, 2.35);
  sys::GeocoderSource::shared().setFailing(true);
  moveTo(48.86, 2.36);
  EXPECT_EQ(place(),
            base::Value({{"address", ""}, {"longitude", "2.36000"}, {"latitude", "48.86000"}}));
  // An SOS now sends the new coordinates and no other place's name.
  addContact("Ann", "+39", "3331234567", "ann@example.com");
  HomePublicMethod().downloadSOSurgent();
  ASSERT_TRUE(app.bindWearable());
  env.advance(1);
  // Empties the outbox after the set-up, so that the single text counted below can only come from
  // the button.
  sys::Outbox::shared().clear();
  app.wearable().pressSos();
  env.advance(2);
  auto sms = outbox("sms");
  ASSERT_EQ(sms.size(), 1u);
  EXPECT_EQ(sms[0].text.find("Louvre"), std::string::npos) << sms[0].text;
  // The link has the latitude first and takes the stored text with its five decimals.
  EXPECT_NE(sms[0].text.find("q=loc:48.86000,2.36000"), std::string::npos) << sms[0].text;
  auto mail = outbox("email");
  ASSERT_FALSE(mail.empty());
  EXPECT_EQ(mail[0].text.find("Louvre"), std::string::npos);
}

TEST_F(PlaceTest, FailedGeocodeWithNoAddressStoresAnEmptyOne) {
  sys::GeocoderSource::shared().setFailing(true);
  moveTo(48.85, 2.35);
  // The key has to exist with an empty text; a missing one would read as null and fail the
  // comparison.
  EXPECT_EQ(place()["address"], "");
  EXPECT_EQ(place()["longitude"], "2.35000");
}

TEST_F(PlaceTest, CloseMovesAreFilteredAndPermissionRestartsUpdates) {
  sys::GeocoderSource::shared().setPlaceName("A");
  moveTo(48.85, 2.35);
  auto before = sys::GeocoderSource::shared().requests();
  moveTo(48.8501, 2.3501);  // about 13 m
  // The move is too short to count as a new position, so the geocoder is not asked again.
  EXPECT_EQ(sys::GeocoderSource::shared().requests(), before);

  std::vector<std::string> posted;
  auto obs = base::NotificationCenter::defaultCenter().addObserver(
      "MyTimelineLocalization", [&](const base::Notification& n) {
        // A notification without a text is recorded as "?", so it fails the comparison at the end
        // instead of being passed over.
        posted.push_back(n.userInfo.is_string() ? n.userInfo.get<std::string>() : "?");
      });
  sys::LocationSource::shared().setAuthorizationStatus(sys::kAuthorizationDenied);
  env.advance(1);
  // The flag and the posted text run opposite ways: a denial sets the flag to 1 and posts "0", a
  // permission sets it to 0 and posts "1".
  EXPECT_EQ(app.app()->flag, 1);
  sys::LocationSource::shared().setAuthorizationStatus(sys::kAuthorizationWhenInUse);
  env.advance(1);
  EXPECT_EQ(app.app()->flag, 0);
  EXPECT_EQ(posted, (std::vector<std::string>{"0", "1"}));
}

}  // namespace
}  // namespace sos_test
