// The ECG screen and the combined measurement with the simulated wearable's streams on the
// virtual clock: the live waveform fed through the display filters, the verdicts, the phases of
// the 125-second run, and the records stored and uploaded with their sample files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/measurement/ComprehensiveMeasurementVC.h"
#include "app/measurement/DisplayFilters.h"
#include "app/measurement/ECGVC.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Driver.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "sim/servers/MeasurementUploads.h"
#include "sim/wearable/WaveformGenerator.h"
#include "sim/wearable/WearableProtocol.h"
#include "tests/support/DeviceHarness.h"
#include "tests/support/FakeServers.h"
#include "tests/support/WindowTest.h"

namespace {

using testing_support::DeviceHarness;
namespace wu = sim::wearable_uuid;
using Bytes = std::vector<uint8_t>;
using Strings = std::vector<std::string>;
using Samples = std::vector<uint32_t>;
using Points = std::vector<int64_t>;

// Looking the text up at run time keeps the expectations in step with whatever string table is
// loaded, so the tests compare with what the screen would show and not with fixed English words.
std::string L(const char* key) {
  return text::localized(key);
}

// These codes stand at byte 3 of the frames the app writes; the result frames coming back carry
// other codes, such as 0x42 for the ECG verdict. kEcgVerdict serves as a key for the result timing
// and is not expected among the written commands: an ECG run starts with kRawEcg alone.
constexpr uint8_t kStop = 0x0F, kPulseWave = 0x03, kRawEcg = 0x0A, kHeartRate = 0x02,
                  kBloodPressure = 0x0C, kEcgVerdict = 0x0D;

// Builds a result as the wearable would send it: four time bytes, low byte first (here A0 B2 23
// 6B), then the values. The time is fixed, so the date text of the record made from it can be
// compared exactly.
Bytes resultFrame(uint8_t code, const Bytes& values) {
  uint32_t t = 1797498000 + 3600;  // 2026-12-17 10:00:00 UTC
  Bytes payload{static_cast<uint8_t>(t), static_cast<uint8_t>(t >> 8),
                static_cast<uint8_t>(t >> 16), static_cast<uint8_t>(t >> 24)};
  for (uint8_t v : values) payload.push_back(v);
  return sim::buildWearableFrame(code, payload);
}

// The display values the screens must show for raw samples: a fresh chain over them, newest
// first, at most `cap`.
Points expectedDisplay(const Samples& raws, bool ecg, size_t cap) {
  // The filters carry state from sample to sample, so the reference has to run over the raw
  // samples from the very first one. Feeding just the last `cap` samples would start the chain
  // with empty histories and give other values.
  DisplayFilters f;
  f.resetEcgChain();
  f.resetPpgChain();
  Points out;
  for (uint32_t r : raws) {
    // The stored samples are unsigned but the filters work on signed ones: 4294967295 goes in as
    // -1.
    auto x = static_cast<int32_t>(r);
    ECGOriginalView::insertNewest(
        out, ecg ? f.ecgProcessSample(f.ecgBiquadFilter(x)) : f.ppgProcessSample(x), cap);
  }
  return out;
}

// A sample file's content: unsigned decimals joined by ",".
std::string joined(const Samples& samples) {
  std::string s;
  // The comma goes before each sample but the first, so {1, 2, 3} gives "1,2,3" with no trailing
  // comma and an empty list gives an empty text.
  for (size_t i = 0; i < samples.size(); ++i) s += (i ? "," : "") + std::to_string(samples[i]);
  return s;
}

// Negative samples wrap modulo 2^32, so -1 becomes 4294967295, the form in which the screens keep
// them. The braces pick the range constructor, because iterators do not convert to uint32_t.
Samples asUnsigned(const std::vector<int32_t>& samples) {
  return {samples.begin(), samples.end()};
}

// A home screen to present from, the simulated wearable connected and bound, the fake app
// server in-process and a user online, so stored records are uploaded at once.
class EcgScreenTest : public testing_support::EnvTest {
 protected:
  // The user and the network state are set before any screen opens, and the window is made key
  // before the device connects. A failed binding assertion here keeps the test body from running.
  void SetUp() override {
    store::UserDefaults::standard().setString(SettingsKey::UserIDZuvo, "1");
    NetworkService::shareServeUtil()->netType = 1;
    window = std::make_shared<ui::Window>();
    home = std::make_shared<ui::ViewController>();
    home->setTitle("Home");
    window->setRootViewController(ui::NavigationController::make(home));
    window->makeKeyAndVisible();
    device.connect();
    device.tool()->ZuvoIsConnected(true, true);
    env.advance(2);
    ASSERT_TRUE(device.tool()->isBind);
    // Connecting may post notifications of its own; dropping them lets the tests count
    // "loginHomePage" from zero.
    device.clearPosted();
  }

  // Presents a new screen of type T from the home screen and handles what is pending without
  // waiting for a count-down second. The returned pointer keeps the screen alive after it is
  // dismissed, so tests can still inspect its fields then.
  template <class T>
  std::shared_ptr<T> open() {
    // Both counts are taken before the screen exists, because the start command is already sent
    // while it opens and would be missed by a later count.
    commandsBefore = wearable().commands().size();
    receivedBefore = wearable().received().size();
    auto vc = std::make_shared<T>();
    home->presentViewController(ui::NavigationController::make(vc), true);
    env.runUntilIdle();
    return vc;
  }

  sim::SimulatedWearable& wearable() { return device.wearable(); }
  std::string screen() { return driver.dumpText(); }
  // The commands are copied once so that both iterators belong to the same vector. The std::min
  // keeps the start within the list even if it has become shorter than at the opening.
  std::vector<uint8_t> commandsSinceOpen() {
    auto all = wearable().commands();
    return {all.begin() + static_cast<long>(std::min(commandsBefore, all.size())), all.end()};
  }
  // Frames written since the screen opened, as (command, characteristic).
  std::vector<std::pair<uint8_t, ble::Uuid>> framesSinceOpen() {
    // The command is the fourth byte, so invalid frames and frames of three bytes or fewer are
    // passed over; for 12 34 0B 19 ... the pair holds 0x19. Keeping the characteristic lets tests
    // tell a stop on measure() from one on heartBeat().
    std::vector<std::pair<uint8_t, ble::Uuid>> out;
    const auto& all = wearable().received();
    for (size_t i = receivedBefore; i < all.size(); ++i)
      if (all[i].valid && all[i].bytes.size() > 3)
        out.emplace_back(all[i].bytes[3], all[i].characteristic);
    return out;
  }
  std::vector<base::Value> uploaded() { return sim::MeasurementUploads::records(servers.app()); }
  std::vector<sim::MeasurementUploads::StoredFile> files() {
    return sim::MeasurementUploads::files(servers.app());
  }
  // Returns after the screen has handled the packet. A failing ASSERT in this helper leaves the
  // helper alone; the calling test runs on with the failure recorded.
  void send(uint8_t code, const Bytes& values) {
    ASSERT_TRUE(wearable().sendRaw(wu::measure(), resultFrame(code, values)));
    env.runUntilIdle();
  }
  static std::shared_ptr<ui::Button> button(const std::shared_ptr<ui::View>& root,
                                            const std::string& title) {
    return testing_support::findButton(root, title);
  }
  // Searches depth first through the subviews and compares image names. It ignores whether a view
  // is hidden or covered, so it proves that the picture is in the tree, not that it can be seen; a
  // null root gives false.
  static bool showsImage(const std::shared_ptr<ui::View>& root, const std::string& name) {
    if (!root) return false;
    if (auto iv = std::dynamic_pointer_cast<ui::ImageView>(root); iv && iv->image().name() == name)
      return true;
    for (auto& s : root->subviews())
      if (showsImage(s, name)) return true;
    return false;
  }
  // Done on the result view under `root`, then the rating's answer.
  void rate(MeasurementBaseVC& vc, const std::shared_ptr<ui::View>& root, int stars, bool rateNow) {
    // Done is tapped through the driver, so it must be reachable: tests with a failure overlay on
    // top call done() directly instead. Tapping it is what creates startsView, which the steps
    // below depend on.
    auto done = button(root, L("button_done"));
    ASSERT_TRUE(done) << screen();
    ASSERT_TRUE(driver.tap(done)) << screen();
    ASSERT_TRUE(vc.startsView) << screen();
    // Stars count from 1 while the buttons count from 0, so 4 stars tap buttonArray[3]. With 0 no
    // star is touched.
    if (stars > 0) {
      ASSERT_TRUE(driver.tap(vc.startsView->buttonArray[stars - 1]));
    }
    ASSERT_TRUE(driver.tap(L(rateNow ? "StartsRATENOW" : "StartsNOTNOW")));
    // Gives the storing, the upload and the closing of the screen time to finish before the caller
    // looks at the server.
    env.advance(1);
  }

  // Members are destroyed in reverse order: the fixture lets go of its window and home screen
  // first, then of the device, and of the servers last.
  testing_support::InProcessServers servers;
  DeviceHarness device{env};
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::ViewController> home;
  ui::Driver driver;
  size_t commandsBefore = 0;
  size_t receivedBefore = 0;
};

// ---- the ECG screen ----

TEST_F(EcgScreenTest, EcgRunDrawsTheFilteredStreamAndStoresTheVerdictWithTheRawSamples) {
  // The verdict has to be set before the run reaches its result; byte 0 is the one that reads as
  // "Normal".
  wearable().setNextEcgVerdict(0);
  auto vc = open<ECGVC>();
  EXPECT_EQ(commandsSinceOpen(), std::vector<uint8_t>{kRawEcg});
  env.advance(20);
  // Mid-run: the waveform holds the newest 700 display values of the chain over the raw
  // samples, which are the wearable's stream as sent.
  EXPECT_EQ(vc->countDownLbl->text(), "20'");
  // At 250 samples a second, 20 seconds give 5000; the allowance of 10 covers a packet that is
  // still on its way.
  ASSERT_GT(vc->ary.size(), 20u * 250 - 10);
  // Seeding with the wearable's seed plus 1 makes this generator repeat the ECG stream. The
  // comparison is sample by sample, so a lost, doubled or reordered packet would show up.
  sim::WaveformGenerator stream(sim::WaveformGenerator::Kind::Ecg, wearable().config().seed + 1);
  EXPECT_EQ(vc->ary, asUnsigned(stream.next(vc->ary.size())));
  // All of the roughly 5000 samples run through the reference chain although just the newest 700
  // values, 2.8 seconds of signal, are kept for drawing.
  EXPECT_EQ(vc->originalView->cunrrentPoint(), expectedDisplay(vc->ary, true, ECGVC::kWaveformCap));
  EXPECT_EQ(vc->originalView->count, 700);
  EXPECT_FALSE(vc->originalView->isPPG);

  // This completes the 40 seconds, where the number gives way to the outcome word.
  env.advance(20);
  EXPECT_EQ(vc->countDownLbl->text(), L("Measurement_OK")) << screen();
  EXPECT_EQ(vc->dataStr, QDBaseView::localizedSting("Normal"));
  EXPECT_TRUE(driver.screenContains(vc->dataStr)) << screen();
  // The result view stops the stream on the blood-pressure characteristic; nothing more comes.
  auto frames = framesSinceOpen();
  // Exactly one stop is wanted: none would leave the stream running, and a second one could hit a
  // measurement started afterwards.
  EXPECT_EQ(std::count(frames.begin(), frames.end(), std::pair{kStop, wu::measure()}), 1);
  // One more second lets samples already under way arrive before the size is noted. Were the
  // stream still running, the five seconds after that would add about 1250 samples.
  env.advance(1);
  size_t kept = vc->ary.size();
  EXPECT_NEAR(static_cast<double>(kept), 40 * 250, 30);
  env.advance(5);
  EXPECT_EQ(vc->ary.size(), kept);

  rate(*vc, vc->VIEW, 4, true);
  auto records = uploaded();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].value("cmd", ""), "ECG");
  EXPECT_EQ(records[0].value("value", ""), "Normal");
  EXPECT_EQ(records[0].value("rating", ""), "4");
  auto sent = files();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].name, "ecgVedio");
  // The upload holds the raw samples, not the filtered display values, and all of them, not the
  // 700 on the screen.
  EXPECT_EQ(sent[0].content, joined(vc->ary));
  // The sample file stays in the documents folder under the record's time.
  auto stored = store::Sandbox::documents() / sent[0].fileName;
  EXPECT_TRUE(std::filesystem::exists(stored)) << stored;
  EXPECT_FALSE(home->presentedViewController());
}

// The tip ends in the ECG picture, drawn from its file in the tip's line.
TEST_F(EcgScreenTest, TipEndsInTheEcgPicture) {
  // The index counts characters and is cut to the text's end, while the attachment's offset counts
  // bytes. Index 99 in "Touch" thus gives 5, and index 1 in the last case gives 2, because its
  // first letter takes two bytes in UTF-8.
  const struct {
    std::string text;
    size_t index, at;
  } cases[] = {{"Touch", 5, 5}, {"Touch", 99, 5}, {"ab", 1, 1}, {"\u00e9x", 1, 2}};
  for (const auto& c : cases) {
    auto tip = ECGVC::stringWithUIImage(c.text, c.index);
    ASSERT_EQ(tip.attachments.size(), 1u) << c.text;
    EXPECT_EQ(tip.attachments[0].offset, c.at) << c.text;
    EXPECT_EQ(tip.attachments[0].image.name(), "zuvo-ECG22");
    EXPECT_TRUE(tip.attachments[0].image.hasPixels());
    EXPECT_EQ(tip.attachments[0].size, (ui::Size{15, 15}));
    // The picture must be carried by the attachment alone, with no U+25C9 character left in the
    // text for the label to draw.
    EXPECT_EQ(tip.text.find("\u25C9"), std::string::npos);
  }
  // The combined screen has its own version of this function, with a picture of 20 by 20 points
  // instead of 15 by 15.
  auto combined = ComprehensiveMeasurementVC::stringWithUIImage("Touch", 2);
  ASSERT_EQ(combined.attachments.size(), 1u);
  EXPECT_EQ(combined.attachments[0].size, (ui::Size{20, 20}));

  auto vc = open<ECGVC>();
  ASSERT_TRUE(vc->tipLabel->attributedText());
  EXPECT_EQ(vc->tipLabel->attributedText()->attachments.size(), 1u);
}

TEST_F(EcgScreenTest, VerdictBytesAndRawSampleTexts) {
  auto vc = open<ECGVC>();
  const struct {
    uint8_t byte;
    const char* word;
  } verdicts[] = {{0x00, "Normal"}, {0x01, "Abnormal"}, {0x0A, "Abnormal"}};
  // Zero reads as "Normal" and both non-zero bytes as "Abnormal". The record keeps the English
  // word, whereas dataStr holds its translation for the screen.
  for (const auto& v : verdicts) {
    send(0x42, {v.byte});
    ASSERT_TRUE(vc->emodel);
    EXPECT_EQ(vc->emodel->measuretype, "ECG");
    EXPECT_EQ(vc->emodel->measureData, v.word);
    EXPECT_EQ(vc->emodel->measuredate, "2026-12-17 10:00:00");
    EXPECT_EQ(vc->dataStr, QDBaseView::localizedSting(v.word));
  }
  // A verdict frame without its byte is dropped.
  send(0x42, {});
  // The empty frame carries the time bytes and nothing else. The word expected here is the one
  // left by 0x0A, the last case of the loop, so the short packet changed nothing.
  EXPECT_EQ(vc->emodel->measureData, "Abnormal");
  EXPECT_TRUE(env.logContains("ecg: result packet too short, dropped"));

  // FF FF FF FF is kept as 4294967295 and filtered as -1.
  device.tool()->stopMeasurement();
  // The stop must take effect before the list is cleared; otherwise samples of the running stream
  // would mix with the two sent by hand below.
  env.advance(0.1);
  vc->ary.clear();
  // A copy of the shared filters with the history they have at this moment. Taken after the stream
  // stopped and before the hand-made packet, it starts from the same state as the screen's own
  // filtering.
  DisplayFilters reference = *DisplayFilters::shared();
  // Two samples, low byte first: the second, 01 00 00 80, is 0x80000001, which is 2147483649
  // unsigned and INT32_MIN + 1 signed.
  ASSERT_TRUE(wearable().sendRaw(wu::rawEcg(), {0xff, 0xff, 0xff, 0xff, 0x01, 0x00, 0x00, 0x80}));
  env.runUntilIdle();
  EXPECT_EQ(vc->ary, (Samples{4294967295u, 2147483649u}));
  // The order of these two calls matters, since the first sample changes the state that the second
  // one is filtered with.
  int32_t first = reference.ecgProcessSample(reference.ecgBiquadFilter(-1));
  int32_t second = reference.ecgProcessSample(reference.ecgBiquadFilter(INT32_MIN + 1));
  // Display values are kept newest first, so the second sample stands at index 0.
  EXPECT_EQ(vc->orignal_array[0], second);
  EXPECT_EQ(vc->orignal_array[1], first);
}

TEST_F(EcgScreenTest, OpeningResetsTheEcgHistoriesButNotTheScaling) {
  auto filters = DisplayFilters::shared();
  // Runs 600 samples between 0 and 6000 through the shared filters, so that the histories and the
  // scaling hold something an opening screen could clear.
  for (int i = 0; i < 600; ++i) filters->ecgProcessSample(filters->ecgBiquadFilter(1000 * (i % 7)));
  // A copy of the scaling taken before the opening; within this test the name hides the fixture's
  // window.
  auto window = filters->ecg.window;
  auto vc = open<ECGVC>();
  // No streamed sample has been counted yet right after open(), so an untouched counter still
  // reads 600.
  EXPECT_EQ(filters->ecg.counter, 600);
  EXPECT_EQ(filters->ecg.window.minimum, window.minimum);
  EXPECT_EQ(filters->ecg.window.range, window.range);
  // Zeroed biquad and FIR states mean the new recording is not smeared with the end of an earlier
  // one.
  for (const auto& section : filters->ecg.biquad) EXPECT_EQ(section, (std::array<double, 2>{0, 0}));
  for (int i = 0; i < DisplayFilters::kFirTaps; ++i) EXPECT_EQ(filters->ecg.fir.at(i), 0);
  vc->dismissViewController(false);
  env.advance(1);
}

TEST_F(EcgScreenTest, NoVerdictFailsAndStoresNothingNotEvenTheSamples) {
  wearable().setNoResult(kEcgVerdict, true);
  auto vc = open<ECGVC>();
  env.advance(41);
  EXPECT_EQ(vc->countDownLbl->text(), L("Measurement_Fail"));
  ASSERT_TRUE(vc->failview);
  // About 10000 samples were recorded, so the missing sample file at the end comes from the
  // missing verdict and not from an empty recording.
  EXPECT_GT(vc->ary.size(), 9000u);
  auto done = button(vc->VIEW, L("button_done"));
  ASSERT_TRUE(done);
  // Called directly because the failure overlay keeps the driver from tapping the button. Without
  // a verdict Done posts "loginHomePage" and does not offer the rating.
  vc->done(*done);  // under the overlay
  env.advance(1);
  EXPECT_EQ(device.count("loginHomePage"), 1u);
  EXPECT_TRUE(uploaded().empty());
  EXPECT_TRUE(files().empty());
}

TEST_F(EcgScreenTest, RepeatStartsAFreshRecordingAndDropsTheEarlierVerdict) {
  auto vc = open<ECGVC>();
  // Runs the layout check over the whole window and keeps just the findings about covered views,
  // one line each, so a failure prints what lies under what.
  auto underTheWaveform = [&] {
    std::vector<std::string> found;
    for (const auto& f : ui::LayoutCheck::run(*window))
      if (f.kind == ui::LayoutCheck::Kind::Covered) found.push_back(f.line());
    return found;
  };
  // The casts give the elements one common type, which the deduced initializer list needs.
  auto instructions = {std::static_pointer_cast<ui::View>(vc->measeureImageView),
                       std::static_pointer_cast<ui::View>(vc->oneLabel),
                       std::static_pointer_cast<ui::View>(vc->tipLabel),
                       std::static_pointer_cast<ui::View>(vc->fourLabel)};
  env.advance(41);
  ASSERT_EQ(vc->countDownLbl->text(), L("Measurement_OK"));
  // The waveform moved up over the instructions, which are put away meanwhile.
  EXPECT_EQ(underTheWaveform(), std::vector<std::string>{});
  for (const auto& v : instructions) EXPECT_TRUE(v->isHidden());
  // Set between the two runs: if the second one still ended with OK, the verdict could only be the
  // one left from the first.
  wearable().setNoResult(kEcgVerdict, true);
  int32_t counter = DisplayFilters::shared()->ecg.counter;
  // Counted anew, because commandsSinceOpen() would also return the start command of the first
  // run.
  size_t before = wearable().commands().size();
  ASSERT_TRUE(driver.tap(L("button_repeat")));
  // Checked before the clock moves: the tap itself empties the lists, not the first new sample.
  EXPECT_TRUE(vc->ary.empty());
  EXPECT_TRUE(vc->orignal_array.empty());
  for (const auto& v : instructions) EXPECT_FALSE(v->isHidden());
  EXPECT_EQ(underTheWaveform(), std::vector<std::string>{});
  // The scrolling content reaches 200 points below the waveform's top.
  EXPECT_EQ(vc->scrollView->contentSize().height, vc->originalView->y() + 200);
  env.advance(0.5);
  auto commands = wearable().commands();
  EXPECT_EQ(std::vector<uint8_t>(commands.begin() + static_cast<long>(before), commands.end()),
            std::vector<uint8_t>{kRawEcg});
  // The filters carry on (no reset on Repeat).
  EXPECT_GT(DisplayFilters::shared()->ecg.counter, counter);
  env.advance(41);
  EXPECT_EQ(vc->countDownLbl->text(), L("Measurement_Fail"));
  vc->done(*button(vc->VIEW, L("button_done")));
  env.advance(1);
  EXPECT_EQ(device.count("loginHomePage"), 1u);
  EXPECT_TRUE(uploaded().empty());
}

TEST_F(EcgScreenTest, ClosingDuringTheRunStopsTheStreamOnTheEcgCharacteristic) {
  auto vc = open<ECGVC>();
  env.advance(10);
  ASSERT_TRUE(driver.tap("@leftArrow")) << screen();
  env.advance(1);
  EXPECT_FALSE(home->presentedViewController());
  auto frames = framesSinceOpen();
  // The stop command is written to measure(), while the samples it ends come on rawEcg(), which is
  // why both are checked.
  EXPECT_EQ(std::count(frames.begin(), frames.end(), std::pair{kStop, wu::measure()}), 1);
  EXPECT_FALSE(wearable().isStreaming(wu::rawEcg()));
  // Runs well past the 40-second mark, so a count-down that had survived the closing would have
  // reached its end and shown its effect.
  env.advance(60);
  EXPECT_TRUE(uploaded().empty());
}

// ---- the combined measurement ----

class CombinedTest : public EcgScreenTest {
 protected:
  // The base set-up comes first and binds the wearable; the values and delays below then apply to
  // the screen a test opens.
  void SetUp() override {
    EcgScreenTest::SetUp();
    // Heart rate at 20 s, blood pressure at 30 s, the ECG verdict 30 s into the ECG phase.
    wearable().setResultDelay(kHeartRate, base::seconds(20));
    wearable().setResultDelay(kBloodPressure, base::seconds(30));
    wearable().setResultDelay(kEcgVerdict, base::seconds(30));
    wearable().setNextHeartRate(76);
    // The lower value is passed first here, yet the screen shows "121 / 78" and the record holds
    // "121/78".
    wearable().setNextBloodPressure(78, 121);
    wearable().setNextEcgVerdict(0x0A);
  }
  // Moves the clock to `second` after the opening.
  void at(double second) {
    // Takes seconds since the opening and advances by the difference: at(21) after at(0.01) moves
    // 20.99 seconds. Seconds must not go backwards, and a direct env.advance() in between would
    // leave now_ behind.
    env.advance(second - now_);
    now_ = second;
  }
  double now_ = 0;
};

TEST_F(CombinedTest, PhasesAtTheirSecondsAndThreeRecordsStoredWithTheirSampleFiles) {
  auto vc = open<ComprehensiveMeasurementVC>();
  const std::string unit = L("Measurement_BP_mmHg");
  EXPECT_EQ(vc->hrDataLbl->text(), L("HR_str"));
  at(0.01);
  EXPECT_EQ(vc->countDownLbl->text(), "125'");
  EXPECT_EQ(commandsSinceOpen(), std::vector<uint8_t>{kPulseWave});
  EXPECT_TRUE(vc->iconCycling());

  // By now about 5250 samples have come in, of which the newest 800, or 3.2 seconds, are drawn.
  at(21);  // the heart rate is in, the pulse wave fills the 800-point waveform
  EXPECT_EQ(vc->hrDataLbl->text(), "76  bpm");
  EXPECT_EQ(vc->originalView->count, 800);
  EXPECT_TRUE(vc->originalView->isPPG);
  EXPECT_EQ(vc->originalView->cunrrentPoint(), expectedDisplay(vc->ppgAry, false, 800));

  at(31);
  EXPECT_EQ(vc->bpDataLbl->text(), "121 / 78  " + unit);
  at(39);
  EXPECT_EQ(vc->countDownLbl->text(), "86'");
  // The prompt counts as not shown if it was never made, is hidden, or is not in the view tree.
  EXPECT_FALSE(vc->showLab && !vc->showLab->isHidden() && vc->showLab->superview());

  at(40);  // the prompt
  EXPECT_EQ(vc->countDownLbl->text(), "85'");
  ASSERT_TRUE(vc->showLab);
  EXPECT_FALSE(vc->showLab->isHidden());
  EXPECT_TRUE(driver.screenContains(L("add_second_prompt"))) << screen();
  EXPECT_TRUE(showsImage(vc->ShowView, "手"));
  at(44);
  EXPECT_EQ(vc->countDownLbl->text(), "81'");
  EXPECT_TRUE(driver.screenContains(L("add_second_prompt")));
  // The prompt alone changes nothing on the wearable: the pulse wave runs on for the five seconds
  // it is shown.
  EXPECT_EQ(commandsSinceOpen(), std::vector<uint8_t>{kPulseWave});

  at(45);  // the switch to ECG
  EXPECT_EQ(vc->countDownLbl->text(), "80'");
  EXPECT_FALSE(driver.screenContains(L("add_second_prompt"))) << screen();
  auto frames = framesSinceOpen();
  // The three frames are the pulse-wave start, its stop and the ECG start. The stop has to come
  // before the new start, as it would otherwise end the ECG stream.
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[1], std::pair(kStop, wu::measure()));
  EXPECT_EQ(frames[2], std::pair(kRawEcg, wu::measure()));
  size_t pulseCount = vc->ppgAry.size();
  EXPECT_NEAR(static_cast<double>(pulseCount), 45 * 250, 30);

  // Fifteen seconds of ECG are about 3750 samples, enough to fill the waveform's new limit of 700.
  at(60);
  EXPECT_EQ(vc->ppgAry.size(), pulseCount);  // the pulse wave stopped
  EXPECT_EQ(vc->originalView->count, 700);
  EXPECT_FALSE(vc->originalView->isPPG);
  // The waveform list started afresh at the switch: ECG values only.
  EXPECT_EQ(vc->originalView->cunrrentPoint().size(), 700u);
  // The verdict is due 30 seconds after the switch, at second 75.
  at(76);
  EXPECT_EQ(vc->ECGDataLbl->text(), QDBaseView::localizedSting("Abnormal"));
  at(124);
  // The last second reads "1'" here, without a leading zero.
  EXPECT_EQ(vc->countDownLbl->text(), "1'");
  EXPECT_TRUE(vc->iconCycling());

  at(125);  // the end
  EXPECT_EQ(vc->countDownLbl->text(), L("Measurement_OK")) << screen();
  EXPECT_EQ(vc->countDownLbl->textColor(), ui::Color::rgb(55, 169, 98));
  EXPECT_FALSE(vc->failview);
  EXPECT_FALSE(vc->iconCycling());
  EXPECT_EQ(vc->tipLabel->text(), L("ECG_Mesurement_completed_lab"));
  frames = framesSinceOpen();
  // The stop at the regular end goes to heartBeat(), unlike the one at the switch, which went to
  // measure().
  EXPECT_EQ(frames.back(), std::pair(kStop, wu::heartBeat()));
  EXPECT_NEAR(static_cast<double>(vc->ary.size()), 80 * 250, 30);

  // Copies taken before Done, so the uploaded files are compared with the recording as it stood at
  // the end of the run.
  auto pulseSamples = vc->ppgAry;
  auto ecgSamples = vc->ary;
  rate(*vc, vc->ShowView, 0, false);
  auto records = uploaded();
  ASSERT_EQ(records.size(), 3u);
  const Strings cmds{"Heart Rate", "Blood Pressure", "ECG"};
  // The pressure is stored without the spaces and the unit that its label shows.
  const Strings values{"76", "121/78", "Abnormal"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(records[i].value("cmd", ""), cmds[i]);
    EXPECT_EQ(records[i].value("value", ""), values[i]);
    EXPECT_EQ(records[i].value("rating", ""), "100");
  }
  // The heart rate carries the raw pulse wave, the ECG the raw ECG; blood pressure none.
  auto sent = files();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].name, "ppgVedio");
  EXPECT_EQ(sent[0].content, joined(pulseSamples));
  EXPECT_EQ(sent[1].name, "ecgVedio");
  EXPECT_EQ(sent[1].content, joined(ecgSamples));
  EXPECT_FALSE(home->presentedViewController());
}

TEST_F(CombinedTest, IconCyclesFromFrame02) {
  auto vc = open<ComprehensiveMeasurementVC>();
  Strings frames;
  // The image is read before the clock moves, so the first entry is the picture at the opening.
  // After 05 the cycle goes on with 01, and the sixth reading is back at 02.
  for (int i = 0; i < 6; ++i) {
    frames.push_back(vc->heartRateLine->image().name());
    env.advance(0.6);
  }
  EXPECT_EQ(frames, (Strings{"icon_hrline_02", "icon_hrline_03", "icon_hrline_04", "icon_hrline_05",
                             "icon_hrline_01", "icon_hrline_02"}));
}

TEST_F(CombinedTest, MissingEcgVerdictFailsAndStoresNothing) {
  wearable().setNoResult(kEcgVerdict, true);
  auto vc = open<ComprehensiveMeasurementVC>();
  // One second past the end of the 125-second run. Two of the three results have arrived by then,
  // but one missing result is enough for the whole run to fail.
  env.advance(126);
  EXPECT_EQ(vc->countDownLbl->text(), L("Measurement_Fail")) << screen();
  ASSERT_TRUE(vc->failview);
  // The values that came stay shown.
  EXPECT_EQ(vc->hrDataLbl->text(), "76  bpm");
  EXPECT_EQ(vc->bpDataLbl->text(), "121 / 78  " + L("Measurement_BP_mmHg"));
  EXPECT_EQ(vc->ECGDataLbl->text(), L("ecg_str"));
  vc->done(*button(vc->ShowView, L("button_done")));
  env.advance(1);
  EXPECT_EQ(device.count("loginHomePage"), 1u);
  EXPECT_TRUE(uploaded().empty());
  EXPECT_TRUE(files().empty());
}

// The outcome is whether the three records arrived, whatever the placeholder texts read in the
// user's language.
TEST_F(CombinedTest, OutcomeFollowsTheRecordsNotThePlaceholderTexts) {
  namespace fs = std::filesystem;
  // The string tables are copied into the test's own home folder, so the edits below leave the
  // real resources untouched.
  fs::path resources = env.home() / "resources";
  fs::create_directories(resources / "strings");
  for (const auto& f : fs::directory_iterator(text::resourcesDir() / "strings"))
    fs::copy_file(f.path(), resources / "strings" / f.path().filename());
  // The placeholders of another language.
  for (const auto& f : fs::directory_iterator(resources / "strings")) {
    std::ifstream in(f.path());
    auto table = base::Value::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    // Tables without the key are skipped, so the three texts are replaced only where they already
    // stand.
    if (!table.contains("HR_str")) continue;
    table["HR_str"] = "-- lpm";
    table["bp_str"] = "--/-- mmHg";
    table["ecg_str"] = "—";
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the tables are reloaded.
    std::ofstream(f.path()) << table.dump();
  }
  // The variable has to be set before the reload, which then reads the edited tables.
  setenv("ZUVO_RESOURCES", resources.c_str(), 1);
  text::reloadStringTable();

  wearable().setNoResult(true);
  auto vc = open<ComprehensiveMeasurementVC>();
  // Proves that the edited texts are in use; without this the outcome below would say nothing
  // about them.
  EXPECT_EQ(vc->hrDataLbl->text(), "-- lpm");
  env.advance(126);
  EXPECT_EQ(vc->countDownLbl->text(), L("Measurement_Fail"));
  EXPECT_TRUE(vc->failview);
  EXPECT_EQ(vc->phase(), MeasurementBaseVC::Phase::EndedWithoutResult);

  // Unset first and then reload, so that later tests in this process get the usual texts back. The
  // checks above are EXPECTs, which do not return early and skip this.
  unsetenv("ZUVO_RESOURCES");
  text::reloadStringTable();
}

TEST_F(CombinedTest, ALateVerdictCountsForDoneButNotForTheOutcome) {
  // A heart rate of 0 is no reading and is dropped; a pressure of 0/0 is kept as it came.
  wearable().setNoResult(true);
  auto vc = open<ComprehensiveMeasurementVC>();
  env.advance(100);
  send(0x32, {0x00, 0x00, 0x00, 0x00});
  // 0x48 is 72, the rate expected in the first record; the zero sent just before leaves no trace
  // but a log line.
  send(0x32, {0x48, 0x00, 0x00, 0x00});
  send(0x41, {0x00, 0x00});
  env.advance(26);
  EXPECT_EQ(vc->countDownLbl->text(), L("Measurement_Fail"));  // no ECG verdict
  // The overlay is taken away by hand because rate() taps Done through the driver, which needs the
  // button uncovered.
  vc->failview->hide();
  vc->failview.reset();
  send(0x42, {0x00});  // a late verdict updates the label and the record, not the outcome
  EXPECT_EQ(vc->ECGDataLbl->text(), QDBaseView::localizedSting("Normal"));
  EXPECT_EQ(vc->countDownLbl->text(), L("Measurement_Fail"));
  // All three records exist now, so Done offers the rating and stores them although the outcome
  // word still says the run failed.
  rate(*vc, vc->ShowView, 5, true);
  auto records = uploaded();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].value("value", ""), "72");
  EXPECT_EQ(records[1].value("value", ""), "0/0");
  EXPECT_EQ(records[2].value("value", ""), "Normal");
  EXPECT_TRUE(env.logContains("Heart Rate 0 is no reading it can measure; dropped"));
}

TEST_F(CombinedTest, RepeatWithoutNewResultsFails) {
  auto vc = open<ComprehensiveMeasurementVC>();
  env.advance(126);
  ASSERT_EQ(vc->countDownLbl->text(), L("Measurement_OK"));
  wearable().setNoResult(true);
  ASSERT_TRUE(driver.tap(L("button_repeat")));
  // Repeat puts the placeholders back and empties both sample lists at once, before any time
  // passes.
  EXPECT_EQ(vc->hrDataLbl->text(), L("HR_str"));
  EXPECT_TRUE(vc->ppgAry.empty());
  EXPECT_TRUE(vc->ary.empty());
  EXPECT_TRUE(vc->iconCycling());
  env.advance(40.1);
  EXPECT_TRUE(driver.screenContains(L("add_second_prompt")));  // the prompt again
  // Brings the second run to 126.1 seconds. The three results of the first run must not be counted
  // again.
  env.advance(86);
  EXPECT_EQ(vc->countDownLbl->text(), L("Measurement_Fail"));
  EXPECT_EQ(vc->hrDataLbl->text(), L("HR_str"));
  vc->done(*button(vc->ShowView, L("button_done")));
  env.advance(1);
  EXPECT_EQ(device.count("loginHomePage"), 1u);
  EXPECT_TRUE(uploaded().empty());
}

TEST_F(CombinedTest, LeavingDuringTheEcgPhaseStopsAndIgnoresLaterResults) {
  auto vc = open<ComprehensiveMeasurementVC>();
  // Second 50 lies five seconds into the ECG phase, with the verdict still 25 seconds away.
  env.advance(50);
  ASSERT_TRUE(driver.tap("@leftArrow")) << screen();
  env.advance(1);
  EXPECT_FALSE(home->presentedViewController());
  auto frames = framesSinceOpen();
  EXPECT_EQ(frames.back(), std::pair(kStop, wu::measure()));
  EXPECT_FALSE(vc->iconCycling());
  EXPECT_FALSE(vc->emodel_3);
  // A verdict sent after the closing reaches an object that this test still keeps alive; it must
  // neither make a record nor change the label.
  send(0x42, {0x00});
  EXPECT_FALSE(vc->emodel_3);
  EXPECT_EQ(vc->ECGDataLbl->text(), L("ecg_str"));
}

}  // namespace
