// The server client and the upload queue over the real transport against servers that
// misbehave: redirects to another host, replies that are huge, deep or out of range.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <set>

#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/net/JsonSession.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "sim/servers/FakeAppServer.h"
#include "sim/servers/LoopbackServer.h"
#include "sim/servers/MeasurementUploads.h"
#include "tests/support/TestEnv.h"

namespace {

using base::Value;
using sim::FakeAppServer;

// Drives NetworkService and JsonSession through the real curl client against servers on loopback
// addresses, and judges the outcome by the queued records, the requests the servers received and
// the client's log lines. A record that the server does not take must end up, or stay, in the
// offline queue. HostileServerTest replaces the app server's answer per path; BodyLimitTest puts a
// long queue on disk and records the batches that arrive. In both, SetUp starts the server before
// storing its base URL, and TearDown resets the singletons and the shared client before the
// servers stop.
Value rec(const std::string& time) {
  return Value{{"cmd", "Heart Rate"}, {"time", time},       {"value", "72"},
               {"rating", "100"},     {"latitude", "1000"}, {"longitude", "1000"}};
}

net::ServerResponse redirectTo(int status, const std::string& location) {
  net::ServerResponse r;
  r.status = status;
  r.contentType = "text/plain";
  r.headers = {{"Location", location}};
  return r;
}

// The app server on 127.0.0.1 and another host on 127.0.0.2 that takes every upload.
class HostileServerTest : public testing_support::EnvTest {
 protected:
  std::shared_ptr<FakeAppServer> app = std::make_shared<FakeAppServer>();
  std::shared_ptr<FakeAppServer> other = std::make_shared<FakeAppServer>();
  sim::LoopbackServer appServer{app};
  sim::LoopbackServer otherServer{other, "127.0.0.2"};
  std::shared_ptr<net::CurlHttpClient> client;

  void SetUp() override {
    ASSERT_TRUE(appServer.start());
    ASSERT_TRUE(otherServer.start());
    client = std::make_shared<net::CurlHttpClient>();
    net::HttpClient::setShared(client);
    auto& d = store::UserDefaults::standard();
    d.setString(SettingsKey::URL, appServer.baseUrl());
    d.setString(SettingsKey::UserIDZuvo, "7");
    // The other host would accept an upload with status 1, so a redirect that was followed would
    // empty the queue and show up in the test.
    other->route(sim::MeasurementUploads::kPath, [](const net::ServerRequest&, FakeAppServer&) {
      return FakeAppServer::status(1);
    });
  }
  void TearDown() override {
    base::SingletonRegistry::resetAll();
    net::HttpClient::setShared(nullptr);
    client.reset();
    appServer.stop();
    otherServer.stop();
  }
  std::shared_ptr<NetworkService> net() { return NetworkService::shareServeUtil(); }
  // Builds the reply anew for each upload, so the callable and whatever it refers to must outlive
  // the requests.
  void answerUploads(std::function<net::ServerResponse()> answer) {
    app->route(sim::MeasurementUploads::kPath,
               [answer](const net::ServerRequest&, FakeAppServer&) { return answer(); });
  }
  void answer(const std::string& path, const std::string& body) {
    app->route(path, [body](const net::ServerRequest&, FakeAppServer&) {
      return net::ServerResponse{200, "application/json", body, {}, false};
    });
  }
};

class UploadRedirect : public HostileServerTest, public ::testing::WithParamInterface<int> {};

// With 307 and 308 a client that follows redirects repeats the POST with its body, which would
// hand the records to the other host; 301 to 303 may turn it into a GET. All five must count as a
// failed upload.
TEST_P(UploadRedirect, NeitherPostFollowsItAndTheRecordsStayQueued) {
  const int status = GetParam();
  std::string elsewhere = otherServer.baseUrl() + sim::MeasurementUploads::kPath;
  answerUploads([&] { return redirectTo(status, elsewhere); });

  // A fresh post is queued when it is redirected.
  net()->upLoadOnLineData({rec("1000")}, std::nullopt);
  env.advance(1);
  EXPECT_EQ(net()->offLineDataArray().size(), 1u);
  EXPECT_TRUE(env.logContains("HTTP status " + std::to_string(status)));

  // The queue send keeps the queue.
  net()->netType = 1;
  net()->flushOffLineData();
  env.advance(1);
  // One request from the fresh post and one from the queue send; the single record is still queued
  // once, not added again by the second failure.
  EXPECT_EQ(app->requestsTo(sim::MeasurementUploads::kPath).size(), 2u);
  EXPECT_TRUE(other->requestLog().empty());
  EXPECT_EQ(net()->offLineDataArray().size(), 1u);
  EXPECT_TRUE(env.logContains("offline upload failed: HTTP status " + std::to_string(status)));
}

INSTANTIATE_TEST_SUITE_P(Statuses, UploadRedirect, ::testing::Values(301, 302, 303, 307, 308),
                         [](const auto& info) { return "Status" + std::to_string(info.param); });

TEST_F(HostileServerTest, APlainDownloadFollowsRedirectsOnItsOwnHostOnly) {
  app->route("moved.do", [&](const net::ServerRequest&, FakeAppServer&) {
    return redirectTo(302, appServer.baseUrl() + "here.do");
  });
  app->route("here.do", [](const net::ServerRequest&, FakeAppServer&) {
    return FakeAppServer::ok({{"where", "here"}});
  });
  app->route("away.do", [&](const net::ServerRequest&, FakeAppServer&) {
    return redirectTo(302, otherServer.baseUrl() + "here.do");
  });
  // Both servers answer here.do but with different text, so a reply from the wrong host can be
  // told apart.
  other->route("here.do", [](const net::ServerRequest&, FakeAppServer&) {
    return FakeAppServer::ok({{"where", "elsewhere"}});
  });
  // Keeps whichever of the two callbacks ran. If neither did, the check fails and an empty error
  // is returned, so the caller still has a value to look at.
  auto get = [&](const std::string& path) {
    std::optional<std::variant<Value, net::NetError>> out;
    net::JsonSession(client).send(
        net::JsonSession::get(appServer.baseUrl() + path, {}), [&](const Value& v) { out = v; },
        [&](const net::NetError& e) { out = e; });
    env.advance(1);
    EXPECT_TRUE(out.has_value());
    return out.value_or(net::NetError{});
  };
  auto same = get("moved.do");
  ASSERT_TRUE(std::holds_alternative<Value>(same));
  EXPECT_EQ(std::get<Value>(same)["info"]["where"], "here");

  auto away = get("away.do");
  ASSERT_TRUE(std::holds_alternative<net::NetError>(away));
  EXPECT_EQ(std::get<net::NetError>(away).status, 302);
  EXPECT_TRUE(other->requestLog().empty());
  EXPECT_TRUE(env.logContains("redirects to another scheme or host"));
}

TEST_F(HostileServerTest, OutOfRangeOrFractionalStatusCodesAreNotSuccess) {
  // 1.9 cut to an integer would be 1 and pass as success, 1e300 does not fit an integer at all,
  // and the text "1.0" is not the integer text "1" that is accepted at the end.
  for (const char* reply : {R"({"statusCode":1e300})", R"({"statusCode":1.9})",
                            R"({"statusCode":-1e300})", R"({"statusCode":"1.0"})"}) {
    SCOPED_TRACE(reply);
    answer(sim::MeasurementUploads::kPath, reply);
    net()->upLoadOnLineData({rec("1000")}, std::nullopt);
    env.advance(1);
    EXPECT_EQ(net()->offLineDataArray().size(), 1u);

    net()->netType = 1;
    net()->flushOffLineData();
    env.advance(1);
    EXPECT_EQ(net()->offLineDataArray().size(), 1u);
    EXPECT_TRUE(env.logContains("offline upload refused: statusCode"));
    // Each round expects exactly one queued record, so the queue file must be gone before the next
    // reply is tried.
    std::filesystem::remove(NetworkService::perUserFilePath(UserFile::offLineDataArray).value());
  }
  answer(sim::MeasurementUploads::kPath, R"({"statusCode":"1"})");
  net()->upLoadOnLineData({rec("1000")}, std::nullopt);
  env.advance(1);
  EXPECT_TRUE(net()->offLineDataArray().empty());
}

TEST_F(HostileServerTest, DeepOrHugeRepliesAreRefusedWithALogLine) {
  int notices = 0;
  auto obs = base::NotificationCenter::defaultCenter().addObserver(
      "versionUpdateIOS.do", [&](const base::Notification&) { ++notices; });
  struct Case {
    std::string name;
    std::string body;
    std::string logged;
  };
  // The first two are short enough but too deep; the last is flat but holds 17 << 20 = 17,825,792
  // characters, so it is refused for its size.
  const Case cases[] = {
      {"5,000 levels", std::string(5000, '[') + std::string(5000, ']'), "nested deeper than 64"},
      {"150,000 levels", "{\"info\":" + std::string(150000, '[') + std::string(150000, ']') + "}",
       "nested deeper than 64"},
      {"17 MB", "{\"info\":\"" + std::string(17u << 20, 'x') + "\"}", "refused JSON of"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answer("versionUpdateIOS.do", c.body);
    net()->downloadAppVersion();
    env.advance(1);
    EXPECT_EQ(notices, 0);
    EXPECT_TRUE(env.logContains(c.logged));
  }
  // 64 levels is the deepest nesting still accepted, so this reply does post the notice and the
  // count goes from 0 to 1.
  answer("versionUpdateIOS.do", std::string(64, '[') + std::string(64, ']'));
  net()->downloadAppVersion();
  env.advance(1);
  EXPECT_EQ(notices, 1);
}

// ---- A long queue against a server with a body limit ----

class BodyLimitTest : public testing_support::EnvTest {
 protected:
  std::shared_ptr<FakeAppServer> app = std::make_shared<FakeAppServer>();
  sim::LoopbackServer server{app};
  std::shared_ptr<net::CurlHttpClient> client;
  std::vector<size_t> batchSizes;
  std::vector<int64_t> times;  // of every record taken, in the order taken
  // The number of accepted batches after which one post is refused; the handler then sets it back
  // to -1, which no count equals, so the next attempt goes through.
  std::atomic<int> refuseAt{-1};

  void SetUp() override {
    // 1 MiB. A queue record is about 100 bytes as compact JSON, so 50,000 of them come to some 5
    // MB and cannot go in one post, while 500 need only about 50 KB.
    server.setBodyLimit(1u << 20);
    ASSERT_TRUE(server.start());
    client = std::make_shared<net::CurlHttpClient>();
    net::HttpClient::setShared(client);
    auto& d = store::UserDefaults::standard();
    d.setString(SettingsKey::URL, server.baseUrl());
    d.setString(SettingsKey::UserIDZuvo, "7");
    app->route(sim::MeasurementUploads::kPath, [this](const net::ServerRequest& r, FakeAppServer&) {
      if (static_cast<int>(batchSizes.size()) == refuseAt.load()) {
        refuseAt = -1;
        return FakeAppServer::status(0);
      }
      Value data;
      if (!sim::MeasurementUploads::checkForm(r, data).empty()) return FakeAppServer::status(0);
      batchSizes.push_back(data.size());
      for (const auto& rec : data) times.push_back(std::stoll(rec["time"].get<std::string>()));
      return FakeAppServer::status(1);
    });
  }
  void TearDown() override {
    base::SingletonRegistry::resetAll();
    net::HttpClient::setShared(nullptr);
    client.reset();
    server.stop();
  }
  std::shared_ptr<NetworkService> net() { return NetworkService::shareServeUtil(); }

  // A queue file of n records written at once, newest first.
  void writeQueue(int n) {
    // Built as text, one record at a time. n must be at least 1, since the closing bracket comes
    // with the last record. For n = 3 the loop writes i = 3, 2, 1, each record one second older
    // than the one before.
    std::string text = "[\n";
    for (int i = n; i >= 1; --i) {
      text += rec(std::to_string(1456759800000LL + i * 1000LL)).dump(2);
      text += i > 1 ? ",\n" : "\n]";
    }
    ASSERT_TRUE(store::writeFileAtomically(
        NetworkService::perUserFilePath(UserFile::offLineDataArray).value(), text));
  }
  void sendAll() {
    net()->updateNetType(1);
    auto file = NetworkService::perUserFilePath(UserFile::offLineDataArray).value();
    // The queue file disappears once the last record is taken, which ends the loop early. After a
    // refusal the file stays and all 400 turns run, which shows that the refused batch is not
    // retried by itself.
    for (int i = 0; i < 400 && std::filesystem::exists(file); ++i) env.advance(1);
    env.advance(1);
  }
};

TEST_F(BodyLimitTest, FiftyThousandRecordsGoInBatchesOfFiveHundredOldestFirst) {
  writeQueue(50000);
  sendAll();
  EXPECT_TRUE(net()->offLineDataArray().empty());
  EXPECT_FALSE(
      std::filesystem::exists(NetworkService::perUserFilePath(UserFile::offLineDataArray).value()));
  ASSERT_EQ(batchSizes.size(), 100u);
  for (size_t n : batchSizes) EXPECT_EQ(n, 500u);
  ASSERT_EQ(times.size(), 50000u);
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
  // Sorted times show the order, and 50,000 distinct values show that no record was sent twice.
  EXPECT_EQ(std::set<int64_t>(times.begin(), times.end()).size(), 50000u);
}

TEST_F(BodyLimitTest, ARefusedBatchStaysAtTheHeadAndIsSentNextTime) {
  writeQueue(1200);
  refuseAt = 1;  // the second post
  sendAll();
  EXPECT_EQ(batchSizes, (std::vector<size_t>{500}));
  EXPECT_EQ(net()->offLineDataArray().size(), 700u);
  // The log counts the refused batch of 500, while the queue holds 700: 1200 less the 500 taken.
  EXPECT_TRUE(env.logContains("offline upload refused: statusCode 0; 500 record(s) stay queued"));

  net()->flushOffLineData();
  for (int i = 0; i < 10; ++i) env.advance(1);
  EXPECT_EQ(batchSizes, (std::vector<size_t>{500, 500, 200}));
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
  EXPECT_TRUE(net()->offLineDataArray().empty());
}

}  // namespace
