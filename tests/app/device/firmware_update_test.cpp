/*
 * Checks how a firmware image is cut into packets, sent to a simulated wearable and confirmed, and
 * how the app asks a fake server for one. A run takes an offer, downloads the image, compares its
 * digest, then sends digest halves, a start packet, 20-byte slices and a sum. It succeeds only
 * when the wearable has restarted, is connected again and reports the new version. The one current
 * run and the guard flags on the Bluetooth tool are shared state, so most tests end by checking
 * that they were cleared.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/AppConfig.h"
#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "app/device/FirmwareCheck.h"
#include "app/device/FirmwareUpdate.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Digest.h"
#include "sim/servers/FirmwareServer.h"
#include "sim/wearable/WearableProtocol.h"
#include "tests/support/DeviceHarness.h"
#include "tests/support/FakeServers.h"

using testing_support::DeviceHarness;
using testing_support::EnvTest;
using testing_support::InProcessServers;
using Bytes = FirmwareUpdate::Bytes;
using Fault = sim::SimulatedWearable::FirmwareFault;
namespace wu = sim::wearable_uuid;

namespace {

// A frame that cannot be parsed gives an empty payload, so a malformed packet fails the comparison
// with the expected bytes instead of crashing the test.
Bytes payloadOf(const Bytes& frame) {
  auto parsed = sim::parseWearableFrame(frame);
  return parsed ? parsed->payload : Bytes{};
}

// Bytes 3, 10, 17 and so on, modulo 256. As 7 is odd, the pattern repeats only after 256 bytes,
// and 20-byte slices only after 64 of them. No two slices of the 1001-byte test image are alike,
// so a lost or swapped one shows in the result.
Bytes imageOf(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 3);
  return b;
}

// ---- packets ----

TEST(FirmwarePackets, DigestHalvesStartAndSumOfAKnownImage) {
  // Upper and lower case are mixed on purpose, as both must be read. Each packet carries its
  // number, 1 or 2, and then eight bytes of the digest.
  const std::string digest = "0123456789ABCDEFfedcba9876543210";
  EXPECT_EQ(payloadOf(*FirmwareUpdate::MD5Data(digest, 1)),
            (Bytes{1, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}));
  EXPECT_EQ(payloadOf(*FirmwareUpdate::MD5Data(digest, 2)),
            (Bytes{2, 0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}));
  EXPECT_EQ(FirmwareUpdate::MD5Data(digest, 1)->size(), 20u);
  EXPECT_FALSE(FirmwareUpdate::MD5Data("0123", 1));
  // Right length, but the last character is no hex digit. The wrong half is the one asked for
  // here.
  EXPECT_FALSE(FirmwareUpdate::MD5Data(std::string(31, '0') + "g", 2));

  // The digits are taken as hex, so "12" becomes 0x12 and not 0x0C, and the payload is filled with
  // zeros up to four bytes.
  EXPECT_EQ(payloadOf(FirmwareUpdate::startUpLoad("12")), (Bytes{0x12, 0, 0, 0}));
  EXPECT_EQ(payloadOf(FirmwareUpdate::startUpLoad("")), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(FirmwareUpdate::startUpLoad("12").size(), 15u);

  // For all its name, the value is a plain sum of the bytes: 1000 * 255 = 255000 = 0x03E418, sent
  // lowest byte first.
  EXPECT_EQ(payloadOf(FirmwareUpdate::FirmwareUpdateCRC(Bytes(1000, 0xFF))),
            (Bytes{0x18, 0xE4, 0x03, 0x00}));
}

TEST(FirmwarePackets, SlicesAndListSizes) {
  struct Case {
    size_t bytes, slices, last;
  };
  // An exact multiple of 20 must not produce an empty slice at the end, and one byte more must
  // produce a slice of its own. An empty image gives no slice at all.
  for (Case c : {Case{40, 2, 20}, Case{41, 3, 1}, Case{5, 1, 5}, Case{0, 0, 0}}) {
    SCOPED_TRACE(c.bytes);
    auto image = imageOf(c.bytes);
    auto slices = FirmwareUpdate::uploadData(image);
    ASSERT_EQ(slices.size(), c.slices);
    // Calling back() on an empty vector is undefined, so the empty image skips this check.
    if (c.slices) {
      EXPECT_EQ(slices.back().size(), c.last);
    }
    Bytes joined;
    for (auto& s : slices) joined.insert(joined.end(), s.begin(), s.end());
    EXPECT_EQ(joined, image);
    auto list = FirmwareUpdate::packetList(image, text::md5Hex(""), "1");
    ASSERT_TRUE(list);
    // The four extra packets are the two digest halves, the start and the sum.
    EXPECT_EQ(list->size(), c.slices + 4);
  }
}

TEST(FirmwarePackets, BatteryAndFileNameAndVersionReport) {
  EXPECT_EQ(FirmwareUpdate::batteryLevel("85%"), 85);
  EXPECT_EQ(FirmwareUpdate::batteryLevel(""), 0);
  // The image name ends up in a path on the phone, so names that could lead out of the folder are
  // refused: dots alone, separators of either kind and a percent-encoded slash.
  for (const char* bad : {"", ".", "..", "a/b", "..%2f", "x y", "a\\b"})
    EXPECT_FALSE(FirmwareUpdate::safeFileName(bad)) << bad;
  EXPECT_TRUE(FirmwareUpdate::safeFileName("7-zuvo_fw.1.bin"));
  // 12 34 0B 39 04 | 2B 27 00 00 ... : version 10027
  EXPECT_EQ(FirmwareUpdate::versionFromReport("12340b39042b270000"), "10027");
  // Ends right after the length byte. No version is returned, so a cut report cannot be taken for
  // version 0.
  EXPECT_FALSE(FirmwareUpdate::versionFromReport("12340b3904"));
}

// ---- runs against the simulated wearable and the fake server ----

class FirmwareRunTest : public EnvTest {
 protected:
  // The vectors below collect what the listeners report. Every run made by this fixture writes to
  // the same ones, so with two runs the order and number of entries tell what happened.
  DeviceHarness h{env};
  InProcessServers servers;
  Bytes image = imageOf(1001);
  std::vector<std::string> failures;
  std::vector<std::string> completions;
  std::vector<double> progress;
  std::vector<std::string> offers;

  // The wearable is bound before connecting, so no bind request gets in the way, and two seconds
  // let it report its present version. The tool is then set to 10203, and 10300 is what the
  // wearable will call itself once an image is installed.
  void SetUp() override {
    h.wearable().bindTo(DeviceHarness::kPhoneIdentity);
    h.connect();
    env.advance(2);
    auto tool = h.tool();
    tool->isBind = true;
    tool->versionCode = "10203";
    h.wearable().setNextFirmwareVersion(10300);
  }

  std::shared_ptr<FirmwareUpdate> makeRun() { return std::make_shared<FirmwareUpdate>(listener()); }

  // The callbacks hold a pointer to the fixture, so they may be called only while the test is
  // alive. Of an offer only the title is kept.
  FirmwareUpdate::Listener listener() {
    FirmwareUpdate::Listener l;
    l.failed = [this](const std::string& key) { failures.push_back(key); };
    l.completed = [this](const std::string& v) { completions.push_back(v); };
    l.progress = [this](double p) { progress.push_back(p); };
    l.offer = [this](const std::string& t, const std::string&) { offers.push_back(t); };
    return l;
  }

  // Left out, the digest is that of the true image; a test passes another one to provoke a
  // mismatch. Flag 1 starts the run at once, flag 0 makes it wait for the user's consent.
  base::Value offerData(std::string digest = "", int flag = 1) {
    if (digest.empty())
      digest =
          text::md5Hex(std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
    return {{"updateFlag", flag},
            {"filepath", std::string(InProcessServers::kAppBase) + "firmware/fw.bin"},
            {"description", digest},
            {"versionCode", "10300"}};
  }

  void serve() {
    sim::publishFirmware(servers.app(), {"10300", image, "fw.bin", "", 1},
                         InProcessServers::kAppBase);
  }

  // Slices go to a characteristic of their own, so counting the writes there tells how much of the
  // image was sent, apart from the control packets.
  size_t slicesReceived() {
    size_t n = 0;
    for (auto& r : h.wearable().received())
      if (r.characteristic == wu::bulkData()) ++n;
    return n;
  }
};

TEST_F(FirmwareRunTest, RunsToTheNewVersion) {
  serve();
  auto run = makeRun();
  ASSERT_TRUE(run->StartFirmwareUpdate(offerData(), "80%"));
  // 1001 bytes make 50 full slices and one of a single byte, 51 in all. At 0.011 seconds each that
  // is 0.561 seconds, with 5 more for the download and the control packets.
  env.advance(5 + 51 * 0.011);
  // Frame sequence: digest halves, start, the slices without response, the sum.
  std::vector<uint8_t> frames;
  for (auto& r : h.wearable().received()) {
    // Slices are left out, which leaves the control packets in the order they arrived. These are
    // written with a response, so the run learns of a refusal before it goes on.
    if (r.characteristic != wu::update()) continue;
    auto f = sim::parseWearableFrame(r.bytes);
    ASSERT_TRUE(f);
    frames.push_back(f->command);
    EXPECT_EQ(r.type, ble::WriteType::WithResponse);
  }
  EXPECT_EQ(frames, (std::vector<uint8_t>{0x18, 0x18, 0x15, 0x16}));
  EXPECT_EQ(h.wearable().firmwareImage(), image);
  EXPECT_EQ(h.wearable().firmwareResult(), 1);
  EXPECT_DOUBLE_EQ(progress.back(), 1.0);
  EXPECT_TRUE(completions.empty());  // not before the new version is reported
  env.advance(3);                    // the wearable restarts and drops the link
  EXPECT_FALSE(h.wearable().isConnected());
  // The fixture reconnects by hand. Only the version reported over the new link completes the run.
  h.connect();
  env.advance(3);
  EXPECT_EQ(completions, (std::vector<std::string>{"10300"}));
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(h.wearable().firmwareVersion(), 10300u);
  EXPECT_FALSE(FirmwareUpdate::current());
}

TEST_F(FirmwareRunTest, ANewVersionWithoutTheResultPacketIsSuccess) {
  // The wearable installs the image and restarts, but its 0x01 result is lost on the way.
  serve();
  // The run never hears that the image was accepted and has to conclude it from the new version
  // after the restart. Waiting for the result packet alone would report a failure for a wearable
  // that was updated.
  h.wearable().setFirmwareFault(Fault::ResultLost);
  auto run = makeRun();
  ASSERT_TRUE(run->StartFirmwareUpdate(offerData(), "80%"));
  env.advance(8 + 51 * 0.011);
  EXPECT_FALSE(h.wearable().isConnected());
  EXPECT_EQ(h.wearable().firmwareResult(), 1);  // decided on the wearable, never sent
  h.connect();
  env.advance(3);
  EXPECT_EQ(completions, (std::vector<std::string>{"10300"}));
  EXPECT_TRUE(failures.empty());
  // A flag left standing would make the app believe that a transfer or its dialog was still there
  // and would hold back the next update.
  EXPECT_FALSE(h.tool()->SendFirewareFileOver);
  EXPECT_FALSE(h.tool()->haveShowFirewareUpdateAlerm);
  EXPECT_FALSE(FirmwareUpdate::current());
}

TEST_F(FirmwareRunTest, OfferWaitsForConfirmationAndCancelClearsTheGuard) {
  serve();
  auto run = makeRun();
  ASSERT_TRUE(run->StartFirmwareUpdate(offerData("", 0), "80%"));
  EXPECT_EQ(offers, (std::vector<std::string>{"alertCtrl_title"}));
  // Ten seconds are ample for a download, so an empty request list means that the run truly waits
  // for consent.
  env.advance(10);
  EXPECT_TRUE(servers.app().requestsTo("firmware/fw.bin").empty());
  run->cancelOffer();
  EXPECT_FALSE(h.tool()->haveShowFirewareUpdateAlerm);
  EXPECT_FALSE(FirmwareUpdate::current());
}

// A row pairs one disturbance with the message the user gets. Battery is the text handed to the
// run, with or without a percent sign.
struct FailureCase {
  const char* name;
  Fault fault;
  bool badDigest;
  std::string battery;
  std::string message;
};
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class FirmwareFailureTest : public FirmwareRunTest,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FirmwareFailureTest, EndsWithTheMessageAndNoSuccess) {
  const auto& c = GetParam();
  serve();
  h.wearable().setFirmwareFault(c.fault, 10);
  auto run = makeRun();
  // Short limits keep the simulated time small. The 400 seconds below exceed both, so a run that
  // waits for an answer that never comes has given up by then.
  run->stepTimeout = base::seconds(10);
  run->versionTimeout = base::seconds(200);
  // 32 times the letter a is a well-formed digest, so it passes the check of its form and fails
  // only when compared with the downloaded image.
  run->StartFirmwareUpdate(offerData(c.badDigest ? std::string(32, 'a') : ""), c.battery);
  env.advance(400);
  // Exactly one message: a run that has failed must not report again when a later timeout or the
  // lost link comes in.
  EXPECT_EQ(failures, (std::vector<std::string>{c.message}));
  EXPECT_TRUE(completions.empty());
  EXPECT_FALSE(FirmwareUpdate::current());
  EXPECT_FALSE(h.tool()->SendFirewareFileOver);
  EXPECT_FALSE(h.tool()->haveShowFirewareUpdateAlerm);
  if (c.badDigest || c.message == "zuvo_battery_low") {
    // Both causes are known before the transfer, so the wearable must not have received a single
    // slice.
    EXPECT_EQ(slicesReceived(), 0u);
  }
}

// The faults follow the order of the transfer, from the digest to the version after the restart.
// An empty battery text counts as level 0 and is refused like a low one. The names serve as test
// names and so hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirmwareFailureTest,
    ::testing::Values(
        FailureCase{"DigestMismatchSendsNothing", Fault::None, true, "80", "fri_Failure"},
        FailureCase{"LowBattery", Fault::None, false, "29%", "zuvo_battery_low"},
        FailureCase{"NoBatteryReport", Fault::None, false, "", "zuvo_battery_low"},
        FailureCase{"DigestHalfRefusedTimesOut", Fault::RefuseDigest, false, "80", "fri_Failure"},
        FailureCase{"StartRefusedTimesOut", Fault::RefuseStart, false, "80", "fri_Failure"},
        FailureCase{"SumRefusedTimesOut", Fault::RefuseSum, false, "80", "fri_Failure"},
        FailureCase{"ResultZero", Fault::ResultZero, false, "80", "fri_Failure"},
        FailureCase{"NoResultNoCompletion", Fault::NoResult, false, "80", "fri_Failure"},
        FailureCase{"DisconnectMidway", Fault::DropMidway, false, "80", "fri_Failure"},
        FailureCase{"OldVersionAfterRestart", Fault::KeepOldVersion, false, "80", "fri_Failure"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FirmwareRunTest, SecondUpdateIsRefusedWhileOneRuns) {
  serve();
  auto first = makeRun();
  ASSERT_TRUE(first->StartFirmwareUpdate(offerData(), "80"));
  auto second = makeRun();
  // Refused without touching the run under way, which stays the current one and finishes below.
  // The message lands in the list shared by both runs.
  EXPECT_FALSE(second->StartFirmwareUpdate(offerData(), "80"));
  EXPECT_EQ(failures, (std::vector<std::string>{"fri_running"}));
  EXPECT_EQ(FirmwareUpdate::current(), first);
  env.advance(10);  // transfer and restart; the home screen's scan would reconnect
  h.connect();
  env.advance(3);
  EXPECT_EQ(completions.size(), 1u);
}

TEST_F(FirmwareRunTest, UnsafeImageNameIsRefusedBeforeDownload) {
  serve();
  auto data = offerData();
  // The last part of the path is "..", which is no acceptable file name. The refusal has to come
  // before the request, as the empty request list shows.
  data["filepath"] = std::string(InProcessServers::kAppBase) + "firmware/..";
  auto run = makeRun();
  run->StartFirmwareUpdate(data, "80");
  env.advance(1);
  EXPECT_EQ(failures, (std::vector<std::string>{"fri_Failure"}));
  EXPECT_TRUE(servers.app().requestsTo("firmware/..").empty());
}

// ---- images the wearable cannot take ----

struct ImageCase {
  const char* name;
  std::string served;  // "" for the offered image itself
  int64_t cap;         // the largest image accepted; 0 for the configured one
  bool accepted;
};
void PrintTo(const ImageCase& c, std::ostream* os) {
  *os << c.name;
}

class FirmwareImageTest : public FirmwareRunTest,
                          public ::testing::WithParamInterface<ImageCase> {};

TEST_P(FirmwareImageTest, OnlyAnImageTheWearableCanHoldIsKept) {
  const auto& c = GetParam();
  // The offer always carries the digest of `image`, so serving other bytes gives a file that does
  // not match it. The 1001 letters x have the right size and fail on the digest alone.
  Bytes served = c.served.empty() ? image : Bytes(c.served.begin(), c.served.end());
  sim::publishFirmware(servers.app(), {"10300", served, "fw.bin", "", 1},
                       InProcessServers::kAppBase);
  auto run = makeRun();
  if (c.cap) run->maxImageBytes = c.cap;
  ASSERT_TRUE(run->StartFirmwareUpdate(offerData(), "80%"));
  env.advance(5 + 51 * 0.011);
  // The file name begins with the user's id, so images fetched under different accounts do not
  // overwrite each other.
  const auto stored =
      store::Sandbox::documents() /
      (store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo) + "-fw.bin");
  // The file, the message and the slices have to agree: a refused image is not left on disk, is
  // reported and is never sent.
  EXPECT_EQ(std::filesystem::exists(stored), c.accepted);
  EXPECT_EQ(failures.empty(), c.accepted);
  EXPECT_EQ(slicesReceived() > 0, c.accepted);
}

// The limit is inclusive: 1001 bytes pass a cap of 1001 and fail at 1000. The page of HTML stands
// for a login page that arrives in place of the file.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirmwareImageTest,
    ::testing::Values(ImageCase{"ExactlyTheCap", "", 1001, true},
                      ImageCase{"OneByteOverTheCap", "", 1000, false},
                      ImageCase{"DigestRefused", std::string(1001, 'x'), 0, false},
                      ImageCase{"HtmlPage", "<html><body>Sign in</body></html>", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FirmwareImageCap, ComesFromTheConfiguration) {
  EXPECT_EQ(AppConfig(base::Value{{"firmware", {{"maxImageBytes", 4096}}}}).firmwareImageMaxBytes(),
            4096);
  // A configuration without the entry falls back to the built-in limit, so there is no state
  // without a cap.
  EXPECT_EQ(AppConfig(base::Value::object()).firmwareImageMaxBytes(),
            AppConfig::kDefaultFirmwareImageMaxBytes);
  EXPECT_GT(AppConfig().firmwareImageMaxBytes(), 0);
}

// ---- the update check ----

TEST(FirmwareCheckFields, AppTypeOnlyForTheVtEdition) {
  // The type is sent for one edition only; for the others the field is absent, not empty.
  EXPECT_EQ(FirmwareCheck::fields("10203", "ZuvoVT"),
            (net::Fields{{"versionCode", "10203"}, {"appType", "100"}}));
  EXPECT_EQ(FirmwareCheck::fields("10203", "ZuvoSolo"), (net::Fields{{"versionCode", "10203"}}));
}

TEST_F(FirmwareRunTest, CheckStartsARunThatReachesTheNewVersion) {
  serve();
  // The check takes no battery level as an argument but reads it from this shared service, so it
  // has to be set before the call.
  NetworkService::shareServeUtil()->Battery = "80%";
  bool low = false;
  FirmwareCheck::uploadDeviceVersion(listener(), [&] { low = true; });
  // Covers the whole way from the check and the download to the transfer and the restart, so the
  // wearable is ready to be connected again.
  env.advance(10);
  h.connect();
  env.advance(3);
  auto checks = servers.app().requestsTo("getFirmwarepath.do");
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].field("versionCode"), "10203");
  EXPECT_FALSE(low);
  EXPECT_EQ(completions, (std::vector<std::string>{"10300"}));
  EXPECT_TRUE(failures.empty());
}

TEST_F(FirmwareRunTest, CheckWithLowBatteryRefusesAndClearsTheGuardLater) {
  serve();
  NetworkService::shareServeUtil()->Battery = "29%";
  bool low = false;
  FirmwareCheck::uploadDeviceVersion(listener(), [&] { low = true; });
  env.advance(1);
  EXPECT_TRUE(low);
  // The guard outlives the refusal for a few seconds, so checks that follow at once do not show
  // the warning again. Five seconds after the check it is down, and a later one can try again.
  EXPECT_TRUE(h.tool()->haveShowFirewareUpdateAlerm);
  EXPECT_FALSE(FirmwareUpdate::current());
  env.advance(4);
  EXPECT_FALSE(h.tool()->haveShowFirewareUpdateAlerm);
  EXPECT_TRUE(servers.app().requestsTo("firmware/fw.bin").empty());
}

TEST_F(FirmwareRunTest, CurrentVersionOffersNothingAndClearsTheGuard) {
  serve();
  h.tool()->versionCode = "10300";
  // Set by hand, as if an earlier offer had left it standing. The answer that there is nothing
  // newer has to clear it, or no later update would be offered.
  h.tool()->haveShowFirewareUpdateAlerm = true;
  NetworkService::shareServeUtil()->Battery = "80%";
  // No low-battery callback is given; with 80% it is not needed.
  FirmwareCheck::uploadDeviceVersion(listener(), nullptr);
  env.advance(1);
  EXPECT_FALSE(h.tool()->haveShowFirewareUpdateAlerm);
  EXPECT_FALSE(FirmwareUpdate::current());
}

}  // namespace
