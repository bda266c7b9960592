// The BlueZ radio against python-dbusmock's BlueZ on a private bus. A machine without
// dbus-daemon or python3-dbusmock skips these tests.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gio/gio.h>

#include "platform/ble/BluezRadio.h"
#include "sim/wearable/WearableProtocol.h"
#include "tests/support/BluezMockBus.h"
#include "tests/support/TestEnv.h"

using ble::BluezRadio;
using ble::ManagerState;
using testing_support::BluezMockBus;
using testing_support::EnvTest;
namespace wu = sim::wearable_uuid;

namespace {

// The scan test expects these six bytes again in the manufacturer data, after two 0xff bytes, and
// the peer identifier is derived from this text.
constexpr const char* kAddress = "C4:7F:51:0A:3E:01";

// Everything the radio tells its client, in order.
struct Recorder : ble::RadioClient {
  struct Found {
    ble::Uuid peer;
    ble::AdvertisementData ad;
    int rssi;
  };
  std::vector<ManagerState> states;
  std::vector<Found> found;
  int connected = 0;
  std::vector<ble::Error> connectFailures;
  std::vector<ble::OptionalError> disconnects;
  std::vector<ble::Uuid> services;
  std::vector<ble::CharacteristicInfo> chars;
  std::vector<std::pair<uint16_t, ble::OptionalError>> notifyStates;
  std::vector<std::pair<uint16_t, ble::Bytes>> values;
  std::vector<std::pair<uint16_t, ble::OptionalError>> acks;

  void radioStateChanged(ManagerState s) override { states.push_back(s); }
  void radioDiscovered(const ble::Uuid& p, const ble::AdvertisementData& ad, int rssi) override {
    found.push_back({p, ad, rssi});
  }
  void radioConnected(const ble::Uuid&) override { ++connected; }
  void radioConnectFailed(const ble::Uuid&, const ble::Error& e) override {
    connectFailures.push_back(e);
  }
  void radioDisconnected(const ble::Uuid&, const ble::OptionalError& e) override {
    disconnects.push_back(e);
  }
  void radioServicesDiscovered(const ble::Uuid&, const std::vector<ble::Uuid>& s,
                               const ble::OptionalError&) override {
    services.insert(services.end(), s.begin(), s.end());
  }
  void radioCharacteristicsDiscovered(const ble::Uuid&, const ble::Uuid&,
                                      const std::vector<ble::CharacteristicInfo>& c,
                                      const ble::OptionalError&) override {
    chars.insert(chars.end(), c.begin(), c.end());
  }
  void radioNotifyStateChanged(const ble::Uuid&, uint16_t h, bool,
                               const ble::OptionalError& e) override {
    notifyStates.emplace_back(h, e);
  }
  void radioValueUpdated(const ble::Uuid&, uint16_t h, const ble::Bytes& v) override {
    values.emplace_back(h, v);
  }
  void radioWriteAcknowledged(const ble::Uuid&, uint16_t h, const ble::OptionalError& e) override {
    acks.emplace_back(h, e);
  }

  // Returns 0 when the characteristic has not been discovered, so the tests treat 0 as no handle.
  // It finds something only after discoverCharacteristics() has been answered.
  uint16_t handleOf(const ble::Uuid& u) const {
    for (const auto& c : chars)
      if (c.uuid == u) return c.handle;
    return 0;
  }
};

// Gives each test its own mock bus. A test adds adapters and devices and then calls start(), or
// uses scanForWearable() or connectWearable(), which do both. Requests and signals cross a real
// bus, so a step is a call, then settle(), then a check.
class BluezRadioTest : public EnvTest {
 protected:
  void SetUp() override {
    // A skip in SetUp() keeps the test body from running, but TearDown() still runs, with radio
    // null.
    if (auto why = BluezMockBus::unavailableReason(); !why.empty())
      GTEST_SKIP() << "BlueZ mock not available: " << why;
    bus = std::make_unique<BluezMockBus>(busOptions);
    ASSERT_EQ(bus->error(), "");
  }
  void TearDown() override {
    // Stops the radio while the bus is still up, since the members are destroyed only after
    // TearDown() returns.
    if (radio) radio->shutdown();
  }

  // The tests put the adapter on the bus before this call, because waitForStartup() waits, for up
  // to 20 seconds, for the radio's first look at the bus. The recorder is attached after that, so
  // the first state it hears is the settled one. The timeout test passes a shorter callTimeout.
  void start(std::chrono::milliseconds callTimeout = std::chrono::milliseconds(10000)) {
    BluezRadio::Options o;
    o.busAddress = bus->address();
    o.adapter = "hci0";
    o.callTimeout = callTimeout;
    radio = BluezRadio::make(o);
    status = radio->waitForStartup(std::chrono::seconds(20));
    rec = std::make_shared<Recorder>();
    client = radio->attach(rec);
    settle();
  }
  // Lets everything the bus has sent so far reach the client.
  void settle() {
    // The order matters: flush() takes in what the bus has sent, and the loop turn then delivers
    // it to the client. Advancing by zero runs what is due without moving test time.
    radio->flush();
    env.loop().advance(base::Duration::zero());
  }
  // An adapter with the wristband, the radio, and a scan for the measurement service.
  void scanForWearable() {
    adapter = bus->addAdapter("hci0");
    device = bus->addWearable("hci0", kAddress, "Zuvo");
    start();
    radio->startScan(client, {wu::measurementService()});
    settle();
  }
  // ... then connected, with every characteristic discovered.
  void connectWearable() {
    scanForWearable();
    // A failed ASSERT returns from this helper only, so the body of the calling test still goes
    // on.
    ASSERT_EQ(rec->found.size(), 1u);
    peer = rec->found[0].peer;
    radio->stopScan(client);
    radio->connect(client, peer, {});
    settle();
    ASSERT_EQ(rec->connected, 1);
    radio->discoverServices(client, peer, {});
    settle();
    for (const auto& s : rec->services) radio->discoverCharacteristics(client, peer, s, {});
    settle();
  }
  void enableNotify(const ble::Uuid& characteristic) {
    radio->setNotify(client, peer, rec->handleOf(characteristic), true);
    settle();
  }
  void write(const ble::Uuid& characteristic, const ble::Bytes& bytes,
             ble::WriteType type = ble::WriteType::WithResponse) {
    radio->write(client, peer, rec->handleOf(characteristic), bytes, type);
    settle();
  }

  BluezMockBus::Options busOptions;
  std::unique_ptr<BluezMockBus> bus;
  std::shared_ptr<BluezRadio> radio;
  std::string status;
  std::shared_ptr<Recorder> rec;
  ble::Radio::ClientId client = 0;
  std::string adapter, device;
  ble::Uuid peer;
};

// ---- scanning and identities ----

TEST_F(BluezRadioTest, ScanFindsTheWearableByItsServiceOnly) {
  adapter = bus->addAdapter("hci0");
  // This device has a name but not the measurement service, so the filtered scan must leave it
  // out.
  bus->call("/", "org.bluez.Mock", "AddDevice",
            g_variant_new("(sss)", "hci0", "11:22:33:44:55:66", "Headphones"), "(s)");
  device = bus->addWearable("hci0", kAddress, "Zuvo");
  start();
  EXPECT_EQ(rec->states, std::vector<ManagerState>{ManagerState::PoweredOn});
  radio->startScan(client, {wu::measurementService()});
  settle();
  ASSERT_EQ(rec->found.size(), 1u);
  const auto& f = rec->found[0];
  EXPECT_EQ(f.ad.localName, "Zuvo");
  EXPECT_EQ(f.ad.manufacturerData, (ble::Bytes{0xff, 0xff, 0xc4, 0x7f, 0x51, 0x0a, 0x3e, 0x01}));
  EXPECT_EQ(f.ad.serviceUuids, std::vector<ble::Uuid>{wu::measurementService()});
  EXPECT_EQ(f.rssi, -60);
  EXPECT_EQ(f.peer, BluezRadio::peerIdFor(kAddress));

  // Without a filter the other device is reported too, each once per scan.
  radio->startScan(client, {});
  settle();
  // One find from the filtered scan plus two from this one makes 3. The wristband is reported
  // again because a new startScan() begins a new scan, even though the first was not stopped.
  EXPECT_EQ(rec->found.size(), 3u);
}

TEST_F(BluezRadioTest, PeerIdentifierComesFromTheAddressAlone) {
  auto a = BluezRadio::peerIdFor("C4:7F:51:0A:3E:01");
  ASSERT_TRUE(a);
  EXPECT_EQ(a, BluezRadio::peerIdFor("c4:7f:51:0a:3e:01"));
  EXPECT_NE(a, BluezRadio::peerIdFor("C4:7F:51:0A:3E:02"));
  // The form is strict, although letter case is ignored. The rejected texts include one with five
  // bytes, one with dashes, one with a digit that is not hex, and one with a colon at the end.
  for (const char* bad :
       {"", "C4:7F:51:0A:3E", "C4-7F-51-0A-3E-01", "C4:7F:51:0A:3E:0G", "C4:7F:51:0A:3E:01:"})
    EXPECT_FALSE(BluezRadio::peerIdFor(bad)) << bad;
}

// ---- the link ----

TEST_F(BluezRadioTest, ConnectDiscoverNotifyAndAWriteAnsweredByTheWearable) {
  connectWearable();
  EXPECT_EQ(rec->services.size(), 4u);
  ASSERT_EQ(rec->chars.size(), 10u);
  uint16_t match = rec->handleOf(wu::match());
  ASSERT_NE(match, 0);
  auto it = std::find_if(rec->chars.begin(), rec->chars.end(),
                         [](const auto& c) { return c.uuid == wu::bulkData(); });
  EXPECT_EQ(it->properties,
            ble::Property::WriteWithoutResponse | ble::Property::Write | ble::Property::Notify);

  // Nothing reaches the client before it asks for notifications.
  EXPECT_TRUE(bus->sendRaw(device, "facebead-ffff-eeee-0010-facebeadaaaa", {1, 2}) == false);
  enableNotify(wu::match());
  ASSERT_EQ(rec->notifyStates.size(), 1u);
  EXPECT_EQ(rec->notifyStates[0].first, match);
  EXPECT_FALSE(rec->notifyStates[0].second);

  // The wristband answers on the same characteristic with a notification, which lands in values,
  // while the acknowledgement of the write itself lands in acks. The settle() inside write()
  // collects both.
  write(wu::match(), sim::buildWearableFrame(0x11, {0x8B, 0x86, 0xD0, 0x2D}));
  ASSERT_EQ(rec->acks.size(), 1u);
  EXPECT_FALSE(rec->acks[0].second);
  ASSERT_EQ(rec->values.size(), 1u);  // an unbound wristband asks to be bound
  EXPECT_EQ(rec->values[0].first, match);
  EXPECT_EQ(rec->values[0].second, sim::buildWearableFrame(0x23));
  auto writes = bus->writes(device);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0], sim::buildWearableFrame(0x11, {0x8B, 0x86, 0xD0, 0x2D}));

  // A write without response is not acknowledged.
  write(wu::clock(), sim::buildWearableFrame(0x12, {1, 2, 3, 4}), ble::WriteType::WithoutResponse);
  // The count stays at 1 while the wristband's own list grows to 2, which shows that the frame
  // arrived and only the acknowledgement is absent.
  EXPECT_EQ(rec->acks.size(), 1u);
  EXPECT_EQ(bus->writes(device).size(), 2u);
}

TEST_F(BluezRadioTest, ValuesKeepTheirExactLength) {
  connectWearable();
  enableNotify(wu::heartBeat());
  const std::string hb = "facebead-ffff-eeee-0001-facebeadaaaa";
  // The lengths are 0, 1 and 512, the last being the longest attribute value Bluetooth allows. The
  // single zero byte would be lost if values were handled as C strings.
  for (const ble::Bytes& v : {ble::Bytes{}, ble::Bytes{0}, ble::Bytes(512, 0xAB)})
    ASSERT_TRUE(bus->sendRaw(device, hb, v));
  settle();
  ASSERT_EQ(rec->values.size(), 3u);
  EXPECT_EQ(rec->values[0].second, ble::Bytes{});
  EXPECT_EQ(rec->values[1].second, ble::Bytes{0});
  EXPECT_EQ(rec->values[2].second, ble::Bytes(512, 0xAB));
}

TEST_F(BluezRadioTest, DisconnectByThePeerReportsItsError) {
  connectWearable();
  enableNotify(wu::heartBeat());
  bus->dropWearable(device);
  settle();
  ASSERT_EQ(rec->disconnects.size(), 1u);
  ASSERT_TRUE(rec->disconnects[0]);
  // The code tells the causes apart: PeripheralDisconnected when the peer drops the link,
  // ConnectionTimeout when BlueZ removes the device, and no error at all after a cancel.
  EXPECT_EQ(rec->disconnects[0]->code, ble::ErrorCode::PeripheralDisconnected);

  // The link is gone: its requests go nowhere, and a new connection works.
  radio->write(client, peer, rec->handleOf(wu::match()), {1}, ble::WriteType::WithResponse);
  settle();
  EXPECT_TRUE(rec->acks.empty());
  radio->connect(client, peer, {});
  settle();
  EXPECT_EQ(rec->connected, 2);
}

TEST_F(BluezRadioTest, CancelEndsTheLinkWithoutAnError) {
  connectWearable();
  radio->cancelConnection(client, peer);
  settle();
  ASSERT_EQ(rec->disconnects.size(), 1u);
  EXPECT_FALSE(rec->disconnects[0]);
}

TEST_F(BluezRadioTest, AdapterPoweredOffAndOn) {
  connectWearable();
  bus->setPowered(adapter, false);
  settle();
  EXPECT_EQ(rec->states.back(), ManagerState::PoweredOff);
  EXPECT_EQ(radio->state(), ManagerState::PoweredOff);
  EXPECT_TRUE(rec->disconnects.empty());  // the state change tells the central
  EXPECT_NE(radio->statusLine().find("powered off"), std::string::npos);

  // Off, requests are ignored.
  radio->startScan(client, {});
  settle();
  EXPECT_EQ(rec->found.size(), 1u);

  bus->setPowered(adapter, true);
  settle();
  EXPECT_EQ(rec->states.back(), ManagerState::PoweredOn);
  bus->dropWearable(device);  // BlueZ ends the links itself when powered off
  radio->startScan(client, {wu::measurementService()});
  settle();
  // The find from before the power-off plus one from the new scan. peer still holds the identifier
  // from the first scan, and connecting with it works.
  EXPECT_EQ(rec->found.size(), 2u);
  radio->connect(client, peer, {});
  settle();
  EXPECT_EQ(rec->connected, 2);
}

// ---- faults ----

TEST_F(BluezRadioTest, DBusErrorOnWriteIsReportedAndTheLinkStays) {
  connectWearable();
  bus->failWrites(device, "facebead-ffff-eeee-0010-facebeadaaaa", true);
  write(wu::match(), sim::buildWearableFrame(0x11, {1, 2, 3, 4}));
  ASSERT_EQ(rec->acks.size(), 1u);
  ASSERT_TRUE(rec->acks[0].second);
  // The D-Bus error is mapped to a code that callers can test, while the message keeps the D-Bus
  // name. A failed write does not end the link, so disconnects stays empty.
  EXPECT_EQ(rec->acks[0].second->code, ble::ErrorCode::WriteNotPermitted);
  EXPECT_NE(rec->acks[0].second->message.find("org.bluez.Error.NotPermitted"), std::string::npos);
  EXPECT_TRUE(rec->disconnects.empty());
  EXPECT_TRUE(env.logContains("BlueZ write failed"));
}

TEST_F(BluezRadioTest, BluezTimeOutOnWriteIsAnErrorNotAHang) {
  adapter = bus->addAdapter("hci0");
  device = bus->addWearable("hci0", kAddress, "Zuvo");
  // The steps of connectWearable() are repeated by hand, because that helper starts the radio with
  // the default limit of 10000 ms.
  start(std::chrono::milliseconds(300));
  radio->startScan(client, {});
  settle();
  ASSERT_EQ(rec->found.size(), 1u);
  peer = rec->found[0].peer;
  radio->connect(client, peer, {});
  settle();
  radio->discoverServices(client, peer, {wu::bindingService()});
  settle();
  radio->discoverCharacteristics(client, peer, wu::bindingService(), {});
  settle();
  // The stall has to outlast the 300 ms call limit, so that the write ends by timeout and not with
  // a late answer.
  bus->stallWrites(device, 1.0);
  write(wu::match(), sim::buildWearableFrame(0x11, {1, 2, 3, 4}));
  ASSERT_EQ(rec->acks.size(), 1u);
  ASSERT_TRUE(rec->acks[0].second);
  EXPECT_EQ(rec->acks[0].second->code, ble::ErrorCode::ConnectionTimeout);
}

TEST_F(BluezRadioTest, MalformedValueIsDroppedWithALogLine) {
  connectWearable();
  enableNotify(wu::heartBeat());
  bus->sendMalformed(device, "facebead-ffff-eeee-0001-facebeadaaaa");
  // The valid value follows the malformed one on the same characteristic. Its arrival shows that
  // the bad one was passed over and that the subscription outlived it.
  ASSERT_TRUE(bus->sendRaw(device, "facebead-ffff-eeee-0001-facebeadaaaa", {7}));
  settle();
  ASSERT_EQ(rec->values.size(), 1u);
  EXPECT_EQ(rec->values[0].second, ble::Bytes{7});
  EXPECT_TRUE(env.logContains("property Value"));
}

TEST_F(BluezRadioTest, ConnectThatBluezCannotMakeFails) {
  scanForWearable();
  peer = rec->found[0].peer;
  // Done after the scan, so the radio already knows the device and BlueZ is the one to fail the
  // request. The simulated radio differs here: it keeps a connection pending while the peer is out
  // of reach.
  bus->setInRange(device, false);
  radio->connect(client, peer, {});
  settle();
  EXPECT_EQ(rec->connected, 0);
  ASSERT_EQ(rec->connectFailures.size(), 1u);
  EXPECT_NE(rec->connectFailures[0].message.find("le-connection-abort-by-local"),
            std::string::npos);
}

TEST_F(BluezRadioTest, DeviceRemovedMidLinkIsADisconnect) {
  connectWearable();
  enableNotify(wu::heartBeat());
  // Removes the whole device from BlueZ, not just its link. The client must still get exactly one
  // disconnect.
  bus->call(adapter, "org.bluez.Adapter1", "RemoveDevice", g_variant_new("(o)", device.c_str()));
  settle();
  ASSERT_EQ(rec->disconnects.size(), 1u);
  ASSERT_TRUE(rec->disconnects[0]);
  EXPECT_EQ(rec->disconnects[0]->code, ble::ErrorCode::ConnectionTimeout);
}

// ---- the first look at the bus ----

struct StartupCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // or underscores.
  const char* name;
  bool withBluez;
  bool deny;
  bool addAdapter;
  bool powered;
  ManagerState state;
  const char* says;
};

// Holds no bus or radio itself. The test body builds both from the case, so it also does the skip
// check and the shutdown that BluezRadioTest does in its fixture.
class BluezStartupTest : public EnvTest, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(BluezStartupTest, StateAndOneClearLine) {
  if (auto why = BluezMockBus::unavailableReason(); !why.empty())
    GTEST_SKIP() << "BlueZ mock not available: " << why;
  const StartupCase& c = GetParam();
  BluezMockBus bus({c.withBluez, c.deny});
  ASSERT_EQ(bus.error(), "");
  if (c.addAdapter) {
    std::string path = bus.addAdapter("hci0");
    // Switched off before the radio is made, so that the first look already finds the adapter
    // without power.
    if (!c.powered) bus.setPowered(path, false);
  }
  BluezRadio::Options o;
  o.busAddress = bus.address();
  o.adapter = "hci0";
  auto radio = BluezRadio::make(o);
  std::string line = radio->waitForStartup(std::chrono::seconds(20));
  EXPECT_NE(line.find(c.says), std::string::npos) << line;
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_EQ(radio->state(), c.state);
  auto rec = std::make_shared<Recorder>();
  radio->attach(rec);
  radio->flush();
  env.loop().advance(base::Duration::zero());
  // The client attaches after startup has finished, yet must be told the current state, and
  // exactly once.
  EXPECT_EQ(rec->states, std::vector<ManagerState>{c.state});
  radio->shutdown();
}

// Three cases end in PoweredOff, so the state cannot tell them apart: the text must say whether
// BlueZ, the adapter or its power is absent. Refused permission has a state of its own. In the
// cases without an adapter, powered is not read.
INSTANTIATE_TEST_SUITE_P(
    Cases, BluezStartupTest,
    ::testing::Values(StartupCase{"Ready", true, false, true, true, ManagerState::PoweredOn,
                                  "Bluetooth on: adapter hci0"},
                      StartupCase{"NoBluez", false, false, false, false, ManagerState::PoweredOff,
                                  "BlueZ is not running"},
                      StartupCase{"PermissionRefused", true, true, false, false,
                                  ManagerState::Unauthorized,
                                  "permission to use BlueZ was refused"},
                      StartupCase{"NoAdapter", true, false, false, false, ManagerState::PoweredOff,
                                  "no adapter hci0"},
                      StartupCase{"AdapterOff", true, false, true, false, ManagerState::PoweredOff,
                                  "adapter hci0 is powered off"}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses no mock bus, so it needs no skip check. The socket path leads nowhere, and the radio must
// settle on PoweredOff with a status line instead of waiting without end.
TEST_F(EnvTest, NoBusAtAllIsBluetoothOffWithOneLine) {
  BluezRadio::Options o;
  o.busAddress = "unix:path=/nonexistent/zuvo-test-bus";
  auto radio = BluezRadio::make(o);
  std::string line = radio->waitForStartup(std::chrono::seconds(10));
  EXPECT_NE(line.find("the system D-Bus cannot be reached"), std::string::npos) << line;
  EXPECT_EQ(radio->state(), ManagerState::PoweredOff);
  // Requests while off go nowhere and hold nothing up.
  auto rec = std::make_shared<Recorder>();
  auto client = radio->attach(rec);
  radio->startScan(client, {});
  // The dereference relies on kAddress being well formed, since peerIdFor() gives an empty result
  // for malformed text.
  radio->connect(client, *BluezRadio::peerIdFor(kAddress), {});
  env.advance(1);
  EXPECT_EQ(rec->states, std::vector<ManagerState>{ManagerState::PoweredOff});
  EXPECT_EQ(rec->connected, 0);
}

}  // namespace
