/*
 * Plays a wearable on a simulated radio: it takes command frames the phone writes and answers with
 * notifications, after delays set by the config. writeReceived parses and records a write,
 * handleFrame acts on the command, onLink schedules the answer and send frames it. The phone has
 * to present its identity before binding; once the binding is accepted or recognised, status
 * packets follow. linkEpoch_ ties scheduled answers to their connection, while bound_, declined_
 * and the clock outlive it. The object must be owned by a shared_ptr, since its timers hold weak
 * references to it.
 */
#include "sim/wearable/SimulatedWearable.h"

#include <algorithm>
#include <cstdio>

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "sim/wearable/WearableProtocol.h"

namespace sim {

namespace u = wearable_uuid;

namespace {

// Command and answer codes of the protocol.
constexpr uint8_t kReadSteps = 0x01, kHeartRate = 0x02, kPulseWave = 0x03, kMoodFatigue = 0x06,
                  kUnbind = 0x09, kRawEcg = 0x0A, kBreathRate = 0x0B, kBloodPressure = 0x0C,
                  kEcg = 0x0D, kPowerOff = 0x0E, kStop = 0x0F, kPhoneIdentity = 0x11, kClock = 0x12,
                  kBindAnswer = 0x13, kInterval = 0x17, kLed = 0x61;
constexpr uint8_t kBindRequest = 0x23, kSos = 0x24, kHeartRateResult = 0x32, kMatchReply = 0x37,
                  kUnbindReply = 0x38, kVersion = 0x39, kMoodResult = 0x3B, kFatigueResult = 0x3C,
                  kBreathResult = 0x3D, kBpResult = 0x41, kEcgResult = 0x42, kBattery = 0x43;

// Lowest byte first: 0x12345678 becomes 78 56 34 12.
void putLE32(ble::Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

// The parameter has been moved from by the time battery_ and rng_ are set, so they read config_,
// which must therefore be declared before them in the class.
SimulatedWearable::SimulatedWearable(WearableConfig config)
    : config_(std::move(config)), battery_(config_.battery), rng_(config_.seed) {
  pulseGenerator_ = waveform(WaveformGenerator::Kind::PulseWave, config_.seed);
  ecgGenerator_ = waveform(WaveformGenerator::Kind::Ecg, config_.seed + 1);
}

SimulatedWearable::~SimulatedWearable() = default;

ble::Uuid SimulatedWearable::placeOn(ble::SimulatedRadio& radio) {
  id_ = radio.addPeripheral(shared_from_this());
  return id_;
}

std::string SimulatedWearable::identityText() const {
  std::string s;
  char buf[4];
  for (size_t i = 0; i < config_.address.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%02x", config_.address[i]);
    if (i) s += ':';
    s += buf;
  }
  return s;
}

// ---- the wearable in the world ----

void SimulatedWearable::updateAdvertising() {
  if (link_) link_->setAdvertising(inRange_ && poweredOn_);
}

void SimulatedWearable::setInRange(bool inRange) {
  inRange_ = inRange;
  updateAdvertising();
  if (!inRange && isConnected())
    link_->disconnect({ble::ErrorCode::ConnectionTimeout, "The connection has timed out."});
}

void SimulatedWearable::setPoweredOn(bool on) {
  poweredOn_ = on;
  updateAdvertising();
  if (!on && isConnected())
    link_->disconnect({ble::ErrorCode::PeripheralDisconnected, "The peripheral has disconnected."});
}

bool SimulatedWearable::isConnected() const {
  return link_ && link_->isConnected();
}

void SimulatedWearable::setBattery(int percent) {
  // Kept even without a connection, to be told in the next reportStatus(). The clamp also makes it
  // fit the one-byte payload: 150 becomes 100.
  battery_ = std::clamp(percent, 0, 100);
  if (isConnected()) send(u::heartBeat(), kBattery, {static_cast<uint8_t>(battery_)});
}

void SimulatedWearable::pressSos() {
  if (isConnected()) send(u::heartBeat(), kSos);
}

void SimulatedWearable::pressBindButton() {
  // Clears the refusal even while disconnected, so a phone that said no is asked again when it
  // next presents itself. With a phone already presented and no binding, the request goes out at
  // once.
  declined_.reset();
  if (isConnected() && presented_ && !bound_) send(u::match(), kBindRequest);
}

std::optional<int64_t> SimulatedWearable::clockNow() const {
  if (!clockBase_) return std::nullopt;
  auto elapsed = base::RunLoop::main().now() - clockSetAt_;
  // Whole seconds, rounded down: set to 1000, the clock reads 1090 after 90.7 seconds.
  return *clockBase_ + std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
}

// ---- scripting ----

void SimulatedWearable::disconnectAfter(base::Duration delay) {
  std::weak_ptr<SimulatedWearable> weak = weak_from_this();
  dropTimer_ = base::Timer::once(delay, [weak] {
    auto self = weak.lock();
    if (self && self->isConnected())
      self->link_->disconnect({ble::ErrorCode::ConnectionTimeout, "The connection has timed out."});
  });
}

void SimulatedWearable::failWritesOn(const ble::Uuid& characteristic, bool fail) {
  if (fail) {
    failingWrites_.insert(characteristic);
  } else {
    failingWrites_.erase(characteristic);
  }
}

bool SimulatedWearable::sendRaw(const ble::Uuid& characteristic, const Bytes& bytes) {
  return link_ && link_->notify(characteristic, bytes);
}

std::vector<uint8_t> SimulatedWearable::commands() const {
  std::vector<uint8_t> out;
  // The command is byte 3 of a frame. Only frames that parsed are read, which leaves out firmware
  // slices and malformed writes that may be too short.
  for (const auto& r : received_)
    if (r.valid) out.push_back(r.bytes[3]);
  return out;
}

bool SimulatedWearable::isStreaming(const ble::Uuid& characteristic) const {
  auto it = streams_.find(characteristic);
  return it != streams_.end() && it->second.isValid();
}

SimulatedWearable::SampleGenerator SimulatedWearable::waveform(WaveformGenerator::Kind kind,
                                                               uint64_t seed) {
  auto generator = std::make_shared<WaveformGenerator>(kind, seed);
  return [generator](size_t count) { return generator->next(count); };
}

// ---- VirtualPeripheral ----

ble::AdvertisementData SimulatedWearable::advertisementData() const {
  ble::AdvertisementData ad;
  ad.localName = config_.name;
  // Configured bytes go out as they are and win over omitManufacturerData. Otherwise the company
  // id leads, low byte first, then the address: 0x1234 gives 34 12.
  if (config_.manufacturerData) {
    ad.manufacturerData = *config_.manufacturerData;
  } else if (!config_.omitManufacturerData) {
    Bytes m{static_cast<uint8_t>(config_.companyId), static_cast<uint8_t>(config_.companyId >> 8)};
    m.insert(m.end(), config_.address.begin(), config_.address.end());
    ad.manufacturerData = m;
  }
  ad.serviceUuids = {u::measurementService()};
  return ad;
}

std::vector<ble::GattService> SimulatedWearable::gattServices() const {
  using namespace ble::Property;
  const uint8_t rw = Read | Write | Notify;
  return {
      {u::measurementService(),
       {{u::heartBeat(), rw},
        {u::measure(), rw},
        {u::hrv(), rw},
        {u::rawEcg(), Read | Notify},
        {u::pulseWave(), Read | Notify}}},
      {u::bindingService(), {{u::match(), rw}, {u::clock(), rw}}},
      {u::updateService(), {{u::update(), rw}, {u::update200(), rw}}},
      {u::bulkService(), {{u::bulkData(), WriteWithoutResponse | Write | Notify}}},
  };
}

void SimulatedWearable::attached(std::shared_ptr<ble::PeripheralLink> link) {
  link_ = std::move(link);
  id_ = link_->identifier();
  updateAdvertising();
}

void SimulatedWearable::centralConnected() {
  if (!interval_ && config_.planMinutes > 0) {
    interval_ = config_.planMinutes;
    startTimedRounds();
  }
  ++linkEpoch_;
  // The phone must present itself anew on each connection; bound_ and declined_ stay, so it is
  // then recognised.
  presented_.reset();
  identityAnswerPending_ = false;
}

void SimulatedWearable::centralDisconnected() {
  ++linkEpoch_;
  identityAnswerPending_ = false;
  pending_.clear();
  stopMeasurements();
}

void SimulatedWearable::subscriptionChanged(const ble::Uuid&, const ble::Uuid& characteristic,
                                            bool enabled) {
  // The phone may write its identity before subscribing to the match characteristic. The answer
  // would then be lost, so it waits for this subscription; handleFrame covers the other order.
  if (enabled && characteristic == u::match() && identityAnswerPending_) {
    onLink(config_.reaction, [this] { answerIdentity(); });
  }
}

ble::OptionalError SimulatedWearable::writeReceived(const ble::Uuid&,
                                                    const ble::Uuid& characteristic,
                                                    const Bytes& value, ble::WriteType type) {
  // Comes first, so a failed write is neither recorded nor acted on.
  if (failingWrites_.count(characteristic)) {
    return ble::Error{ble::ErrorCode::WriteNotPermitted, "Writing is not permitted."};
  }
  if (characteristic == u::bulkData()) {  // raw firmware slices, not frames
    received_.push_back({characteristic, value, type, false});
    firmwareSlice(value);
    return std::nullopt;
  }
  auto frame = parseWearableFrame(value);
  received_.push_back({characteristic, value, type, frame.has_value()});
  if (!frame) {
    // A bad frame is counted and kept in received_, but the write itself still succeeds for the
    // phone.
    ++rejected_;
    base::log("wearable: bad frame ignored (", value.size(), " bytes)");
    return std::nullopt;
  }
  if (frame->command == 0x15 || frame->command == 0x16 || frame->command == 0x18) {
    return firmwareFrame(frame->command, frame->payload);
  }
  if (frame->command == kInterval || frame->command == kLed) {
    return settingFrame(frame->command, frame->payload);
  }
  handleFrame(characteristic, frame->command, frame->payload);
  return std::nullopt;
}

// ---- protocol ----

void SimulatedWearable::onLink(base::Duration delay, std::function<void()> fn, bool isResult) {
  std::weak_ptr<SimulatedWearable> weak = weak_from_this();
  // The epoch is taken now and compared when the timer fires: an answer scheduled in epoch 3 does
  // not run after a drop and a reconnect, which make it 5. Holding self during the call is what
  // lets callers capture a bare this.
  uint64_t epoch = linkEpoch_;
  // Results sit in their own list so that kStop can cancel them without touching replies such as
  // an identity answer. Finished timers are swept out on each call to keep the list short.
  auto& list = isResult ? results_ : pending_;
  list.erase(
      std::remove_if(list.begin(), list.end(), [](const base::Timer& t) { return !t.isValid(); }),
      list.end());
  list.push_back(base::Timer::once(delay, [weak, epoch, fn = std::move(fn)] {
    auto self = weak.lock();
    if (self && self->linkEpoch_ == epoch && self->isConnected()) fn();
  }));
}

void SimulatedWearable::send(const ble::Uuid& characteristic, uint8_t code, const Bytes& payload) {
  if (!link_ || !link_->notify(characteristic, buildWearableFrame(code, payload))) {
    base::log("wearable: packet not sent (no subscriber)");
  }
}

SimulatedWearable::Bytes SimulatedWearable::timeBytes() const {
  // Before the phone has set the clock, the run loop's time is used.
  int64_t t =
      clockNow().value_or(static_cast<int64_t>(base::toSeconds(base::RunLoop::main().now())));
  Bytes b;
  putLE32(b, static_cast<uint32_t>(t));
  return b;
}

int SimulatedWearable::randomIn(int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(rng_);
}

std::pair<int, int> SimulatedWearable::randomBloodPressure() {
  const int diastolic = randomIn(62, 88);
  // Systolic is built on diastolic, so it lies 32 to 52 above it: 62 to 88 for the lower value, 94
  // to 140 for the upper, both within a byte.
  return {diastolic + randomIn(32, 52), diastolic};
}

void SimulatedWearable::handleFrame(const ble::Uuid& ch, uint8_t command, const Bytes& payload) {
  switch (command) {
    case kPhoneIdentity:
      if (payload.size() != 4) {
        ++rejected_;
        return;
      }
      presented_ = PhoneIdentity{payload[0], payload[1], payload[2], payload[3]};
      identityAnswerPending_ = true;
      if (link_->isSubscribed(u::match())) onLink(config_.reaction, [this] { answerIdentity(); });
      return;
    case kBindAnswer:
      if (payload.size() == 1 && payload[0] == 1 && presented_) {
        bound_ = presented_;
        declined_.reset();
        onLink(config_.statusDelay, [this] { reportStatus(); });
      } else if (payload.size() == 1 && payload[0] == 0 && presented_) {
        // A phone that said no is not asked again until the button is pressed.
        declined_ = presented_;
      }
      return;
    case kReadSteps:
      onLink(config_.reaction, [this] { sendTimed(kTimedSteps, stepsToday_); });
      return;
    case kUnbind:
      bound_.reset();
      onLink(config_.reaction, [this] { send(u::match(), kUnbindReply, {0x01}); });
      return;
    case kClock:
      if (payload.size() == 4) {
        // Four bytes, low byte first: 10 0E 00 00 is 3600. The top byte is widened to uint32_t
        // because shifting it as int could run into the sign bit.
        clockBase_ = static_cast<int32_t>(payload[0] | payload[1] << 8 | payload[2] << 16 |
                                          static_cast<uint32_t>(payload[3]) << 24);
        clockSetAt_ = base::RunLoop::main().now();
      }
      return;
    case kPowerOff: {
      std::weak_ptr<SimulatedWearable> weak = weak_from_this();
      pending_.push_back(base::Timer::once(config_.reaction, [weak] {
        if (auto self = weak.lock()) self->setPoweredOn(false);
      }));
      return;
    }
    case kStop:
      stopMeasurements();
      return;
    case kPulseWave:
      startStream(u::pulseWave(), pulseGenerator_);
      // Asked for the pulse wave alone (the combined measurement), the wearable reads the
      // heart rate and the blood pressure from it.
      if (!bloodPressureRuns_) {
        startResult(ch, kHeartRate);
        startResult(ch, kBloodPressure);
      }
      return;
    case kRawEcg:
      startStream(u::rawEcg(), ecgGenerator_);
      startResult(ch, kEcg);
      return;
    case kBloodPressure:
      // Remembered until the measurements stop: a pulse wave asked for after this adds no heart
      // rate or pressure result of its own.
      bloodPressureRuns_ = true;
      startResult(ch, command);
      return;
    case kEcg:
    case kHeartRate:
    case kBreathRate:
    case kMoodFatigue:
      startResult(ch, command);
      return;
    default:
      return;  // second match, app version, calibration, LED, firmware frames: kept only
  }
}

void SimulatedWearable::answerIdentity() {
  if (!identityAnswerPending_ || !presented_) return;
  identityAnswerPending_ = false;
  // While unbound, a phone that declined gets silence and another one a bind request. Once bound,
  // the bound phone gets a yes and then the status, any other a no.
  if (!bound_ && declined_ == presented_) {
    base::log("wearable: this phone declined the binding; waiting for the button");
  } else if (!bound_) {
    send(u::match(), kBindRequest);
  } else if (*bound_ == *presented_) {
    send(u::match(), kMatchReply, {0x01});
    onLink(config_.statusDelay, [this] { reportStatus(); });
  } else {
    send(u::match(), kMatchReply, {0x00});
  }
}

void SimulatedWearable::reportStatus() {
  send(u::heartBeat(), kBattery, {static_cast<uint8_t>(battery_)});
  Bytes v;
  putLE32(v, config_.firmwareVersion);
  send(u::match(), kVersion, v);
}

base::Duration SimulatedWearable::resultDelay(uint8_t command) const {
  auto it = resultDelays_.find(command);
  return it == resultDelays_.end() ? config_.resultDelay : it->second;
}

bool SimulatedWearable::noResult(uint8_t command) const {
  // An entry for the command wins over the general setting, in either direction: false here lets
  // one result through while noResult_ holds back the rest.
  auto it = noResultFor_.find(command);
  return it == noResultFor_.end() ? noResult_ : it->second;
}

void SimulatedWearable::startResult(const ble::Uuid& ch, uint8_t command) {
  // Checked when the measurement starts; the scripted values are read only when the result is due,
  // so they can still be set in between.
  if (noResult(command)) return;
  onLink(
      resultDelay(command),
      [this, ch, command] {
        Bytes p = timeBytes();
        switch (command) {
          case kBloodPressure: {
            // Drawn even when a scripted value replaces it, as value_or's arguments are below, so
            // scripting one result does not shift the later random ones.
            const auto drawn = randomBloodPressure();
            auto [sys, dia] = nextBp_.value_or(drawn);
            p.push_back(static_cast<uint8_t>(sys));
            p.push_back(static_cast<uint8_t>(dia));
            send(ch, kBpResult, p);
            break;
          }
          case kEcg:
            // Unscripted, one ECG in ten on average reports 1.
            p.push_back(static_cast<uint8_t>(nextEcg_.value_or(randomIn(0, 9) == 0 ? 1 : 0)));
            send(ch, kEcgResult, p);
            break;
          case kHeartRate:
            putLE32(p, static_cast<uint32_t>(nextHr_.value_or(randomIn(55, 110))));
            send(ch, kHeartRateResult, p);
            break;
          case kBreathRate:
            p.push_back(static_cast<uint8_t>(nextBr_.value_or(randomIn(10, 24))));
            send(ch, kBreathResult, p);
            break;
          case kMoodFatigue: {
            auto [mood, fatigue] =
                nextMoodFatigue_.value_or(std::pair{randomIn(0, 2), randomIn(0, 2)});
            // Mood and fatigue travel as two packets, a second apart, with the same time bytes; m
            // is a copy so that p can still take the fatigue value.
            Bytes m = p;
            m.push_back(static_cast<uint8_t>(mood));
            send(ch, kMoodResult, m);
            p.push_back(static_cast<uint8_t>(fatigue));
            onLink(
                base::seconds(1), [this, ch, p] { send(ch, kFatigueResult, p); }, true);
            break;
          }
          default:
            break;
        }
      },
      true);
}

void SimulatedWearable::startStream(const ble::Uuid& ch, SampleGenerator& generator) {
  std::weak_ptr<SimulatedWearable> weak = weak_from_this();
  uint64_t epoch = linkEpoch_;
  // Multiplied before dividing to keep precision. At a sample rate of 250, say, packets of 10
  // samples would go out every 40 ms.
  auto period = base::Duration(base::seconds(1).count() * config_.samplesPerPacket /
                               WaveformGenerator::kSampleRate);
  // Assigning replaces a stream already running on the characteristic, so asking twice does not
  // double the packets. The generator is captured by reference: it has to be a member, alive as
  // long as self.
  streams_[ch] = base::Timer::repeating(period, [weak, epoch, ch, &generator] {
    auto self = weak.lock();
    if (!self || self->linkEpoch_ != epoch || !self->isConnected()) return;
    Bytes packet;
    for (int32_t sample : generator(static_cast<size_t>(self->config_.samplesPerPacket)))
      putLE32(packet, static_cast<uint32_t>(sample));
    self->link_->notify(ch, packet);
  });
}

// Leaves pending_ alone, so plain replies still go out after a stop; a later blood pressure
// request has to set its flag anew.
void SimulatedWearable::stopMeasurements() {
  bloodPressureRuns_ = false;
  streams_.clear();
  results_.clear();
}

}  // namespace sim
