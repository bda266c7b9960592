// Form encoding, the JSON decision, the in-process client, curl against the loopback fake
// server, and reachability.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>

#include "platform/base/Json.h"
#include "platform/base/NotificationCenter.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/net/FormEncoding.h"
#include "platform/net/InProcessHttpClient.h"
#include "platform/net/JsonSession.h"
#include "platform/net/Reachability.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"
#include "sim/servers/FakeAppServer.h"
#include "sim/servers/LoopbackServer.h"
#include "tests/support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using sim::FakeAppServer;

TEST(FormEncodingTest, RoundTripsAndFlattening) {
  net::Fields fields = {{"name", "Ana Lía"}, {"a&b", "x=y+z"}, {"empty", ""}, {"data", "[\n 1\n]"}};
  std::string body = net::encodeForm(fields);
  EXPECT_EQ(body.find(' '), std::string::npos);
  EXPECT_EQ(net::parseForm(body), fields);
  // A plus sign decodes to a space, while "%2" lacks its second digit and is passed through as it
  // stands.
  EXPECT_EQ(net::percentDecode("a+b%2"), "a b%2");  // a broken escape stays

  // A nested object becomes "d[k]", a list repeats the key "l[]" once per element in order, and
  // true becomes "1". The fields come out in key order, not in the order written here.
  net::Fields flat = net::fieldsFromValue(
      {{"s", "t"}, {"i", 7}, {"f", 1.5}, {"b", true}, {"d", {{"k", "v"}}}, {"l", {1, 2}}});
  net::Fields want = {{"b", "1"},   {"d[k]", "v"}, {"f", "1.5"}, {"i", "7"},
                      {"l[]", "1"}, {"l[]", "2"},  {"s", "t"}};
  EXPECT_EQ(flat, want);
  EXPECT_TRUE(net::fieldsFromValue(nullptr).empty());

  // A space in a query is written as %20, and a URL that already has a question mark is continued
  // with an ampersand.
  EXPECT_EQ(net::urlWithQuery("http://h/p.do", {{"a", "1 2"}}), "http://h/p.do?a=1%202");
  EXPECT_EQ(net::urlWithQuery("http://h/p.do?x=1", {{"a", "b"}}), "http://h/p.do?x=1&a=b");
  auto parts = net::splitUrl("http://127.0.0.1:80/zuvo/a.do?x=1#f");
  EXPECT_EQ(parts.origin, "http://127.0.0.1:80");
  EXPECT_EQ(parts.path, "/zuvo/a.do");
  // The fragment after # belongs to neither the path nor the query.
  EXPECT_EQ(parts.query, "x=1");

  // The type follows the extension whatever its case; spaces and colons earlier in the name do not
  // matter, and an unknown or absent extension falls back to octet-stream.
  EXPECT_EQ(net::contentTypeForPath("/d/a2026-01-01 10:00:00.txt"), "text/plain");
  EXPECT_EQ(net::contentTypeForPath("x.PNG"), "image/png");
  EXPECT_EQ(net::contentTypeForPath("firmware.bin"), "application/octet-stream");
  EXPECT_EQ(net::contentTypeForPath("noextension"), "application/octet-stream");
}

TEST(JsonSessionTest, WhatCountsAsSuccess) {
  struct Case {
    int status;
    std::string body;
    std::string error;
    bool ok;
    // Compared only when ok is false; the successful rows fill it in just to complete the
    // initializer.
    net::NetError::Kind kind;
  };
  using K = net::NetError::Kind;
  // The status is judged before the body: a 500 with well-formed JSON is still a Status failure,
  // and a 302 with an empty body is not NotJson. Within the 200s the body must be a whole JSON
  // object or array, so "12" fails although it is valid JSON. Status 0 with an error text stands
  // for a request that got no reply.
  const Case cases[] = {
      {200, R"({"statusCode":1})", "", true, K::Status},
      {201, "[1,2]", "", true, K::Status},
      {200, "", "", false, K::NotJson},
      {200, "<html></html>", "", false, K::NotJson},
      {200, "12", "", false, K::NotJson},
      {200, R"({"a":)", "", false, K::NotJson},
      {500, R"({"statusCode":1})", "", false, K::Status},
      {302, "", "", false, K::Status},
      {0, "", "Could not connect", false, K::Transport},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
    net::HttpResponse r;
    r.status = c.status;
    r.body = c.body;
    r.error = c.error;
    auto result = net::JsonSession::interpret(r);
    EXPECT_EQ(std::holds_alternative<base::Value>(result), c.ok);
    if (!c.ok) {
      const auto& e = std::get<net::NetError>(result);
      EXPECT_EQ(e.kind, c.kind);
      EXPECT_FALSE(e.reason.empty());
      EXPECT_EQ(e.reason.find("statusCode"), std::string::npos);  // never the reply itself
    }
  }
}

// ---- In-process client ----

class InProcessTest : public testing_support::EnvTest {
 protected:
  std::shared_ptr<FakeAppServer> app = std::make_shared<FakeAppServer>();
  std::shared_ptr<net::InProcessHttpClient> client = std::make_shared<net::InProcessHttpClient>();
  // Declared after client because members are initialized in declaration order and the session is
  // built from it.
  net::JsonSession session{client};
  void SetUp() override {
    client->mount("http://app.test/", app);
    app->route("ok.do", [](const net::ServerRequest& r, FakeAppServer&) {
      return FakeAppServer::ok({{"got", r.field("x")}});
    });
  }
};

TEST_F(InProcessTest, RepliesComeLaterOnTheLoopAfterTheLatency) {
  // Two seconds of the virtual clock: the steps of 1.9 and 0.1 below end exactly on the moment the
  // reply is due.
  client->setLatency(base::seconds(2));
  int calls = 0;
  base::Value reply;
  session.send(
      net::JsonSession::formPost("http://app.test/ok.do", {{"x", "1"}}),
      [&](const base::Value& v) {
        ++calls;
        reply = v;
      },
      [&](const net::NetError&) { ADD_FAILURE(); });
  EXPECT_EQ(calls, 0);  // never during send
  env.advance(1.9);
  EXPECT_EQ(calls, 0);
  env.advance(0.1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(reply["info"]["got"], "1");
}

TEST_F(InProcessTest, FailuresAndCancel) {
  std::vector<net::NetError::Kind> kinds;
  auto fail = [&](const net::NetError& e) { kinds.push_back(e.kind); };
  auto never = [](const base::Value&) { ADD_FAILURE(); };

  // No app is mounted for this host, which counts as a Transport failure just as being offline
  // does.
  session.send(net::JsonSession::get("http://elsewhere.test/ok.do", {}), never, fail);
  client->setOffline(true);
  session.send(net::JsonSession::get("http://app.test/ok.do", {}), never, fail);
  // Going online again before the clock moves does not rescue the request above: it still has to
  // fail, so being offline counts at the moment of sending.
  client->setOffline(false);
  client->setLatency(base::seconds(90));
  auto req = net::JsonSession::get("http://app.test/ok.do", {});
  // Shorter than the 90 second latency, so advancing by 10 reaches the time-out long before the
  // reply would be due.
  req.timeout = base::seconds(10);
  session.send(req, never, fail);
  env.advance(10);
  EXPECT_EQ(kinds, (std::vector<net::NetError::Kind>{net::NetError::Kind::Transport,
                                                     net::NetError::Kind::Transport,
                                                     net::NetError::Kind::TimedOut}));

  client->setLatency(base::seconds(1));
  auto task = session.send(net::JsonSession::get("http://app.test/ok.do", {}), never, fail);
  task->cancel();
  // Runs well past the one second latency, so a reply that survived the cancel would show up in
  // never or as a fourth kind.
  env.advance(5);
  EXPECT_EQ(kinds.size(), 3u);
  EXPECT_TRUE(task->finished());
}

TEST_F(InProcessTest, DownloadWritesTheFileAndReportsProgress) {
  app->route("fw.bin", [](const net::ServerRequest&, FakeAppServer&) {
    return net::ServerResponse{200, "application/octet-stream", std::string(1000, 'x')};
  });
  auto req = net::JsonSession::get("http://app.test/fw.bin", {});
  req.downloadTo = store::Sandbox::documents() / "fw.bin";
  std::vector<int64_t> progress;
  bool done = false;
  session.download(
      req, [&](int64_t got, int64_t) { progress.push_back(got); },
      [&](const std::optional<net::NetError>& e) {
        EXPECT_FALSE(e.has_value());
        done = true;
      });
  env.runUntilIdle();
  EXPECT_TRUE(done);
  // The last report has to be the full length, however many came before it.
  EXPECT_EQ(progress.back(), 1000);
  EXPECT_EQ(fs::file_size(req.downloadTo), 1000u);
}

TEST_F(InProcessTest, DownloadOverItsLimitFailsAndWritesNothing) {
  // One byte more than the limit set below, to pin the boundary from above.
  app->route("fw.bin", [](const net::ServerRequest&, FakeAppServer&) {
    return net::ServerResponse{200, "application/octet-stream", std::string(1001, 'x')};
  });
  auto req = net::JsonSession::get("http://app.test/fw.bin", {});
  req.downloadTo = store::Sandbox::documents() / "fw.bin";
  req.maxDownloadBytes = 1000;
  // The outer optional tells whether the callback ran at all, the inner one whether it brought an
  // error. A plain optional could not tell success from a callback that never came.
  std::optional<std::optional<net::NetError>> result;
  session.download(req, {}, [&](const std::optional<net::NetError>& e) { result = e; });
  env.runUntilIdle();
  ASSERT_TRUE(result.has_value() && result->has_value());
  EXPECT_EQ((*result)->reason, "The reply is too large.");
  EXPECT_FALSE(fs::exists(req.downloadTo));
}

// ---- curl against the loopback fake server ----

class CurlTest : public testing_support::EnvTest {
 protected:
  std::shared_ptr<FakeAppServer> app = std::make_shared<FakeAppServer>();
  sim::LoopbackServer server{app};
  std::shared_ptr<net::CurlHttpClient> client;
  std::unique_ptr<net::JsonSession> session;

  void SetUp() override {
    // A fatal failure here makes googletest skip the test body but still run TearDown, which copes
    // with the null client and session.
    ASSERT_TRUE(server.start());
    client = std::make_shared<net::CurlHttpClient>();
    session = std::make_unique<net::JsonSession>(client);
    app->route("echo.do", [](const net::ServerRequest& r, FakeAppServer&) {
      base::Value fields = base::Value::object();
      // Assigning by key means that a field sent twice is echoed with its last value.
      for (const auto& [k, v] : r.fields) fields[k] = v;
      return FakeAppServer::ok({{"method", r.method}, {"fields", fields}});
    });
  }
  void TearDown() override {
    // The session was built on the same shared client, so it goes first; otherwise the reset of
    // client below might not be the one that destroys it.
    session.reset();
    client.reset();  // closes kept-alive connections so the server stops at once
    server.stop();
  }
  std::string url(const std::string& path) { return server.baseUrl() + path; }
  // A download of "fw.bin" serving body, to a file that holds "old" before.
  net::HttpRequest downloadOf(const std::string& body) {
    // The body is captured by value because the route is called after this function has returned.
    app->route("fw.bin", [body](const net::ServerRequest&, FakeAppServer&) {
      return net::ServerResponse{200, "application/octet-stream", body};
    });
    auto dest = store::Sandbox::documents() / "fw.bin";
    // The old content shows whether a later download replaced the file or left it alone.
    store::writeFileAtomically(dest, "old");
    auto req = net::JsonSession::get(url("fw.bin"), {});
    req.downloadTo = dest;
    return req;
  }
  // Counts the entries of the documents folder, so that a leftover partial file shows as a second
  // entry beside the destination.
  static int documentsCount() {
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(store::Sandbox::documents())) ++entries;
    return entries;
  }

  // Sends and lets the virtual clock wait for the reply.
  std::variant<base::Value, net::NetError> roundTrip(net::HttpRequest req) {
    std::optional<std::variant<base::Value, net::NetError>> out;
    session->send(
        std::move(req), [&](const base::Value& v) { out = v; },
        [&](const net::NetError& e) { out = e; });
    // Moves the clock by a millisecond only; the real time that the transfer takes is spent
    // waiting inside this call, so out is filled when it returns.
    env.advance(0.001);
    EXPECT_TRUE(out.has_value());
    // If no reply came, the caller gets a default error instead of reading an empty optional, and
    // its own check of the variant's type can fail in the ordinary way.
    return out.value_or(net::NetError{});
  }
};

TEST_F(CurlTest, GetWithQueryAndFormPostWithFields) {
  // The ampersand and the space would split or alter the query if they went out unescaped, and the
  // character in "n" takes several bytes in UTF-8.
  auto r = roundTrip(net::JsonSession::get(url("echo.do"), {{"q", "a b&c"}, {"n", "中"}}));
  ASSERT_TRUE(std::holds_alternative<base::Value>(r));
  EXPECT_EQ(std::get<base::Value>(r)["info"]["method"], "GET");
  EXPECT_EQ(std::get<base::Value>(r)["info"]["fields"]["q"], "a b&c");
  EXPECT_EQ(std::get<base::Value>(r)["info"]["fields"]["n"], "中");

  auto req =
      net::JsonSession::formPost(url("echo.do"), {{"userID", "42"}, {"data", "[\n{\"a\":1}\n]"}});
  req.headers = {{"time_zone", "28800000"}};
  r = roundTrip(req);
  ASSERT_TRUE(std::holds_alternative<base::Value>(r));
  EXPECT_EQ(std::get<base::Value>(r)["info"]["method"], "POST");
  EXPECT_EQ(std::get<base::Value>(r)["info"]["fields"]["data"], "[\n{\"a\":1}\n]");
  auto log = app->requestsTo("echo.do");
  ASSERT_EQ(log.size(), 2u);
  // Entry 0 is the GET from above, entry 1 the POST.
  EXPECT_EQ(log[1].header("time_zone"), "28800000");
  EXPECT_EQ(log[1].header("Content-Type"), "application/x-www-form-urlencoded");
}

// The client keeps its connection open after a reply: stopping the server ends it at once
// rather than waiting out the keep-alive time-out (a second).
TEST_F(CurlTest, StopEndsAnIdleKeptAliveConnectionAtOnce) {
  // A completed request comes first so that there is a connection to be kept open; the client
  // stays alive while the server stops.
  ASSERT_TRUE(
      std::holds_alternative<base::Value>(roundTrip(net::JsonSession::get(url("echo.do"), {}))));
  // Measured on the real clock, since the wait being ruled out would pass in real time and not on
  // the virtual clock. TearDown calls stop a second time, so stop has to bear being repeated.
  auto start = std::chrono::steady_clock::now();
  server.stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

TEST_F(CurlTest, MultipartPostWithTwoFiles) {
  auto ecg = store::Sandbox::documents() / "a1.txt";
  auto ppg = store::Sandbox::documents() / "ppg1.txt";
  store::writeFileAtomically(ecg, "1,2,3");
  // A small and a large file together: the sizes checked below, 5 and 100000, show that neither is
  // cut short and that the parts keep their order.
  store::writeFileAtomically(ppg, std::string(100000, '9'));
  auto req = net::JsonSession::multipartPost(
      url("echo.do"), {{"userID", "42"}, {"data", "x"}},
      {{"ecgVedio", ecg, "a1.txt", "text/plain"}, {"ppgVedio", ppg, "ppg1.txt", "text/plain"}});
  auto r = roundTrip(req);
  ASSERT_TRUE(std::holds_alternative<base::Value>(r));
  auto log = app->requestsTo("echo.do");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].field("userID"), "42");
  EXPECT_EQ(log[0].field("data"), "x");
  ASSERT_EQ(log[0].files.size(), 2u);
  EXPECT_EQ(log[0].files[0].name, "ecgVedio");
  EXPECT_EQ(log[0].files[0].fileName, "a1.txt");
  EXPECT_EQ(log[0].files[0].size, 5u);
  EXPECT_EQ(log[0].files[1].name, "ppgVedio");
  EXPECT_EQ(log[0].files[1].size, 100000u);
}

TEST_F(CurlTest, FailuresOfEveryKind) {
  app->failPath("boom.do", 500);
  app->route("html.do", [](const net::ServerRequest&, FakeAppServer&) {
    return net::ServerResponse{200, "text/html", "<p>hello</p>"};
  });
  auto kindOf = [](const std::variant<base::Value, net::NetError>& r) {
    // std::get throws when the variant holds a value, which is why each use below is preceded by
    // an assertion on the type.
    return std::get<net::NetError>(r).kind;
  };
  auto r = roundTrip(net::JsonSession::formPost(url("boom.do"), {}));
  ASSERT_TRUE(std::holds_alternative<net::NetError>(r));
  EXPECT_EQ(kindOf(r), net::NetError::Kind::Status);
  EXPECT_EQ(std::get<net::NetError>(r).status, 500);
  r = roundTrip(net::JsonSession::formPost(url("html.do"), {}));
  ASSERT_TRUE(std::holds_alternative<net::NetError>(r));
  EXPECT_EQ(kindOf(r), net::NetError::Kind::NotJson);

  // Nothing listens on the port any more.
  std::string dead = url("echo.do");
  session.reset();
  client.reset();
  server.stop();
  // A new client has no connection left over from before, so it must try to connect and be
  // refused.
  client = std::make_shared<net::CurlHttpClient>();
  session = std::make_unique<net::JsonSession>(client);
  r = roundTrip(net::JsonSession::get(dead, {}));
  ASSERT_TRUE(std::holds_alternative<net::NetError>(r));
  EXPECT_EQ(kindOf(r), net::NetError::Kind::Transport);
}

TEST_F(CurlTest, DownloadToFileWithProgress) {
  const std::string body(300 * 1024, 'f');
  auto req = downloadOf(body);
  // Kept apart from req so that the checks name the same file whatever becomes of the request.
  const auto dest = req.downloadTo;
  std::vector<int64_t> progress;
  std::optional<std::optional<net::NetError>> result;
  session->download(
      req, [&](int64_t got, int64_t) { progress.push_back(got); },
      [&](const std::optional<net::NetError>& e) { result = e; });
  env.advance(0.001);
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->has_value());
  EXPECT_EQ(store::readFile(dest), body);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), static_cast<int64_t>(body.size()));
  // The counts are running totals, not sizes of single pieces, so they may repeat but not fall.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

  // A failed download keeps the old file and leaves no partial file.
  app->failPath("fw.bin", 404);
  // Cleared so that the outcome of the first download cannot pass for that of the second.
  result.reset();
  session->download(req, {}, [&](const std::optional<net::NetError>& e) { result = e; });
  env.advance(0.001);
  ASSERT_TRUE(result.has_value() && result->has_value());
  EXPECT_EQ((*result)->status, 404);
  // The old file is by now the body of the first download, no longer "old".
  EXPECT_EQ(store::readFile(dest), body);
  EXPECT_EQ(documentsCount(), 1);
}

TEST_F(CurlTest, DownloadOverItsLimitFailsAndKeepsTheOldFile) {
  const std::string body(300 * 1024, 'f');
  auto req = downloadOf(body);
  const auto dest = req.downloadTo;
  // A third of the body's 300 KiB, so the limit is passed while most of the reply is still to
  // come.
  req.maxDownloadBytes = 100 * 1024;
  std::optional<std::optional<net::NetError>> result;
  session->download(req, {}, [&](const std::optional<net::NetError>& e) { result = e; });
  env.advance(0.001);
  ASSERT_TRUE(result.has_value() && result->has_value());
  EXPECT_EQ((*result)->reason, "The reply is too large.");
  EXPECT_EQ(store::readFile(dest), "old");
  EXPECT_EQ(documentsCount(), 1);
}

// A text reply goes out in brotli to a client that takes it, in gzip or as it is to others, and
// reads back whole each way; a binary reply is never encoded.
TEST_F(CurlTest, TextRepliesEncodedAsTheClientTakesThem) {
  std::string csv;
  for (int i = 0; i < 3000; ++i) csv += std::to_string(i) + "," + std::to_string(i % 97) + "\n";
  // Both routes serve the same text, so a difference in encoding can only come from the content
  // type. The first letter of the type picks the path.
  for (const char* type : {"text/csv", "application/octet-stream"})
    app->route(type[0] == 't' ? "ecg.csv" : "fw.bin",
               [csv, type](const net::ServerRequest&, FakeAppServer&) {
                 return net::ServerResponse{200, type, csv};
               });
  struct Case {
    const char* path;
    const char* accept;
    // The expected Content-Encoding, where an empty string means that the header is absent.
    const char* encoding;
  };
  // The first row names gzip ahead of br and still expects br, so the choice follows the server's
  // preference and not the order in the header.
  for (const auto& c : std::vector<Case>{{"/ecg.csv", "deflate, gzip, br, zstd", "br"},
                                         {"/ecg.csv", "gzip", "gzip"},
                                         {"/ecg.csv", "identity", ""},
                                         {"/fw.bin", "br", ""}}) {
    SCOPED_TRACE(std::string(c.path) + " accepting " + c.accept);
    httplib::Client raw("127.0.0.1", server.port());
    // Leaves the body as it came over the wire, so that its size can be compared with the plain
    // text.
    raw.set_decompress(false);
    auto wire = raw.Get(c.path, {{"Accept-Encoding", c.accept}});
    ASSERT_TRUE(wire);
    EXPECT_EQ(wire->get_header_value("Content-Encoding"), c.encoding);
    // The rows of counting numbers repeat enough for an encoded body to come out under half the
    // size; an unencoded one must match byte for byte.
    if (*c.encoding) {
      EXPECT_LT(wire->body.size(), csv.size() / 2);
    } else {
      EXPECT_EQ(wire->body, csv);
    }
    // A second client with decompression left on plays the ordinary reader and must get the text
    // back in all four cases.
    httplib::Client reader("127.0.0.1", server.port());
    auto decoded = reader.Get(c.path, {{"Accept-Encoding", c.accept}});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->body, csv);
  }
  // The app's client takes brotli and reads the text as it was.
  auto dest = store::Sandbox::documents() / "ecg.csv";
  auto req = net::JsonSession::get(url("ecg.csv"), {});
  req.downloadTo = dest;
  std::optional<std::optional<net::NetError>> result;
  session->download(req, {}, [&](const std::optional<net::NetError>& e) { result = e; });
  env.advance(0.001);
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->has_value());
  EXPECT_EQ(store::readFile(dest), csv);
}

// A JSON body is read in place only when room is free after its end: a reply received by
// either client, and a file read back, keep it, whatever their length.
TEST_F(CurlTest, RepliesAndFilesKeepRoomAfterTheirText) {
  // Free characters the string can take without reallocating; capacity does not count the
  // terminating zero.
  auto roomAfter = [](const std::string& text) { return text.capacity() - text.size(); };
  auto inProcess = std::make_shared<net::InProcessHttpClient>();
  inProcess->mount("http://app.test/", app);
  // The brackets and quotes add four characters, so the texts run from 4 to 1048580 bytes, from
  // one that may fit inside the string object to one that must be collected from many pieces.
  for (size_t length : {size_t{0}, size_t{15}, size_t{16384}, size_t{200000}, size_t{1} << 20}) {
    SCOPED_TRACE(length);
    std::string text = "[\"" + std::string(length, 'x') + "\"]";
    app->route("long.do", [text](const net::ServerRequest&, FakeAppServer&) {
      return net::ServerResponse{200, "application/json", text};
    });
    for (const std::shared_ptr<net::HttpClient>& c :
         std::vector<std::shared_ptr<net::HttpClient>>{client, inProcess}) {
      std::optional<std::string> got;
      size_t room = 0;
      // Both addresses end at the same app and route, one over a socket and one by direct mount.
      std::string base = c == client ? url("long.do") : "http://app.test/long.do";
      // Sent through the client itself, because a session would hand over the parsed value and not
      // the body.
      c->send(net::JsonSession::get(base, {}), [&](const net::HttpResponse& r) {
        got = r.body;
        // Measured on the reply's own string: the copy in got need not have the same capacity.
        room = roomAfter(r.body);
      });
      env.advance(0.001);
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, text);
      EXPECT_GE(room, base::kJsonReadRoom);
    }
    auto path = store::Sandbox::documents() / "long.json";
    ASSERT_TRUE(store::writeFileAtomically(path, text));
    auto read = store::readFile(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, text);
    EXPECT_GE(roomAfter(*read), base::kJsonReadRoom);
  }
}

TEST_F(CurlTest, RepliesArriveAtTheVirtualInstantOfTheRequest) {
  base::TimePoint sent = env.loop().now();
  std::optional<base::TimePoint> arrived;
  session->send(
      net::JsonSession::get(url("echo.do"), {}),
      [&](const base::Value&) { arrived = env.loop().now(); },
      [&](const net::NetError&) { ADD_FAILURE(); });
  // The clock has a whole minute to run, yet the reply must be stamped with the time of sending: a
  // transfer costs real time but no virtual time.
  env.advance(60);
  ASSERT_TRUE(arrived.has_value());
  EXPECT_EQ(*arrived, sent);
}

// On a virtual clock requests sent at one instant reach the server one at a time in the order
// they were sent, and their replies come back in that order: a run of the same steps gives
// the same server log. A held request keeps the later ones back until it is answered.
TEST_F(CurlTest, RequestsOfOneInstantReachTheServerAndAnswerInTheirOrder) {
  // Matches the first request alone, so anything that keeps the other four back is the client's
  // ordering and not the server.
  server.hold([](const net::ServerRequest& r) { return r.field("n") == "0"; });
  std::vector<std::string> replies;
  for (const char* n : {"0", "1", "2", "3", "4"})
    session->send(
        net::JsonSession::formPost(url("echo.do"), {{"n", n}}),
        [&replies, n](const base::Value&) { replies.push_back(n); },
        [](const net::NetError&) { ADD_FAILURE(); });
  // Caps the real time the loop spends waiting for outside work, so that advancing with a request
  // held returns after a fraction of a second, with nothing logged and nothing answered.
  env.loop().setExternalWaitLimit(base::millis(300));
  env.advance(0);
  EXPECT_TRUE(app->requestLog().empty());
  EXPECT_TRUE(replies.empty());
  // Back to a generous wait, now that the replies are wanted. release returns 0 as long as no held
  // request has arrived at the server, so the loop below keeps turning until there was one to let
  // go.
  env.loop().setExternalWaitLimit(base::seconds(10));
  while (server.release() == 0) env.advance(0);
  env.advance(0.001);
  std::vector<std::string> logged;
  for (const auto& r : app->requestLog()) logged.push_back(r.field("n"));
  const std::vector<std::string> inOrder{"0", "1", "2", "3", "4"};
  // The log shows the order of arrival and replies the order of the callbacks; the two are checked
  // apart because either could be shuffled alone.
  EXPECT_EQ(logged, inOrder);
  EXPECT_EQ(replies, inOrder);
}

TEST_F(CurlTest, CancelledRequestCallsNothing) {
  bool called = false;
  auto task = session->send(
      net::JsonSession::get(url("echo.do"), {}), [&](const base::Value&) { called = true; },
      [&](const net::NetError&) { called = true; });
  task->cancel();
  // Gives a reply that was already under way the time to arrive, so that a callback slipping
  // through after the cancel would be seen.
  env.advance(1);
  EXPECT_FALSE(called);
  EXPECT_TRUE(task->finished());
}

// ---- Reachability ----

TEST(ReachabilityTest, ChangesAreAnnouncedOnce) {
  testing_support::TestEnv env;
  auto r = net::Reachability::shared();
  std::vector<int> seen;
  auto obs = base::NotificationCenter::defaultCenter().addObserver(
      net::Reachability::kChangedNotification,
      [&](const base::Notification& n) { seen.push_back(n.userInfo["status"].get<int>()); });
  EXPECT_EQ(r->status(), 1);
  // The status starts at 1, so this is a change and is announced; the same value again and the 7
  // add nothing, which leaves 0 and 2.
  r->setStatus(0);
  r->setStatus(0);
  r->setStatus(7);  // not a status
  r->setStatus(2);
  EXPECT_EQ(seen, (std::vector<int>{0, 2}));
  EXPECT_TRUE(r->isReachable());
  // Starting the notifier announces the current status even though it has not changed, which puts
  // the second 2 at the end of the list.
  r->startNotifier();
  EXPECT_EQ(seen.size(), 2u);  // on the next turn
  env.runUntilIdle();
  EXPECT_EQ(seen, (std::vector<int>{0, 2, 2}));
}

}  // namespace
