// The wearable's own records: timed measurements at the interval the phone set, the night's
// sleep records in bursts, the day's steps, and the interval and LED settings.
#include <algorithm>
#include <chrono>

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "sim/wearable/SimulatedWearable.h"
#include "sim/wearable/WearableProtocol.h"

namespace sim {

namespace u = wearable_uuid;

namespace {

constexpr uint8_t kInterval = 0x17, kTimed = 0x3E, kSleepRecord = 0x44;

// Lowest byte first: 10000 (0x2710) is appended as 10 27 00 00.
void putLE32(ble::Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

// Until the phone has set the clock, records are stamped with the run loop's time.
int64_t SimulatedWearable::clockOrNow() const {
  return clockNow().value_or(static_cast<int64_t>(base::toSeconds(base::RunLoop::main().now())));
}

ble::OptionalError SimulatedWearable::settingFrame(uint8_t command, const Bytes& payload) {
  if (command == kInterval) {
    // One byte, so 1 to 255 minutes. Zero would give the repeating timer no period.
    if (payload.size() != 1 || payload[0] == 0) {
      base::log("wearable: measuring interval refused");
      return ble::Error{ble::ErrorCode::WriteNotPermitted, "Writing is not permitted."};
    }
    // Stored before the call, because startTimedRounds() reads the new interval from here.
    interval_ = payload[0];
    startTimedRounds();
    return std::nullopt;
  }
  // Any command other than the interval is taken as the LED setting, so the caller must pass only
  // these two.
  if (payload.size() != 2) {
    base::log("wearable: LED setting refused");
    return ble::Error{ble::ErrorCode::WriteNotPermitted, "Writing is not permitted."};
  }
  led_ = std::array<uint8_t, 2>{payload[0], payload[1]};
  return std::nullopt;
}

bool SimulatedWearable::sendTimed(int kind, uint32_t value) {
  // The connection is checked first because link_ is dereferenced next.
  if (!isConnected() || !link_->isSubscribed(u::heartBeat())) return false;
  Bytes p{static_cast<uint8_t>(kind)};
  putLE32(p, static_cast<uint32_t>(clockOrNow()));
  putLE32(p, value);
  send(u::heartBeat(), kTimed, p);
  return true;
}

bool SimulatedWearable::sendTimedBloodPressure(int first, int second) {
  // The first pressure goes in the low byte: 120 and 80 give 0x5078, sent as 78 50 00 00. Each is
  // cut to eight bits.
  return sendTimed(kTimedBloodPressure,
                   static_cast<uint32_t>((first & 0xff) | (second & 0xff) << 8));
}

bool SimulatedWearable::sendSleep(int kind, int64_t time, uint32_t minutes) {
  if (!isConnected() || !link_->isSubscribed(u::heartBeat())) return false;
  Bytes p{static_cast<uint8_t>(kind)};
  putLE32(p, static_cast<uint32_t>(time));
  putLE32(p, minutes);
  send(u::heartBeat(), kSleepRecord, p);
  return true;
}

int SimulatedWearable::sendSleepNight() {
  struct Part {
    int kind;
    uint32_t minutes;
  };
  static constexpr Part kNight[] = {{1, 45}, {2, 60}, {3, 0},  {1, 90}, {2, 50},
                                    {3, 0},  {1, 75}, {2, 40}, {3, 0},  {1, 60}};
  int total = 0;
  // The total is needed before any record is built, as the start time is counted back from it: 420
  // minutes here, so the night begins 25200 seconds before now.
  for (const auto& p : kNight) total += static_cast<int>(p.minutes);
  // Records back to back, the last one ending now.
  int64_t t = clockOrNow() - int64_t{total} * 60;
  std::vector<std::pair<int64_t, Part>> records;
  for (const auto& p : kNight) {
    // A turn-over lasts 0 minutes, so it has the same time as the record after it: the first one
    // and the light sleep that follows both start 105 minutes in.
    records.push_back({t, p});
    t += int64_t{p.minutes} * 60;
  }
  std::weak_ptr<SimulatedWearable> weak = weak_from_this();
  // Only timers that have run out are removed; bursts still waiting from an earlier call are kept
  // and will be sent too.
  sleepBursts_.erase(std::remove_if(sleepBursts_.begin(), sleepBursts_.end(),
                                    [](const base::Timer& timer) { return !timer.isValid(); }),
                     sleepBursts_.end());
  for (size_t first = 0; first < records.size(); first += kSleepBurst) {
    std::vector<std::pair<int64_t, Part>> burst(
        records.begin() + static_cast<std::ptrdiff_t>(first),
        records.begin() +
            static_cast<std::ptrdiff_t>(std::min(first + kSleepBurst, records.size())));
    // The burst is captured by value because the records are gone when a later timer fires. Its
    // times were fixed at the call, so late sending does not shift them.
    auto sendBurst = [weak, burst] {
      auto self = weak.lock();
      if (!self) return;
      // The result is ignored: a burst that falls due without a subscribed link is lost, though
      // its minutes are in the returned total.
      for (const auto& [time, part] : burst) self->sendSleep(part.kind, time, part.minutes);
    };
    if (first == 0) {
      sendBurst();
    } else {
      // The ten records make two bursts, six now and four at first = 6, which is 6 / 6 = 1 gap
      // later.
      auto delay = sleepBurstGap * static_cast<int64_t>(first / kSleepBurst);
      sleepBursts_.push_back(base::Timer::once(delay, sendBurst));
    }
  }
  return total;
}

bool SimulatedWearable::sendSteps(uint32_t steps) {
  // Kept even when nothing can be sent, so the next timed round adds to this count.
  stepsToday_ = steps;
  return sendTimed(kTimedSteps, steps);
}

void SimulatedWearable::startTimedRounds() {
  // Without an interval the timer is left as it is.
  if (!interval_) return;
  std::weak_ptr<SimulatedWearable> weak = weak_from_this();
  timedTimer_ = base::Timer::repeating(base::seconds(60.0 * *interval_), [weak] {
    if (auto self = weak.lock()) self->sendTimedRound();
  });
}

void SimulatedWearable::sendTimedRound() {
  // Leaving here also keeps the step count from growing while no phone is connected.
  if (!isConnected()) return;
  sendTimed(kTimedHeartRate, static_cast<uint32_t>(randomIn(58, 96)));
  sendTimed(kTimedBreathRate, static_cast<uint32_t>(randomIn(12, 20)));
  const auto [systolic, diastolic] = randomBloodPressure();
  sendTimedBloodPressure(systolic, diastolic);
  sendTimed(kTimedMood, static_cast<uint32_t>(randomIn(0, 2)));
  sendTimed(kTimedFatigue, static_cast<uint32_t>(randomIn(0, 2)));
  // The count is cumulative: each round adds 200 to 1500 steps and reports the new total, not the
  // increase.
  stepsToday_ += static_cast<uint32_t>(randomIn(200, 1500));
  sendTimed(kTimedSteps, stepsToday_);
}

}  // namespace sim
