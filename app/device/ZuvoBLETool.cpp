/*
 * Runs the Bluetooth link to the wearable, from scanning to acknowledged writes. Discovery picks a
 * peripheral and connects it; the connection starts service discovery, which swaps placeholder
 * characteristics for real ones, subscribes to them and sends the first binding and clock frames.
 * Write results return to didWriteValue, which completes the binding and answers pending settings.
 * The callbacks share m_peripheral, the connection flags and the identities in seen_, and they
 * announce changes through sendNotice, which itself depends on isConnected being up to date.
 */
#include "app/device/ZuvoBLETool.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "app/core/DeviceNotificationNames.h"
#include "app/core/NoticePoster.h"
#include "app/core/SettingsKeys.h"
#include "app/device/DataSendPeripheral.h"
#include "app/device/PeripheralModel.h"
#include "app/device/UUIDTool.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/store/UserDefaults.h"

namespace N = DeviceNotificationName;

namespace {

bool containsIgnoringCase(const std::string& text, const std::string& part) {
  auto it = std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
  return it != text.end();
}

// Core's notices go through the manager's posting operation.
const bool kNoticePosterInstalled = [] {
  // Only the function is stored at start-up; the manager is first asked for when a notice is
  // actually posted.
  noticePoster() = [](const std::string& name) { ZuvoBLETool::shareInstance()->sendNotice(name); };
  return true;
}();

}  // namespace

std::shared_ptr<ZuvoBLETool> ZuvoBLETool::shareInstance() {
  (void)kNoticePosterInstalled;
  return base::SingletonRegistry::get<ZuvoBLETool>([] {
    auto tool = std::make_shared<ZuvoBLETool>();
    // This cannot move into the constructor: initData passes weak_from_this() to the central, and
    // that is empty until a shared_ptr owns the object.
    tool->initData();
    return tool;
  });
}

ZuvoBLETool::ZuvoBLETool() = default;
ZuvoBLETool::~ZuvoBLETool() = default;

// ---- reset ----

void ZuvoBLETool::placeholders() {
  // Every handle gets its own object, so before discovery the pointer comparisons in didWriteValue
  // cannot confuse two handles or match a null one.
  for (CharacteristicRef* handle :
       {&characteristic_heartBeat, &characteristic_matchInformation, &characteristic_bloodPressure,
        &characteristic_ecg, &characteristic_heartRate, &characteristic_breathRate,
        &characteristic_hrv, &characteristic_DeviceUpdata, &characteristic_originalECGData,
        &characteristic_PulseWave, &characteristic_timeSynchronization, &characteristic_SendData})
    *handle = std::make_shared<ble::Characteristic>();
}

void ZuvoBLETool::initData() {
  // The central callbacks compare their sender with m_manger, so anything still arriving from the
  // replaced central is ignored.
  m_manger = ble::CentralManager::make(weak_from_this());
  peripheralArray.clear();
  servicesArray.clear();
  characteristicArray.clear();
  AllFileArray.clear();
  autoMeasurementAlermArray.clear();
  autoArray_bp.clear();
  autoArray_hr.clear();
  autoArray_br.clear();
  sleepValueArray = base::Value::array();
  sleepModelArray.clear();
  isConnected = isSendBindMessage = isShowBindAlert = isBind = exit = false;
  SendHealthPlan = SendLedSetting = SendFirewareFileOver = haveShowFirewareUpdateAlerm = false;
  canUpLoadData = canAddToTimeLine = false;
  SendSOSSuccess = SendSOSFailure = 0;
  // An SOS under way ends here (a log-out): its late replies give no notice.
  sosSteps.clear();
  sosStepCount = 0;
  versionCode.clear();
  ZuvoLastVersionCode.clear();
  ZuvoUINTIdentify.clear();
  placeholders();
  SerialQueues = &base::DispatchQueue::global();
  canReceiveAutoData = true;
  canStartScan = true;
  seen_.clear();
}

// ---- posting and state ----

std::string ZuvoBLETool::heldIdentity() const {
  // The held wearable's own advertisement comes first; the latest advertised identity is only the
  // fallback when nothing is held or the held one has no entry in seen_.
  if (m_peripheral) {
    auto it = seen_.find(m_peripheral->identifier());
    if (it != seen_.end()) return it->second.identity;
  }
  return indetifyStr;
}

void ZuvoBLETool::sendNotice(const std::string& noticeName, const base::Value& payload) {
  if (isConnected) {
    // The identity of the wearable actually connected, not of whatever advertised last.
    ZuvoUINTIdentify = heldIdentity();
  } else {
    canStartScan = true;
    ZuvoUINTIdentify.clear();
  }
  base::NotificationCenter::defaultCenter().post(noticeName, payload);
}

void ZuvoBLETool::ZuvoIsConnected(bool connected, bool bind) {
  if (!connected && m_manger && m_peripheral) m_manger->cancelPeripheralConnection(m_peripheral);
  // Both flags must be set before the notices: sendNotice reads isConnected to decide whether to
  // fill in the identity or to clear it and allow scanning again.
  isConnected = connected;
  isBind = bind;
  sendNotice(N::isBind);
  sendNotice(N::BLEisConnect);
}

// ---- Bluetooth state ----

void ZuvoBLETool::centralManagerDidUpdateState(ble::CentralManager& central) {
  if (&central != m_manger.get()) return;
  if (central.state() == ble::ManagerState::PoweredOn) {
    BLEstates = true;
    sendNotice(N::BLEstates);
    return;
  }
  // Any state other than PoweredOn counts as off, so the link, the binding and the firmware
  // progress display are all dropped.
  BLEstates = false;
  isConnected = false;
  isBind = false;
  ZuvoIsConnected(false, false);
  SendFirewareFileOver = false;
  haveShowFirewareUpdateAlerm = false;
  hideFirewareProgressAlerm();
  sendNotice(N::BLEisConnect);
  sendNotice(N::isBind);
  sendNotice(N::BLEstates);
}

// ---- scanning ----

void ZuvoBLETool::startScan() {
  // stopScan sets this pause; initData or any notice posted while disconnected lifts it.
  if (!canStartScan) {
    base::log("BLE: scan not started (scanning is paused)");
    return;
  }
  if (!isConnected && m_peripheral) m_manger->cancelPeripheralConnection(m_peripheral);
  m_manger->scanForPeripherals();
  // A wearable that is already held is connected directly alongside the scan, without waiting for
  // it to be picked from an advertisement.
  if (m_peripheral) connect(m_peripheral);
}

void ZuvoBLETool::stopScan() {
  canStartScan = false;
  m_manger->stopScan();
}

void ZuvoBLETool::connect(const std::shared_ptr<ble::Peripheral>& peripheral) {
  ble::ConnectOptions options;
  options.notifyOnNotification = true;
  m_manger->connect(peripheral, options);
}

std::string ZuvoBLETool::identityFrom(const ble::AdvertisementData& advertisement, bool* ok) {
  const auto& data = advertisement.manufacturerData;
  if (!data || data->size() < 2) {
    if (ok) *ok = false;
    return {};
  }
  if (ok) *ok = true;
  std::string identity;
  char pair[4];
  // The first two bytes, where Bluetooth puts the company identifier, are skipped. Data 01 02 ab
  // 0c gives "ab:0c"; exactly two bytes give an empty identity with ok still true.
  for (size_t i = 2; i < data->size(); ++i) {
    std::snprintf(pair, sizeof pair, "%02x", (*data)[i]);
    if (i > 2) identity += ':';
    identity += pair;
  }
  return identity;
}

void ZuvoBLETool::didDiscoverPeripheral(ble::CentralManager& central,
                                        const std::shared_ptr<ble::Peripheral>& peripheral,
                                        const ble::AdvertisementData& advertisement, int rssi) {
  if (&central != m_manger.get()) return;
  name = advertisement.localName.value_or("");
  // The match is case-sensitive, and an advertisement without a local name has become "" and is
  // turned away too.
  if (name.find("Zuvo") == std::string::npos) {
    m_manger->cancelPeripheralConnection(peripheral);
    return;
  }
  bool ok = false;
  std::string identity = identityFrom(advertisement, &ok);
  if (!ok) {
    m_manger->cancelPeripheralConnection(peripheral);
    return;
  }
  indetifyStr = identity;
  // Kept per peripheral, because name and indetifyStr are overwritten by the next advertisement,
  // which may come from another device.
  seen_[peripheral->identifier()] = Seen{name, identity};

  auto& defaults = store::UserDefaults::standard();
  // Once an identifier is stored, only the wearable with that identity is connected. A stored but
  // empty identifier matches nothing, so scanning simply continues.
  if (defaults.has(SettingsKey::IDENTIFIER)) {
    std::string stored = defaults.stringForKey(SettingsKey::IDENTIFIER);
    if (!stored.empty() && identity == stored) {
      stopScan();
      m_manger->connect(peripheral);
      alreaddBind = true;
      m_peripheral = peripheral;
      ZuvoUINTIdentify = identity;
    } else {
      // Not the bound wearable: scanning goes on.
      sendNotice(N::postNotificationName);
    }
    return;
  }

  alreaddBind = false;
  m_peripheral = peripheral;
  ZuvoUINTIdentify = identity;
  auto model = std::make_shared<PeripheralModel>();
  model->peripheral = peripheral;
  model->advertisementData = advertisement;
  model->RSSI = std::to_string(rssi);
  peripheralArray.push_back(model);

  // The strongest signal wins, and a tie keeps the earlier entry. RSSI is held as text but
  // compared as a number: -60 beats -75, whereas a text comparison would order them the other way.
  auto best = peripheralArray.front();
  for (const auto& entry : peripheralArray) {
    if (std::strtol(entry->RSSI.c_str(), nullptr, 10) >
        std::strtol(best->RSSI.c_str(), nullptr, 10))
      best = entry;
  }
  // In the unbound case the first acceptable advertisement already ends the scan; the choice is
  // among the candidates collected so far.
  stopScan();
  auto target = best->peripheral ? best->peripheral : peripheral;
  if (target != peripheral) {
    // An earlier, stronger candidate wins: hold its identity, not the one just seen.
    ZuvoUINTIdentify = identityFrom(best->advertisementData, nullptr);
    seen_[target->identifier()] =
        Seen{best->advertisementData.localName.value_or(""), ZuvoUINTIdentify};
  }
  m_manger->connect(target);
}

// ---- connection ----

void ZuvoBLETool::didConnectPeripheral(ble::CentralManager& central,
                                       const std::shared_ptr<ble::Peripheral>& peripheral) {
  if (&central != m_manger.get()) return;
  // A direct reconnect from startScan can succeed while its scan is still running, so the scan is
  // ended here as well.
  stopScan();
  m_peripheral = peripheral;
  // The delegate is set before discovery starts so that the results have a receiver.
  peripheral->setDelegate(weak_from_this());
  peripheral->discoverServices();
  auto it = seen_.find(peripheral->identifier());
  const std::string& advertised = it != seen_.end() ? it->second.name : name;
  // Letter case is ignored: "Zuvo-vt1" gives "ZuvoVT", and any name without "VT" gives "ZuvoSolo".
  DeviceName = containsIgnoringCase(advertised, "VT") ? "ZuvoVT" : "ZuvoSolo";
  base::log("BLE: connected ", advertised, " as ", DeviceName);
  // Set before the notice, so that sendNotice publishes the connected identity. isBind is left
  // alone, as the binding is confirmed later by a write acknowledgement.
  isConnected = true;
  sendNotice(N::BLEisConnect);
}

void ZuvoBLETool::didFailToConnectPeripheral(ble::CentralManager& central,
                                             const std::shared_ptr<ble::Peripheral>&,
                                             const ble::OptionalError& error) {
  if (&central != m_manger.get()) return;
  base::log("BLE: connection failed", error ? ": " + error->message : std::string());
  // A failed attempt is announced like a lost link, and those notices also allow scanning again.
  ZuvoIsConnected(false, false);
}

void ZuvoBLETool::didDisconnectPeripheral(ble::CentralManager& central,
                                          const std::shared_ptr<ble::Peripheral>&,
                                          const ble::OptionalError& error) {
  if (&central != m_manger.get()) return;
  base::log("BLE: disconnected", error ? ": " + error->message : std::string());
  ZuvoIsConnected(false, false);
}

// ---- discovery ----

void ZuvoBLETool::didDiscoverServices(const std::shared_ptr<ble::Peripheral>& peripheral,
                                      const ble::OptionalError&) {
  for (const auto& service : peripheral->services()) {
    // Services are compared by pointer, so the same object is listed once, but its characteristics
    // are requested on every call.
    if (std::find(servicesArray.begin(), servicesArray.end(), service) == servicesArray.end())
      servicesArray.push_back(service);
    peripheral->discoverCharacteristics({}, service);
  }
}

void ZuvoBLETool::didDiscoverCharacteristics(const std::shared_ptr<ble::Peripheral>& peripheral,
                                             const std::shared_ptr<ble::Service>& service,
                                             const ble::OptionalError&) {
  const ble::Uuid& s = service->uuid();
  int which = s == UUIDTool::serviceUUID01()   ? 1
              : s == UUIDTool::serviceUUID02() ? 2
              : s == UUIDTool::serviceUUID03() ? 3
              : s == UUIDTool::serviceUUID04() ? 4
                                               : 0;
  // An unknown service is left without handles or subscriptions.
  if (!which) return;
  for (const auto& c : service->characteristics()) {
    const ble::Uuid& u = c->uuid();
    if (which == 1) {
      if (u == UUIDTool::characteristic01UUID()) {
        characteristic_heartBeat = c;
      } else if (u == UUIDTool::characteristic02UUID()) {
        // One characteristic serves four measurements, so these four handles are the same object
        // and a pointer comparison cannot tell them apart.
        characteristic_bloodPressure = characteristic_ecg = c;
        characteristic_breathRate = characteristic_heartRate = c;
      } else if (u == UUIDTool::characteristic03UUID()) {
        characteristic_hrv = c;
      } else if (u == UUIDTool::characteristic04UUID()) {
        characteristic_originalECGData = c;
      } else if (u == UUIDTool::characteristic05UUID()) {
        characteristic_PulseWave = c;
      }
    } else if (which == 2) {
      if (u == UUIDTool::characteristicMatchUUID()) {
        characteristic_matchInformation = c;
        sendMatchingInformation();
      } else if (u == UUIDTool::characteristic20UUID()) {
        // The handle has to be stored first, because the request writes to it; otherwise the clock
        // frame would go to the placeholder.
        characteristic_timeSynchronization = c;
        requestSynchronizationTimeMethod();
      }
    } else if (which == 3) {
      if (u == UUIDTool::characteristic100UUID()) characteristic_DeviceUpdata = c;
    } else if (u == UUIDTool::characteristicSendDataUUID()) {
      characteristic_SendData = c;
    }
    // Every characteristic of a known service is subscribed, including those that no handle keeps.
    peripheral->setNotifyValue(true, c);
  }
}

// ---- writes ----

void ZuvoBLETool::sendCode(const Bytes& code, const CharacteristicRef& characteristic) {
  if (!m_peripheral) return;
  // The response requested here is what leads to didWriteValue, on which the binding, interval and
  // LED steps wait.
  m_peripheral->writeValue(code, characteristic, ble::WriteType::WithResponse);
}

void ZuvoBLETool::sendWithOutResponeCode(const Bytes& code,
                                         const CharacteristicRef& characteristic) {
  if (!m_peripheral) return;
  m_peripheral->writeValue(code, characteristic, ble::WriteType::WithoutResponse);
}

void ZuvoBLETool::requestSynchronizationTimeMethod() {
  Bytes frame = DataSendPeripheral::shareInstance()->dataRequestSynchronizationTimeMessage();
  // An empty frame means there is nothing to send, so no write is made.
  if (!frame.empty() && characteristic_timeSynchronization)
    sendCode(frame, characteristic_timeSynchronization);
}

void ZuvoBLETool::didWriteValue(const std::shared_ptr<ble::Peripheral>&,
                                const CharacteristicRef& characteristic,
                                const ble::OptionalError& error) {
  if (error) {
    base::log("BLE: write error on ", characteristic->uuid().str(), ": ", error->message);
  }
  if (characteristic == characteristic_matchInformation) {
    if (error && !isSendBindMessage) {
      if (m_peripheral) m_manger->cancelPeripheralConnection(m_peripheral);
      isSendBindMessage = false;
      ZuvoIsConnected(false, false);
    } else if (!error && isSendBindMessage && isConnected) {
      // Storing the identity makes later discoveries take the bound branch. It is done only while
      // connected, because sendNotice clears ZuvoUINTIdentify when disconnected and an empty
      // identifier would be stored.
      store::UserDefaults::standard().setString(SettingsKey::IDENTIFIER, ZuvoUINTIdentify);
      isSendBindMessage = false;
      ZuvoIsConnected(true, true);
    }
  } else if (characteristic == characteristic_timeSynchronization) {
    // Only the acknowledgement of the interval frame answers the plan; later clock writes
    // on the same characteristic do not.
    if (SendHealthPlan) {
      // Cleared before posting, so one plan gets one answer and an observer that sets the flag
      // again does not have it wiped afterwards.
      SendHealthPlan = false;
      sendNotice(N::HealthPlan, error ? "0" : "1");
    }
  } else if (characteristic == characteristic_DeviceUpdata) {
    if (SendLedSetting) {
      SendLedSetting = false;
      sendNotice(N::LedSetting, error ? "0" : "1");
    }
    // LED settings and firmware share this characteristic, so the hook runs after any successful
    // write on it, LED writes included; a failed write does not reach it.
    if (!error) deviceUpdataWriteAcknowledged();
  }
}
