#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Timer.h"
#include "platform/base/Value.h"
#include "platform/ble/CentralManager.h"
#include "platform/ble/CentralManagerDelegate.h"
#include "platform/ble/Peripheral.h"
#include "platform/ble/PeripheralDelegate.h"

class PeripheralModel;
class EachModel;
class CustomAlertView;
class FirmwareUpdate;

// Declared for the manager's delegate; it has no operations and is not used.
class ZuvoBLEToolDelegate {
 public:
  virtual ~ZuvoBLEToolDelegate() = default;
};

// The app's one Bluetooth LE central and the owner of the link to the wearable: Bluetooth
// state, scan and pick, connect and reconnect, discovery of the four services, writes and
// their acknowledgements, the dispatch of every received value into a named notification,
// and the connection and binding state that the screens read. One shared instance.
//
// Its operations are spread over files by area: ZuvoBLETool.cpp (connection and scanning),
// ZuvoBLEToolDispatch.cpp (received packets, measurement requests), ZuvoBLEToolBinding.cpp
// (binding frames), ZuvoBLEToolRecords.cpp (the wearable's own records),
// ZuvoBLEToolFirmware.cpp (firmware transfer), ZuvoBLEToolSOS.cpp (SOS and guardian window).
class ZuvoBLETool : public ble::CentralManagerDelegate,
                    public ble::PeripheralDelegate,
                    public std::enable_shared_from_this<ZuvoBLETool> {
 public:
  using Bytes = std::vector<uint8_t>;
  using CharacteristicRef = std::shared_ptr<ble::Characteristic>;

  static std::shared_ptr<ZuvoBLETool> shareInstance();
  ZuvoBLETool();
  ~ZuvoBLETool() override;

  // ---- state ----
  std::function<void()> closeAlert;  // declared, not used
  std::vector<std::shared_ptr<PeripheralModel>> peripheralArray;
  std::vector<std::shared_ptr<ble::Service>> servicesArray;
  std::vector<CharacteristicRef> characteristicArray;  // declared, not used
  std::shared_ptr<ble::CentralManager> m_manger;
  std::shared_ptr<ble::Service> m_service;  // declared, not used
  std::shared_ptr<ble::Peripheral> m_peripheral;
  CharacteristicRef characteristic_heartBeat;         // 0001 of service 01
  CharacteristicRef characteristic_matchInformation;  // 0010 of service 02
  CharacteristicRef characteristic_bloodPressure;     // 0002 of service 01 (all four names)
  CharacteristicRef characteristic_ecg;
  CharacteristicRef characteristic_heartRate;
  CharacteristicRef characteristic_breathRate;
  CharacteristicRef characteristic_hrv;                  // 0003 of service 01
  CharacteristicRef characteristic_DeviceUpdata;         // 0100 of service 03
  CharacteristicRef characteristic_originalECGData;      // 0004 of service 01
  CharacteristicRef characteristic_PulseWave;            // 0005 of service 01
  CharacteristicRef characteristic_timeSynchronization;  // 0020 of service 02
  CharacteristicRef characteristic_SendData;             // bulk data of service 04
  bool BLEstates = false;
  bool isConnected = false;
  bool isSendBindMessage = false;
  bool isShowBindAlert = false;
  bool isBind = false;
  bool exit = false;
  bool alreaddBind = false;
  std::string ZuvoUINTIdentify;
  int64_t SendSOSSuccess = 0;
  int64_t SendSOSFailure = 0;
  bool SendHealthPlan = false;
  // An LED setting was written and its acknowledgement is awaited.
  bool SendLedSetting = false;
  std::vector<Bytes> AllFileArray;
  int64_t count = 0;
  std::shared_ptr<CustomAlertView> customAlertView;  // declared; nothing sets it
  std::string versionCode;
  std::string ZuvoLastVersionCode;
  bool canReceiveAutoData = true;
  std::vector<std::shared_ptr<EachModel>> autoMeasurementAlermArray;
  std::vector<std::shared_ptr<EachModel>> autoArray_bp;
  std::vector<std::shared_ptr<EachModel>> autoArray_hr;
  std::vector<std::shared_ptr<EachModel>> autoArray_br;
  base::DispatchQueue* SerialQueues = nullptr;  // not used
  bool haveShowFirewareUpdateAlerm = false;
  std::shared_ptr<CustomAlertView> FirewareProgressAlerm;
  bool SendFirewareFileOver = false;
  std::shared_ptr<CustomAlertView> FirewareUpdataSuccessAlerm;
  base::Value sleepValueArray = base::Value::array();
  std::vector<std::shared_ptr<EachModel>> sleepModelArray;
  std::string DeviceName;
  // The firmware update in progress (one at a time), or none.
  std::shared_ptr<FirmwareUpdate> firmwareRun;
  std::weak_ptr<ZuvoBLEToolDelegate> delegate;  // not used

  // ---- connection and scanning (ZuvoBLETool.cpp) ----
  // The reset: a new central, empty lists, cleared flags, placeholder characteristics.
  void initData();
  void startScan();
  void stopScan();
  // Connects with the notify-on-notification option.
  void connect(const std::shared_ptr<ble::Peripheral>& peripheral);
  // Writes to a characteristic of the held wearable, with or without response. Nothing
  // happens without a held wearable; a placeholder characteristic reaches no wearable.
  void sendCode(const Bytes& code, const CharacteristicRef& characteristic);
  void sendWithOutResponeCode(const Bytes& code, const CharacteristicRef& characteristic);
  void requestSynchronizationTimeMethod();
  // Posts a device notification (no sender, the payload as user information). While nothing
  // is connected it also re-arms scanning.
  void sendNotice(const std::string& name, const base::Value& payload = nullptr);
  void ZuvoIsConnected(bool connected, bool bind);

  // ble::CentralManagerDelegate
  void centralManagerDidUpdateState(ble::CentralManager& central) override;
  void didDiscoverPeripheral(ble::CentralManager& central,
                             const std::shared_ptr<ble::Peripheral>& peripheral,
                             const ble::AdvertisementData& advertisement, int rssi) override;
  void didConnectPeripheral(ble::CentralManager& central,
                            const std::shared_ptr<ble::Peripheral>& peripheral) override;
  void didFailToConnectPeripheral(ble::CentralManager& central,
                                  const std::shared_ptr<ble::Peripheral>& peripheral,
                                  const ble::OptionalError& error) override;
  void didDisconnectPeripheral(ble::CentralManager& central,
                               const std::shared_ptr<ble::Peripheral>& peripheral,
                               const ble::OptionalError& error) override;
  // ble::PeripheralDelegate
  void didDiscoverServices(const std::shared_ptr<ble::Peripheral>& peripheral,
                           const ble::OptionalError& error) override;
  void didDiscoverCharacteristics(const std::shared_ptr<ble::Peripheral>& peripheral,
                                  const std::shared_ptr<ble::Service>& service,
                                  const ble::OptionalError& error) override;
  void didWriteValue(const std::shared_ptr<ble::Peripheral>& peripheral,
                     const CharacteristicRef& characteristic,
                     const ble::OptionalError& error) override;

  // ---- received packets and measurement requests (ZuvoBLEToolDispatch.cpp) ----
  void didUpdateValue(const std::shared_ptr<ble::Peripheral>& peripheral,
                      const CharacteristicRef& characteristic,
                      const ble::OptionalError& error) override;
  void requestBloodPressureMethod();
  void requestPulseWaveDataMethod();
  void requestECGOriginalDataMethod();
  void requestECGdataMethod();
  void requestHeartRateResultMethod();
  void requestBreatheRateMethod();
  void requestUltravioletRayResultMethod();
  void GetZuvoStepsValue();
  void stopMeasurement();

  // ---- binding frames (ZuvoBLEToolBinding.cpp) ----
  // The phone identity (0x11) from the phone's vendor identifier, on the match characteristic.
  void sendMatchingInformation();
  void matchDeviceUser(int64_t answer);
  void TheSecondTimeMatchingInformation(int64_t matched);
  void sendAPPVersion(int64_t version);
  void unBindDeviceMethod();
  // The 4 payload bytes of the phone identity for a vendor identifier in its standard text
  // form ("6F9619FF-8B86-D011-B42D-00C04FC964FF" gives 8B 86 D0 2D).
  static Bytes phoneIdentityPayload(const std::string& vendorIdentifier);

  // ---- the wearable's own records (ZuvoBLEToolRecords.cpp) ----
  // A timed measurement (0x3E) from the bound wearable: stored as a record of its kind, then
  // checked against the guardian limits; "TimingMeasurement" follows. A kind without a record
  // (3, 4, unknown) is logged and stores nothing, yet an empty record joins the timed results
  // and "TimingMeasurement" follows too.
  void ZuvoTimingMeasurement(const std::string& packet);
  // Sends the measuring interval (0x17, the low byte of the minutes) on the clock
  // characteristic; its acknowledgement posts "HealthPlan" once.
  void ZuvoSetHPTime(const std::string& minutes);
  // A sleep record (0x44): its time taken back from the wearable's local clock to UTC.
  void ZuvoSleep(const std::string& packet);
  // Steps (kind 1 layout) stored as a "Steps" record.
  void ZuvoSteps(const std::string& packet);
  // One sleep record: written to "HomeDetailFile" at once, then uploaded and summed in the
  // batches that start 10 s after the first record of a burst.
  void SleepDataAddToTimeLine(const std::shared_ptr<EachModel>& record);
  // The upload batch: the records that arrived, ordered by time, in one post.
  void UpLoadDataToServer();
  // The timeline batch: rebuilds the nights' "Sleep" summaries.
  void AddSleepDataToHomePage();
  void addSleepDataToTimeLine(const std::vector<std::shared_ptr<EachModel>>& batch);
  // Whether a record the wearable timed at wearableTime (its clock: the phone's local time, in
  // seconds since 1970) is the stored user's: not measured while another account was logged in
  // on this phone. One that is another's is logged with whose it is and enters none of this
  // user's files, screens or posts.
  bool measuredForStoredUser(int64_t wearableTime, const char* what) const;
  // Sleep records sorted by time, cut into nights where the gap exceeds ten hours.
  static std::vector<std::vector<std::shared_ptr<EachModel>>> SleepDataGrouping(
      const std::vector<std::shared_ptr<EachModel>>& sorted);
  // The "Sleep" summary of one night; none when it adds up to nothing.
  static std::shared_ptr<EachModel> sleepSummary(
      const std::vector<std::shared_ptr<EachModel>>& night);
  static std::string getTimestamp(base::TimePoint date);
  static base::TimePoint locationDateToUTCDate(base::TimePoint date);
  static std::string locationDateToUTCString(base::TimePoint date);

  // ---- firmware transfer (ZuvoBLEToolFirmware.cpp) ----
  void SendCodeToDevice();

  // ---- SOS and guardian window (ZuvoBLEToolSOS.cpp) ----
  // The SOS under way (one id per SOS press; replies of an earlier one are ignored) and its
  // number of steps: the e-mail and one text per urgent contact with a phone number.
  int64_t sosSequence = 0;
  int64_t sosStepCount = 0;
  // The SOS alert: a new SOS under way whose messages the installed SosAlerting sends (e-mail
  // and push through the app server, one text per urgent contact through the SMS gateway);
  // sosOutcome gives the notices that say how it went.
  void ZuvoSOS();
  // One step of an SOS ended. The first success gives the success notice; a failure gives its
  // own notice (when given one) and, when every step failed, the failure notice.
  void sosOutcome(int64_t sequence, bool success, const std::string& failureNotice = "");

  // The guardian check of one timed record (heart rate, breathing rate, blood pressure): out
  // of the stored limits (as the installed SosAlerting reads them), it opens the alert window when
  // none is open and joins its kind's list; every record then joins autoMeasurementAlermArray.
  void guardianCheck(const std::shared_ptr<EachModel>& record);
  // Opens the guardian alert window: ticks every second from now; the message (the installed
  // SosAlerting's) goes 4 seconds after opening, the window closes after `seconds`.
  void bulidCountDownLabelwithTimeLine(int64_t seconds);
  void guardianAlertTick();

 private:
  // What an advertisement said about one peripheral.
  struct Seen {
    std::string name;
    std::string identity;
  };
  static std::string identityFrom(const ble::AdvertisementData& advertisement, bool* ok);
  // The identity of the held wearable, from its own advertisement.
  std::string heldIdentity() const;
  void placeholders();
  // Firmware hooks of the acknowledgement and Bluetooth-off steps.
  void deviceUpdataWriteAcknowledged();
  void hideFirewareProgressAlerm();
  // Posts a received packet under a name when it is long enough for its readers.
  void dispatchPacket(const std::string& text, size_t byteCount);

  std::string name;         // local name of the latest advertisement
  std::string indetifyStr;  // identity of the latest advertisement
  bool canStartScan = true;
  std::shared_ptr<EachModel> mode;
  bool canUpLoadData = false;
  bool canAddToTimeLine = false;
  bool canConnectPeripheral = false;  // written, never read
  std::map<ble::Uuid, Seen> seen_;    // by peripheral identifier
  // The guardian alert window: false when its message step found nothing to report.
  bool guardianMessageStep();
  void guardianReset();
  base::Timer guardianTimer_;
  int64_t guardianCount_ = 0;
  int64_t guardianSeconds_ = 0;
};
