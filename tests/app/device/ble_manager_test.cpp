/*
 * Runs the app's Bluetooth tool against a simulated radio and wearable, and checks which wearable
 * is picked, what is written to it and how the tool's flags and notices follow the link. A
 * DeviceHarness joins both sides: connect() takes the tool through scan, connection and discovery,
 * and env.advance() moves the test clock so that pending radio work happens. Tests then compare
 * the frames the wearable received with the tool's public fields and the names of posted notices.
 * Stored bindings and refusals of discovery writes have to be in place before connect(), because
 * the pick and the first writes happen inside it.
 */
#include <string>
#include <vector>

#include "app/core/DeviceNotificationNames.h"
#include "app/core/EachModel.h"
#include "app/device/PeripheralModel.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/store/UserDefaults.h"
#include "sim/wearable/WearableProtocol.h"
#include "tests/support/DeviceHarness.h"

using testing_support::DeviceHarness;
using testing_support::EnvTest;
using Names = std::vector<std::string>;
namespace wu = sim::wearable_uuid;

namespace {

// Only the last address byte varies, which is enough to give two wearables in one test different
// identities.
sim::WearableConfig wearableNamed(const std::string& name, uint8_t last, int rssi) {
  sim::WearableConfig c;
  c.name = name;
  c.address[5] = last;
  c.rssi = rssi;
  return c;
}

class BleManagerTest : public EnvTest {
 protected:
  DeviceHarness h{env};
};

// ---- scan pick ----

struct RejectedCase {
  const char* what;
  sim::WearableConfig config;
};
// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the same
// namespace as the struct. It makes a failure show the case's description.
void PrintTo(const RejectedCase& c, std::ostream* os) {
  *os << c.what;
}

// EnvTest already brings in the GoogleTest base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class ScanRejectTest : public EnvTest, public ::testing::WithParamInterface<RejectedCase> {};

TEST_P(ScanRejectTest, IsNeverConnected) {
  DeviceHarness h(env, GetParam().config);
  h.connect();
  // Ten more seconds pass so that a late connection would be noticed too.
  env.advance(10);
  EXPECT_FALSE(h.wearable().isConnected());
  EXPECT_FALSE(h.tool()->isConnected);
  EXPECT_EQ(h.count(DeviceNotificationName::BLEisConnect), 0u);
}

sim::WearableConfig withData(std::optional<std::vector<uint8_t>> data, bool omit = false) {
  sim::WearableConfig c;
  c.manufacturerData = std::move(data);
  c.omitManufacturerData = omit;
  return c;
}

// The name must contain "Zuvo" with that capital, and the manufacturer data must be present and
// longer than one byte. The test with exactly two bytes shows the shortest data that is accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanRejectTest,
    ::testing::Values(RejectedCase{"name without Zuvo", wearableNamed("Fitband", 1, -40)},
                      RejectedCase{"lower-case zuvo", wearableNamed("zuvo", 1, -40)},
                      RejectedCase{"no manufacturer data", withData(std::nullopt, true)},
                      RejectedCase{"one byte of manufacturer data",
                                   withData(std::vector<uint8_t>{0xff})}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "one byte of manufacturer
      // data" becomes one_byte_of_manufacturer_data. The cast is needed because isalnum is
      // undefined for negative char values.
      std::string n = info.param.what;
      for (auto& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(BleManagerTest, FirstAdvertisementIsConnectedAndStopsTheScan) {
  // The second wearable is the stronger one, -30 against -60, and still is not chosen. Without a
  // binding the first advertisement heard decides, and the scan stops there.
  auto second = h.addWearable(wearableNamed("Zuvo VT", 2, -30));
  h.connect();
  EXPECT_TRUE(h.wearable().isConnected());
  EXPECT_FALSE(second->isConnected());
  EXPECT_FALSE(h.radio().isScanning());
  auto tool = h.tool();
  EXPECT_TRUE(tool->isConnected);
  EXPECT_FALSE(tool->alreaddBind);
  // DeviceName is not the advertised name: "Zuvo" becomes ZuvoSolo and "Zuvo VT" becomes ZuvoVT.
  EXPECT_EQ(tool->DeviceName, "ZuvoSolo");
  EXPECT_EQ(tool->ZuvoUINTIdentify, "c4:7f:51:0a:3e:01");
  EXPECT_EQ(tool->peripheralArray.size(), 1u);
  EXPECT_EQ(tool->peripheralArray[0]->RSSI, "-60");
}

// Two bytes are the company identifier that starts any manufacturer data, with nothing after it.
// That is enough to be connected but leaves no bytes for an identity.
TEST_F(BleManagerTest, ExactlyTwoBytesOfManufacturerDataGiveTheEmptyIdentity) {
  DeviceHarness h2(env, withData(std::vector<uint8_t>{0xff, 0xff}));
  h2.connect();
  EXPECT_TRUE(h2.wearable().isConnected());
  EXPECT_EQ(h2.tool()->ZuvoUINTIdentify, "");
}

TEST_F(BleManagerTest, StoredBindingConnectsOnlyThatWearable) {
  auto bound = h.addWearable(wearableNamed("Zuvo VT", 2, -90));
  // The binding has to be stored before connect(), since the pick compares each advertisement with
  // it.
  store::UserDefaults::standard().setString("IDENTIFIER", bound->identityText());
  h.connect();
  EXPECT_FALSE(h.wearable().isConnected());  // stronger, but not the bound one
  EXPECT_TRUE(bound->isConnected());
  auto tool = h.tool();
  EXPECT_TRUE(tool->alreaddBind);
  EXPECT_EQ(tool->DeviceName, "ZuvoVT");
  EXPECT_EQ(tool->ZuvoUINTIdentify, bound->identityText());
  // A wearable matched by its binding does not pass through the candidate list, which is used only
  // for the unbound choice.
  EXPECT_TRUE(tool->peripheralArray.empty());
  EXPECT_EQ(h.count(DeviceNotificationName::postNotificationName), 1u);
}

TEST_F(BleManagerTest, AnEmptyStoredIdentityMatchesNoWearable) {
  store::UserDefaults::standard().setString("IDENTIFIER", "");
  h.connect();
  // The wearable is in range for these ten seconds and the scan is still running afterwards, so
  // finding no match does not end the search.
  env.advance(10);
  EXPECT_FALSE(h.wearable().isConnected());
  EXPECT_TRUE(h.radio().isScanning());
}

// A first wearable connects and is lost; a second one comes into range while the app scans
// again: the earlier candidate wins when its signal is stronger or equal, and the identity
// held for the binding is the one of the wearable that actually connects.
struct CandidateCase {
  int firstRssi;
  int laterRssi;
  bool earlierWins;
};
void PrintTo(const CandidateCase& c, std::ostream* os) {
  *os << c.firstRssi << " then " << c.laterRssi;
}

class EarlierCandidateTest : public EnvTest, public ::testing::WithParamInterface<CandidateCase> {};

TEST_P(EarlierCandidateTest, PickAndIdentity) {
  DeviceHarness h(env, wearableNamed("Zuvo VT", 1, GetParam().firstRssi));
  h.connect();
  ASSERT_TRUE(h.wearable().isConnected());
  // Going out of range ends the link but leaves the wearable in the candidate list. That is why
  // the list holds two entries after the second scan.
  h.wearable().setInRange(false);
  env.advance(1);
  auto later = h.addWearable(wearableNamed("Zuvo", 2, GetParam().laterRssi));
  auto tool = h.tool();
  tool->startScan();
  env.advance(1);
  EXPECT_EQ(tool->peripheralArray.size(), 2u);
  if (GetParam().earlierWins) {
    EXPECT_FALSE(later->isConnected());
    // When the earlier candidate wins it is still out of range, so the connection stays pending
    // and completes only once the wearable returns. The identity is checked after that, against
    // the wearable that really connected.
    h.wearable().setInRange(true);
    env.advance(1);
    ASSERT_TRUE(h.wearable().isConnected());
    EXPECT_EQ(tool->ZuvoUINTIdentify, h.wearable().identityText());
    EXPECT_EQ(tool->DeviceName, "ZuvoVT");
  } else {
    ASSERT_TRUE(later->isConnected());
    EXPECT_EQ(tool->ZuvoUINTIdentify, later->identityText());
    EXPECT_EQ(tool->DeviceName, "ZuvoSolo");
  }
}

// Signal strengths are negative and the value nearer zero is stronger, so -40 beats -70. The equal
// pair shows that a tie stays with the earlier one.
INSTANTIATE_TEST_SUITE_P(Cases, EarlierCandidateTest,
                         ::testing::Values(CandidateCase{-40, -70, true},
                                           CandidateCase{-60, -60, true},
                                           CandidateCase{-70, -40, false}),
                         [](const auto& info) {
                           // The sign is removed because a hyphen is not allowed in a test name;
                           // the first case becomes first40_then70.
                           return "first" + std::to_string(-info.param.firstRssi) + "_then" +
                                  std::to_string(-info.param.laterRssi);
                         });

// ---- discovery and writes ----

TEST_F(BleManagerTest, DiscoveryWritesThePhoneIdentityAndTheClock) {
  // The clock is set before connecting because discovery itself writes the time.
  env.clock().set(base::fromSeconds(0x5f5e1000));
  h.connect();
  auto& rx = h.wearable().received();
  ASSERT_GE(rx.size(), 2u);
  EXPECT_EQ(rx[0].characteristic, wu::match());
  // The identity goes out first and the clock second, and other tests count on these two frames
  // taking indexes 0 and 1.
  EXPECT_EQ(rx[0].bytes, sim::buildWearableFrame(0x11, {0x8B, 0x86, 0xD0, 0x2D}));
  EXPECT_EQ(rx[0].type, ble::WriteType::WithResponse);
  EXPECT_EQ(rx[1].characteristic, wu::clock());
  // The time is sent with its lowest byte first, so 0x5f5e1000 becomes 00 10 5E 5F.
  EXPECT_EQ(rx[1].bytes, sim::buildWearableFrame(0x12, {0x00, 0x10, 0x5E, 0x5F}));
  EXPECT_EQ(h.wearable().clockNow(), 0x5f5e1000);

  auto tool = h.tool();
  for (const auto& c : {tool->characteristic_heartBeat, tool->characteristic_bloodPressure,
                        tool->characteristic_hrv, tool->characteristic_originalECGData,
                        tool->characteristic_PulseWave, tool->characteristic_matchInformation,
                        tool->characteristic_timeSynchronization, tool->characteristic_DeviceUpdata,
                        tool->characteristic_SendData}) {
    // Before discovery each handle is a placeholder without a service, so a service here proves
    // that the real characteristic replaced it.
    ASSERT_TRUE(c->service()) << "still a placeholder";
    EXPECT_TRUE(c->isNotifying()) << c->uuid().str();
  }
  // Some measurements share one characteristic, so these handles must refer to the same object.
  // Code that changes one of them changes it for both measurements.
  EXPECT_EQ(tool->characteristic_ecg, tool->characteristic_bloodPressure);
  EXPECT_EQ(tool->characteristic_heartRate, tool->characteristic_breathRate);
  EXPECT_EQ(tool->servicesArray.size(), 4u);
}

TEST_F(BleManagerTest, WritesBeforeDiscoveryGoNowhere) {
  auto tool = h.tool();
  env.runUntilIdle();
  tool->requestBloodPressureMethod();  // no held wearable
  tool->startScan();
  tool->GetZuvoStepsValue();  // held, not yet connected: the handle is a placeholder
  env.advance(1);
  auto cmds = h.wearable().commands();
  // Only the two discovery frames arrive. Both early requests are dropped and not queued, so a
  // caller has to repeat them once connected.
  EXPECT_EQ(cmds, (std::vector<uint8_t>{0x11, 0x12}));
}

TEST_F(BleManagerTest, BindingFramesReachTheWearable) {
  h.connect();
  auto tool = h.tool();
  // 142 is 0x8E, the first payload byte expected below.
  tool->sendAPPVersion(142);
  tool->TheSecondTimeMatchingInformation(1);
  tool->matchDeviceUser(0);
  tool->unBindDeviceMethod();
  env.advance(1);
  auto& rx = h.wearable().received();
  ASSERT_GE(rx.size(), 6u);
  // Indexes start at 2 because discovery has already written the identity and the clock. The order
  // of the calls above is the order on the wire.
  EXPECT_EQ(rx[2].bytes, sim::buildWearableFrame(0x1C, {0x8E, 0x00, 0x00, 0x01}));
  EXPECT_EQ(rx[3].bytes, sim::buildWearableFrame(0x1B, {0x01}));
  EXPECT_EQ(rx[4].bytes, sim::buildWearableFrame(0x13, {0x00}));
  EXPECT_EQ(rx[5].bytes, sim::buildWearableFrame(0x09));
  EXPECT_EQ(h.wearable().rejectedFrames(), 0u);
}

TEST_F(BleManagerTest, RefusedIdentityWriteDropsTheLink) {
  // The refusal is set before connecting because the identity is the first thing written. If it
  // fails the tool gives up the connection, unlike in the next test.
  h.wearable().failWritesOn(wu::match());
  h.connect();
  auto tool = h.tool();
  EXPECT_FALSE(tool->isConnected);
  EXPECT_FALSE(h.wearable().isConnected());
  EXPECT_TRUE(env.logContains("write error"));
}

TEST_F(BleManagerTest, RefusedWriteWhileABindAnswerIsPendingKeepsTheLink) {
  h.connect();
  auto tool = h.tool();
  // The refusal is switched on only after connecting, so that discovery's own identity write still
  // succeeds. The same characteristic then fails while isSendBindMessage is set, and that flag is
  // what keeps the link.
  h.wearable().failWritesOn(wu::match());
  tool->isSendBindMessage = true;
  tool->matchDeviceUser(1);
  env.advance(1);
  EXPECT_TRUE(tool->isConnected);
  EXPECT_TRUE(h.wearable().isConnected());
}

TEST_F(BleManagerTest, AcknowledgedBindAnswerStoresTheIdentityAndBinds) {
  h.connect();
  auto tool = h.tool();
  // Notices from connecting are removed, because the list of names below is compared exactly and
  // in order.
  h.clearPosted();
  tool->isSendBindMessage = true;
  tool->matchDeviceUser(1);
  // Only a millisecond passes, enough for the acknowledgement. The identity is stored on that
  // acknowledgement, and the pending flag is cleared so that a later write is not taken for
  // another bind answer.
  env.advance(0.001);
  EXPECT_EQ(store::UserDefaults::standard().stringForKey("IDENTIFIER"),
            h.wearable().identityText());
  EXPECT_TRUE(tool->isBind);
  EXPECT_FALSE(tool->isSendBindMessage);
  EXPECT_EQ(h.names(), (Names{"isBind", "BLEisConnect"}));
}

TEST_F(BleManagerTest, ClockAcknowledgementReportsThePendingPlan) {
  h.connect();
  auto tool = h.tool();
  tool->requestSynchronizationTimeMethod();
  env.advance(1);
  EXPECT_EQ(h.count("HealthPlan"), 0u);
  // The flag marks the next clock acknowledgement as the answer to a plan. It works once: the
  // write above went unreported without it, and the one after this is silent again.
  tool->SendHealthPlan = true;
  tool->requestSynchronizationTimeMethod();
  env.advance(1);
  EXPECT_EQ(h.last("HealthPlan"), "1");
  // The first acknowledgement answered the plan; the next clock write posts nothing.
  tool->requestSynchronizationTimeMethod();
  env.advance(1);
  EXPECT_EQ(h.count("HealthPlan"), 1u);
  tool->SendHealthPlan = true;
  h.wearable().failWritesOn(wu::clock());
  tool->requestSynchronizationTimeMethod();
  env.advance(1);
  // A refused clock write is reported as "0" where success gives "1". It does not drop the link,
  // as a refused identity write does.
  EXPECT_EQ(h.last("HealthPlan"), "0");
  EXPECT_TRUE(tool->isConnected);
}

// ---- state changes ----

TEST_F(BleManagerTest, LosingTheWearableClearsTheFlagsAndReconnectsOnTheNextScan) {
  h.connect();
  auto tool = h.tool();
  // The flag is set by hand, which spares the test the whole binding exchange.
  tool->isBind = true;
  h.clearPosted();
  h.wearable().setInRange(false);
  env.advance(1);
  EXPECT_FALSE(tool->isConnected);
  EXPECT_FALSE(tool->isBind);
  EXPECT_EQ(h.names(), (Names{"isBind", "BLEisConnect"}));
  EXPECT_TRUE(tool->m_peripheral);  // held for the reconnection

  EXPECT_FALSE(h.radio().lastConnectOptions(h.wearable().identifier())->notifyOnNotification);
  tool->startScan();  // scanning was re-armed by the notices
  // The reconnection of the held wearable asks the system to tell the user about
  // notifications while the app is suspended.
  EXPECT_TRUE(h.radio().lastConnectOptions(h.wearable().identifier())->notifyOnNotification);
  h.wearable().setInRange(true);
  env.advance(1);
  EXPECT_TRUE(tool->isConnected);
  // The reconnection runs discovery again, so the identity and the clock are both written a second
  // time.
  EXPECT_EQ(h.wearable().commands(), (std::vector<uint8_t>{0x11, 0x12, 0x11, 0x12}));
}

TEST_F(BleManagerTest, BluetoothOffClearsTheFlagsInOrderAndOnPostsOnlyTheState) {
  h.connect();
  auto tool = h.tool();
  tool->isBind = true;
  tool->SendFirewareFileOver = tool->haveShowFirewareUpdateAlerm = true;
  h.clearPosted();
  h.radio().setPoweredOn(false);
  env.advance(1);
  EXPECT_FALSE(tool->BLEstates);
  EXPECT_FALSE(tool->isConnected);
  EXPECT_FALSE(tool->isBind);
  EXPECT_FALSE(tool->SendFirewareFileOver);
  EXPECT_FALSE(tool->haveShowFirewareUpdateAlerm);
  // The unbind and disconnect notices come twice, in opposite orders, and the radio state comes
  // last. The comparison is exact, so changing the order in which the flags are cleared breaks it.
  EXPECT_EQ(h.names(), (Names{"isBind", "BLEisConnect", "BLEisConnect", "isBind", "BLEstates"}));
  EXPECT_EQ(static_cast<int>(tool->m_manger->state()), 4);

  h.clearPosted();
  h.radio().setPoweredOn(true);
  env.advance(1);
  EXPECT_TRUE(tool->BLEstates);
  EXPECT_EQ(h.names(), Names{"BLEstates"});
  // After Bluetooth returns nothing reconnects by itself; a caller has to start the next scan.
  EXPECT_FALSE(h.radio().isScanning());  // powering on starts no scan
}

TEST_F(BleManagerTest, NoticesRearmScanningOnlyWhileDisconnected) {
  h.connect();
  auto tool = h.tool();
  tool->stopScan();
  // While connected a notice neither clears the identity nor re-arms scanning, so the startScan
  // below is refused with a log line. After the loss the disconnect notices do both.
  tool->sendNotice("anything");
  EXPECT_EQ(tool->ZuvoUINTIdentify, h.wearable().identityText());
  tool->startScan();
  EXPECT_TRUE(env.logContains("scan not started"));

  h.wearable().setInRange(false);
  env.advance(1);
  EXPECT_EQ(tool->ZuvoUINTIdentify, "");
  tool->startScan();
  EXPECT_TRUE(h.radio().isScanning());
}

TEST_F(BleManagerTest, ResetMakesANewCentralAndDropsTheLink) {
  h.connect();
  auto tool = h.tool();
  // Holding the old central keeps its link alive and its address in use, so the comparison below
  // is meaningful. The tool already reports no connection after initData(), but the wearable is
  // let go only when this last reference is released.
  auto oldCentral = tool->m_manger;
  tool->initData();
  env.runUntilIdle();
  EXPECT_NE(tool->m_manger, oldCentral);
  EXPECT_FALSE(tool->isConnected);
  EXPECT_TRUE(tool->canReceiveAutoData);
  EXPECT_FALSE(tool->characteristic_heartBeat->service());  // a placeholder again
  oldCentral.reset();
  EXPECT_FALSE(h.wearable().isConnected());
}

TEST_F(BleManagerTest, GuardianWindowClosesAfterItsSeconds) {
  auto tool = h.tool();
  auto record = std::make_shared<EachModel>();
  record->measuretype = EachModel::kBloodPressure;
  record->measureData = "150/80";
  tool->autoArray_bp.push_back(record);
  tool->bulidCountDownLabelwithTimeLine(60);
  EXPECT_FALSE(tool->canReceiveAutoData);
  // The window is tested on both sides of its end: after 59 seconds automatic data is still held
  // back, after 60 it is accepted again. Closing the window also empties the collected blood
  // pressure records.
  env.advance(59);
  EXPECT_FALSE(tool->canReceiveAutoData);
  env.advance(1);
  EXPECT_TRUE(tool->canReceiveAutoData);
  EXPECT_TRUE(tool->autoArray_bp.empty());
}

}  // namespace
