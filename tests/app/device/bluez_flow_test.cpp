// The app's own Bluetooth code over the BlueZ radio, with python-dbusmock's BlueZ and its
// wristband on a private bus. Skipped where dbus-daemon or python3-dbusmock is missing.
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/core/DeviceNotificationNames.h"
#include "app/core/QDBaseView.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ble/BluezRadio.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "tests/support/BluezMockBus.h"
#include "tests/support/TestEnv.h"

using testing_support::BluezMockBus;
using testing_support::EnvTest;

namespace {

class BluezFlowTest : public EnvTest {
 protected:
  void SetUp() override {
    // A skip ends SetUp here, but TearDown still runs, so it must cope with a radio that was never
    // made.
    if (auto why = BluezMockBus::unavailableReason(); !why.empty())
      GTEST_SKIP() << "BlueZ mock not available: " << why;
    bus = std::make_unique<BluezMockBus>();
    ASSERT_EQ(bus->error(), "");
    // The phone's identifiers as a first run saved them: its identity is 8B 86 D0 2D.
    std::filesystem::create_directories(store::Sandbox::library());
    // The identity bytes can be found in these texts: 8B86, then D0 from D011 and 2D from B42D.
    // Saving fixed identifiers before the tool exists lets the tests compare exact bytes.
    base::Value ids = {{"vendor", "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
                       {"advertising", "0F9619FF-8B86-D011-B42D-00C04FC964FF"}};
    store::writeFileAtomically(store::Sandbox::library() / "DeviceIdentifiers.json", ids.dump());
    // Notices are kept in the order they arrive, and last() relies on that when it searches from
    // the end.
    observer = base::NotificationCenter::defaultCenter().addObserver(
        "", [this](const base::Notification& n) {
          posted.push_back({n.name, n.userInfo});
        });

    // Adapter and wearable are put on the bus before the radio starts, so they are already there
    // when it looks.
    bus->addAdapter("hci0");
    device = bus->addWearable("hci0", "C4:7F:51:0A:3E:01", "Zuvo");
    ble::BluezRadio::Options o;
    o.busAddress = bus->address();
    o.adapter = "hci0";
    radio = ble::BluezRadio::make(o);
    // This is a wait in real time, as the bus runs in other processes and does not follow the test
    // clock.
    radio->waitForStartup(std::chrono::seconds(20));
    // The radio has to be shared before a test first asks for the tool, which then works over
    // BlueZ.
    ble::Radio::setShared(radio);
  }
  void TearDown() override {
    // The log is printed only for a failed test, while the environment that holds it still exists.
    if (HasFailure())
      for (const auto& l : env.logLines()) std::cerr << "log: " << l << "\n";
    if (radio) radio->shutdown();
  }
  // The radio is flushed first so that what came over the bus reaches the loop. Advancing by zero
  // then runs that work without letting any timer time pass.
  void settle() {
    radio->flush();
    env.loop().advance(base::Duration::zero());
  }
  size_t count(const std::string& name) const {
    return std::count_if(posted.begin(), posted.end(),
                         [&](const auto& p) { return p.first == name; });
  }
  // Searches backwards for the newest notice of that name whose payload is text. Other payloads
  // are passed over, and the result is empty if there is none.
  std::string last(const std::string& name) const {
    for (auto it = posted.rbegin(); it != posted.rend(); ++it)
      if (it->first == name && it->second.is_string()) return it->second.get<std::string>();
    return {};
  }
  // From cold start: the manager, a scan, the pick, the connection and the discovery.
  std::shared_ptr<ZuvoBLETool> connectApp() {
    auto tool = ZuvoBLETool::shareInstance();
    settle();  // the central's first state
    tool->startScan();
    settle();
    return tool;
  }

  // Members are destroyed in reverse order: the observer goes before the list its callback writes
  // to, and the radio before the bus it talks to.
  std::unique_ptr<BluezMockBus> bus;
  std::shared_ptr<ble::BluezRadio> radio;
  std::string device;
  std::vector<std::pair<std::string, base::Value>> posted;
  base::Observation observer;
};

TEST_F(BluezFlowTest, BindingHandshakeThenABloodPressureMeasurement) {
  auto tool = connectApp();
  ASSERT_TRUE(tool->isConnected);
  // A wearable that is not yet bound leads to exactly one request for the user's consent.
  EXPECT_EQ(count(DeviceNotificationName::bind_request), 1u);
  auto writes = bus->writes(device);
  ASSERT_GE(writes.size(), 1u);

  // The flag has to be set before the answer is written, because the acknowledgement of that write
  // is what completes the binding.
  tool->isSendBindMessage = true;
  tool->matchDeviceUser(1);  // the user said yes
  settle();
  EXPECT_EQ(bus->boundPhone(device), (std::vector<uint8_t>{0x8B, 0x86, 0xD0, 0x2D}));
  EXPECT_TRUE(tool->isBind);
  EXPECT_EQ(store::UserDefaults::standard().stringForKey("IDENTIFIER"), "c4:7f:51:0a:3e:01");
  // Results travel as packet text and are read by byte index: the battery level is byte 5, and the
  // version is the four bytes from index 5.
  EXPECT_EQ(QDBaseView::packetByte(last(DeviceNotificationName::battery_state_result), 5), 80);
  EXPECT_EQ(
      QDBaseView::packetUnsigned(last(DeviceNotificationName::device_version_match_result), 5, 4),
      10203u);

  // The mock gets its values before the request, and they come back as bytes 9 and 10 of the
  // result.
  bus->setBloodPressure(device, 131, 84);
  tool->requestBloodPressureMethod();
  settle();
  ASSERT_EQ(count(DeviceNotificationName::blood_pressure_result), 1u);
  std::string bp = last(DeviceNotificationName::blood_pressure_result);
  EXPECT_EQ(QDBaseView::packetByte(bp, 9), 131);
  EXPECT_EQ(QDBaseView::packetByte(bp, 10), 84);
}

TEST_F(BluezFlowTest, BoundWearableIsFoundAgainAfterARestart) {
  // Both ends must remember the binding: the wearable holds the phone's identity and the app holds
  // the wearable's address. The stored address is in lower case while the bus uses upper case.
  bus->bindTo(device, {0x8B, 0x86, 0xD0, 0x2D});
  store::UserDefaults::standard().setObject("IDENTIFIER", "c4:7f:51:0a:3e:01");
  auto tool = connectApp();
  ASSERT_TRUE(tool->isConnected);
  EXPECT_TRUE(tool->alreaddBind);
  EXPECT_EQ(tool->m_peripheral->identifier(), ble::BluezRadio::peerIdFor("C4:7F:51:0A:3E:01"));
  ASSERT_EQ(count(DeviceNotificationName::match_result), 1u);
  // The wearable confirms the match with a 1 in byte 5, so no bind request is posted and the user
  // is not asked again.
  EXPECT_EQ(QDBaseView::packetByte(last(DeviceNotificationName::match_result), 5), 1);
  EXPECT_EQ(count(DeviceNotificationName::bind_request), 0u);
}

TEST_F(BluezFlowTest, WearableLostMidLinkTakesTheAppsDisconnectPath) {
  bus->bindTo(device, {0x8B, 0x86, 0xD0, 0x2D});
  auto tool = connectApp();
  ASSERT_TRUE(tool->isConnected);
  // The loss happens on the bus side without any call to the tool, and settle() carries it to the
  // app. The log line shows that the app's own disconnect handling ran.
  bus->dropWearable(device);
  settle();
  EXPECT_FALSE(tool->isConnected);
  EXPECT_TRUE(env.logContains("BLE: disconnected"));
}

}  // namespace
