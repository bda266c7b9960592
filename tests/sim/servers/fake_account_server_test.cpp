// The fake account server: its pages, the token check, the registration actions with their
// outbox, the route table later actions join; and the app server's "addUser.do".
#include <gtest/gtest.h>

#include "platform/text/Digest.h"
#include "sim/servers/AccountRegistration.h"
#include "sim/servers/AppUsers.h"
#include "sim/servers/FakeAccountServer.h"

namespace {

using sim::AccountRegistration;
using sim::FakeAccountServer;

constexpr const char* kSalt = "SALT0123456789abcd";
constexpr const char* kDevice = "6F9619FF-8B86-D011-B42D-00C04FC964FF";

class FakeAccountServerTest : public ::testing::Test {
 protected:
  // The server must hold the same salt that post() hashes, or its token check would refuse the
  // requests of these tests.
  void SetUp() override { server.setSalt(kSalt); }
  // Sends a form with a valid token and returns the parsed body. The whole response stays in
  // `last`, for tests that need the HTTP status as well.
  base::Value post(net::Fields fields, const std::string& page = FakeAccountServer::kTestPage,
                   const std::string& device = kDevice) {
    net::ServerRequest req;
    req.method = "POST";
    req.path = page;
    req.fields = std::move(fields);
    req.fields.emplace_back("deviceid", device);
    // The token is the MD5 of the salt followed by the device id, computed for whichever device is
    // passed. A request from "OTHER-DEVICE" therefore passes the token check, and its refusal
    // below is due to the PIN.
    req.fields.emplace_back("key_check", text::md5Hex(std::string(kSalt) + device));
    last = server.handle(req);
    return base::Value::parse(last.body, nullptr, false);
  }
  FakeAccountServer server;
  net::ServerResponse last;
};

// Follows one account through its states: registering sends a PIN, confirming it from the same
// device completes the account, and registering again answers "2" with the same id.
TEST_F(FakeAccountServerTest, RegistersConfirmsAndThenKnowsTheAccount) {
  auto r = post({{"action", "regist_zuvo"}, {"email", "a@b.cc"}});
  EXPECT_EQ(r["success"], "1");
  EXPECT_EQ(r["update"], "0");
  ASSERT_EQ(server.outbox().size(), 1u);
  auto msg = server.outbox()[0];
  EXPECT_EQ(msg.to, "a@b.cc");
  EXPECT_EQ(msg.pin.size(), 6u);
  EXPECT_NE(msg.text.find(msg.pin), std::string::npos);

  // Seven characters can never equal the six-character PIN, so this wrong guess cannot match by
  // chance.
  EXPECT_EQ(post({{"action", "confirm_reg_zuvo"}, {"pin", "999999x"}})["success"], "0");
  // The PIN belongs to the phone that registered.
  EXPECT_EQ(post({{"action", "confirm_reg_zuvo"}, {"pin", msg.pin}}, FakeAccountServer::kTestPage,
                 "OTHER-DEVICE")["success"],
            "0");
  // The app confirms on the fixed production page whatever page it registered on.
  auto ok =
      post({{"action", "confirm_reg_zuvo"}, {"pin", msg.pin}}, FakeAccountServer::kProductionPage);
  EXPECT_EQ(ok["success"], "1");
  EXPECT_EQ(ok["UserIDZuvo"], r["UserIDZuvo"]);

  auto again = post({{"action", "regist_zuvo"}, {"email", "a@b.cc"}});
  EXPECT_EQ(again["success"], "2");
  EXPECT_EQ(again["UserIDZuvo"], r["UserIDZuvo"]);
  // An account that is already confirmed gets no new PIN, so the outbox still holds only the first
  // message.
  EXPECT_EQ(server.outbox().size(), 1u);
}

// Prefix and number travel as separate fields and are joined for the recipient: "+39" and "333"
// give "+39333", which is also the key for lastPin.
TEST_F(FakeAccountServerTest, PhoneRegistrationAndResendGoToTheFullNumber) {
  post({{"action", "regist_zuvo"}, {"number", "333"}, {"prefix", "+39"}});
  ASSERT_EQ(server.outbox().size(), 1u);
  EXPECT_EQ(server.outbox()[0].channel, "sms");
  EXPECT_EQ(server.outbox()[0].to, "+39333");
  EXPECT_EQ(post({{"action", "req_callback"}, {"number", "333"}, {"prefix", "+39"}})["success"],
            "1");
  EXPECT_EQ(server.outbox().size(), 2u);
  // After a resend the PIN that counts is the one in the newest message, here the second.
  EXPECT_EQ(AccountRegistration::lastPin(server, "+39333"), server.outbox()[1].pin);
  EXPECT_EQ(post({{"action", "req_callback_email"}, {"mail", "nobody@b.cc"}})["success"], "0");
  // The resend finds the registration from the production page too.
  EXPECT_EQ(post({{"action", "req_callback"}, {"number", "333"}, {"prefix", "+39"}},
                 FakeAccountServer::kProductionPage)["success"],
            "1");
  // Two messages before plus this resend make three, so the request for the unknown address sent
  // nothing.
  EXPECT_EQ(server.outbox().size(), 3u);
}

TEST_F(FakeAccountServerTest, SeededAccountsAnswerWithTheirUpdateOrAsExisting) {
  // The flag decides how a later registration is answered: the account added with false gives back
  // its update value "1", while the one added with true is reported as existing, under the id
  // addAccount returned.
  AccountRegistration::addAccount(server, FakeAccountServer::kTestPage, "m@b.cc", false, "1");
  auto id = AccountRegistration::addAccount(server, FakeAccountServer::kTestPage, "x@b.cc", true);
  EXPECT_EQ(post({{"action", "regist_zuvo"}, {"email", "m@b.cc"}})["update"], "1");
  auto existing = post({{"action", "regist_zuvo"}, {"email", "x@b.cc"}});
  EXPECT_EQ(existing["success"], "2");
  EXPECT_EQ(existing["UserIDZuvo"], id);
}

TEST_F(FakeAccountServerTest, RefusesWrongTokensUnknownActionsAndPagesAndFailsOnRequest) {
  // Built by hand because post() would add a correct token.
  net::ServerRequest req;
  req.method = "POST";
  req.path = FakeAccountServer::kTestPage;
  req.fields = {
      {"action", "regist_zuvo"}, {"email", "a@b.cc"}, {"deviceid", kDevice}, {"key_check", "0123"}};
  EXPECT_EQ(base::Value::parse(server.handle(req).body)["success"], "0");
  // A wrong token stops the action before it has any effect: no PIN goes out.
  EXPECT_TRUE(server.outbox().empty());

  // An unknown action is refused in the body with success "0", while an unknown page is an HTTP
  // 404, which is why the next check reads `last`.
  EXPECT_EQ(post({{"action", "no_such_action"}})["success"], "0");
  post({{"action", "regist_zuvo"}}, "other.php");
  EXPECT_EQ(last.status, 404);

  // The forced failure replaces the answer to an otherwise valid registration until
  // clearFailures().
  server.failAction("regist_zuvo", 502);
  post({{"action", "regist_zuvo"}, {"email", "a@b.cc"}});
  EXPECT_EQ(last.status, 502);
  server.clearFailures();

  // A later action joins the table in one step.
  server.action("get_profile", [](const net::ServerRequest&, FakeAccountServer&) {
    return FakeAccountServer::json({{"success", 1}});
  });
  EXPECT_EQ(post({{"action", "get_profile"}})["success"], 1);
  // Requests are recorded by action name, including those of an action added at run time.
  EXPECT_EQ(server.requestsFor("get_profile").size(), 1u);
  EXPECT_EQ(server.requestsFor("get_profile")[0].path, FakeAccountServer::kTestPage);
}

TEST(AppUsersTest, AddUserGivesEachMakerAccountOneAppUserId) {
  sim::FakeAppServer app;
  // The lambda captures the server by reference, so ids given out by one call are still known to
  // the next.
  auto add = [&](const std::string& maker) {
    net::ServerRequest req;
    req.method = "POST";
    req.path = "addUser.do";
    req.fields = {{"userID", maker}};
    return base::Value::parse(app.handle(req).body);
  };
  auto a = add("1001");
  EXPECT_EQ(a["statusCode"], 1);
  // Ids are handed out in sequence: the second maker account gets the first id plus one, and
  // asking again for "1001" returns its old id instead of a third.
  EXPECT_EQ(add("1002")["id"], a["id"].get<int64_t>() + 1);
  EXPECT_EQ(add("1001")["id"], a["id"]);
  EXPECT_EQ(sim::AppUsers::idOf(app, "1001"), a["id"].get<int64_t>());
  // An empty maker id is refused with status 0.
  EXPECT_EQ(add("")["statusCode"], 0);
}

}  // namespace
