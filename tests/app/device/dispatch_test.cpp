/*
 * Sends packets from a simulated wearable to the phone's Bluetooth tool and checks which
 * notifications it posts and what text they carry. The first fixture connects once and feeds in
 * single packets, while the flow tests let the wearable act by itself over simulated time. A
 * packet travels from a characteristic through the tool to a posted name, with its bytes as hex
 * text. Posted names pile up in the harness, so a test clears them, acts, lets time pass and only
 * then reads them. Nothing happens until the simulated clock or the event queue is run.
 */
#include <string>
#include <vector>

#include "app/core/DeviceNotificationNames.h"
#include "app/core/HomePublicMethod.h"
#include "app/core/QDBaseView.h"
#include "app/device/DataSendPeripheral.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/net/InProcessHttpClient.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/LocalNotifications.h"
#include "sim/wearable/WearableProtocol.h"
#include "tests/support/DeviceHarness.h"

using testing_support::DeviceHarness;
using testing_support::EnvTest;
using Names = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;
namespace wu = sim::wearable_uuid;

namespace {

// Connecting posts notifications of its own, so they are cleared before each test. The wearable is
// left unbound here, and tests that need a binding set the tool's flag themselves.
class DispatchTest : public EnvTest {
 protected:
  void SetUp() override {
    h.connect();
    h.clearPosted();
  }
  // Sends bytes on a characteristic and returns the names posted for them.
  Names receive(const ble::Uuid& characteristic, const Bytes& bytes) {
    // Clearing first means the returned names belong to these bytes alone. The packet is handled
    // when the queue runs, not inside sendRaw(), hence the wait before reading.
    h.clearPosted();
    EXPECT_TRUE(h.wearable().sendRaw(characteristic, bytes));
    env.runUntilIdle();
    return h.names();
  }
  DeviceHarness h{env};
};

TEST_F(DispatchTest, EveryResponseCodeToItsName) {
  // Each payload is as long as its response needs and is filled with 0x07, because only the
  // routing by code is tested. Code 0x43 with one byte, for example, starts with 12 34 0B 43 01
  // 07.
  struct Case {
    uint8_t code;
    size_t payload;
    const char* name;  // nullptr: nothing is posted
  } cases[] = {
      {0x23, 0, "bind_request"},
      {0x32, 8, "heart_rate_result"},
      {0x37, 1, "match_result"},
      {0x38, 1, "bind_mesage_result"},
      {0x39, 4, "device_version_match_result"},
      {0x3A, 1, "device_updata_result"},
      {0x3B, 5, "mood_value_result"},
      {0x3C, 5, "fatigue_value_result"},
      {0x3D, 5, "breathe_rate_value_result"},
      {0x41, 6, "blood_pressure_result"},
      {0x42, 5, "ecg_result"},
      {0x43, 1, "battery_state_result"},
      {0x24, 0, "ZuvoSOS"},
      {0x3E, 9, nullptr},  // handed to the timed-measurement handler
      {0x40, 6, nullptr},
      {0x45, 6, nullptr},
      {0x22, 0, nullptr},
      {0x31, 4, nullptr},
  };
  for (const auto& c : cases) {
    Bytes frame = sim::buildWearableFrame(c.code, Bytes(c.payload, 0x07));
    Names got = receive(wu::heartBeat(), frame);
    if (c.name) {
      // Stops the test on a wrong name, so that h.last() is not asked for a notification that was
      // never posted.
      ASSERT_EQ(got, Names{c.name}) << std::hex << int(c.code);
      if (std::string(c.name) != "ZuvoSOS") {
        // The receiver gets the whole frame as hex text, header and trailer included, so positions
        // in that text are positions in the packet. The SOS notice is left out of this comparison.
        EXPECT_EQ(h.last(c.name), QDBaseView::transformCharateristicValueFromData(frame));
      }
    } else {
      EXPECT_TRUE(got.empty()) << std::hex << int(c.code);
    }
  }
  // Comes from the 0x3E row of the table: the packet reached its handler, which dropped it for
  // want of a binding. This separates it from a code that nobody handles, which also posts
  // nothing.
  EXPECT_TRUE(env.logContains("timed measurement from an unbound wearable dropped"));
}

TEST_F(DispatchTest, PacketsTooShortForTheirFieldsAreDroppedWithALogLine) {
  // The header takes bytes 0 to 4, with the code in byte 3 and the payload length in byte 4. A
  // pressure packet has its time in bytes 5 to 8 and its two values in 9 and 10, so the ten-byte
  // case stops just before the diastolic one. The heart rate case declares 8 payload bytes but
  // carries 7: four of time and three of the value.
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"three bytes", {0x12, 0x34, 0x0B}},
      {"one byte", {0x43}},
      {"battery without its level", {0x12, 0x34, 0x0B, 0x43, 0x01}},
      {"blood pressure cut in its time", {0x12, 0x34, 0x0B, 0x41, 0x06, 0x00, 0x10}},
      {"blood pressure without diastolic",
       {0x12, 0x34, 0x0B, 0x41, 0x06, 0x00, 0x10, 0x5E, 0x5F, 0x78}},
      {"heart rate with a 3-byte value",
       {0x12, 0x34, 0x0B, 0x32, 0x08, 0x00, 0x10, 0x5E, 0x5F, 0x48, 0x00, 0x00}},
      {"version cut", {0x12, 0x34, 0x0B, 0x39, 0x04, 0x01, 0x02}},
      {"timed measurement cut", {0x12, 0x34, 0x0B, 0x3E, 0x09, 0x01, 0x00, 0x10, 0x5E, 0x5F}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(receive(wu::heartBeat(), c.bytes).empty()) << c.what;
  }
  EXPECT_TRUE(env.logContains("dropped"));
  // The cut 0x3E packet has to be stopped before its handler. A log line from the handler would
  // mean that missing bytes had been read.
  EXPECT_FALSE(env.logContains("timed measurement packet received"));
  // The shortest packets that hold their fields pass, whatever their checksum or trailer.
  EXPECT_EQ(receive(wu::heartBeat(), {0x12, 0x34, 0x0B, 0x43, 0x01, 0x50}),
            Names{"battery_state_result"});
  // A bind request has no fields, so four bytes are enough. The first three are zero, which shows
  // that the start of the packet is not checked on this characteristic.
  EXPECT_EQ(receive(wu::heartBeat(), {0x00, 0x00, 0x00, 0x23}), Names{"bind_request"});
}

TEST_F(DispatchTest, RawStreamsAreReadAsPacketsOnlyWhenFramed) {
  // One and the same well-formed packet goes to both streams. The raw ECG stream passes it on as
  // samples only; the pulse wave stream passes it on as samples and then also reads it as a
  // battery report.
  Bytes battery = sim::buildWearableFrame(0x43, {0x32});
  EXPECT_EQ(receive(wu::rawEcg(), battery), Names{"ecg_original_result"});
  EXPECT_EQ(receive(wu::pulseWave(), battery),
            (Names{"pulse_wave_result", "battery_state_result"}));
  // Samples whose fourth byte happens to be an SOS or a battery code stay samples.
  for (uint8_t code : {0x24, 0x43, 0x3E, 0x44}) {
    // Begins with 10 27 and not with the 12 34 of a frame. Going by the fourth byte alone would
    // turn ordinary samples into a false SOS or battery report.
    Bytes samples{0x10, 0x27, 0x00, code, 0x11, 0x27, 0x00, 0x00};
    EXPECT_EQ(receive(wu::pulseWave(), samples), Names{"pulse_wave_result"}) << int(code);
  }
  // Left over from the last pass of the loop, code 0x44, and shows that samples are posted byte
  // for byte.
  EXPECT_EQ(h.last("pulse_wave_result"), "1027004411270000");
}

// The same packet is sent twice, with the binding flag as the only difference, so the record kept
// the second time can only be due to the flag.
TEST_F(DispatchTest, SleepRecordsNeedABinding) {
  Bytes sleep = sim::buildWearableFrame(0x44, Bytes(9, 0x01));
  h.tool()->isBind = false;
  receive(wu::heartBeat(), sleep);
  EXPECT_TRUE(h.tool()->sleepModelArray.empty());
  h.tool()->isBind = true;
  receive(wu::heartBeat(), sleep);
  EXPECT_EQ(h.tool()->sleepModelArray.size(), 1u);
}

TEST_F(DispatchTest, SosResetsTheCountersAndPostsZuvoSOS) {
  // The alert's requests stay unanswered for the time of the test.
  auto client = std::make_shared<net::InProcessHttpClient>();
  // Five seconds of latency against the 0.1 second advanced below: no answer arrives before the
  // counters are read.
  client->setLatency(base::seconds(5));
  net::HttpClient::setShared(client);
  store::UserDefaults::standard().setString("URL", "http://app.test/zuvo/");
  auto tool = h.tool();
  // Both counters start away from zero, otherwise the zeros expected after the SOS would prove
  // nothing.
  tool->SendSOSSuccess = 2;
  tool->SendSOSFailure = 1;
  h.wearable().pressSos();
  env.advance(0.1);
  EXPECT_EQ(h.names(), Names{"ZuvoSOS"});
  EXPECT_EQ(tool->SendSOSSuccess, 0);
  EXPECT_EQ(tool->SendSOSFailure, 0);
}

TEST_F(DispatchTest, BatteryReportsAsTheWearableChanges) {
  h.wearable().setBattery(15);
  env.advance(0.1);
  auto text = h.last("battery_state_result").get<std::string>();
  // Byte 5 is the first payload byte, which holds the level in a battery report. The wearable
  // sends it by itself when its level changes; the phone asks for nothing.
  EXPECT_EQ(QDBaseView::packetByte(text, 5), 15);
}

// ---- end to end with the simulated wearable ----

class WearableFlowTest : public EnvTest {
 protected:
  // Not connected yet: a test chooses first whom the wearable is bound to, because that decides
  // whether it answers a connection with a match reply or with a bind request.
  DeviceHarness h{env};
};

TEST_F(WearableFlowTest, ColdStartToConnectedAndAMatchReply) {
  h.wearable().bindTo(DeviceHarness::kPhoneIdentity);
  h.connect();
  auto names = h.names();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "BLEstates");
  auto connected = std::find(names.begin(), names.end(), "BLEisConnect");
  auto match = std::find(names.begin(), names.end(), "match_result");
  ASSERT_NE(connected, names.end());
  ASSERT_NE(match, names.end());
  // Both iterators point into the same vector, so this compares positions: the link is announced
  // before the match reply. A screen that hears of the match can rely on the connection being
  // known.
  EXPECT_LT(connected, match);
  std::string reply = h.last("match_result").get<std::string>();
  EXPECT_EQ(QDBaseView::packetByte(reply, 3), 0x37);
  // Two hex digits stand for a byte, so position 10 is byte 5, the first payload byte. Its last
  // binary digit tells whether the wearable knows this phone: "01" ends in 1.
  EXPECT_EQ(QDBaseView::getBinaryByhex(reply.substr(10, 2)).back(), '1');  // matched
  EXPECT_EQ(h.count("bind_request"), 0u);
  EXPECT_TRUE(h.tool()->isConnected);

  env.advance(2);  // the bound wearable reports its battery and firmware version
  EXPECT_EQ(QDBaseView::packetByte(h.last("battery_state_result").get<std::string>(), 5), 80);
  // The version is a four-byte number from byte 5 on, lowest byte first. 10203 is 0x27DB and
  // travels as DB 27 00 00.
  EXPECT_EQ(
      QDBaseView::packetUnsigned(h.last("device_version_match_result").get<std::string>(), 5, 4),
      10203u);
}

TEST_F(WearableFlowTest, UnboundWearableAsksToBeBound) {
  h.connect();
  EXPECT_EQ(h.count("bind_request"), 1u);
  EXPECT_EQ(h.count("match_result"), 0u);
  // The wearable stores a phone only after this answer. Until then it has merely asked.
  h.tool()->matchDeviceUser(1);  // the user said yes
  env.advance(2);
  EXPECT_EQ(h.wearable().boundPhone(), DeviceHarness::kPhoneIdentity);
}

TEST_F(WearableFlowTest, WearableOfAnotherPhoneRepliesNotMatched) {
  h.wearable().bindTo({1, 2, 3, 4});
  h.connect();
  ASSERT_EQ(h.count("match_result"), 1u);
  EXPECT_EQ(QDBaseView::packetByte(h.last("match_result").get<std::string>(), 5), 0);
  // A wearable that belongs to another phone answers "not matched" and does not offer itself for
  // binding, so the app cannot take it over by connecting.
  EXPECT_EQ(h.count("bind_request"), 0u);
}

TEST_F(WearableFlowTest, BloodPressureRequestToResultAndPulseWaveStream) {
  h.wearable().bindTo(DeviceHarness::kPhoneIdentity);
  h.connect();
  h.wearable().setNextBloodPressure(128, 82);
  h.clearPosted();
  auto tool = h.tool();
  tool->requestBloodPressureMethod();
  tool->requestPulseWaveDataMethod();
  // Stops just short of the result, which comes about 30 seconds after the request. In 29 seconds
  // the stream gives about 29 * 50 = 1450 packets, hence the bound of 1400.
  env.advance(29);
  EXPECT_EQ(h.count("blood_pressure_result"), 0u);
  size_t samplesSoFar = h.count("pulse_wave_result");
  EXPECT_GT(samplesSoFar, 1400u);  // 250 samples a second, five to a packet
  env.advance(1.5);
  ASSERT_EQ(h.count("blood_pressure_result"), 1u);
  std::string bp = h.last("blood_pressure_result").get<std::string>();
  EXPECT_EQ(QDBaseView::packetByte(bp, 9), 128);
  EXPECT_EQ(QDBaseView::packetByte(bp, 10), 82);
  // The result carries the wearable's clock in bytes 5 to 8, between the header and the two
  // pressures. A second of tolerance covers the time between measuring and reading.
  EXPECT_NEAR(QDBaseView::packetTime(bp, 5).value(), h.wearable().clockNow().value(), 1);
  std::string wave = h.last("pulse_wave_result").get<std::string>();
  EXPECT_EQ(wave.size(), 40u);  // five 4-byte samples

  tool->stopMeasurement();
  env.advance(1);
  // Counted one second after the stop, so packets already under way are included. From then on ten
  // more seconds may not add a single one.
  size_t afterStop = h.count("pulse_wave_result");
  env.advance(10);
  EXPECT_EQ(h.count("pulse_wave_result"), afterStop);
  EXPECT_FALSE(h.wearable().isStreaming(wu::pulseWave()));
}

// One measurement: the member function that asks for it, the results it must give, and the raw
// stream it should produce. A null stream means that no stream is checked.
struct MeasurementCase {
  const char* what;
  void (ZuvoBLETool::*request)();
  std::vector<std::string> results;
  const char* stream;
};
// The test framework finds this by argument lookup and prints the case's name in failure messages
// instead of its raw bytes.
void PrintTo(const MeasurementCase& c, std::ostream* os) {
  *os << c.what;
}

class MeasurementFlowTest : public EnvTest,
                            public ::testing::WithParamInterface<MeasurementCase> {};

TEST_P(MeasurementFlowTest, RequestGivesItsResults) {
  DeviceHarness h(env);
  h.connect();
  h.clearPosted();
  auto tool = h.tool();
  ((*tool).*GetParam().request)();
  // Longer than the roughly 30 seconds a measurement takes, yet short enough for a single result,
  // which is why the counts below are exactly one. A count of two would mean a repeated
  // measurement.
  env.advance(32);
  for (const auto& name : GetParam().results) EXPECT_EQ(h.count(name), 1u) << name;
  if (GetParam().stream) {
    EXPECT_GT(h.count(GetParam().stream), 100u);
  }
}

// Mood and fatigue come from a single request, and the two ECG requests share a result while only
// the first is expected to deliver the raw stream. The texts also become test names, with
// paramName() turning them into a form the framework accepts.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeasurementFlowTest,
    ::testing::Values(MeasurementCase{"heart rate",
                                      &ZuvoBLETool::requestHeartRateResultMethod,
                                      {"heart_rate_result"},
                                      nullptr},
                      MeasurementCase{"breathing",
                                      &ZuvoBLETool::requestBreatheRateMethod,
                                      {"breathe_rate_value_result"},
                                      nullptr},
                      MeasurementCase{"mood and fatigue",
                                      &ZuvoBLETool::requestUltravioletRayResultMethod,
                                      {"mood_value_result", "fatigue_value_result"},
                                      nullptr},
                      MeasurementCase{"ECG",
                                      &ZuvoBLETool::requestECGOriginalDataMethod,
                                      {"ecg_result"},
                                      "ecg_original_result"},
                      MeasurementCase{"ECG result only",
                                      &ZuvoBLETool::requestECGdataMethod,
                                      {"ecg_result"},
                                      nullptr}),
    [](const auto& info) { return testing_support::paramName(info.param.what); });

TEST_F(WearableFlowTest, ScriptedWearable) {
  h.connect();
  auto tool = h.tool();
  h.wearable().setNoResult(true);
  tool->requestHeartRateResultMethod();
  // Twice the usual measuring time, so "no result" is not confused with "not yet".
  env.advance(60);
  EXPECT_EQ(h.count("heart_rate_result"), 0u);

  h.wearable().setNoResult(false);
  h.wearable().setResultDelay(base::seconds(45));  // later than a 40-second screen
  tool->requestBreatheRateMethod();
  // 44 seconds give nothing and one more gives the result, so the delay counts from the request. A
  // late result is still posted, and a screen that has stopped waiting has to be ready for it.
  env.advance(44);
  EXPECT_EQ(h.count("breathe_rate_value_result"), 0u);
  env.advance(1);
  EXPECT_EQ(h.count("breathe_rate_value_result"), 1u);

  h.clearPosted();
  h.wearable().disconnectAfter(base::seconds(5));
  env.advance(5);
  EXPECT_FALSE(tool->isConnected);
  // A lost link posts both names, in this order, and the tool's flag is already down by the time
  // they are read.
  EXPECT_EQ(h.names(), (Names{"isBind", "BLEisConnect"}));
}

TEST_F(WearableFlowTest, PowerOffCommandEndsTheLink) {
  h.connect();
  auto tool = h.tool();
  // The command is written like any other, and the link ends because the wearable switches itself
  // off. The tool has to notice that without having asked for a disconnect.
  tool->sendCode(
      DataSendPeripheral::shareInstance()->datarequestFuctionOperationMessageWithCMD(0x0E),
      tool->characteristic_heartBeat);
  env.advance(1);
  EXPECT_FALSE(h.wearable().poweredOn());
  EXPECT_FALSE(tool->isConnected);
}

TEST_F(WearableFlowTest, WearableIgnoresBadFrames) {
  h.connect();
  auto tool = h.tool();
  // A valid frame is the starting point, and each copy is changed in one byte, so a refusal can be
  // traced to that byte. The fifth frame is simply cut off after two bytes.
  Bytes good = DataSendPeripheral::frameWithPayload(0x0C, {});
  Bytes badSum = good;
  badSum[4] ^= 1;
  Bytes badTrailer = good;
  badTrailer[9] = 0x22;
  Bytes badMagic = good;
  badMagic[0] = 0x13;
  // Declares five payload bytes while only four follow, so a reader that trusted the length would
  // take a byte of the checksum for payload.
  Bytes badLength = DataSendPeripheral::frameWithPayload(0x12, {1, 2, 3, 4});
  badLength[4] = 5;
  for (const auto& f : {badSum, badTrailer, badMagic, badLength, Bytes{0x12, 0x34}})
    tool->sendCode(f, tool->characteristic_bloodPressure);
  // Outlasts the 30 seconds of a pressure measurement, so a frame taken by mistake would have
  // given its result by now. The count of five shows that every frame arrived and was refused, not
  // lost.
  env.advance(40);
  EXPECT_EQ(h.wearable().rejectedFrames(), 5u);
  EXPECT_EQ(h.count("blood_pressure_result"), 0u);
}

// ---- low-battery notices ----

TEST_F(EnvTest, LowBatteryNoticesOncePerLevel) {
  HomePublicMethod home;
  // Two notices come of six reports: one at 30 and one at 15. The repeated 30 is remembered, 29
  // and 31 lie between levels, and 0 gives none.
  for (int level : {30, 30, 29, 15, 31, 0}) home.batteryNotify(level);
  auto& notices = sys::LocalNotifications::shared();
  ASSERT_EQ(notices.scheduled().size(), 2u);
  EXPECT_EQ(notices.scheduled()[0].body,
            "Your Zuvo's battery is low: 30% left. Please charge it soon.");
  EXPECT_EQ(notices.scheduled()[0].userInfo["infoID"], notices.scheduled()[0].body);
  EXPECT_EQ(notices.scheduled()[0].sound, "default");
  EXPECT_EQ(notices.badge(), 2);
  HomePublicMethod another;  // the memory belongs to the run, not to one home screen
  // 30 and 15 stay silent although the object is new, as the levels already announced are shared.
  // Only 10 and 5 are added, which makes four.
  for (int level : {30, 15, 10, 5}) another.batteryNotify(level);
  EXPECT_EQ(notices.scheduled().size(), 4u);
}

}  // namespace
