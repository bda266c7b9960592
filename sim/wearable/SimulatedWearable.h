#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/Timer.h"
#include "platform/ble/SimulatedRadio.h"
#include "platform/ble/VirtualPeripheral.h"
#include "sim/wearable/WaveformGenerator.h"

namespace sim {

struct WearableConfig {
  std::string name = "Zuvo";  // "Zuvo VT" for the VT edition
  std::array<uint8_t, 6> address{0xc4, 0x7f, 0x51, 0x0a, 0x3e, 0x01};  // the identity
  uint16_t companyId = 0xffff;
  // Tests: advertise these bytes as manufacturer data instead (nothing at all when
  // omitManufacturerData is set).
  std::optional<std::vector<uint8_t>> manufacturerData;
  bool omitManufacturerData = false;
  int rssi = -60;
  int battery = 80;
  uint32_t firmwareVersion = 10203;
  base::Duration resultDelay = base::seconds(30);  // command to result packet
  base::Duration reaction = base::millis(5);       // command to its answer
  base::Duration statusDelay = base::seconds(1);   // binding to the battery and version report
  int samplesPerPacket = 5;  // of a sample stream, at WaveformGenerator::kSampleRate
  uint32_t seed = 1;
  // The measuring interval it has before a phone sets one (the phone's plan screen shows the
  // same default); 0: no rounds until a phone sets one.
  int planMinutes = 120;
};

// The wearable's side of the Bluetooth protocol: it advertises, serves the four services,
// checks every frame written to it (a bad one is ignored), remembers the phone it is bound
// to, answers the phone identity with a match reply or a bind request once notifications are
// on (a phone that declined is asked again only after the bind button), keeps the clock it is
// given, answers the measurement commands with result packets after a delay and the steps
// read with the day's count, streams raw samples until the stop command, and reports battery,
// version and the SOS button. Tests script it: no result, late results, dropped links, raw
// packets, refused writes.
class SimulatedWearable : public ble::VirtualPeripheral,
                          public std::enable_shared_from_this<SimulatedWearable> {
 public:
  using Bytes = ble::Bytes;
  using PhoneIdentity = std::array<uint8_t, 4>;
  // The next samples of one stream.
  using SampleGenerator = std::function<std::vector<int32_t>(size_t count)>;

  explicit SimulatedWearable(WearableConfig config = {});
  ~SimulatedWearable() override;

  // Hosts the wearable on the radio; powered on and in range, it starts advertising.
  ble::Uuid placeOn(ble::SimulatedRadio& radio);
  const ble::Uuid& identifier() const { return id_; }
  const WearableConfig& config() const { return config_; }
  // The identity the app derives from the manufacturer data: "c4:7f:51:0a:3e:01".
  std::string identityText() const;

  // ---- the wearable in the world ----
  void setInRange(bool inRange);
  bool inRange() const { return inRange_; }
  void setPoweredOn(bool on);
  bool poweredOn() const { return poweredOn_; }
  bool isConnected() const;
  void setRssi(int rssi) { config_.rssi = rssi; }
  int battery() const { return battery_; }
  // Reports the new level when connected.
  void setBattery(int percent);
  void pressSos();
  // The button that asks for a binding: an unbound wearable asks the connected phone (once it
  // has presented itself) to bind now, and asks a phone that declined before again the next
  // time it presents itself. Without it, a declined phone is not asked again.
  void pressBindButton();

  // ---- binding memory and clock ----
  std::optional<PhoneIdentity> boundPhone() const { return bound_; }
  void bindTo(const PhoneIdentity& phone) { bound_ = phone; }
  void forgetBinding() { bound_.reset(); }
  // The wearable's clock in seconds since 1970, once the phone has set it.
  std::optional<int64_t> clockNow() const;
  std::optional<int> measuringInterval() const { return interval_; }

  // ---- scripting ----
  void setResultDelay(base::Duration d) { config_.resultDelay = d; }
  void setNoResult(bool none) { noResult_ = none; }
  // The same for one measurement, by its start command (0x0C blood pressure, 0x02 heart rate,
  // 0x0B breathing rate, 0x06 mood and fatigue, 0x0D ECG, also when the raw stream 0x0A starts
  // it); it wins over the above.
  void setResultDelay(uint8_t command, base::Duration d) { resultDelays_[command] = d; }
  void setNoResult(uint8_t command, bool none) { noResultFor_[command] = none; }
  base::Duration resultDelay(uint8_t command) const;
  bool noResult(uint8_t command) const;
  // Drops the link (as if out of reach for a moment) after the delay.
  void disconnectAfter(base::Duration delay);
  void failWritesOn(const ble::Uuid& characteristic, bool fail = true);
  // Sends bytes as they are; false when nothing is connected and subscribed.
  bool sendRaw(const ble::Uuid& characteristic, const Bytes& bytes);
  void setNextBloodPressure(int systolic, int diastolic) { nextBp_ = {systolic, diastolic}; }
  void setNextHeartRate(int bpm) { nextHr_ = bpm; }
  void setNextBreathRate(int perMinute) { nextBr_ = perMinute; }
  void setNextMoodAndFatigue(int mood, int fatigue) { nextMoodFatigue_ = {mood, fatigue}; }
  void setNextEcgVerdict(int verdict) { nextEcg_ = verdict; }
  void setPulseWaveGenerator(SampleGenerator g) { pulseGenerator_ = std::move(g); }
  void setEcgGenerator(SampleGenerator g) { ecgGenerator_ = std::move(g); }
  // The default streams: WaveformGenerator shapes from the seed.
  static SampleGenerator waveform(WaveformGenerator::Kind kind, uint64_t seed);

  // ---- the wearable's own records (SimulatedWearableRecords.cpp) ----
  // Record kinds of the timed measurement (0x3E).
  enum TimedKind : int {
    kTimedSteps = 1,
    kTimedHeartRate = 2,
    kTimedMood = 5,
    kTimedFatigue = 6,
    kTimedBreathRate = 7,
    kTimedBloodPressure = 8
  };
  // Sends one timed measurement now, stamped with the wearable's clock: kind, then the 4-byte
  // value (for blood pressure the two pressures in its first two bytes, as given). False when
  // nothing is connected and subscribed.
  bool sendTimed(int kind, uint32_t value);
  bool sendTimedBloodPressure(int first, int second);
  // Sends one sleep record (0x44): kind 1 light, 2 deep, 3 turn over; the time on the
  // wearable's clock and the value in minutes.
  bool sendSleep(int kind, int64_t time, uint32_t minutes);
  // The night that ended at the wearable's clock now (about seven hours of light and deep
  // sleep with turn-overs), sent in bursts of at most kSleepBurst records, one burst every
  // sleepBurstGap. Returns the total minutes of sleep in it.
  static constexpr size_t kSleepBurst = 6;
  base::Duration sleepBurstGap = base::seconds(30);
  int sendSleepNight();
  // The day's step count so far, reported as a timed record of kind 1.
  bool sendSteps(uint32_t steps);
  // A round of timed measurements (heart rate, breathing rate, blood pressure, mood, fatigue,
  // steps) every measuring interval while the phone is connected; random plausible values.
  // The default plan runs from the first connection; an interval frame restarts the rounds on
  // the new interval from that moment; 0 minutes is refused.
  bool timedRoundsRunning() const { return timedTimer_.isValid(); }
  // The last LED setting received: the frame's two payload bytes.
  std::optional<std::array<uint8_t, 2>> ledSetting() const { return led_; }

  // ---- firmware receiver ----
  // Where an update goes wrong: the digest halves, the start or the sum are refused (the
  // write fails), the result is 0 (image digest or sum not as announced, or forced), the link
  // drops after a number of slices, or the wearable restarts with its old version. NoResult
  // sends no result and does not restart; ResultLost installs the image and restarts, but its
  // result never reaches the phone.
  enum class FirmwareFault {
    None,
    RefuseDigest,
    RefuseStart,
    RefuseSum,
    ResultZero,
    NoResult,
    DropMidway,
    KeepOldVersion,
    ResultLost
  };
  void setFirmwareFault(FirmwareFault fault, size_t dropAfterSlices = 10) {
    firmwareFault_ = fault;
    dropAfterSlices_ = dropAfterSlices;
  }
  // The version reported after a successful update.
  void setNextFirmwareVersion(uint32_t version) { nextFirmwareVersion_ = version; }
  uint32_t firmwareVersion() const { return config_.firmwareVersion; }
  // The image bytes received since the last start frame, and the last result sent (-1: none).
  const Bytes& firmwareImage() const { return fwImage_; }
  int firmwareResult() const { return fwResult_; }
  // Result to restart, and restart to the link's return.
  base::Duration firmwareRestartDelay = base::seconds(2);

  // ---- what it received ----
  struct Received {
    ble::Uuid characteristic;
    Bytes bytes;
    ble::WriteType type;
    bool valid;  // a well-formed frame (raw firmware slices are not frames)
  };
  const std::vector<Received>& received() const { return received_; }
  // Command bytes of the valid frames, in order of arrival.
  std::vector<uint8_t> commands() const;
  size_t rejectedFrames() const { return rejected_; }
  bool isStreaming(const ble::Uuid& characteristic) const;
  // The last phone identity presented (command 0x11).
  std::optional<PhoneIdentity> presentedPhone() const { return presented_; }

  // ---- VirtualPeripheral ----
  ble::AdvertisementData advertisementData() const override;
  int rssi() const override { return config_.rssi; }
  std::vector<ble::GattService> gattServices() const override;
  void attached(std::shared_ptr<ble::PeripheralLink> link) override;
  void centralConnected() override;
  void centralDisconnected() override;
  void subscriptionChanged(const ble::Uuid& service, const ble::Uuid& characteristic,
                           bool enabled) override;
  ble::OptionalError writeReceived(const ble::Uuid& service, const ble::Uuid& characteristic,
                                   const Bytes& value, ble::WriteType type) override;

 private:
  void updateAdvertising();
  // The interval and LED frames: an error refuses the write.
  ble::OptionalError settingFrame(uint8_t command, const Bytes& payload);
  void startTimedRounds();
  void sendTimedRound();
  int64_t clockOrNow() const;
  void handleFrame(const ble::Uuid& characteristic, uint8_t command, const Bytes& payload);
  // The firmware frames (0x15, 0x16, 0x18) and slices; an error refuses the write.
  ble::OptionalError firmwareFrame(uint8_t command, const Bytes& payload);
  void firmwareSlice(const Bytes& slice);
  // Runs fn after the delay unless the link ends first.
  void onLink(base::Duration delay, std::function<void()> fn, bool isResult = false);
  void send(const ble::Uuid& characteristic, uint8_t code, const Bytes& payload = {});
  void answerIdentity();
  void reportStatus();
  void startResult(const ble::Uuid& characteristic, uint8_t command);
  void startStream(const ble::Uuid& characteristic, SampleGenerator& generator);
  void stopMeasurements();
  Bytes timeBytes() const;
  int randomIn(int lo, int hi);
  // A resting adult's blood pressure, systolic first: diastolic 62 to 88 mmHg, systolic 32 to
  // 52 above it.
  std::pair<int, int> randomBloodPressure();

  WearableConfig config_;
  ble::Uuid id_;
  std::shared_ptr<ble::PeripheralLink> link_;
  bool inRange_ = true;
  bool poweredOn_ = true;
  int battery_;
  bool noResult_ = false;
  std::map<uint8_t, base::Duration> resultDelays_;
  std::map<uint8_t, bool> noResultFor_;
  std::optional<PhoneIdentity> bound_;
  std::optional<PhoneIdentity> presented_;
  std::optional<PhoneIdentity> declined_;  // the phone that said no to binding
  bool identityAnswerPending_ = false;
  std::optional<int64_t> clockBase_;
  base::TimePoint clockSetAt_{};
  std::optional<int> interval_;
  std::optional<std::pair<int, int>> nextBp_;
  std::optional<int> nextHr_, nextBr_, nextEcg_;
  std::optional<std::pair<int, int>> nextMoodFatigue_;
  SampleGenerator pulseGenerator_, ecgGenerator_;
  std::mt19937 rng_;
  std::set<ble::Uuid> failingWrites_;
  std::vector<Received> received_;
  size_t rejected_ = 0;
  uint64_t linkEpoch_ = 0;
  std::vector<base::Timer> pending_;  // answers of the current link
  std::vector<base::Timer> results_;  // measurement results, cancelled by the stop command
  std::map<ble::Uuid, base::Timer> streams_;
  // A blood-pressure measurement runs (command 0x0C until the stop): its pulse-wave stream
  // gives no results of its own.
  bool bloodPressureRuns_ = false;
  base::Timer dropTimer_;
  FirmwareFault firmwareFault_ = FirmwareFault::None;
  size_t dropAfterSlices_ = 10;
  uint32_t nextFirmwareVersion_ = 10204;
  Bytes fwDigest_ = Bytes(16, 0);
  bool fwStarted_ = false;
  size_t fwSlices_ = 0;
  Bytes fwImage_;
  int fwResult_ = -1;
  base::Timer fwTimer_;
  base::Timer timedTimer_;
  std::vector<base::Timer> sleepBursts_;
  uint32_t stepsToday_ = 0;
  std::optional<std::array<uint8_t, 2>> led_;
};

}  // namespace sim
