// The wearable's own records: timed measurements by kind with the guardian check, steps,
// sleep bursts and nights, and the measuring interval with its one acknowledgement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/DeviceNotificationNames.h"
#include "app/core/EachModel.h"
#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/device/ZuvoBLETool.h"
#include "app/sos/GuardianSettings.h"
#include "platform/store/UserDefaults.h"
#include "sim/wearable/WearableProtocol.h"
#include "tests/support/DeviceHarness.h"

using testing_support::DeviceHarness;
using testing_support::EnvTest;
using Bytes = std::vector<uint8_t>;
namespace wu = sim::wearable_uuid;

namespace {

// Sends raw frames to the app's wearable tool and checks what becomes of the records in them. A
// test builds a payload with timedPayload, receive() frames it and sends it from the simulated
// wearable, and the outcome is read back from the shared NetworkService (upload queue, timeline,
// detail file), from the tool's own lists and from the posted notifications. The fixture connects
// and binds before a test body runs, because records of an unbound wearable are dropped. The night
// tests call the static grouping and summary functions with no device at all, and the interval
// tests run the other way, from the app to the wearable.
constexpr uint32_t kTime = 1767607200;  // 2026-01-05 10:00:00 UTC

// Builds nine bytes: the kind, the time as four bytes with the lowest first, then the value in
// four bytes. The value bytes are also read lowest first for steps, so {0xE1, 0x10} stands for
// 0x10E1, which is 4321.
Bytes timedPayload(uint8_t kind, Bytes value, uint32_t time = kTime) {
  Bytes p{kind};
  for (int i = 0; i < 4; ++i) p.push_back(static_cast<uint8_t>(time >> (8 * i)));
  // Short values are filled up with zeros and longer ones would be cut, so the payload length does
  // not depend on the case.
  value.resize(4, 0);
  p.insert(p.end(), value.begin(), value.end());
  return p;
}

// Fixture with a connected, bound wearable and a full set of guardian limits. Tests that need
// another state, such as an unbound wearable, change it in their own body.
class RecordsTest : public EnvTest {
 protected:
  void SetUp() override {
    h.connect();
    h.tool()->isBind = true;
    // Connecting may post notifications of its own; clearing them lets the tests count from zero.
    h.clearPosted();
    // The limits decide which cases below are flagged: heart rate 50 to 120, breathing 10 to 25,
    // diastolic 60 to 90, systolic 90 to 140. Changing one means checking the outOfRange column of
    // the timed cases again.
    GuardianSettings::store({{"heartLower", "50"},
                             {"heartHighter", "120"},
                             {"breathLower", "10"},
                             {"breathHighter", "25"},
                             {"dyastolicLower", "60"},
                             {"dyastolicHighter", "90"},
                             {"systolicLower", "90"},
                             {"systolicHighter", "140"}});
  }
  // Takes the same path as a real record: a framed payload on the heart beat characteristic, then
  // the loop is run until idle so that the tool has handled it before the caller looks. The
  // assertion inside ends just this helper, not the calling test.
  void receive(uint8_t code, const Bytes& payload) {
    ASSERT_TRUE(h.wearable().sendRaw(wu::heartBeat(), sim::buildWearableFrame(code, payload)));
    env.runUntilIdle();
  }
  // Returns a copy, so a test holds a snapshot and must call again to see records that arrived
  // later.
  std::vector<base::Value> queued() { return NetworkService::shareServeUtil()->offLineDataArray(); }
  DeviceHarness h{env};
};

// One timed record and what it must become: type is the name it is queued under, text the value as
// stored, and outOfRange whether it opens the guardian window.
struct TimedCase {
  const char* name;
  uint8_t kind;
  Bytes value;
  const char* type;
  const char* text;
  bool outOfRange;
};

// Joins the device fixture with the parameter source, so SetUp runs afresh for each case and no
// guardian window carries over from one to the next.
class TimedKindTest : public RecordsTest, public ::testing::WithParamInterface<TimedCase> {};

// Follows one record to the places it must reach: the upload queue, the front of the timeline, the
// list of timed results, and the guardian list when it is outside its limits.
TEST_P(TimedKindTest, StoresTheRecordAndChecksTheLimits) {
  const auto& c = GetParam();
  receive(0x3E, timedPayload(c.kind, c.value));
  auto tool = h.tool();

  auto records = queued();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].value("cmd", ""), c.type);
  EXPECT_EQ(records[0].value("value", ""), c.text);
  // The queue holds the time in milliseconds as text, made here by adding three zeros to the
  // seconds.
  EXPECT_EQ(records[0].value("time", ""), std::to_string(kTime) + "000");
  EXPECT_FALSE(records[0].contains("rating"));
  auto& home = NetworkService::shareServeUtil()->HomeData;
  ASSERT_FALSE(home.empty());
  EXPECT_EQ(home.front()->measureData, c.text);
  EXPECT_EQ(home.front()->measuredate, "2026-01-05 10:00:00");

  // The record joins this list whether or not it is within the limits; the three guardian lists
  // hold just those outside.
  ASSERT_EQ(tool->autoMeasurementAlermArray.size(), 1u);
  size_t flagged =
      tool->autoArray_hr.size() + tool->autoArray_br.size() + tool->autoArray_bp.size();
  EXPECT_EQ(flagged, c.outOfRange ? 1u : 0u);
  // A flagged value opens the guardian window, and the flag stays false for as long as that window
  // is open.
  EXPECT_EQ(tool->canReceiveAutoData, !c.outOfRange);
  EXPECT_EQ(h.count("TimingMeasurement"), 1u);
  // Steps post a notification of their own in addition to the common one.
  EXPECT_EQ(h.count("StepsValues"), c.kind == 1 ? 1u : 0u);
}

// The limits themselves count as inside, so a heart rate of 120 is not flagged. For breathing,
// {30, 1} must read as 30 and not as 286, which is what both bytes together would give. The last
// argument turns the name field into the test name, so names must be unique and use letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TimedKindTest,
    ::testing::Values(
        TimedCase{"steps", 1, {0xE1, 0x10}, "Steps", "4321", false},
        TimedCase{"heart_rate_high", 2, {150}, "Heart Rate", "150", true},
        TimedCase{"heart_rate_at_the_limit", 2, {120}, "Heart Rate", "120", false},
        // The wearable's own word for a low mood, with its leading backspace.
        TimedCase{"mood_low", 5, {0}, "Mood", "\bLow", false},
        TimedCase{"mood_calm", 5, {1}, "Mood", "Calm", false},
        TimedCase{"mood_excitement", 5, {2}, "Mood", "Excitement", false},
        TimedCase{"fatigue_normal", 6, {0}, "Fatigue", "Normal", false},
        TimedCase{"fatigue_tired", 6, {1}, "Fatigue", "Tired", false},
        TimedCase{"fatigue_very_tired", 6, {2}, "Fatigue", "Very tired", false},
        TimedCase{"breath_rate_byte_10_only", 7, {30, 1}, "Breath Rate", "30", true},
        // The larger pressure is the systolic whatever the byte order: 80 and 120 are both
        // inside their own limits.
        TimedCase{"pressure_bytes_reversed", 8, {80, 120}, "Blood Pressure", "120/80", false},
        TimedCase{"pressure_in_order", 8, {120, 80}, "Blood Pressure", "120/80", false},
        TimedCase{"pressure_diastolic_high", 8, {150, 95}, "Blood Pressure", "150/95", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A value the wearable cannot measure is logged and dropped at the door: not stored, not
// queued for upload, not alerted; the edges of each range are readings.
TEST_F(RecordsTest, ValuesTheWearableCannotMeasureAreLoggedAndDropped) {
  // Values next to the edges of what is accepted. 0xE7, 0x03 is 999; 0x81, 0x96, 0x98 is 10000001,
  // one above the highest step count kept. Zero is refused for heart rate and breathing but is a
  // valid step count.
  struct Case {
    const char* name;
    uint8_t kind;
    Bytes value;
    const char* kept;  // the stored text, or nothing
  } cases[] = {
      {"heart rate 999", 2, {0xE7, 0x03}, nullptr},
      {"heart rate 0", 2, {0}, nullptr},
      {"heart rate 255", 2, {0xFF}, "255"},
      {"breathing rate 0", 7, {0}, nullptr},
      {"breathing rate 1", 7, {1}, "1"},
      {"steps past 2^31, never wrapped", 1, {0x00, 0x28, 0x6B, 0xEE}, nullptr},
      {"steps ten million and one", 1, {0x81, 0x96, 0x98, 0x00}, nullptr},
      {"steps ten million", 1, {0x80, 0x96, 0x98, 0x00}, "10000000"},
      {"no steps yet", 1, {0}, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The queue keeps growing through the loop, so each case is compared with the size just before
    // it.
    const size_t before = queued().size();
    receive(0x3E, timedPayload(c.kind, c.value));
    auto tool = h.tool();
    auto records = queued();
    if (c.kept) {
      ASSERT_EQ(records.size(), before + 1);
      EXPECT_EQ(records.back().value("value", ""), c.kept);
    } else {
      EXPECT_EQ(records.size(), before);
      // This holds because the end of each round empties the list and lets the window close;
      // without that, an earlier kept value would still be seen here.
      EXPECT_TRUE(tool->autoMeasurementAlermArray.empty());
      EXPECT_TRUE(tool->canReceiveAutoData);
      EXPECT_TRUE(env.logContains("is no reading it can measure; dropped"));
    }
    // Kept edge values such as heart rate 255 and breathing rate 1 lie outside the guardian limits
    // and open a window, which has to be over before the next case expects the flag to be true.
    env.advance(61);  // any guardian window closes
    tool->autoMeasurementAlermArray.clear();
  }
  EXPECT_TRUE(h.tool()->autoArray_hr.empty());
  // Looks for the refused values in the forms they could have slipped through: 4000000000 as sent,
  // and -294967296, which is the same four bytes read as a signed 32-bit number.
  for (const auto& r : NetworkService::shareServeUtil()->HomeData) {
    EXPECT_NE(r->measureData, "999");
    EXPECT_NE(r->measureData, "-294967296");
    EXPECT_NE(r->measureData, "4000000000");
  }
}

// Kinds without a record store nothing and open no guardian window; each adds an empty record
// to the list of timed results and announces the reload.
TEST_F(RecordsTest, UnknownKindsStoreNothingButAddAnEmptyRecordAndAnnounceIt) {
  // The value 150 would be out of range as a heart rate, so a kind wrongly treated as one would
  // show up in the queue and in the guardian flag.
  const uint8_t kinds[] = {3, 4, 9, 0x10};
  for (uint8_t kind : kinds) receive(0x3E, timedPayload(kind, {150}));
  EXPECT_TRUE(queued().empty());
  EXPECT_TRUE(NetworkService::shareServeUtil()->HomeData.empty());
  auto tool = h.tool();
  ASSERT_EQ(tool->autoMeasurementAlermArray.size(), std::size(kinds));
  for (const auto& record : tool->autoMeasurementAlermArray) {
    ASSERT_TRUE(record);
    EXPECT_EQ(record->measuretype, "");
    EXPECT_EQ(record->measureData, "");
  }
  EXPECT_TRUE(tool->canReceiveAutoData);
  EXPECT_EQ(h.count("TimingMeasurement"), std::size(kinds));
  EXPECT_TRUE(env.logContains("unknown kind 3"));
}

// The same record is stored and flagged when the wearable is bound, so isBind alone makes the
// difference here.
TEST_F(RecordsTest, UnboundWearableRecordsAreDropped) {
  h.tool()->isBind = false;
  receive(0x3E, timedPayload(2, {150}));
  EXPECT_TRUE(queued().empty());
  EXPECT_TRUE(h.tool()->autoMeasurementAlermArray.empty());
}

// The second value, 30, is below the lower limit and arrives ten seconds into the window: it joins
// the same list. Seventy seconds after the first value the flag is true again and the list has
// been emptied.
TEST_F(RecordsTest, SecondOutOfRangeResultInTheWindowOpensNoNewWindow) {
  receive(0x3E, timedPayload(2, {150}));
  env.advance(10);
  receive(0x3E, timedPayload(2, {30}));
  auto tool = h.tool();
  EXPECT_EQ(tool->autoArray_hr.size(), 2u);
  EXPECT_FALSE(tool->canReceiveAutoData);
  env.advance(60);
  EXPECT_TRUE(tool->canReceiveAutoData);
  EXPECT_TRUE(tool->autoArray_hr.empty());
}

// The wearable's low mood is kept and read back as it sends it, and shown without the control
// character.
TEST_F(RecordsTest, StoredMoodTextKeepsTheControlCharacterAndShowsWithoutIt) {
  auto fromFile = EachModel::setDictionaryToEachModel(
      {{"measuredate", "2026-01-05 10:00:00"}, {"measuretype", "Mood"}, {"measureData", "\bLow"}});
  EXPECT_EQ(fromFile->measureData, "\bLow");
  EachModel fromServer;
  fromServer.setValuesForKeysWithDictionary({{"measureData", "\bLow"}});
  EXPECT_EQ(fromServer.measureData, "\bLow");
  EXPECT_EQ(EachModel::plainMeasureData("\bLow"), "Low");
  EXPECT_EQ(EachModel::plainMeasureData("Calm"), "Calm");
  // The lookup has to accept the text with its control character, since that is the form in which
  // the mood is stored.
  EXPECT_EQ(QDBaseView::localizedSting("\bLow"), QDBaseView::localizedSting("Depression"));
}

// ---- sleep ----

EachModelPtr sleepRecord(const std::string& date, const std::string& type,
                         const std::string& value) {
  auto r = std::make_shared<EachModel>();
  r->measuredate = date;
  r->measuretype = type;
  r->measureData = value;
  return r;
}

// The first night is 200 minutes from 00:00 to 03:20 and then 237 more to 07:17, 437 in total; the
// turn over adds nothing. The summary carries the start of the night's last period, 03:20, as its
// date.
TEST(SleepNights, GapsOfMoreThanTenHoursSplitNightsAndSummariesAddMinutes) {
  testing_support::TestEnv env;
  EachModelList records = {
      sleepRecord("2026-01-05 00:00:00", "SLEEP LIGHT", "200"),
      sleepRecord("2026-01-05 03:20:00", "TURN OVER", ""),
      sleepRecord("2026-01-05 03:20:00", "SLEEP DEEP", "237"),
      // Eleven hours later: the next night.
      sleepRecord("2026-01-05 18:20:00", "SLEEP LIGHT", "30"),
  };
  auto nights = ZuvoBLETool::SleepDataGrouping(records);
  ASSERT_EQ(nights.size(), 2u);
  EXPECT_EQ(nights[0].size(), 3u);
  auto first = ZuvoBLETool::sleepSummary(nights[0]);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->measuretype, "Sleep");
  EXPECT_EQ(first->measureData, "07:17:00");  // 437
  EXPECT_EQ(first->measuredate, "2026-01-05 03:20:00");
  EXPECT_EQ(ZuvoBLETool::sleepSummary(nights[1])->measureData, "00:30:00");
  // Records over time already held (the night delivered twice, a deep period inside a light
  // one) do not make the night longer than from its first start to its last end.
  EachModelList twice = nights[0];
  // Simply adding the values of this list would give 437 + 437 + 60 = 934 minutes. The extra
  // records also stand out of time order, so the summary cannot depend on sorted input.
  twice.insert(twice.end(), nights[0].begin(), nights[0].end());
  twice.push_back(sleepRecord("2026-01-05 01:00:00", "SLEEP DEEP", "60"));
  EXPECT_EQ(ZuvoBLETool::sleepSummary(twice)->measureData, "07:17:00");

  // A night without a sleep period has no length, so the summary is null and callers must check
  // for it.
  EXPECT_FALSE(ZuvoBLETool::sleepSummary({sleepRecord("2026-01-05 00:00:00", "TURN OVER", "")}));
  EXPECT_TRUE(ZuvoBLETool::SleepDataGrouping({}).empty());
  // Hours and minutes of a "h:m:s" value count as minutes.
  EXPECT_EQ(
      ZuvoBLETool::sleepSummary({sleepRecord("2026-01-05 00:00:00", "SLEEP LIGHT", "1:30:00")})
          ->measureData,
      "01:30:00");
}

// Sleep records are queued and written as they arrive, while the night's summary comes later from
// a batch. The second record starts 3600 seconds after the first, just where its 60 minutes end,
// so the two form one night.
TEST_F(RecordsTest, OfflineSleepRecordsGoToTheQueueAndTheFileOneByOne) {
  uint32_t t = kTime;
  receive(0x44, timedPayload(1, {60}, t));
  // Before any batch ran, the record is on disk in both files.
  auto net = NetworkService::shareServeUtil();
  // Read before time is advanced: a record must not have to wait for the batch to reach the disk.
  EXPECT_EQ(net->readDataWithfileName(UserFile::HomeDetailFile).size(), 1u);
  receive(0x44, timedPayload(2, {90}, t + 3600));
  receive(0x44, timedPayload(7, {5}, t + 9000));  // unknown sleep kind: dropped
  auto records = queued();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].value("cmd", ""), "SLEEP LIGHT");
  EXPECT_EQ(records[1].value("cmd", ""), "SLEEP DEEP");
  EXPECT_EQ(records[1].value("value", ""), "90");
  EXPECT_EQ(records[0].value("time", ""), std::to_string(kTime) + "000");

  // Gives the batch time to run. It adds 60 and 90 minutes into one timeline record of 02:30:00,
  // which stays out of the upload queue, so the queue still holds two.
  env.advance(10);
  // The night: 150 minutes, one "Sleep" record on the timeline and no upload of it.
  auto& home = net->HomeData;
  ASSERT_EQ(home.size(), 1u);
  EXPECT_EQ(home.front()->measuretype, "Sleep");
  EXPECT_EQ(home.front()->measureData, "02:30:00");
  EXPECT_EQ(queued().size(), 2u);
  EXPECT_EQ(net->readDataWithfileName(UserFile::HomeDetailFile).size(), 2u);
}

// The payload carries local clock time as if it were UTC, one hour ahead in Rome in winter, and
// the queued time must be back at kTime.
TEST_F(RecordsTest, SleepOnAnotherTimeZoneIsTakenBackToUtc) {
  testing_support::TestEnv::setTimeZone("Europe/Rome");
  // The wearable's clock runs on local time: 11:00 in Rome in winter is 10:00 UTC.
  receive(0x44, timedPayload(1, {60}, kTime + 3600));
  auto kept = NetworkService::shareServeUtil()->readDataWithfileName(UserFile::HomeDetailFile);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(queued().at(0).value("time", ""), std::to_string(kTime) + "000");
}

// ---- measuring interval ----

TEST_F(RecordsTest, IntervalFrameAndItsOneAcknowledgement) {
  // The minutes stand in the sixth byte (0x3C is 60), and the seventh is the sum of the four bytes
  // before it: 0x0B + 0x17 + 0x01 + 0x3C = 0x5F, and 0x24 for one minute.
  auto tool = h.tool();
  struct Case {
    const char* minutes;
    Bytes frame;
  } cases[] = {
      {"60", {0x12, 0x34, 0x0B, 0x17, 0x01, 0x3C, 0x5F, 0x00, 0x00, 0x00, 0x43, 0x21}},
      {"1", {0x12, 0x34, 0x0B, 0x17, 0x01, 0x01, 0x24, 0x00, 0x00, 0x00, 0x43, 0x21}},
  };
  for (const auto& c : cases) {
    h.clearPosted();
    tool->ZuvoSetHPTime(c.minutes);
    env.advance(0.1);
    EXPECT_EQ(h.wearable().received().back().bytes, c.frame) << c.minutes;
    EXPECT_EQ(h.wearable().received().back().characteristic, wu::clock());
    EXPECT_EQ(h.last("HealthPlan"), "1");
    // SendHealthPlan must be down once the answer has come; the clock write further on relies on
    // it, since it must not be reported as a plan answer.
    EXPECT_FALSE(tool->SendHealthPlan);
  }
  // The second case replaced the 60 minutes set by the first.
  EXPECT_EQ(h.wearable().measuringInterval(), 1);
  // A later clock write is no plan answer.
  h.clearPosted();
  tool->requestSynchronizationTimeMethod();
  env.advance(0.1);
  EXPECT_EQ(h.count("HealthPlan"), 0u);
}

// A refusal is reported through the same notification as a success, with "0" in place of "1", and
// the wearable is left without an interval.
TEST_F(RecordsTest, RefusedIntervalIsAnsweredWithZero) {
  auto tool = h.tool();
  tool->ZuvoSetHPTime("0");  // the wearable refuses 0 minutes
  env.advance(0.1);
  EXPECT_EQ(h.last("HealthPlan"), "0");
  EXPECT_FALSE(h.wearable().measuringInterval());
  h.wearable().failWritesOn(wu::clock());
  tool->ZuvoSetHPTime("45");
  env.advance(0.1);
  EXPECT_EQ(h.last("HealthPlan"), "0");
}

// Nothing is measured when the interval is set; the first round comes after a full 30 minutes and
// brings six records in a fixed order. A second round doubles the queue to twelve, which shows
// that the timer repeats.
TEST_F(RecordsTest, WearableMeasuresAtTheIntervalTheAppSet) {
  h.tool()->ZuvoSetHPTime("30");
  env.advance(0.1);
  EXPECT_TRUE(queued().empty());
  env.advance(30 * 60);
  auto records = queued();
  std::vector<std::string> kinds;
  for (const auto& r : records) kinds.push_back(r.value("cmd", ""));
  EXPECT_EQ(kinds, (std::vector<std::string>{"Heart Rate", "Breath Rate", "Blood Pressure", "Mood",
                                             "Fatigue", "Steps"}));
  env.advance(30 * 60);
  EXPECT_EQ(queued().size(), 12u);
}

}  // namespace
