// The SOS alert: the texts through the SMS gateway, the e-mail and push through the app server,
// the records on the server, the notices, the daily cap and overlapping presses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "app/core/HomePublicMethod.h"
#include "app/core/NetworkService.h"
#include "app/core/SOSUrgent.h"
#include "platform/store/AtomicFile.h"
#include "tests/app/sos/SosWorld.h"

namespace sos_test {
namespace {

using testing::HasSubstr;

class SosSequenceTest : public SosWorld {
 protected:
  void SetUp() override {
    SosWorld::SetUp();
    addContact("Ann", "+39", "3331234567", "ann@example.com");
    addContact("Li", "0086", "13800000000", "li@example.com");
    storePosition("39.91640", "116.41021", "Tiananmen(116.41021,39.91640)");
  }
  void pressSos(double wait = 2) {
    app.wearable().pressSos();
    env.advance(wait);
  }
};

TEST_F(SosSequenceTest, EveryContactGetsTextAndEmailWithThePosition) {
  startBound();
  pressSos();

  auto sms = outbox("sms");
  ASSERT_EQ(sms.size(), 2u);
  EXPECT_EQ(sms[0].to, "+393331234567");
  EXPECT_EQ(sms[0].from, "iPlenz");
  EXPECT_THAT(sms[0].text, HasSubstr("Ada Rossi " + L("set_sos_email_message1")));
  EXPECT_THAT(sms[0].text, HasSubstr("Tiananmen(116.41021,39.91640)\r\n"));
  EXPECT_THAT(sms[0].text,
              HasSubstr(L("SOSMESSAGE_Browser") +
                        ": https://www.maps-service.example/maps?q=loc:39.91640,116.41021"));
  EXPECT_EQ(sms[1].to, "008613800000000");
  EXPECT_THAT(sms[1].text,
              HasSubstr("https://maps.maps-service.example.cn/maps?q=loc:39.91640,116.41021"));

  auto mail = outbox("email");
  ASSERT_EQ(mail.size(), 2u);
  EXPECT_EQ(mail[0].to, "ann@example.com");
  EXPECT_EQ(mail[0].subject, "Ada  Rossi - " + L("set_sos_email_title"));
  EXPECT_THAT(mail[0].text, HasSubstr("<br>"));
  EXPECT_THAT(mail[0].text,
              HasSubstr(L("SOSMESSAGE_GoogleMap") +
                        ": https://maps.maps-service.example.cn/maps?q=loc:39.91640,116.41021"));
  auto push = outbox("push");
  ASSERT_EQ(push.size(), 2u);
  EXPECT_EQ(push[0].text, "SOS/Ada/116.41021/39.91640");

  auto mails = sim::SosEndpoints::mails(server());
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0]["action"], "we-care");
  EXPECT_EQ(mails[0]["userName"], "Ada");
  EXPECT_THAT(mails[0]["notice"].get<std::string>(), HasSubstr("\"alert\": \"" + L("sos_message")));
  auto records = sim::SosEndpoints::messageRecords(server());
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["toPhone"], "+393331234567");
  std::string time = records[0]["time"];
  EXPECT_EQ(time.size(), 13u);
  EXPECT_EQ(time.substr(10), "000");

  EXPECT_EQ(notices(), std::vector<std::string>{L("set_locanotice_sendsuccess")});
  EXPECT_EQ(defaults().stringForKey(SettingsKey::SosSendMessageCount), "2");
}

TEST_F(SosSequenceTest, TextsGoWithoutAnyHomeScreen) {
  // The contact file as a home screen left it; the app itself is not running.
  HomePublicMethod().downloadSOSurgent();
  env.advance(1);
  app.tool()->ZuvoSOS();
  env.advance(1);
  EXPECT_EQ(outbox("sms").size(), 2u);
  EXPECT_EQ(outbox("email").size(), 2u);
}

// The one notice of an SOS to Ann (+39) and Li (0086) whose mail went and whose texts did not.
constexpr const char* kTextsNotSent =
    "Your SOS alert was sent only in part. Sent: the e-mail and push to your urgent contacts. "
    "Not sent: the texts to +393331234567 and 008613800000000";

struct StepFault {
  const char* name;
  std::function<void(SosSequenceTest&)> fault;
  std::string notice;  // the one notice: what went and what did not
  size_t textsSent;
  size_t mailsSent;
};

void PrintTo(const StepFault& c, std::ostream* os) {
  *os << c.name;
}

class SosStepFaultTest : public SosSequenceTest, public testing::WithParamInterface<StepFault> {};

TEST_P(SosStepFaultTest, FailedStepIsNoticedAndTheRestStillGoes) {
  startBound();
  GetParam().fault(*this);
  pressSos(35);
  EXPECT_EQ(outbox("sms").size(), GetParam().textsSent);
  EXPECT_EQ(outbox("email").size(), GetParam().mailsSent);
  EXPECT_EQ(notices(), std::vector<std::string>{GetParam().notice});
}

const std::string kMailFailed =
    "Your SOS alert was sent only in part. Sent: the texts to +393331234567 and "
    "008613800000000. Not sent: the e-mail and push to your urgent contacts (it failed).";
const std::string kFirstTextFailed =
    "Your SOS alert was sent only in part. Sent: the e-mail and push to your urgent contacts; "
    "the text to 008613800000000. Not sent: the text to +393331234567 (it failed).";

INSTANTIATE_TEST_SUITE_P(
    EachStep, SosStepFaultTest,
    testing::Values(StepFault{"mail_server_error",
                              [](SosSequenceTest& t) { t.server().failPath("sendIosMail.do"); },
                              kMailFailed, 2, 0},
                    StepFault{"mail_refused",
                              [](SosSequenceTest& t) {
                                sim::SosEndpoints::refuse(t.server(), "sendIosMail.do");
                              },
                              kMailFailed, 2, 0},
                    StepFault{"gateway_error",
                              [](SosSequenceTest& t) {
                                t.gateway->setModeForNext(sim::FakeSmsGateway::Mode::Fail, 1);
                              },
                              kFirstTextFailed, 1, 2},
                    StepFault{"gateway_refuses",
                              [](SosSequenceTest& t) {
                                t.gateway->setModeForNext(sim::FakeSmsGateway::Mode::Refuse, 1);
                              },
                              kFirstTextFailed, 1, 2},
                    StepFault{"gateway_silent",
                              [](SosSequenceTest& t) {
                                t.gateway->setModeForNext(sim::FakeSmsGateway::Mode::Hang, 1);
                              },
                              kFirstTextFailed, 1, 2},
                    StepFault{"daily_cap_reached",
                              [](SosSequenceTest& t) {
                                t.defaults().setString(SettingsKey::SosSendMessageCount, "3");
                                t.defaults().setString(
                                    SettingsKey::SendSosTime,
                                    std::to_string(base::VirtualClock::kDefaultStart));
                              },
                              std::string(kTextsNotSent) + " (3 texts per 24 hours).", 0, 2},
                    StepFault{"no_maker_account",
                              [](SosSequenceTest& t) {
                                t.defaults().removeObjectForKey(SettingsKey::PlenzUserID);
                              },
                              std::string(kTextsNotSent) + " (no maker account).", 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A gateway that answers every text with one fixed reply.
struct FixedGateway : net::HttpHandler {
  explicit FixedGateway(net::ServerResponse r) : reply(std::move(r)) {}
  net::ServerResponse handle(const net::ServerRequest&) override { return reply; }
  net::ServerResponse reply;
};

TEST_F(SosSequenceTest, AnyTwoHundredAnswerOfTheGatewayCountsAsSentAnyOtherAsFailed) {
  struct Case {
    net::ServerResponse reply;
    bool sent;
  };
  const Case cases[] = {{{200, "text/plain", "OK"}, true},
                        {{200, "application/json", R"({"success":0})"}, true},
                        {{202, "text/plain", ""}, true},
                        {{403, "application/json", R"({"success":1})"}, false},
                        {{500, "text/html", "<html></html>"}, false}};
  startBound();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.reply.status) + " " + c.reply.body);
    app.httpClient().mount(kGatewayBase, std::make_shared<FixedGateway>(c.reply));
    server().failPath("sendIosMail.do");  // the texts alone decide the notices
    defaults().setString(SettingsKey::SosSendMessageCount, "0");
    sys::LocalNotifications::shared().cancelAll();
    pressSos();
    auto got = notices();
    EXPECT_EQ(defaults().stringForKey(SettingsKey::SosSendMessageCount), c.sent ? "2" : "0");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].rfind(L(c.sent ? "sos_notice_partly" : "set_locanotice_senderror"), 0), 0u)
        << got[0];
  }
}

TEST_F(SosSequenceTest, EveryStepFailingGivesTheFailureNoticeOnce) {
  startBound();
  server().failPath("sendIosMail.do");
  gateway->setMode(sim::FakeSmsGateway::Mode::Fail);
  pressSos();
  EXPECT_EQ(notices(), std::vector<std::string>{
                           "Your SOS alert could not be sent. Not sent: the e-mail and push to "
                           "your urgent contacts (it failed); the texts to +393331234567 and "
                           "008613800000000 (it failed)."});
  // A failure does not lower the count of texts sent.
  EXPECT_EQ(defaults().stringForKey(SettingsKey::SosSendMessageCount), "0");
}

TEST_F(SosSequenceTest, CapLetsAtMostThreeTextsThroughIn24Hours) {
  addContact("Bo", "+41", "791234567", "");
  startBound();
  defaults().setString(SettingsKey::SosSendMessageCount, "2");
  defaults().setString(SettingsKey::SendSosTime, std::to_string(base::VirtualClock::kDefaultStart));
  pressSos();
  // Each text is counted as it goes: with two sent, one of the three contacts gets a text.
  EXPECT_EQ(outbox("sms").size(), 1u);
  EXPECT_EQ(defaults().stringForKey(SettingsKey::SosSendMessageCount), "3");
  EXPECT_EQ(notices(), std::vector<std::string>{
                           "Your SOS alert was sent only in part. Sent: the e-mail and push to "
                           "your urgent contacts; the text to +393331234567. Not sent: the texts "
                           "to 008613800000000 and +41791234567 (3 texts per 24 hours)."});

  // A second SOS within the 24 hours: one notice says the e-mail went and no text did.
  sys::LocalNotifications::shared().cancelAll();
  env.advance(3600);
  pressSos();
  EXPECT_EQ(outbox("sms").size(), 1u);
  EXPECT_EQ(notices(), std::vector<std::string>{
                           "Your SOS alert was sent only in part. Sent: the e-mail and push to "
                           "your urgent contacts. Not sent: the texts to +393331234567, "
                           "008613800000000 and +41791234567 (3 texts per 24 hours)."});

  // A day after the first text of the window the count starts again.
  env.advance(86400);
  pressSos();
  EXPECT_EQ(outbox("sms").size(), 4u);
  EXPECT_EQ(defaults().stringForKey(SettingsKey::SosSendMessageCount), "3");
}

TEST_F(SosSequenceTest, CapHoldsAcrossResetsRestartsAndLogOut) {
  // The count as the home screen of a new account leaves it: "0" without a time.
  startBound();
  defaults().setString(SettingsKey::SosSendMessageCount, "0");
  defaults().removeObjectForKey(SettingsKey::SendSosTime);
  for (int press = 0; press < 3; ++press) {
    pressSos();
    env.advance(20);
  }
  EXPECT_EQ(outbox("sms").size(), 3u);
  // A restart, and a log-out that keeps the count and removes the time: no more texts; nor
  // with a time that is not a number.
  app.restart();
  env.advance(1);
  defaults().removeObjectForKey(SettingsKey::SendSosTime);
  pressSos();
  EXPECT_EQ(outbox("sms").size(), 3u);
  defaults().setString(SettingsKey::SendSosTime, "garbled");
  pressSos();
  EXPECT_EQ(outbox("sms").size(), 3u);
  EXPECT_EQ(defaults().stringForKey(SettingsKey::SosSendMessageCount), "3");
}

TEST_F(SosSequenceTest, AFailedTextGivesItsPlaceBack) {
  startBound();
  gateway->setModeForNext(sim::FakeSmsGateway::Mode::Fail, 1);
  pressSos();
  EXPECT_EQ(outbox("sms").size(), 1u);
  EXPECT_EQ(defaults().stringForKey(SettingsKey::SosSendMessageCount), "1");
  pressSos();
  pressSos();
  EXPECT_EQ(outbox("sms").size(), 3u);
}

TEST_F(SosSequenceTest, LateRepliesOfAnEarlierSosAreNotCounted) {
  startBound();
  app.httpClient().setLatency(base::seconds(3));
  app.wearable().pressSos();
  env.advance(1);
  app.wearable().pressSos();
  env.advance(10);
  auto tool = app.tool();
  EXPECT_EQ(tool->sosSequence, 2);
  // The second SOS's e-mail and the one text the cap still lets through (three a day); its
  // other text is refused.
  EXPECT_EQ(tool->SendSOSSuccess, 2);
  EXPECT_EQ(tool->SendSOSFailure, 1);
  // One notice, of the second SOS.
  auto got = notices();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].rfind(L("sos_notice_partly"), 0), 0u) << got[0];
  EXPECT_EQ(outbox("sms").size(), 3u);
}

// Log-out takes the notices and the icon badge with the account: the next user sees none of
// them, nor a notice of an SOS whose replies come after the log-out.
TEST_F(SosSequenceTest, TheNextUserSeesNoneOfTheNoticesOfTheLast) {
  startBound();
  defaults().setString(SettingsKey::SosSendMessageCount, "2");
  defaults().setString(SettingsKey::SendSosTime, std::to_string(base::VirtualClock::kDefaultStart));
  pressSos();
  pressSos();
  ASSERT_EQ(notices().size(), 2u);
  ASSERT_EQ(sys::LocalNotifications::shared().badge(), 2);
  // A third SOS whose replies are still on their way at the log-out.
  app.httpClient().setLatency(base::seconds(3));
  app.wearable().pressSos();
  env.advance(1);
  logOut();
  logIn("2");
  env.advance(10);
  EXPECT_EQ(notices(), std::vector<std::string>{});
  EXPECT_EQ(sys::LocalNotifications::shared().badge(), 0);
}

TEST_F(SosSequenceTest, WithoutPositionTextsSayItIsUnknown) {
  defaults().removeObjectForKey(SettingsKey::addressDic);
  startBound();
  pressSos();
  auto sms = outbox("sms");
  ASSERT_EQ(sms.size(), 2u);
  std::string tail = " " + L("Zuvo_sos_DisMiss_Address");
  EXPECT_EQ(sms[0].text.substr(sms[0].text.size() - tail.size()), tail);
  EXPECT_EQ(sms[0].text.find("maps?q="), std::string::npos);
  EXPECT_EQ(sim::SosEndpoints::mails(server())[0]["details"], "SOS/Ada/0/0");
}

// Without a name the texts begin with what is known of the user (the phone number, the
// e-mail address, the address the account was registered with), the name fields carry the
// no-name text; never a placeholder, never a subject without a name.
struct UnnamedCase {
  const char* name;
  base::Value profile;
  const char* registeredWith;  // "" none
  std::string shown;           // how the texts begin
};

class SosUnnamedTest : public SosSequenceTest, public testing::WithParamInterface<UnnamedCase> {};

TEST_P(SosUnnamedTest, TextsUseWhatIsKnownAndTheNoNameText) {
  const auto& c = GetParam();
  if (c.profile.is_null())
    defaults().removeObjectForKey(SettingsKey::PersonInfomation);
  else
    defaults().setObject(SettingsKey::PersonInfomation, c.profile);
  if (*c.registeredWith)
    defaults().setString(SettingsKey::registeredWith, c.registeredWith);
  else
    defaults().removeObjectForKey(SettingsKey::registeredWith);
  startBound();
  pressSos();
  const std::string shown = c.shown.empty() ? L("user_no_name") : c.shown;
  for (const auto& sms : outbox("sms")) {
    EXPECT_EQ(sms.text.rfind(shown + " " + L("set_sos_email_message1"), 0), 0u) << sms.text;
    EXPECT_EQ(sms.text.find("xxxx"), std::string::npos);
  }
  auto mail = sim::SosEndpoints::mails(server())[0];
  EXPECT_EQ(mail["userName"], L("user_no_name"));
  EXPECT_EQ(mail["subject"], L("user_no_name") + " - " + L("set_sos_email_title"));
  EXPECT_EQ(mail["details"], "SOS/" + L("user_no_name") + "/116.41021/39.91640");
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, SosUnnamedTest,
    testing::Values(
        UnnamedCase{"phone number", {{"phoneNumber", "3330001111"}}, "", "3330001111"},
        UnnamedCase{
            "e-mail address", {{"name", ""}, {"email", "ada@example.com"}}, "", "ada@example.com"},
        UnnamedCase{"null texts",
                    {{"name", "<null>"}, {"surname", "<null>"}},
                    "ada@example.com",
                    "ada@example.com"},
        UnnamedCase{"registered address", base::Value::object(), "+393330001111", "+393330001111"},
        UnnamedCase{"nothing known", base::Value(), "", ""}),
    [](const auto& info) { return testing_support::paramName(info.param.name); });

TEST_F(SosSequenceTest, ANameWithoutSurnameLeavesNoBlanksInTheSubject) {
  defaults().setObject(SettingsKey::PersonInfomation, {{"name", "Ada"}});
  startBound();
  pressSos();
  auto mail = sim::SosEndpoints::mails(server())[0];
  EXPECT_EQ(mail["subject"], "Ada - " + L("set_sos_email_title"));
  EXPECT_EQ(outbox("sms")[0].text.rfind("Ada " + L("set_sos_email_message1"), 0), 0u);
}

// A stored position without an address: the texts give the links without a dangling "from".
TEST_F(SosSequenceTest, APositionWithoutAnAddressHasNoDanglingFrom) {
  storePosition("39.91640", "116.41021", "");
  startBound();
  pressSos();
  const std::string from = " " + L("set_sos_email_message2");
  auto sms = outbox("sms");
  ASSERT_FALSE(sms.empty());
  EXPECT_EQ(sms[0].text.find(from), std::string::npos) << sms[0].text;
  EXPECT_THAT(sms[0].text, HasSubstr("maps?q=loc:39.91640,116.41021"));
  std::string body = sim::SosEndpoints::mails(server())[0]["content"];
  EXPECT_EQ(body.find(from), std::string::npos) << body;
}

TEST_F(SosSequenceTest, EmailBodyEscapesNamesAndAddress) {
  defaults().setObject(SettingsKey::PersonInfomation, {{"name", "<b>Ada"}, {"surname", "&Co"}});
  storePosition("39.9", "116.4", "<script>x</script>");
  startBound();
  pressSos();
  std::string body = sim::SosEndpoints::mails(server())[0]["content"];
  EXPECT_THAT(body, HasSubstr("&lt;b&gt;Ada &amp;Co"));
  EXPECT_THAT(body, HasSubstr("&lt;script&gt;x&lt;/script&gt;<br>"));
  EXPECT_EQ(body.find("<script>"), std::string::npos);
}

// ---- the number of urgent contacts ----

base::Value contactList(size_t n) {
  base::Value list = base::Value::array();
  for (size_t i = 0; i < n; ++i) {
    std::string k = std::to_string(i);
    list.push_back({{"id", static_cast<int64_t>(100 + i)},
                    {"sosUserName", "P" + k},
                    {"sosPhoneNumber", "3" + std::string(9 - k.size(), '0') + k},
                    {"prefix", "+39"},
                    {"email", ""},
                    {"country", ""},
                    {"isZuvo", 0}});
  }
  return list;
}

size_t contactsInFile() {
  auto path = NetworkService::perUserFilePath("ZuvoUrgentPerson");
  auto text = path ? store::readFile(*path) : std::nullopt;
  base::Value file = text ? base::Value::parse(*text, nullptr, false) : base::Value();
  return file.is_array() ? file.size() : 0;
}

TEST_F(SosSequenceTest, AServerListOfTwentyThousandContactsAlertsOnlyTheFirstThree) {
  // The reply's text is made once; the server's own tables stay small.
  std::string reply = R"({"statusCode":1,"info":[)";
  for (int i = 0; i < 20000; ++i) {
    char contact[160];
    std::snprintf(contact, sizeof contact,
                  R"(%s{"id":%d,"sosUserName":"P%d","sosPhoneNumber":"3%09d","prefix":"+39",)"
                  R"("email":"","country":"","isZuvo":0})",
                  i ? "," : "", 100 + i, i, i);
    reply += contact;
  }
  reply += "]}";
  server().route("getSosContact.do", [reply](const net::ServerRequest&, sim::FakeAppServer&) {
    return net::ServerResponse{200, "application/json", reply};
  });
  startBound();
  // Every contact is kept, so that those beyond the three alerted can be deleted.
  EXPECT_EQ(contactsInFile(), 20000u);
  pressSos();
  auto sms = outbox("sms");
  ASSERT_EQ(sms.size(), 3u);
  EXPECT_EQ(sms[0].to, "+393000000000");
  EXPECT_EQ(sms[2].to, "+393000000002");
  EXPECT_EQ(sim::SosEndpoints::messageRecords(server()).size(), 3u);
  EXPECT_EQ(sim::SosEndpoints::mails(server()).size(), 1u);
}

// A server that repeats one urgent contact: the number gets one text per alert.
TEST_F(SosSequenceTest, ARepeatedContactGetsOneTextPerAlert) {
  base::Value list = contactList(1);
  list.push_back(list[0]);
  list.push_back(list[0]);
  list[2]["id"] = 102;  // the same number under another id
  server().route("getSosContact.do", [list](const net::ServerRequest&, sim::FakeAppServer&) {
    return sim::FakeAppServer::json({{"statusCode", 1}, {"info", list}});
  });
  startBound();
  ASSERT_EQ(contactsInFile(), 3u);
  pressSos();
  auto sms = outbox("sms");
  ASSERT_EQ(sms.size(), 1u);
  EXPECT_EQ(sms[0].to, "+393000000000");
  EXPECT_EQ(sim::SosEndpoints::messageRecords(server()).size(), 1u);
  EXPECT_EQ(defaults().stringForKey(SettingsKey::SosSendMessageCount), "1");
}

// Four contacts, two of the first three with one number: the numbers are made unique first,
// then three are texted, so the fourth contact gets the third text.
TEST_F(SosSequenceTest, ANumberRepeatedAmongTheFirstThreeLeavesItsPlaceToTheFourth) {
  base::Value list = contactList(4);
  list[1]["sosPhoneNumber"] = list[0]["sosPhoneNumber"];
  server().route("getSosContact.do", [list](const net::ServerRequest&, sim::FakeAppServer&) {
    return sim::FakeAppServer::json({{"statusCode", 1}, {"info", list}});
  });
  startBound();
  pressSos();
  std::vector<std::string> texted;
  for (const auto& m : outbox("sms")) texted.push_back(m.to);
  EXPECT_EQ(texted, (std::vector<std::string>{"+393000000000", "+393000000002", "+393000000003"}));
  EXPECT_EQ(notices(), std::vector<std::string>{L("set_locanotice_sendsuccess")});
}

// With no urgent contact to text, the notice says no contact was alerted and what went.
TEST_F(SosSequenceTest, WithoutAContactToTextTheNoticeSaysNoContactWasAlerted) {
  struct Case {
    const char* name;
    base::Value contacts;
    bool mailFails;
    std::string notice, log;
  };
  base::Value noPhone = contactList(1);
  noPhone[0]["sosPhoneNumber"] = "";
  noPhone[0]["email"] = "p0@example.com";
  const Case cases[] = {
      {"none_set_up", base::Value::array(), false,
       "No urgent contact was alerted: none is set up. Sent: the SOS message to the app server.",
       "no urgent contact is set up; no contact is alerted"},
      {"none_with_a_phone_number", noPhone, false,
       "No urgent contact was alerted by text: none has a phone number. Sent: the e-mail and "
       "push to your urgent contacts.",
       "no urgent contact has a phone number; the alert goes by e-mail and push only"},
      {"none_set_up_and_the_server_fails", base::Value::array(), true,
       "No urgent contact was alerted: none is set up. Not sent: the SOS message to the app "
       "server (it failed).",
       "no urgent contact is set up; no contact is alerted"},
  };
  startBound();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    base::Value stored = base::Value::array();
    for (const auto& item : c.contacts) {
      auto contact = std::make_shared<SOSUrgent>();
      contact->setSerializationFormDictionary(item);
      stored.push_back(SOSUrgent::setSOSUrgentToDictionary(*contact));
    }
    NetworkService::shareServeUtil()->writeLocalfile(stored, "ZuvoUrgentPerson");
    if (c.mailFails) server().failPath("sendIosMail.do");  // the last case
    sys::LocalNotifications::shared().cancelAll();
    pressSos();
    EXPECT_EQ(notices(), std::vector<std::string>{c.notice});
    EXPECT_TRUE(env.logContains(c.log));
    EXPECT_FALSE(env.logContains("alerting 0 contact(s)"));
  }
}

TEST_F(SosSequenceTest, AnOlderContactFileOfTenAlertsOnlyTheFirstThree) {
  sim::SosEndpoints::refuse(server(), "getSosContact.do");  // the file stays as it is
  startBound();
  base::Value stored = base::Value::array();
  for (const auto& c : contactList(10)) {
    auto contact = std::make_shared<SOSUrgent>();
    contact->setSerializationFormDictionary(c);
    stored.push_back(SOSUrgent::setSOSUrgentToDictionary(*contact));
  }
  NetworkService::shareServeUtil()->writeLocalfile(stored, "ZuvoUrgentPerson");
  ASSERT_EQ(contactsInFile(), 10u);
  pressSos();
  EXPECT_EQ(outbox("sms").size(), 3u);
  EXPECT_EQ(sim::SosEndpoints::messageRecords(server()).size(), 3u);
}

}  // namespace
}  // namespace sos_test
