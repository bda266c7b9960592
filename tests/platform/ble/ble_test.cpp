/*
 * Drives a BLE central from scan to teardown with no hardware, and checks UUID parsing on its own.
 * A scripted peer sits behind a simulated radio, and a recording delegate turns callbacks into
 * short text lines that the tests compare. Callbacks arrive when the test environment's loop runs,
 * so a step is typically a call, then runUntilIdle() or advance(), then a check. Order matters: a
 * peripheral is discovered before it is connected, and its services before their characteristics.
 */
#include <memory>
#include <string>
#include <vector>

#include "platform/ble/CentralManager.h"
#include "platform/ble/SimulatedRadio.h"
#include "platform/ble/VirtualPeripheral.h"
#include "tests/support/TestEnv.h"

using testing_support::EnvTest;

namespace {

const ble::Uuid kService = ble::Uuid::fromString("0AABCDEF-1111-2222-0000-FACEBEADAAAA");
const ble::Uuid kOther = ble::Uuid::fromString("180D");
const ble::Uuid kNotifyChar = ble::Uuid::fromString("facebead-ffff-eeee-0001-facebeadaaaa");
const ble::Uuid kWriteChar = ble::Uuid::fromString("facebead-ffff-eeee-0002-facebeadaaaa");

// A peer that records what reaches it and can refuse writes.
class FakePeer : public ble::VirtualPeripheral {
 public:
  std::string name = "Zuvo";
  std::vector<ble::Uuid> advertisedServices{kService};
  int signal = -50;
  bool refuseWrites = false;
  // Filled by attached() while addPeripheral() runs. SetUp() uses it straight after that call, so
  // it must not be null by then.
  std::shared_ptr<ble::PeripheralLink> link;
  std::vector<std::string> events;
  std::vector<ble::Bytes> writes;

  ble::AdvertisementData advertisementData() const override {
    ble::AdvertisementData ad;
    ad.localName = name;
    ad.manufacturerData = ble::Bytes{0xff, 0xff, 1, 2};
    ad.serviceUuids = advertisedServices;
    return ad;
  }
  int rssi() const override { return signal; }
  std::vector<ble::GattService> gattServices() const override {
    using namespace ble::Property;
    // The order counts: connectAndDiscover() returns the characteristics by position, notify first
    // and write second. The write characteristic lacks Notify, so that subscribing to it can be
    // tested as an error.
    return {{kService, {{kNotifyChar, Read | Notify}, {kWriteChar, Write | WriteWithoutResponse}}}};
  }
  void attached(std::shared_ptr<ble::PeripheralLink> l) override { link = std::move(l); }
  void centralConnected() override { events.push_back("connected"); }
  void centralDisconnected() override { events.push_back("disconnected"); }
  void subscriptionChanged(const ble::Uuid&, const ble::Uuid& c, bool on) override {
    events.push_back(std::string(on ? "subscribe " : "unsubscribe ") + c.str().substr(0, 18));
  }
  ble::OptionalError writeReceived(const ble::Uuid&, const ble::Uuid&, const ble::Bytes& v,
                                   ble::WriteType) override {
    // A refused write returns before it is stored, so writes holds accepted values only. The error
    // travels back to the central's delegate, which records it as "write error 3".
    if (refuseWrites) return ble::Error{ble::ErrorCode::WriteNotPermitted, "refused"};
    writes.push_back(v);
    return std::nullopt;
  }
};

// Records every callback as a line.
class Recorder : public ble::CentralManagerDelegate, public ble::PeripheralDelegate {
 public:
  std::vector<std::string> lines;
  std::shared_ptr<ble::Peripheral> last;
  ble::AdvertisementData lastAd;
  int lastRssi = 0;

  void centralManagerDidUpdateState(ble::CentralManager& c) override {
    lines.push_back("state " + std::to_string(static_cast<int>(c.state())));
  }
  void didDiscoverPeripheral(ble::CentralManager&, const std::shared_ptr<ble::Peripheral>& p,
                             const ble::AdvertisementData& ad, int rssi) override {
    last = p;
    lastAd = ad;
    lastRssi = rssi;
    lines.push_back("discovered " + ad.localName.value_or("?"));
  }
  void didConnectPeripheral(ble::CentralManager&,
                            const std::shared_ptr<ble::Peripheral>&) override {
    lines.push_back("connected");
  }
  void didDisconnectPeripheral(ble::CentralManager&, const std::shared_ptr<ble::Peripheral>&,
                               const ble::OptionalError& e) override {
    // An error adds its number: a connection timeout gives "disconnected 6", while a cancelled
    // link gives plain "disconnected".
    lines.push_back(e ? "disconnected " + std::to_string(e->code) : "disconnected");
  }
  void didDiscoverServices(const std::shared_ptr<ble::Peripheral>& p,
                           const ble::OptionalError&) override {
    lines.push_back("services " + std::to_string(p->services().size()));
  }
  void didDiscoverCharacteristics(const std::shared_ptr<ble::Peripheral>&,
                                  const std::shared_ptr<ble::Service>& s,
                                  const ble::OptionalError&) override {
    lines.push_back("characteristics " + std::to_string(s->characteristics().size()));
  }
  void didUpdateNotificationState(const std::shared_ptr<ble::Peripheral>&,
                                  const std::shared_ptr<ble::Characteristic>& c,
                                  const ble::OptionalError& e) override {
    // Reads the state back from the characteristic, not from the request, so a failed subscription
    // shows as "notify off error".
    lines.push_back(std::string("notify ") + (c->isNotifying() ? "on" : "off") +
                    (e ? " error" : ""));
  }
  void didUpdateValue(const std::shared_ptr<ble::Peripheral>&,
                      const std::shared_ptr<ble::Characteristic>& c,
                      const ble::OptionalError&) override {
    lines.push_back("value " + std::to_string(c->value().size()));
  }
  void didWriteValue(const std::shared_ptr<ble::Peripheral>&,
                     const std::shared_ptr<ble::Characteristic>&,
                     const ble::OptionalError& e) override {
    lines.push_back(e ? "write error " + std::to_string(e->code) : "write ok");
  }
  bool has(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

class BleTest : public EnvTest {
 protected:
  void SetUp() override {
    radio = std::make_shared<ble::SimulatedRadio>();
    peer = std::make_shared<FakePeer>();
    peerId = radio->addPeripheral(peer);
    // Needs link, so it has to follow addPeripheral(). Tests begin with the peer in reach and
    // switch this off to make it unreachable.
    peer->link->setAdvertising(true);
    rec = std::make_shared<Recorder>();
    central = ble::CentralManager::make(rec, radio);
    env.runUntilIdle();
  }

  // Scans, connects and discovers everything; returns the two characteristics.
  std::pair<std::shared_ptr<ble::Characteristic>, std::shared_ptr<ble::Characteristic>>
  connectAndDiscover() {
    central->scanForPeripherals();
    env.runUntilIdle();
    auto p = rec->last;
    // The peripheral has its own delegate, separate from the central's. It must be set before the
    // discovery calls below, or the recorder would miss their callbacks.
    p->setDelegate(rec);
    central->connect(p);
    env.runUntilIdle();
    p->discoverServices();
    env.runUntilIdle();
    // The empty list asks for every characteristic. The loop has to run after discoverServices()
    // first, because at(0) throws while the service list is still empty.
    p->discoverCharacteristics({}, p->services().at(0));
    env.runUntilIdle();
    auto& chars = p->services().at(0)->characteristics();
    return {chars.at(0), chars.at(1)};
  }

  std::shared_ptr<ble::SimulatedRadio> radio;
  std::shared_ptr<FakePeer> peer;
  ble::Uuid peerId;
  std::shared_ptr<Recorder> rec;
  std::shared_ptr<ble::CentralManager> central;
};

// Parsing ignores letter case, and str() prints upper case. A four-digit form stands for the full
// UUID on the Bluetooth base, so "180d" equals the long form that starts with 0000180D. The
// rejected texts include one of seven digits, one whose last group has eleven digits, one with an
// underscore as separator, and four letters that are not hex.
TEST(UuidTest, ComparesBitsNotText) {
  auto lower = ble::Uuid::parse("facebead-ffff-eeee-0010-facebeadaaaa");
  auto upper = ble::Uuid::parse("FACEBEAD-FFFF-EEEE-0010-FACEBEADAAAA");
  ASSERT_TRUE(lower && upper);
  EXPECT_EQ(*lower, *upper);
  EXPECT_EQ(lower->str(), "FACEBEAD-FFFF-EEEE-0010-FACEBEADAAAA");
  EXPECT_NE(*lower, ble::Uuid::fromString("facebead-ffff-eeee-0020-facebeadaaaa"));
  EXPECT_EQ(ble::Uuid::fromString("180d"),
            ble::Uuid::fromString("0000180D-0000-1000-8000-00805F9B34FB"));
  for (const char* bad : {"", "facebea", "facebead-ffff-eeee-0010-facebeadaaa",
                          "facebead_ffff-eeee-0010-facebeadaaaa", "zzzz"})
    EXPECT_FALSE(ble::Uuid::parse(bad)) << bad;
}

// The first check compares the whole list, so a second state callback at startup would fail it.
// The numbers are checked too: 5 while on, 4 while off.
TEST_F(BleTest, StateArrivesAfterCreationAndFollowsThePowerSwitch) {
  EXPECT_EQ(rec->lines, std::vector<std::string>{"state 5"});
  radio->setPoweredOn(false);
  env.runUntilIdle();
  EXPECT_EQ(central->state(), ble::ManagerState::PoweredOff);
  EXPECT_EQ(static_cast<int>(central->state()), 4);
  central->scanForPeripherals();  // ignored while off
  env.runUntilIdle();
  EXPECT_FALSE(rec->has("discovered Zuvo"));
  EXPECT_TRUE(env.logContains("Bluetooth is not powered on"));
}

TEST_F(BleTest, ScanReportsEachPeripheralOncePerScanWithItsAdvertisement) {
  central->scanForPeripherals();
  env.runUntilIdle();
  ASSERT_TRUE(rec->last);
  EXPECT_EQ(rec->lastAd.localName, "Zuvo");
  EXPECT_EQ(rec->lastAd.manufacturerData, (ble::Bytes{0xff, 0xff, 1, 2}));
  EXPECT_EQ(rec->lastRssi, -50);
  EXPECT_EQ(rec->last->identifier(), peerId);
  peer->link->setAdvertising(false);
  peer->link->setAdvertising(true);
  env.runUntilIdle();
  EXPECT_EQ(std::count(rec->lines.begin(), rec->lines.end(), "discovered Zuvo"), 1);
  central->scanForPeripherals();  // a new scan reports it again, as the same object
  // Taken before the loop runs, while last still holds the object from the first scan. The final
  // check compares it with the object that the second scan reports.
  auto first = rec->last;
  env.runUntilIdle();
  EXPECT_EQ(std::count(rec->lines.begin(), rec->lines.end(), "discovered Zuvo"), 2);
  EXPECT_EQ(rec->last, first);
}

TEST_F(BleTest, ScanFilterAndStop) {
  central->scanForPeripherals({kOther});
  env.runUntilIdle();
  EXPECT_FALSE(rec->last);
  // One match is enough: the peer advertises kService alone, and the filter also lists kOther.
  // This call also replaces the earlier scan, which was not stopped.
  central->scanForPeripherals({kOther, kService});
  env.runUntilIdle();
  EXPECT_TRUE(rec->last);
  // Clears the earlier find, so that the null check below speaks for the stopped scan alone.
  // stopScan() comes before the loop runs, so the scan must end without a report.
  rec->last.reset();
  central->scanForPeripherals();
  central->stopScan();
  env.runUntilIdle();
  EXPECT_FALSE(rec->last);
  EXPECT_FALSE(radio->isScanning());
}

TEST_F(BleTest, ConnectWaitsForThePeerAndKeepsItsOptions) {
  central->scanForPeripherals();
  env.runUntilIdle();
  auto p = rec->last;
  // With the peer out of reach, a connection request stays pending instead of failing: 30 seconds
  // later the state is still Connecting.
  peer->link->setAdvertising(false);
  ble::ConnectOptions notifyOption;
  notifyOption.notifyOnNotification = true;
  central->connect(p, notifyOption);
  env.advance(30);
  EXPECT_FALSE(rec->has("connected"));
  EXPECT_EQ(p->state(), ble::PeripheralState::Connecting);
  ASSERT_TRUE(radio->lastConnectOptions(peerId));
  EXPECT_TRUE(radio->lastConnectOptions(peerId)->notifyOnNotification);
  peer->link->setAdvertising(true);  // back in reach
  env.runUntilIdle();
  EXPECT_TRUE(rec->has("connected"));
  EXPECT_EQ(p->state(), ble::PeripheralState::Connected);
  EXPECT_EQ(peer->events, std::vector<std::string>{"connected"});

  central->cancelPeripheralConnection(p);
  env.runUntilIdle();
  EXPECT_EQ(rec->lines.back(), "disconnected");  // a cancel reports no error
  // This call passes no options, and the flag must be back to false. Options belong to one connect
  // call and do not carry over to the next.
  central->connect(p);
  env.runUntilIdle();
  EXPECT_FALSE(radio->lastConnectOptions(peerId)->notifyOnNotification);
}

TEST_F(BleTest, CancellingAPendingConnectionReportsNothing) {
  central->scanForPeripherals();
  env.runUntilIdle();
  auto p = rec->last;
  peer->link->setAdvertising(false);
  central->connect(p);
  // Cancelled before the loop has run. The peer then comes back into reach, which would complete a
  // request that was still pending. As no link was ever reported, no disconnect is due either.
  central->cancelPeripheralConnection(p);
  peer->link->setAdvertising(true);
  env.runUntilIdle();
  EXPECT_FALSE(rec->has("connected"));
  EXPECT_FALSE(rec->has("disconnected"));
  EXPECT_FALSE(radio->isConnected(peerId));
}

TEST_F(BleTest, DiscoveryNotificationsAndWrites) {
  auto [notifyChar, writeChar] = connectAndDiscover();
  EXPECT_TRUE(rec->has("services 1"));
  EXPECT_TRUE(rec->has("characteristics 2"));
  EXPECT_EQ(notifyChar->uuid(), kNotifyChar);
  EXPECT_FALSE(peer->link->notify(kNotifyChar, {1, 2, 3}));  // nobody subscribed yet

  auto p = rec->last;
  p->setNotifyValue(true, notifyChar);
  env.runUntilIdle();
  EXPECT_TRUE(rec->has("notify on"));
  EXPECT_TRUE(peer->link->isSubscribed(kNotifyChar));
  EXPECT_TRUE(peer->link->notify(kNotifyChar, {1, 2, 3}));
  env.runUntilIdle();
  EXPECT_EQ(rec->lines.back(), "value 3");
  EXPECT_EQ(notifyChar->value(), (ble::Bytes{1, 2, 3}));

  p->setNotifyValue(true, writeChar);  // no notify property
  env.runUntilIdle();
  EXPECT_EQ(rec->lines.back(), "notify off error");

  p->writeValue({9, 9}, writeChar, ble::WriteType::WithResponse);
  env.runUntilIdle();
  EXPECT_EQ(rec->lines.back(), "write ok");
  size_t before = rec->lines.size();
  p->writeValue({8}, writeChar, ble::WriteType::WithoutResponse);
  env.runUntilIdle();
  EXPECT_EQ(rec->lines.size(), before);  // no acknowledgement
  EXPECT_EQ(peer->writes, (std::vector<ble::Bytes>{{9, 9}, {8}}));

  peer->refuseWrites = true;
  p->writeValue({7}, writeChar, ble::WriteType::WithResponse);
  env.runUntilIdle();
  EXPECT_EQ(rec->lines.back(), "write error 3");

  // A characteristic of no peripheral reaches nobody.
  p->writeValue({6}, std::make_shared<ble::Characteristic>(), ble::WriteType::WithResponse);
  env.runUntilIdle();
  // Still two: {9, 9} and {8} were stored, {7} was refused by the peer and {6} had no target.
  EXPECT_EQ(peer->writes.size(), 2u);
}

// Three ways to lose a link, each seen differently: the peer's disconnect gives the delegate an
// error, a power-off gives it only the new state, and destroying the central is checked from the
// radio's side. The reconnects in between reuse the same peripheral object, with no new scan.
TEST_F(BleTest, PeerDisconnectPowerOffAndCentralTeardown) {
  connectAndDiscover();
  peer->link->disconnect({ble::ErrorCode::ConnectionTimeout, "gone"});
  env.runUntilIdle();
  EXPECT_EQ(rec->lines.back(), "disconnected 6");
  EXPECT_EQ(rec->last->state(), ble::PeripheralState::Disconnected);

  central->connect(rec->last);
  env.runUntilIdle();
  ASSERT_TRUE(radio->isConnected(peerId));
  rec->lines.clear();
  radio->setPoweredOn(false);
  env.runUntilIdle();
  EXPECT_EQ(rec->lines, std::vector<std::string>{"state 4"});  // no disconnect callback
  EXPECT_FALSE(radio->isConnected(peerId));
  EXPECT_EQ(peer->events.back(), "disconnected");

  radio->setPoweredOn(true);
  env.runUntilIdle();
  central->connect(rec->last);
  env.runUntilIdle();
  ASSERT_TRUE(radio->isConnected(peerId));
  central.reset();  // a central that goes away takes its links with it
  // The loop does not run in between, so the link must be cut while the central is being
  // destroyed.
  EXPECT_FALSE(radio->isConnected(peerId));
}

// Each delay is tested from both sides. With a 1 s advertise delay there is nothing at 0.5 s and a
// report at 0.5 + 0.5 = 1 s. With a 2 s connect delay there is no link at 1.9 s and one at 1.9 +
// 0.1 = 2 s, counted from the connect call.
TEST_F(BleTest, LatenciesDelayEachStep) {
  ble::SimulatedRadio::Latencies l;
  l.advertise = base::seconds(1);
  l.connect = base::seconds(2);
  radio->setLatencies(l);
  central->scanForPeripherals();
  env.advance(0.5);
  EXPECT_FALSE(rec->last);
  env.advance(0.5);
  ASSERT_TRUE(rec->last);
  central->connect(rec->last);
  env.advance(1.9);
  EXPECT_FALSE(rec->has("connected"));
  env.advance(0.1);
  EXPECT_TRUE(rec->has("connected"));
}

}  // namespace
