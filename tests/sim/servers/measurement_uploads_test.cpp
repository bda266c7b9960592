// The fake app server's upload endpoint: what it takes, what it refuses, and its modes.
#include <gtest/gtest.h>

#include "platform/net/JsonSession.h"
#include "sim/servers/FakeAppServer.h"
#include "sim/servers/MeasurementUploads.h"
#include "tests/support/FakeServers.h"
#include "tests/support/TestEnv.h"

namespace {

using base::Value;
using sim::MeasurementUploads;

// An empty user leaves the userID field out of the form altogether, so the "no user" case sends a
// form without the field, not one with an empty value. The data text goes in as given, which lets
// a case send broken JSON.
net::ServerRequest upload(const std::string& data, const std::string& user = "7") {
  net::ServerRequest r;
  r.method = "POST";
  r.path = MeasurementUploads::kPath;
  if (!user.empty()) r.fields.emplace_back("userID", user);
  r.fields.emplace_back("data", data);
  return r;
}

// Each member is text, the time and the rating too. Cases that need a faulty record copy this one
// and change a single member, so a refusal can only come from that member.
const Value kRecord{{"cmd", "ECG"},  {"time", "1456759800000"}, {"value", "Normal"},
                    {"rating", "5"}, {"latitude", "1000"},      {"longitude", "1000"}};

// The verdict is in the body's statusCode: refused forms are answered with HTTP 200 as well, so
// the HTTP status alone tells nothing about acceptance.
Value statusOf(const net::ServerResponse& r) {
  return Value::parse(r.body)["statusCode"];
}

TEST(MeasurementUploadsForm, TakesSoundFormsAndRefusesOthers) {
  struct Case {
    const char* name;
    net::ServerRequest request;
    int status;
  };
  // Without rating, latitude and longitude the record still has to be taken; cmd, time and value
  // are enough for it.
  Value sleepOnly{{"cmd", "SLEEP DEEP"}, {"time", "1000"}, {"value", "30"}};
  Value badTime = kRecord;
  badTime["time"] = "yesterday";
  Value numberValue = kRecord;
  numberValue["value"] = 72;
  // Apart from the file the form is a sound one, so the refusal comes from the part name "photo".
  // The names ecgVedio and ppgVedio are taken in the next test.
  auto withStrangeFile = upload(Value::array({kRecord}).dump());
  withStrangeFile.files.push_back({"photo", "x.png", "image/png", "..."});
  const Case cases[] = {
      {"one record", upload(Value::array({kRecord}).dump(2)), 1},
      {"a sleep record with three members", upload(Value::array({sleepOnly}).dump()), 1},
      {"no user", upload(Value::array({kRecord}).dump(), ""), 0},
      {"data not JSON", upload("[{"), 0},
      {"empty list", upload("[]"), 0},
      {"time not a number", upload(Value::array({badTime}).dump()), 0},
      {"value not text", upload(Value::array({numberValue}).dump()), 0},
      {"unknown file part", withStrangeFile, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server for each case keeps the record count at 1 or 0 for that case alone; a shared
    // one would carry records over.
    sim::FakeAppServer server;
    auto reply = server.handle(c.request);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(statusOf(reply), c.status);
    // A refused form must also leave nothing stored, not just answer 0.
    EXPECT_EQ(MeasurementUploads::records(server).size(), c.status == 1 ? 1u : 0u);
  }
}

TEST(MeasurementUploadsForm, KeepsRecordsWithTheirUserAndTheSampleFiles) {
  sim::FakeAppServer server;
  auto r = upload(Value::array({kRecord}).dump(2), "42");
  r.files.push_back({"ecgVedio", "a2016-02-29 23:30:00.txt", "text/plain", "1,2,3"});
  r.files.push_back({"ppgVedio", "ppg2016-02-29 23:30:00.txt", "text/plain", "4,5"});
  ASSERT_EQ(statusOf(server.handle(r)), 1);
  auto records = MeasurementUploads::records(server);
  ASSERT_EQ(records.size(), 1u);
  // The stored record is the sent one plus the form's userID. Comparing whole values also catches
  // a member that was lost, added or turned from text into a number.
  Value expected = kRecord;
  expected["userID"] = "42";
  EXPECT_EQ(records[0], expected);
  auto files = MeasurementUploads::files(server);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].name, "ecgVedio");
  EXPECT_EQ(files[0].content, "1,2,3");
  EXPECT_EQ(files[1].fileName, "ppg2016-02-29 23:30:00.txt");
  // The request log shows the files by name and size.
  auto log = server.requestsTo(MeasurementUploads::kPath);
  ASSERT_EQ(log.size(), 1u);
  ASSERT_EQ(log[0].files.size(), 2u);
  // The size is that of the content: "1,2,3" is three digits and two commas, so 5.
  EXPECT_EQ(log[0].files[0].size, 5u);
}

TEST(MeasurementUploadsModes, RefuseFailAndHangReachTheClientAsSuch) {
  testing_support::TestEnv env;
  testing_support::InProcessServers servers;
  struct Case {
    MeasurementUploads::Mode mode;
    bool success;
    double answeredAfter;  // seconds
  };
  // Refuse arrives in the success callback, because the session gets a readable reply and the
  // refusal is only in its body. Fail and Hang arrive in the error callback, Hang only when the
  // request's timeout has run out.
  const Case cases[] = {{MeasurementUploads::Mode::Refuse, true, 0},
                        {MeasurementUploads::Mode::Fail, false, 0},
                        {MeasurementUploads::Mode::Hang, false, 30}};
  for (const auto& c : cases) {
    MeasurementUploads::setMode(servers.app(), c.mode);
    int done = 0;
    bool success = false;
    auto start = env.loop().now();
    base::TimePoint at{};
    net::HttpRequest req = net::JsonSession::formPost(
        std::string(testing_support::InProcessServers::kAppBase) + MeasurementUploads::kPath,
        {{"userID", "7"}, {"data", Value::array({kRecord}).dump()}});
    // This timeout is what ends the Hang case, so it must equal that case's answeredAfter of 30.
    req.timeout = base::seconds(30);
    net::JsonSession().send(
        std::move(req),
        [&](const Value&) {
          ++done;
          success = true;
          at = env.loop().now();
        },
        [&](const net::NetError&) {
          ++done;
          at = env.loop().now();
        });
    // Going 40 seconds on passes the 30-second timeout, so each request is finished before the
    // loop's locals, which the callbacks hold by reference, go away. A count of exactly 1 also
    // rules out both callbacks running.
    env.advance(40);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(success, c.success);
    EXPECT_EQ(base::toSeconds(at) - base::toSeconds(start), c.answeredAfter);
    EXPECT_TRUE(MeasurementUploads::records(servers.app()).empty());
  }
}

}  // namespace
