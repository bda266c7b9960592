// The server client: request forms, headers, failures, report and version downloads, the
// server environment, and a real transfer through curl to the loopback fake server.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/AppConfig.h"
#include "app/core/HomePublicMethod.h"
#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "platform/base/NotificationCenter.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Localization.h"
#include "platform/ui/Overlays.h"
#include "sim/servers/LoopbackServer.h"
#include "tests/support/FakeServers.h"
#include "tests/support/TestEnv.h"

namespace {

using testing_support::InProcessServers;
using testing_support::TestEnv;

// Tallies the callbacks of a request. Counters rather than flags let a test show that a callback
// ran exactly once, and that the other one did not run at all.
struct Outcome {
  int successes = 0;
  int failures = 0;
  base::Value reply;
  net::NetError error;
};

// The callback writes through a reference, so the Outcome must outlive the request. The tests
// declare it before sending and run the environment before it leaves scope.
NetworkService::Success onSuccess(Outcome& o) {
  return [&o](const base::Value& r) {
    ++o.successes;
    o.reply = r;
  };
}
NetworkService::Failure onFailure(Outcome& o) {
  return [&o](const net::NetError& e) {
    ++o.failures;
    o.error = e;
  };
}

// Answers whatever was sent. FakeAppServer::ok places the given object under "info", so a caller
// finds the flag at reply["info"]["echo"].
sim::FakeAppServer::Route echoRoute() {
  return [](const net::ServerRequest&, sim::FakeAppServer&) {
    return sim::FakeAppServer::ok({{"echo", true}});
  };
}

// ---- Time-zone headers ----

struct ZoneCase {
  // A POSIX TZ string, whose sign runs against the usual notation: "CST-8" is eight hours ahead of
  // UTC. In "M3.5.0" the parts are month, week and weekday, with week 5 meaning the last one, so
  // it is the last Sunday of March.
  const char* tz;
  const char* instant;  // UTC, "yyyy-MM-dd HH:mm:ss"
  // Expected total offset from UTC in milliseconds, daylight saving included. Rome in summer is 2
  // * 3600 * 1000 = 7200000.
  const char* timeZone;
  // Expected daylight-saving share of that offset, in milliseconds: 3600000 while summer time is
  // in force, otherwise 0.
  const char* timeDst;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ZoneCase. Failures then show the zone and instant instead of raw bytes.
void PrintTo(const ZoneCase& c, std::ostream* os) {
  *os << c.tz << " at " << c.instant;
}

// Has no environment of its own, because the zone differs by case and is handed to TestEnv's
// constructor in the test body.
class TimeZoneHeaders : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(TimeZoneHeaders, CarryOffsetInMillisecondsAndDaylightSaving) {
  const ZoneCase& c = GetParam();
  TestEnv env(c.tz);
  // The instant is read as UTC, so it names the same moment whatever zone the case uses. The
  // result is dereferenced directly, so an instant in the table must match this pattern.
  env.clock().set(*text::parseDate("yyyy-MM-dd HH:mm:ss", c.instant, text::Zone::UTC));
  InProcessServers servers;
  servers.app().route("zone.do", echoRoute());

  Outcome o;
  NetworkService::requestWithUrl(std::string(InProcessServers::kAppBase) + "zone.do", "POST",
                                 {{"userID", "7"}}, std::nullopt, onSuccess(o), onFailure(o));
  env.runUntilIdle();

  ASSERT_EQ(o.successes, 1);
  auto log = servers.app().requestsTo("zone.do");
  // A fatal check, since the lines below index log[0].
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].header("time_zone"), c.timeZone);
  EXPECT_EQ(log[0].header("time_dst"), c.timeDst);
}

// The two March cases lie one second apart around Rome's change. At 00:59:59 UTC the headers are
// 3600000 and 0, and at 01:00:00 they are 7200000 and 3600000. The other offsets follow the same
// sum: 5.5 hours gives 19800000, and five hours west gives -18000000.
INSTANTIATE_TEST_SUITE_P(
    Zones, TimeZoneHeaders,
    ::testing::Values(
        // UTC+8 without daylight saving.
        ZoneCase{"CST-8", "2026-07-01 12:00:00", "28800000", "0"},
        // Europe/Rome in summer (CEST, UTC+2) and in winter (CET, UTC+1).
        ZoneCase{"CET-1CEST,M3.5.0,M10.5.0/3", "2026-07-01 12:00:00", "7200000", "3600000"},
        ZoneCase{"CET-1CEST,M3.5.0,M10.5.0/3", "2026-01-15 12:00:00", "3600000", "0"},
        // Just after the spring change (01:00 UTC on the last Sunday of March 2026).
        ZoneCase{"CET-1CEST,M3.5.0,M10.5.0/3", "2026-03-29 01:00:00", "7200000", "3600000"},
        ZoneCase{"CET-1CEST,M3.5.0,M10.5.0/3", "2026-03-29 00:59:59", "3600000", "0"},
        // A half-hour zone, and a zone west of UTC (minus sign).
        ZoneCase{"IST-5:30", "2026-01-15 12:00:00", "19800000", "0"},
        ZoneCase{"EST5EDT,M3.2.0,M11.1.0", "2026-01-15 12:00:00", "-18000000", "0"},
        ZoneCase{"UTC", "2026-01-15 12:00:00", "0", "0"}),
    [](const ::testing::TestParamInfo<ZoneCase>& info) {
      // Parameter names must be unique within a suite. Rome's zone string occurs four times, so
      // the instant is added to tell those cases apart.
      return testing_support::paramName(std::string(info.param.tz) + "_" + info.param.instant);
    });

// ---- Request forms ----

class RequestTest : public testing_support::EnvTest {
 protected:
  // Built after the EnvTest base and destroyed before it, so the environment exists for the whole
  // life of the servers.
  InProcessServers servers;
  // Joins without a separator, so paths are given without a leading slash.
  std::string url(const std::string& path) {
    return std::string(InProcessServers::kAppBase) + path;
  }
  // The name matters beyond the disk: the last component of the path is what the upload reports as
  // its file name.
  std::filesystem::path makeFile(const std::string& name, const std::string& content) {
    auto p = store::Sandbox::documents() / name;
    store::writeFileAtomically(p, content);
    return p;
  }
  void SetUp() override { servers.app().route("op.do", echoRoute()); }
};

TEST_F(RequestTest, MethodsAreCaseInsensitiveAndOthersSendNothing) {
  Outcome o;
  // A non-null result means a request was started. The mixed spellings "post" and "Get" reach the
  // server as "POST" and "GET".
  EXPECT_NE(NetworkService::requestWithUrl(url("op.do"), "post", {{"a", "1"}}, std::nullopt,
                                           onSuccess(o), onFailure(o)),
            nullptr);
  EXPECT_NE(NetworkService::requestWithUrl(url("op.do"), "Get", {{"q", "x y"}}, std::nullopt,
                                           onSuccess(o), onFailure(o)),
            nullptr);
  // An unsupported method returns null and calls neither callback, so a caller that waits for a
  // reply has to check the result.
  EXPECT_EQ(NetworkService::requestWithUrl(url("op.do"), "PUT", {{"a", "1"}}, std::nullopt,
                                           onSuccess(o), onFailure(o)),
            nullptr);
  // Goes well past the 30-second request limit, so a late failure from the PUT call would show up
  // in the counts below.
  env.advance(60);
  EXPECT_EQ(o.successes, 2);
  EXPECT_EQ(o.failures, 0);
  auto log = servers.app().requestsTo("op.do");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].method, "POST");
  EXPECT_EQ(log[0].header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(log[0].field("a"), "1");
  EXPECT_EQ(log[1].method, "GET");
  // The space has to survive encoding into the query and decoding on the server.
  EXPECT_EQ(log[1].field("q"), "x y");
}

TEST_F(RequestTest, FileDictionaryMakesMultipartAndNamesParts) {
  // Five bytes of content, matched by the size check below. The space and colons in the name must
  // arrive unchanged as well.
  auto ecg = makeFile("a2026-01-01 10:00:00.txt", "1,2,3");
  Outcome o;
  // An empty file dictionary still sends multipart, with the fields only.
  NetworkService::requestWithUrl(url("op.do"), "POST", {{"userID", "7"}}, base::Value::object(),
                                 onSuccess(o), onFailure(o));
  // "ecgVedio" keeps its name, a missing file is left out, other keys become "ppgVedio".
  NetworkService::requestWithUrl(
      url("op.do"), "POST", {{"userID", "7"}, {"data", "[]"}},
      base::Value{{"ecgVedio", ecg.string()},
                  {"ppgVedio", (store::Sandbox::documents() / "none.txt").string()}},
      onSuccess(o), onFailure(o));
  // The same file under the key "ecg": the part name follows from the key, not from the file, so
  // this one is sent as "ppgVedio".
  NetworkService::requestWithUrl(url("op.do"), "POST", {{"userID", "7"}},
                                 base::Value{{"ecg", ecg.string()}}, onSuccess(o), onFailure(o));
  env.runUntilIdle();

  ASSERT_EQ(o.successes, 3);
  auto log = servers.app().requestsTo("op.do");
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].header("Content-Type"), "multipart/form-data");
  EXPECT_EQ(log[0].field("userID"), "7");
  EXPECT_TRUE(log[0].files.empty());

  // Two entries were given but "none.txt" was never created, so one part remains and the request
  // still goes out.
  ASSERT_EQ(log[1].files.size(), 1u);
  EXPECT_EQ(log[1].files[0].name, "ecgVedio");
  EXPECT_EQ(log[1].files[0].fileName, "a2026-01-01 10:00:00.txt");
  EXPECT_EQ(log[1].files[0].size, 5u);
  EXPECT_EQ(log[1].field("data"), "[]");

  ASSERT_EQ(log[2].files.size(), 1u);
  EXPECT_EQ(log[2].files[0].name, "ppgVedio");
}

TEST_F(RequestTest, FailuresReachTheFailureCallback) {
  servers.app().route("text.do", [](const net::ServerRequest&, sim::FakeAppServer&) {
    // Status 200 with a body that is not JSON: a good HTTP status alone does not make a success.
    return net::ServerResponse{200, "text/html", "<html>maintenance</html>"};
  });
  servers.app().route("scalar.do", [](const net::ServerRequest&, sim::FakeAppServer&) {
    // "42" is valid JSON, yet a bare number is refused with the same NotJson kind as text that
    // does not parse.
    return net::ServerResponse{200, "application/json", "42"};
  });
  servers.app().failPath("broken.do", 500);

  struct Case {
    std::string path;
    net::NetError::Kind kind;
  };
  // "missing.do" has no route, and the server's answer to an unknown path is reported as a Status
  // failure, just like the forced 500.
  const Case cases[] = {{"text.do", net::NetError::Kind::NotJson},
                        {"scalar.do", net::NetError::Kind::NotJson},
                        {"broken.do", net::NetError::Kind::Status},
                        {"missing.do", net::NetError::Kind::Status}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // A fresh Outcome for each case, so the counts below cannot include an earlier path's
    // callbacks.
    Outcome o;
    NetworkService::requestWithUrl(url(c.path), "POST", base::Value::object(), std::nullopt,
                                   onSuccess(o), onFailure(o));
    env.runUntilIdle();
    EXPECT_EQ(o.successes, 0);
    ASSERT_EQ(o.failures, 1);
    EXPECT_EQ(o.error.kind, c.kind);
  }
  // The log names the endpoint, never the reply.
  EXPECT_TRUE(env.logContains("broken.do"));
  // "maintenance" occurs in the HTML body served for "text.do", so finding it here would mean
  // reply content had reached the log.
  EXPECT_FALSE(env.logContains("maintenance"));
}

// The success callback reports that a JSON object arrived, not that the server agreed. Callers
// must look at "statusCode" themselves.
TEST_F(RequestTest, StatusOtherThanOneIsStillASuccess) {
  servers.app().route("refuse.do", [](const net::ServerRequest&, sim::FakeAppServer&) {
    return sim::FakeAppServer::status(0);
  });
  Outcome o;
  NetworkService::requestWithUrl(url("refuse.do"), "POST", base::Value::object(), std::nullopt,
                                 onSuccess(o), onFailure(o));
  env.runUntilIdle();
  EXPECT_EQ(o.successes, 1);
  EXPECT_EQ(o.reply["statusCode"], 0);
}

TEST_F(RequestTest, TimesOutAfterThirtySecondsOfVirtualTime) {
  // One second beyond the limit, so the timeout comes before the reply could.
  servers.client().setLatency(base::seconds(31));
  Outcome o;
  NetworkService::requestWithUrl(url("op.do"), "POST", base::Value::object(), std::nullopt,
                                 onSuccess(o), onFailure(o));
  env.advance(29.9);
  EXPECT_EQ(o.failures, 0);
  // Brings the total to 30.1 seconds: past the 30-second limit, still short of the reply due at
  // 31.
  env.advance(0.2);
  ASSERT_EQ(o.failures, 1);
  EXPECT_EQ(o.error.kind, net::NetError::Kind::TimedOut);
  EXPECT_EQ(o.successes, 0);
}

TEST_F(RequestTest, NoNetworkFails) {
  servers.client().setOffline(true);
  Outcome o;
  NetworkService::requestWithUrl(url("op.do"), "POST", base::Value::object(), std::nullopt,
                                 onSuccess(o), onFailure(o));
  env.runUntilIdle();
  EXPECT_EQ(o.failures, 1);
  // With no connection there is no HTTP status, so the kind is Transport rather than Status.
  EXPECT_EQ(o.error.kind, net::NetError::Kind::Transport);
}

// ---- Report and version downloads ----

class DownloadTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    // The downloads take the user from this setting. It is sent as "userID" and also prefixes the
    // stored file's name, as in "1234-myreportHr.do".
    store::UserDefaults::standard().setString(SettingsKey::UserIDZuvo, "1234");
    // The state is read when a request arrives, so a test can change "reportStatus" between two
    // downloads without registering the route again.
    servers.app().route("myreportHr.do", [](const net::ServerRequest& r, sim::FakeAppServer& s) {
      return sim::FakeAppServer::json(
          {{"statusCode", s.state("reportStatus")}, {"info", {{"page", r.field("page")}}}});
    });
    servers.app().setState("reportStatus", 0);
  }
};

TEST_F(DownloadTest, PlainReportIsStoredAndAnnouncedWhateverItsStatus) {
  std::vector<base::Value> posted;
  // The observer writes into posted by reference, so posted is declared first and outlives it. The
  // notification's name is the report's path, and its userInfo is the reply.
  auto obs = base::NotificationCenter::defaultCenter().addObserver(
      "myreportHr.do", [&](const base::Notification& n) { posted.push_back(n.userInfo); });
  NetworkService::shareServeUtil()->downdoad_Myreport_With_Url("myreportHr.do", "ignored");
  env.runUntilIdle();

  auto log = servers.app().requestsTo("myreportHr.do");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].field("userID"), "1234");  // the stored id, not the argument
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0]["statusCode"], 0);
  EXPECT_TRUE(std::filesystem::exists(store::Sandbox::documents() / "1234-myreportHr.do"));
  // Reading back takes the bare report name, and the result must equal what observers were given.
  EXPECT_EQ(NetworkService::shareServeUtil()->read_Localfile_with_dataName("myreportHr.do"),
            posted[0]);
}

TEST_F(DownloadTest, PagedReportKeepsOnlyStatusOne) {
  std::vector<base::Value> posted;
  auto obs = base::NotificationCenter::defaultCenter().addObserver(
      "myreportHr.do", [&](const base::Notification& n) { posted.push_back(n.userInfo); });
  auto ns = NetworkService::shareServeUtil();
  ns->downdoad_Myreport_With__Url("myreportHr.do", "x", "2");
  env.runUntilIdle();
  EXPECT_TRUE(posted.empty());
  // Status 0 leaves no trace: nothing is posted, and the read gives null because no copy was
  // stored.
  EXPECT_TRUE(ns->read_Localfile_with_dataName("myreportHr.do").is_null());

  servers.app().setState("reportStatus", "1");  // a decimal text counts as well
  ns->downdoad_Myreport_With__Url("myreportHr.do", "x", "3");
  env.runUntilIdle();
  ASSERT_EQ(posted.size(), 1u);
  // The route echoes the requested page, so "3" shows that the posted report is the second reply
  // and not the refused one for page 2.
  EXPECT_EQ(posted[0]["info"]["page"], "3");
  EXPECT_EQ(servers.app().requestsTo("myreportHr.do").back().field("page"), "3");
}

TEST_F(DownloadTest, ReportFailureShowsTheNoInternetMessageOnTheOverlay) {
  servers.app().failPath("myreportHr.do");
  auto ns = NetworkService::shareServeUtil();
  for (int paged = 0; paged < 2; ++paged) {
    // Clears the overlay and lets that settle, so the message of the first pass cannot satisfy the
    // checks of the second.
    ui::ProgressHUD::dismiss();
    env.runUntilIdle();
    if (paged) {
      ns->downdoad_Myreport_With__Url("myreportHr.do", "", "1");
    } else {
      ns->downdoad_Myreport_With_Url("myreportHr.do", "");
    }
    env.runUntilIdle();
    EXPECT_TRUE(ui::ProgressHUD::isVisible()) << "paged " << paged;
    EXPECT_EQ(ui::ProgressHUD::kind(), ui::HUDKind::Error);
    EXPECT_EQ(ui::ProgressHUD::status(), text::localized("wecare_No_Internet"));
  }
}

TEST_F(DownloadTest, AppVersionNoticeIsPostedAndNeedsAURL) {
  std::vector<base::Value> posted;
  auto obs = base::NotificationCenter::defaultCenter().addObserver(
      "versionUpdateIOS.do", [&](const base::Notification& n) { posted.push_back(n.userInfo); });
  servers.app().setState("latestAppVersion", "9.0.0");
  auto ns = NetworkService::shareServeUtil();
  ns->downloadAppVersion();
  env.runUntilIdle();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0]["statusCode"], 200007);
  auto log = servers.app().requestsTo("versionUpdateIOS.do");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].field("versionCode"), AppConfig::shared()->appVersion());

  // Without the URL setting no request is made, so the count below stays at the one from the first
  // call.
  store::UserDefaults::standard().removeObjectForKey(SettingsKey::URL);
  ns->downloadAppVersion();
  env.runUntilIdle();
  EXPECT_EQ(servers.app().requestsTo("versionUpdateIOS.do").size(), 1u);
}

// ---- Shared state ----

TEST(NetworkServiceState, InitDataResetsTheSharedState) {
  TestEnv env;
  auto ns = NetworkService::shareServeUtil();
  EXPECT_EQ(ns, NetworkService::shareServeUtil());
  // The values set here differ from those initData gives, so an assignment dropped from the reset
  // would fail a check below.
  ns->isHomeVC = true;
  ns->isBackMyTimeLine = false;
  ns->ExpandedArray = {"0", "0", "0", "0", "0"};
  ns->alertTip = "x";
  ns->Battery = "80%";
  ns->initData();
  EXPECT_FALSE(ns->isHomeVC);
  EXPECT_TRUE(ns->isBackMyTimeLine);
  EXPECT_EQ(ns->ExpandedArray, std::vector<std::string>(5, "1"));
  EXPECT_EQ(ns->alertTip, "Failure");
  EXPECT_EQ(ns->Battery, "80%");  // not part of the reset
}

// ---- Server environment ----

TEST(ServerEnvironment, SetURLPicksTestOrProductionSettings) {
  TestEnv env;
  auto config = AppConfig::shared();
  auto& d = store::UserDefaults::standard();
  struct Case {
    std::string url;
    bool test;
  };
  // Only the development and staging addresses select the test settings. An unknown address, or
  // none, falls back to production.
  const Case cases[] = {{config->environmentBaseURL("DEVELOPMENT"), true},
                        {config->environmentBaseURL("STAGING"), true},
                        {config->environmentBaseURL("PRODUCTION"), false},
                        {"http://127.0.0.1:8080/", false},
                        {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // An empty url stands for a setting that is absent, so the key is removed rather than stored
    // as an empty string.
    if (c.url.empty())
      d.removeObjectForKey(SettingsKey::URL);
    else
      d.setString(SettingsKey::URL, c.url);
    // Takes no argument: it reads the URL setting written just above and stores the three derived
    // settings checked below.
    HomePublicMethod().setURL();
    auto want = c.test ? config->testSettings() : config->productionSettings();
    EXPECT_EQ(d.stringForKey(SettingsKey::APPURL), want.installLink);
    EXPECT_EQ(d.stringForKey(SettingsKey::ITALYURL), want.accountPage);
    EXPECT_EQ(d.stringForKey(SettingsKey::PUSHAPPKEY), want.pushAppKey);
  }
  // The configured values have the forms the app relies on.
  for (const auto& s : {config->testSettings(), config->productionSettings()}) {
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(s.installLink.rfind("itms-services://?action=download-manifest&url=https://", 0), 0u);
    EXPECT_EQ(s.pushAppKey.size(), 24u);
    EXPECT_EQ(s.pushAppKey.find_first_not_of("0123456789abcdef"), std::string::npos);
  }
  EXPECT_NE(config->testSettings().installLink.find("/app/zuvo.plist"), std::string::npos);
  EXPECT_NE(config->testSettings().accountPage.find("registrationzuvodev.php"), std::string::npos);
  EXPECT_NE(config->productionSettings().accountPage.find("registrationzuvo.php"),
            std::string::npos);
  for (const auto& name : config->environmentNames())
    EXPECT_EQ(config->environmentBaseURL(name).back(), '/');
}

// ---- Through curl to the loopback fake server ----

class LoopbackTest : public testing_support::EnvTest {
 protected:
  std::shared_ptr<sim::FakeAppServer> app = std::make_shared<sim::FakeAppServer>();
  // Initialized from app, so it must stay declared after it. Both share the one fake server, which
  // lets tests add routes and read the log directly.
  sim::LoopbackServer server{app};
  void SetUp() override {
    ASSERT_TRUE(server.start());
    // NetworkService sends through the shared client, so replacing it here is what takes its
    // requests over a real socket.
    net::HttpClient::setShared(std::make_shared<net::CurlHttpClient>());
    app->route("bleOffData.do", echoRoute());
  }
  // Closing the client's kept-alive connections first lets the server stop at once.
  void TearDown() override {
    net::HttpClient::setShared(nullptr);
    server.stop();
  }
};

TEST_F(LoopbackTest, MultipartPostCarriesFieldsFilesAndHeaders) {
  // A zone without daylight saving gives the same headers at any date, so the clock need not be
  // set: 8 * 3600 * 1000 = 28800000.
  TestEnv::setTimeZone("CST-8");
  auto ecg = store::Sandbox::documents() / "a2026-12-17 09:00:00.txt";
  ASSERT_TRUE(store::writeFileAtomically(ecg, std::string(3000, '7')));
  Outcome o;
  NetworkService::requestWithUrl(server.baseUrl() + "bleOffData.do", "post",
                                 {{"userID", "1234"}, {"data", "[\n  {\"cmd\": \"x\"}\n]"}},
                                 base::Value{{"ecgVedio", ecg.string()}}, onSuccess(o),
                                 onFailure(o));
  env.advance(1);
  ASSERT_EQ(o.successes, 1) << o.error.reason;
  EXPECT_EQ(o.reply["info"]["echo"], true);
  auto log = app->requestsTo("bleOffData.do");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].field("userID"), "1234");
  // The line breaks and quotes must come through multipart encoding and parsing byte for byte.
  EXPECT_EQ(log[0].field("data"), "[\n  {\"cmd\": \"x\"}\n]");
  ASSERT_EQ(log[0].files.size(), 1u);
  EXPECT_EQ(log[0].files[0].name, "ecgVedio");
  EXPECT_EQ(log[0].files[0].fileName, "a2026-12-17 09:00:00.txt");
  EXPECT_EQ(log[0].files[0].size, 3000u);
  EXPECT_EQ(log[0].header("time_zone"), "28800000");
  EXPECT_EQ(log[0].header("time_dst"), "0");
}

TEST_F(LoopbackTest, ServerErrorReachesFailure) {
  // Takes precedence over the echo route that SetUp registered for the same path.
  app->failPath("bleOffData.do", 500);
  Outcome o;
  NetworkService::requestWithUrl(server.baseUrl() + "bleOffData.do", "POST", {{"userID", "1"}},
                                 std::nullopt, onSuccess(o), onFailure(o));
  env.advance(1);
  EXPECT_EQ(o.successes, 0);
  ASSERT_EQ(o.failures, 1);
  // The error carries the HTTP status itself, so a caller can tell one server failure from
  // another.
  EXPECT_EQ(o.error.status, 500);
}

}  // namespace
