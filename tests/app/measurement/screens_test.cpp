// The blood-pressure, heart-rate, breathing-rate and mood-and-fatigue screens with the whole app
// and the simulated wearable on the virtual clock: one road per screen through the count-down,
// the result, Repeat, Done and the rating to the stored record, and the ways a measurement ends
// early.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "app/dashboard/HomeViewController.h"
#include "app/measurement/BRVC.h"
#include "app/measurement/BloodPressureVC.h"
#include "app/measurement/HeartRateAnalysisVC.h"
#include "app/measurement/MFVC.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Driver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "sim/servers/MeasurementUploads.h"
#include "sim/wearable/WearableProtocol.h"
#include "tests/support/AppHarness.h"
#include "tests/support/WindowTest.h"

namespace {

using testing_support::AppHarness;
namespace wu = sim::wearable_uuid;
using Bytes = std::vector<uint8_t>;

std::string L(const char* key) {
  return text::localized(key);
}

// The packet time bytes of the wearable's clock for a packet sent now.
Bytes timeBytes(int32_t seconds) {
  // The cast to unsigned keeps the shifts free of sign effects. The low byte comes first, so
  // 0x01020304 gives 04 03 02 01.
  auto u = static_cast<uint32_t>(seconds);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}

// Puts the four time bytes in front of the values, as the screens expect them. Since the time is
// fixed, the date text of the resulting record is known beforehand.
Bytes resultFrame(uint8_t code, const Bytes& values) {
  Bytes payload;
  for (uint8_t b : timeBytes(1797498000 + 3600)) payload.push_back(b);  // 2026-12-17 10:00 UTC
  for (uint8_t b : values) payload.push_back(b);
  return sim::buildWearableFrame(code, payload);
}

// The whole app on the virtual clock: launched as a registered user, the simulated wearable
// bound, the fake app server in-process; the screens are presented from the home screen as its
// shortcuts do.
class ScreenTest : public testing_support::EnvTest {
 protected:
  // The wearable is bound after the launch, and a failed binding keeps the test body from running.
  // The notifications posted so far are cleared last, so that count() starts from zero.
  void SetUp() override {
    app.launch();
    ASSERT_TRUE(app.bindWearable()) << app.screen();
    NetworkService::shareServeUtil()->netType = 1;
    app.clearPosted();
  }

  sim::SimulatedWearable& wearable() { return app.wearable(); }
  size_t count(const std::string& name) { return app.count(name); }
  std::string screen() { return app.screen(); }
  std::shared_ptr<ui::ViewController> home() { return app.home(); }

 public:
  // Public because the open functions in the table of roads call it from outside the class. The
  // number of commands is read before the screen is made, since its start commands go out while it
  // opens.
  template <class T>
  std::shared_ptr<T> open() {
    size_t before = wearable().commands().size();
    auto vc = std::make_shared<T>();
    home()->presentViewController(ui::NavigationController::make(vc), true);
    env.runUntilIdle();
    commandsBefore = before;
    return vc;
  }

 protected:
  std::shared_ptr<ui::ViewController> presented() { return home()->presentedViewController(); }

  // Commands the wearable got since the screen opened (the start commands are sent while it
  // opens, so count from its first one).
  std::vector<uint8_t> commandsSinceOpen(size_t from) {
    // The caller passes the starting point, so the same helper serves for the commands after
    // Repeat as well as after the opening. The copy keeps both iterators on one vector, and
    // std::min keeps the start inside it.
    auto all = wearable().commands();
    return {all.begin() + static_cast<long>(std::min(from, all.size())), all.end()};
  }
  size_t stopFramesOn(const ble::Uuid& characteristic) {
    // Counts stop frames over everything the wearable has received, not just since the last
    // opening, so an expected count of 1 holds for a test that opens a single screen and measures
    // once. The command code is the fourth byte, hence the size check.
    size_t n = 0;
    for (const auto& r : wearable().received())
      n +=
          r.valid && r.bytes.size() > 3 && r.bytes[3] == 0x0F && r.characteristic == characteristic;
    return n;
  }
  // Records the app server took, and records waiting in the offline queue.
  std::vector<base::Value> stored() {
    // Joining both places makes the result independent of whether the upload has already gone
    // through: a record counts as stored either way, and an empty list means it is in neither.
    auto out = sim::MeasurementUploads::records(app.server());
    for (const auto& r : NetworkService::shareServeUtil()->offLineDataArray()) out.push_back(r);
    return out;
  }
  // Returns after the screen has handled the packet. A failing ASSERT ends this helper but not the
  // test that called it.
  void send(uint8_t code, const Bytes& values) {
    ASSERT_TRUE(wearable().sendRaw(wu::measure(), resultFrame(code, values)));
    env.runUntilIdle();
  }
  // A button of the result view by its title (it may lie under the failure overlay).
  static std::shared_ptr<ui::Button> button(const std::shared_ptr<ui::View>& root,
                                            const std::string& title) {
    return testing_support::findButton(root, title);
  }
  // Done, then the rating dialog's answer.
  void rate(MeasurementBaseVC& vc, int stars, bool rateNow) {
    // Done is tapped through the driver and must therefore be uncovered; the tap creates
    // startsView. Stars count from 1, so 3 stars tap buttonArray[2], and 0 leaves them alone.
    auto done = button(vc.VIEW, L("button_done"));
    ASSERT_TRUE(done);
    ASSERT_TRUE(app.driver().tap(done)) << screen();
    ASSERT_TRUE(vc.startsView) << screen();
    if (stars > 0) {
      ASSERT_TRUE(app.driver().tap(vc.startsView->buttonArray[stars - 1]));
    }
    ASSERT_TRUE(app.driver().tap(L(rateNow ? "StartsRATENOW" : "StartsNOTNOW")));
    // Leaves time for the record to be stored and the screen to close.
    env.advance(1);
  }

  AppHarness app{env};
  size_t commandsBefore = 0;
};

// ---- one road per screen ----

struct Road {
  // Also becomes the ending of the test's name, where GoogleTest allows letters, digits and
  // underscores and needs each name to be unique.
  const char* name;
  // Each road opens its own screen type but returns the common base, so the tests below can treat
  // all of them alike.
  std::function<std::shared_ptr<MeasurementBaseVC>(ScreenTest&)> open;
  uint8_t measurement;         // the wearable's key for the result timing
  std::vector<uint8_t> start;  // start commands, in order
  std::function<const ble::Uuid&()> stopOn;
  std::function<void(sim::SimulatedWearable&)> setValues;
  // Listed in the order in which they are stored, since the tests compare them by index.
  std::vector<std::pair<std::string, std::string>> records;  // cmd, value as stored
  std::vector<std::string> shown;                            // texts the result view shows
  // A later result: the packets, what is stored then, and whether the view shows it.
  std::vector<std::pair<uint8_t, Bytes>> late;
  std::vector<std::string> lateValues;
  std::string lateShown;
  // When false, the stored record changes with a late result while the view keeps showing the
  // earlier one.
  bool viewFollowsLateResult;
};
// GoogleTest finds this function by the argument's type and prints the name instead of the
// object's raw bytes.
void PrintTo(const Road& r, std::ostream* os) {
  *os << r.name;
}

// The texts are looked up when the tests are registered, before any SetUp runs. The late packets
// decode to 0x78 and 0x50 for 120/80, 0xB4 for 180, 0x0C for 12, and mood level 0 for
// "Depression", with the fatigue left as it was.
std::vector<Road> roads() {
  return {
      {"BloodPressure",
       [](ScreenTest& t) { return t.open<BloodPressureVC>(); },
       0x0C,
       {0x0C, 0x03},
       wu::measure,
       [](sim::SimulatedWearable& w) { w.setNextBloodPressure(128, 84); },
       {{"Blood Pressure", "128/84"}},
       {"128 " + L("measure_data_mmHg"), "84 " + L("measure_data_mmHg")},
       {{0x41, {0x50, 0x78}}},
       {"120/80"},
       "120 " + L("measure_data_mmHg"),
       false},
      {"HeartRate",
       [](ScreenTest& t) { return t.open<HeartRateAnalysisVC>(); },
       0x02,
       {0x02},
       wu::heartBeat,
       [](sim::SimulatedWearable& w) { w.setNextHeartRate(72); },
       {{"Heart Rate", "72"}},
       {"72"},
       {{0x32, {0xB4, 0x00, 0x00, 0x00}}},
       {"180"},
       "180",
       true},
      {"BreathingRate",
       [](ScreenTest& t) { return t.open<BRVC>(); },
       0x0B,
       {0x0B},
       wu::measure,
       [](sim::SimulatedWearable& w) { w.setNextBreathRate(18); },
       {{"Breath Rate", "18"}},
       {"18"},
       {{0x3D, {0x0C}}},
       {"12"},
       "12",
       true},
      {"MoodAndFatigue",
       [](ScreenTest& t) { return t.open<MFVC>(); },
       0x06,
       {0x06},
       wu::hrv,
       [](sim::SimulatedWearable& w) { w.setNextMoodAndFatigue(2, 1); },
       {{"Mood", "Excitement"}, {"Fatigue", "Tired"}},
       {L("Mood_Excitement"), L("Fatigue_tired")},
       {{0x3B, {0x00}}},
       {"Depression", "Tired"},
       L("Mood_Depressed"),
       false},
  };
}

class RoadTest : public ScreenTest, public testing::WithParamInterface<Road> {
 protected:
  // Reduces the stored records to their value texts, in order, for comparing whole lists at once.
  std::vector<std::string> storedValues() {
    std::vector<std::string> out;
    for (const auto& r : stored()) out.push_back(r.value("value", ""));
    return out;
  }
};

TEST_P(RoadTest, CountsDownFortySecondsAndAResultAtSecond39Counts) {
  const Road& r = GetParam();
  // The last result packet comes at 39 s (the wearable sends the fatigue 1 s after the mood).
  double spread = r.records.size() > 1 ? 1 : 0;
  // For mood and fatigue the first packet is put at 38 seconds, so that the second one comes at
  // 39; for the other screens the single packet comes at 39.
  wearable().setResultDelay(r.measurement, base::seconds(39 - spread));
  auto vc = r.open(*this);
  env.advance(0.1);
  EXPECT_EQ(commandsSinceOpen(commandsBefore), r.start);
  // 40' at once, one label a second down to 01', the outcome word at 40 s.
  std::vector<std::string> labels{vc->countDownLbl->text()};
  for (int s = 1; s <= 40; ++s) {
    // A tenth of a second has already passed, so the first step is 0.9 and the labels are then
    // read on whole seconds.
    env.advance(s == 1 ? 0.9 : 1.0);
    labels.push_back(vc->countDownLbl->text());
  }
  // The first label plus one for each of the 40 seconds.
  ASSERT_EQ(labels.size(), 41u);
  EXPECT_EQ(labels[0], "40'");
  EXPECT_EQ(labels[1], "39'");
  EXPECT_EQ(labels[39], "01'");
  EXPECT_EQ(labels[40], L("Measurement_OK"));
  // The outcome word is left out. Forty different texts mean that no label stood for two seconds.
  std::set<std::string> distinct(labels.begin(), labels.end() - 1);
  EXPECT_EQ(distinct.size(), 40u);
  EXPECT_EQ(vc->phase(), MeasurementBaseVC::Phase::EndedWithResult);
  EXPECT_FALSE(vc->failview);
}

TEST_P(RoadTest, DoneRatesAndStoresTheRecords) {
  const Road& r = GetParam();
  r.setValues(wearable());
  auto vc = r.open(*this);
  // One second past the end, so the outcome is settled before Done is tapped.
  env.advance(41);
  ASSERT_EQ(vc->countDownLbl->text(), L("Measurement_OK")) << screen();
  for (const auto& text : r.shown)
    EXPECT_TRUE(app.driver().screenContains(text)) << text << "\n" << screen();
  rate(*vc, 4, true);
  auto records = stored();
  // A fatal check, because the loop below indexes both lists up to the number of stored records.
  ASSERT_EQ(records.size(), r.records.size()) << screen();
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].value("cmd", ""), r.records[i].first);
    EXPECT_EQ(records[i].value("value", ""), r.records[i].second);
    EXPECT_EQ(records[i].value("rating", ""), "4");
  }
  EXPECT_FALSE(presented());
  // The count covers the run, its end and Done together: the wearable is told to stop once, not
  // again when the screen closes.
  EXPECT_EQ(stopFramesOn(r.stopOn()), 1u);
}

TEST_P(RoadTest, NotNowStoresTheRatingText100) {
  const Road& r = GetParam();
  r.setValues(wearable());
  auto vc = r.open(*this);
  env.advance(41);
  // Three stars are tapped and then the rating is declined: the stored text is "100", not "3".
  rate(*vc, 3, false);
  auto records = stored();
  ASSERT_EQ(records.size(), r.records.size());
  for (const auto& rec : records) EXPECT_EQ(rec.value("rating", ""), "100");
}

TEST_P(RoadTest, ALateResultReplacesTheStoredRecord) {
  const Road& r = GetParam();
  r.setValues(wearable());
  auto vc = r.open(*this);
  // Five seconds after the outcome, so the packets sent next are late by any measure.
  env.advance(45);
  ASSERT_EQ(vc->countDownLbl->text(), L("Measurement_OK"));
  for (const auto& [code, values] : r.late) send(code, values);
  // Blood pressure, for example, goes on showing 128/84 here while 120/80 is what gets stored
  // below.
  EXPECT_EQ(app.driver().screenContains(r.lateShown), r.viewFollowsLateResult) << screen();
  EXPECT_EQ(vc->countDownLbl->text(), L("Measurement_OK"));
  rate(*vc, 5, true);
  EXPECT_EQ(storedValues(), r.lateValues);
}

TEST_P(RoadTest, NoResultFailsAndDoneRebuildsTheRootWithoutStoring) {
  const Road& r = GetParam();
  // Withholds the result of this one measurement; the screen otherwise runs as usual.
  wearable().setNoResult(r.measurement, true);
  auto vc = r.open(*this);
  env.advance(41);
  EXPECT_EQ(vc->countDownLbl->text(), L("Measurement_Fail"));
  ASSERT_TRUE(vc->failview);
  EXPECT_TRUE(app.driver().screenContains(L("MeasurementFail_NoData")));
  auto done = button(vc->VIEW, L("button_done"));
  ASSERT_TRUE(done);
  // Holding the old home screen keeps its memory in use, so the new one cannot get the same
  // address and the comparison below is meaningful.
  auto oldHome = home();
  vc->done(*done);  // under the overlay: a person reaches it only through the code path
  env.advance(1);
  EXPECT_EQ(count("loginHomePage"), 1u);
  EXPECT_NE(home(), oldHome);  // the root was rebuilt: a new home screen, the measurement gone
  EXPECT_FALSE(home()->presentedViewController());
  // A failed run must not reach the rating, since there would be no record to attach it to.
  EXPECT_FALSE(vc->startsView);
  EXPECT_TRUE(stored().empty());
}

TEST_P(RoadTest, RepeatDropsTheEarlierResult) {
  const Road& r = GetParam();
  r.setValues(wearable());
  auto vc = r.open(*this);
  env.advance(41);
  ASSERT_EQ(vc->countDownLbl->text(), L("Measurement_OK"));
  // Turned off between the runs, so that an OK in the second one could come from nothing but the
  // earlier result.
  wearable().setNoResult(r.measurement, true);
  // Noted before the tap, so that the start commands of the first run are not counted.
  size_t before = wearable().commands().size();
  ASSERT_TRUE(app.driver().tap(L("button_repeat")));
  env.advance(0.1);
  // Repeat sends the full list of start commands again, both of them for blood pressure.
  EXPECT_EQ(commandsSinceOpen(before), r.start);
  EXPECT_EQ(vc->countDownLbl->text(), "40'");
  env.advance(41);
  EXPECT_EQ(vc->countDownLbl->text(), L("Measurement_Fail"));
  vc->done(*button(vc->VIEW, L("button_done")));
  env.advance(1);
  EXPECT_EQ(count("loginHomePage"), 1u);
  EXPECT_TRUE(stored().empty());
}

TEST_P(RoadTest, FailureOverlayRepeatMeasuresAgain) {
  const Road& r = GetParam();
  wearable().setNoResult(r.measurement, true);
  r.setValues(wearable());
  auto vc = r.open(*this);
  env.advance(41);
  ASSERT_TRUE(vc->failview);
  // Results are allowed again before the overlay's own button starts the second run; the values
  // set earlier are still waiting to be sent.
  wearable().setNoResult(r.measurement, false);
  ASSERT_TRUE(app.driver().tap(vc->failview->repeatButton));
  // The overlay has to be gone, as rate() could not tap Done underneath it.
  EXPECT_FALSE(vc->failview);
  env.advance(41);
  EXPECT_EQ(vc->countDownLbl->text(), L("Measurement_OK"));
  rate(*vc, 2, true);
  EXPECT_EQ(stored().size(), r.records.size());
}

TEST_P(RoadTest, CloseButtonDuringTheCountDownStopsAndStoresNothing) {
  const Road& r = GetParam();
  r.setValues(wearable());
  auto vc = r.open(*this);
  // A quarter of the way through the count-down, before the result has ended the run.
  env.advance(10);
  ASSERT_TRUE(app.driver().tap("@leftArrow")) << screen();
  env.advance(1);
  EXPECT_FALSE(presented());
  EXPECT_EQ(stopFramesOn(r.stopOn()), 1u);
  EXPECT_FALSE(vc->isCountingDown());
  env.advance(60);  // nothing comes back: the wearable stopped
  EXPECT_TRUE(stored().empty());
}

TEST_P(RoadTest, LosingTheWearableClosesTheScreenWithinASecond) {
  const Road& r = GetParam();
  r.setValues(wearable());
  auto vc = r.open(*this);
  // Half-way between two ticks, so that the second allowed below contains the next tick.
  env.advance(10.5);
  wearable().setInRange(false);
  env.advance(1);
  EXPECT_FALSE(presented()) << screen();
  EXPECT_EQ(vc->phase(), MeasurementBaseVC::Phase::Closed);
  // Long enough for a count-down still running to reach its end, which must not store anything.
  env.advance(60);
  EXPECT_TRUE(stored().empty());
}

// Runs every RoadTest once per road, with names such as
// Screens/RoadTest.DoneRatesAndStoresTheRecords/HeartRate.
INSTANTIATE_TEST_SUITE_P(Screens, RoadTest, testing::ValuesIn(roads()),
                         [](const testing::TestParamInfo<Road>& i) {
                           return std::string(i.param.name);
                         });

// ---- particulars of the screens ----

TEST_F(ScreenTest, ResultPacketsAreReadAsTheirScreensSayAndShortOnesDropped) {
  auto hr = open<HeartRateAnalysisVC>();
  send(0x32, {0x48, 0x00, 0x00, 0x00});
  EXPECT_EQ(hr->dataStr, "72");
  EXPECT_EQ(hr->emodel->measuredate, "2026-12-17 10:00:00");  // the phone's zone is UTC
  // One value byte where four are expected: the packet is dropped and the earlier 72 stays.
  send(0x32, {0x48});
  EXPECT_EQ(hr->dataStr, "72");
  EXPECT_TRUE(env.logContains("heart rate: result packet too short, dropped"));
  // A rate the wearable cannot measure is no result: logged and dropped.
  for (Bytes rate :
       {Bytes{0xE7, 0x03, 0x00, 0x00}, Bytes{0x00, 0x00, 0x00, 0x80}, Bytes{0, 0, 0, 0}}) {
    // The three packets read 999, 0x80000000 and 0. Both the shown text and the record must keep
    // the earlier reading.
    send(0x32, rate);
    EXPECT_EQ(hr->dataStr, "72");
    EXPECT_EQ(hr->emodel->measureData, "72");
  }
  EXPECT_TRUE(env.logContains("Heart Rate 999 is no reading it can measure; dropped"));
  // Each screen is closed, with a second to finish, before the home screen presents the next one.
  hr->dismissViewController(false);
  env.advance(1);

  auto br = open<BRVC>();
  send(0x3D, {0x12});
  EXPECT_EQ(br->emodel->measureData, "18");
  send(0x3D, {0x00});
  EXPECT_EQ(br->dataStr, "18");  // 0 is no breathing rate: dropped
  EXPECT_EQ(br->emodel->measureData, "18");
  EXPECT_TRUE(env.logContains("Breath Rate 0 is no reading it can measure; dropped"));
  br->dismissViewController(false);
  env.advance(1);

  auto bp = open<BloodPressureVC>();
  // The two bytes come in either order and the larger one is taken as the systolic value, so 0x50
  // 0x78 and 0x78 0x50 both give 120/80.
  for (Bytes pair : {Bytes{0x50, 0x78}, Bytes{0x78, 0x50}}) {
    send(0x41, pair);
    EXPECT_EQ(bp->emodel->measureData, "120/80");
    EXPECT_EQ(bp->SysValue, 120);
    EXPECT_EQ(bp->DiaValue, 80);
  }
  bp->dismissViewController(false);
  env.advance(1);

  auto mf = open<MFVC>();
  struct Case {
    uint8_t code, level;
    const char* word;
  } cases[] = {{0x3B, 0, "Depression"}, {0x3B, 2, "Excitement"}, {0x3B, 5, "Calm"},
               {0x3C, 0, "Normal"},     {0x3C, 1, "Tired"},      {0x3C, 2, "Very tired"},
               {0x3C, 7, "Normal"}};
  // Mood and fatigue arrive as separate packets and fill separate records. Level 5 for the mood
  // and level 7 for the fatigue still give a word, "Calm" and "Normal".
  for (const auto& c : cases) {
    send(c.code, {c.level});
    auto& record = c.code == 0x3B ? mf->emodel : mf->emodel_2;
    ASSERT_TRUE(record);
    EXPECT_EQ(record->measureData, c.word);
  }
}

// A wearable may fill the length byte differently: the fields are read where they stand, so a
// frame whose length byte is 0 but whose bytes are all there still gives its result.
TEST_F(ScreenTest, ALengthByteOfZeroStillGivesTheResult) {
  // Takes the frame by value, so the caller's bytes stay as they are. The length byte is part of
  // the sum, so the sum must be worked out again or the frame would no longer match its own
  // checksum.
  auto zeroLength = [](Bytes frame) {
    frame[4] = 0;
    uint32_t sum = 0;
    // The last six bytes are the four of the sum and the two of the trailer; the two leading bytes
    // are not summed either, which is why the loop starts at 2.
    size_t end = frame.size() - 6;  // before the sum and the trailer
    for (size_t i = 2; i < end; ++i) sum += frame[i];
    for (int i = 0; i < 4; ++i) frame[end + i] = static_cast<uint8_t>(sum >> (8 * i));
    return frame;
  };
  auto hr = open<HeartRateAnalysisVC>();
  ASSERT_TRUE(
      wearable().sendRaw(wu::measure(), zeroLength(resultFrame(0x32, {0x4B, 0x00, 0x00, 0x00}))));
  // 0x4B is 75, read from its usual place although the length byte says there is nothing.
  env.runUntilIdle();
  EXPECT_EQ(hr->dataStr, "75");
  hr->dismissViewController(false);
  env.advance(1);

  auto bp = open<BloodPressureVC>();
  ASSERT_TRUE(wearable().sendRaw(wu::measure(), zeroLength(resultFrame(0x41, {0x52, 0x7A}))));
  env.runUntilIdle();
  EXPECT_EQ(bp->emodel->measureData, "122/82");
}

TEST_F(ScreenTest, PulseWaveMeansTakeTheFirstFiveSamplesOfAPacket) {
  // Writes each sample as eight hex digits with the low byte first, so 100 becomes "64000000". The
  // buffer has a ninth place for the terminating zero.
  auto le = [](std::vector<uint32_t> samples) {
    std::string text;
    char buf[9];
    for (uint32_t s : samples) {
      std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", s & 0xff, (s >> 8) & 0xff,
                    (s >> 16) & 0xff, s >> 24);
      text += buf;
    }
    return text;
  };
  // The sum is 511 and a fifth of it 102.2; the fraction is dropped.
  EXPECT_EQ(BloodPressureVC::pulseWaveMean(le({100, 101, 102, 103, 105})), 102);
  // The sixth sample would pull the mean far up if it were counted.
  EXPECT_EQ(BloodPressureVC::pulseWaveMean(le({100, 101, 102, 103, 105, 9999})), 102);
  // Fewer than five samples give no mean at all, rather than a mean of those there are.
  EXPECT_EQ(BloodPressureVC::pulseWaveMean(le({100, 101, 102, 103})), std::nullopt);
  // The sum of these five does not fit in 32 bits, so this fails if the adding is done in a 32-bit
  // type.
  EXPECT_EQ(BloodPressureVC::pulseWaveMean(
                le({0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff})),
            4294967295);
  // "6400" is half a sample and does not make up the missing fifth one.
  EXPECT_EQ(BloodPressureVC::pulseWaveMean(le({100, 101, 102, 103}) + "6400"), std::nullopt);
}

TEST_F(ScreenTest, BloodPressureKeepsThePulseWaveMeansWithItsRecord) {
  wearable().setNextBloodPressure(131, 85);
  auto bp = open<BloodPressureVC>();
  env.advance(41);
  // The means are gathered while the pulse wave runs beside the measurement; Done then stores them
  // as the one sample file of this record.
  EXPECT_FALSE(bp->bpArray.empty());
  rate(*bp, 4, true);
  auto files = sim::MeasurementUploads::files(app.server());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].name, "ppgVedio");
}

TEST_F(ScreenTest, AZeroPressureIsNoResultAndIsNotStored) {
  // One zero is enough to make the pressure invalid, even with a plausible 80 beside it.
  wearable().setNextBloodPressure(0, 80);
  auto bp = open<BloodPressureVC>();
  env.advance(41);
  EXPECT_EQ(bp->countDownLbl->text(), L("Measurement_Fail"));
  ASSERT_TRUE(bp->emodel);  // the packet made a record ...
  // Done is called directly, because the failure overlay lies over the button.
  bp->done(*button(bp->VIEW, L("button_done")));
  env.advance(1);
  EXPECT_EQ(count("loginHomePage"), 1u);  // ... that Done does not store
  EXPECT_TRUE(stored().empty());
}

TEST_F(ScreenTest, MoodAfterFatigueStillShows) {
  // The wearable's own mood and fatigue results are held back, so the packets sent below are the
  // only ones and their order is under the test's control.
  wearable().setNoResult(0x06, true);
  auto mf = open<MFVC>();
  env.advance(10);
  send(0x3C, {0x02});
  // The missing mood is shown as "--" in front of the slash until its packet comes.
  EXPECT_EQ(mf->dataStr, "--/" + L("Fatigue_verytired"));
  env.advance(10);
  send(0x3B, {0x02});
  EXPECT_EQ(mf->dataStr, L("Mood_Excitement") + "/" + L("Fatigue_verytired"));
  // Brings the run to 41 seconds; both values were in before it ended.
  env.advance(21);
  EXPECT_EQ(mf->countDownLbl->text(), L("Measurement_OK"));
  EXPECT_EQ(mf->moodValueLabel->text(), L("Mood_Excitement"));
  EXPECT_EQ(mf->fatigueValueLabel->text(), L("Fatigue_verytired"));
}

// A fatigue result alone is reported complete and is what Done stores: the rating is offered
// and the fatigue record is kept, never "complete" and then nothing.
TEST_F(ScreenTest, MoodAloneFailsAndFatigueAloneIsShownAndStored) {
  wearable().setNoResult(0x06, true);
  auto mf = open<MFVC>();
  send(0x3B, {0x02});
  env.advance(41);
  // The mood alone is not enough for an outcome, and the labels stay at "--" although its packet
  // did arrive.
  EXPECT_EQ(mf->countDownLbl->text(), L("Measurement_Fail"));
  EXPECT_EQ(mf->moodValueLabel->text(), "--");
  EXPECT_EQ(mf->fatigueValueLabel->text(), "--");
  // Started directly, without going through the overlay. The mood of the first run is dropped,
  // which the "--" after the second run confirms.
  mf->repeat(nullptr);
  send(0x3C, {0x01});
  env.advance(41);
  EXPECT_EQ(mf->countDownLbl->text(), L("Measurement_OK"));
  EXPECT_EQ(mf->moodValueLabel->text(), "--");
  rate(*mf, 3, true);
  // No rebuilding of the root: a run that ends with OK leaves through the rating.
  EXPECT_EQ(count("loginHomePage"), 0u);
  auto kept = stored();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].value("cmd", ""), "Fatigue");
  EXPECT_EQ(kept[0].value("value", ""), "Tired");
}

TEST_F(ScreenTest, BreathingRateEndsOnItsLastTickEvenWithoutTheWearable) {
  wearable().setNoResult(0x0B, true);
  auto br = open<BRVC>();
  env.advance(39.5);
  // The link is lost half a second before the end. The next 0.6 seconds reach 40.1, just past the
  // last tick, so the screen ends with an outcome instead of closing as it does when the loss
  // comes earlier.
  wearable().setInRange(false);
  env.advance(0.6);  // the tick at 40 s comes before the lost link is noticed
  EXPECT_EQ(br->countDownLbl->text(), L("Measurement_Fail"));
  EXPECT_TRUE(presented());
}

TEST_F(ScreenTest, CalibrationIsOfferedOnceAndItsFrameIsSentAndKept) {
  wearable().setNextBloodPressure(128, 84);
  auto bp = open<BloodPressureVC>();
  env.advance(41);
  // The button is offered after a finished measurement, so it does not exist before the run has
  // ended.
  ASSERT_TRUE(bp->calibrationButton) << screen();
  EXPECT_FALSE(bp->promptBox->isHidden());
  ASSERT_TRUE(app.driver().tap(L("button_calibration")));
  ASSERT_TRUE(bp->alertView);
  auto dialog = bp->alertView;
  // Both values are picked from the dialog's one table: this call makes it list the systolic
  // values, and the DIABUTTON call the diastolic ones.
  dialog->SYSBUTTON(*dialog->buttonYES);
  ASSERT_TRUE(app.driver().selectRow(dialog->TableView, {0, 25}));  // 130
  dialog->DIABUTTON(*dialog->buttonYES);
  ASSERT_TRUE(app.driver().selectRow(dialog->TableView, {0, 17}));  // 84
  // The index of the first frame written after the confirmation, which must be the calibration and
  // not a start command of the new measurement.
  size_t before = wearable().received().size();
  ASSERT_TRUE(app.driver().tap(L("Measurement_buttonYES")));
  env.advance(0.1);
  // After the five leading bytes come the two pressures as four bytes each, low byte first, which
  // matches the 8 in the length byte.
  Bytes frame{0x12, 0x34, 0x0B, 0x19, 0x08, 130, 0, 0, 0, 84, 0, 0, 0};
  uint32_t sum = 0;
  // The sum leaves out the two leading bytes: 11 + 25 + 8 + 130 + 84 = 258, written low byte first
  // as 02 01 00 00.
  for (size_t i = 2; i < frame.size(); ++i) sum += frame[i];
  for (int i = 0; i < 4; ++i) frame.push_back(static_cast<uint8_t>(sum >> (8 * i)));
  frame.push_back(0x43);
  frame.push_back(0x21);
  // The kept bytes are the whole frame as sent, with its sum and trailer, not just the two
  // pressures.
  EXPECT_EQ(store::UserDefaults::standard().bytesForKey("CalibrationDict"), frame);
  auto received = wearable().received();
  ASSERT_GT(received.size(), before);
  EXPECT_EQ(received[before].bytes, frame);
  EXPECT_EQ(received[before].characteristic, wu::measure());
  EXPECT_EQ(bp->currentSYS, "130");
  EXPECT_EQ(bp->currentDIA, "84");
  // A new measurement starts at once.
  EXPECT_EQ(bp->countDownLbl->text(), "40'");
  EXPECT_EQ(bp->phase(), MeasurementBaseVC::Phase::Measuring);
  env.advance(41);
  ASSERT_TRUE(bp->calibrationButton);
  ASSERT_TRUE(app.driver().tap(L("button_calibration")));
  // Opened again, the dialog starts from the values chosen before.
  EXPECT_EQ(bp->alertView->labelSYS->text(), "130");
  EXPECT_EQ(bp->alertView->labelDIA->text(), "84");
  // The dialog has to be closed before rate() can tap Done beneath it.
  ASSERT_TRUE(app.driver().tap(L("Measurement_buttonNO")));

  rate(*bp, 4, true);
  // The mark is checked after Done and the rating; the screen opened next finds it and offers no
  // calibration, although its measurement succeeds too.
  EXPECT_EQ(store::UserDefaults::standard().stringForKey("Calibration"), "1");
  auto next = open<BloodPressureVC>();
  env.advance(41);
  EXPECT_EQ(next->countDownLbl->text(), L("Measurement_OK"));
  EXPECT_FALSE(next->calibrationButton);
  EXPECT_TRUE(next->promptBox->isHidden());
}

TEST_F(ScreenTest, SideMenuAndHomeShortcutsOpenTheScreens) {
  struct Case {
    const char* row;  // a measurement row of the side menu, or nullptr
    int tab;          // else the home screen's shortcut tag
    // Tells the screen by its type; a cast to any other screen gives null and so false.
    std::function<bool(const std::shared_ptr<ui::ViewController>&)> isScreen;
  } cases[] = {
      {"Measurement_BPStr", 0,
       [](auto& vc) { return !!std::dynamic_pointer_cast<BloodPressureVC>(vc); }},
      {"Measurement_HR", 0,
       [](auto& vc) { return !!std::dynamic_pointer_cast<HeartRateAnalysisVC>(vc); }},
      {"Measurement_BRStr", 0, [](auto& vc) { return !!std::dynamic_pointer_cast<BRVC>(vc); }},
      {"Measurement_mf", 0, [](auto& vc) { return !!std::dynamic_pointer_cast<MFVC>(vc); }},
      {nullptr, 100, [](auto& vc) { return !!std::dynamic_pointer_cast<HeartRateAnalysisVC>(vc); }},
      {nullptr, 101, [](auto& vc) { return !!std::dynamic_pointer_cast<BloodPressureVC>(vc); }},
  };
  for (const auto& c : cases) {
    std::shared_ptr<ui::ViewController> presenter;
    // The two ways differ in who presents the screen: the left menu's controller for a menu row,
    // the home screen for a shortcut. The right one has to be asked for the presented screen
    // below.
    if (c.row) {
      ASSERT_TRUE(app.driver().tap("@mainMenu2")) << screen();
      env.advance(1);
      ASSERT_TRUE(app.driver().tap(L(c.row))) << screen();
      presenter = app.app()->sideMenuViewController->leftMenuViewController();
    } else {
      ASSERT_TRUE(app.driver().tap(app.home()->tabBarView->viewWithTag(c.tab))) << screen();
      presenter = app.home();
    }
    // One second after the tap the screen is up and its count-down has moved from 40 to 39, so it
    // is measuring and not merely shown.
    env.advance(1);
    auto nav =
        std::dynamic_pointer_cast<ui::NavigationController>(presenter->presentedViewController());
    ASSERT_TRUE(nav) << (c.row ? c.row : "tab");
    EXPECT_TRUE(c.isScreen(nav->topViewController())) << (c.row ? c.row : "tab");
    EXPECT_TRUE(app.driver().screenContains("39'")) << screen();
    ASSERT_TRUE(app.driver().tap("@leftArrow"));
    env.advance(1);
    EXPECT_FALSE(presenter->presentedViewController());
    if (c.row) {
      // The menu stays open when the measurement closes; it is hidden so that the next round
      // starts from the home screen again.
      app.app()->sideMenuViewController->hideMenuViewController();
      env.advance(1);
    }
  }
}

// A person measures one thing after another from the side menu, leaving each screen through
// Done and the rating: each screen's stop reaches the wearable before the next screen's start,
// so every measurement gets its result and every record is stored.
TEST_F(ScreenTest, MeasurementsOneAfterAnotherFromTheSideMenuEachGetTheirResult) {
  wearable().setNextBloodPressure(124, 79);
  wearable().setNextHeartRate(68);
  wearable().setNextMoodAndFatigue(2, 1);
  auto menu = app.app()->sideMenuViewController;
  // Counted once before the whole series, so the check at the end sees the stops and starts of all
  // three screens in one list.
  size_t before = wearable().commands().size();
  for (const char* row : {"Measurement_BPStr", "Measurement_HR", "Measurement_mf"}) {
    // After the first measurement the menu may still be open, and its button is then not tapped
    // again.
    if (!menu->isLeftMenuVisible()) {
      ASSERT_TRUE(app.driver().tap("@mainMenu2")) << screen();
      env.advance(1);
    }
    ASSERT_TRUE(app.driver().tap(L(row))) << screen();
    // Covers the opening and the full 40 seconds; a start swallowed by the previous screen's stop
    // would end in a failure here.
    env.advance(41);
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(
        menu->leftMenuViewController()->presentedViewController());
    ASSERT_TRUE(nav) << row;
    auto vc = std::dynamic_pointer_cast<MeasurementBaseVC>(nav->topViewController());
    ASSERT_TRUE(vc) << row;
    EXPECT_EQ(vc->countDownLbl->text(), L("Measurement_OK")) << row << "\n" << screen();
    rate(*vc, 4, true);
    EXPECT_FALSE(menu->leftMenuViewController()->presentedViewController()) << row;
  }
  // Blood pressure starts with two commands, the other two screens with one, and 0x0F closes each.
  // A stop after the following start would change this order.
  EXPECT_EQ(commandsSinceOpen(before),
            (std::vector<uint8_t>{0x0C, 0x03, 0x0F, 0x02, 0x0F, 0x06, 0x0F}));
  std::vector<std::string> values;
  for (const auto& r : stored()) values.push_back(r.value("value", ""));
  // Three screens give four values, because the last one stores the mood and the fatigue as
  // separate records.
  EXPECT_EQ(values, (std::vector<std::string>{"124/79", "68", "Excitement", "Tired"}));
}

}  // namespace
