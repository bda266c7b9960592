#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/device/ZuvoBLETool.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ble/SimulatedRadio.h"
#include "sim/wearable/SimulatedWearable.h"
#include "tests/support/TestEnv.h"

namespace testing_support {

// The phone's radio with one simulated wearable in range, the phone's vendor identifier fixed
// (so its identity is 8B 86 D0 2D), and a record of every notification posted. Zero
// latencies: a test moves the virtual clock to let the wearable answer.
class DeviceHarness {
 public:
  static constexpr const char* kVendorIdentifier = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
  static constexpr sim::SimulatedWearable::PhoneIdentity kPhoneIdentity{0x8B, 0x86, 0xD0, 0x2D};

  explicit DeviceHarness(TestEnv& env, sim::WearableConfig config = {});

  ble::SimulatedRadio& radio() { return *radio_; }
  sim::SimulatedWearable& wearable() { return *wearable_; }
  // Another wearable in range.
  std::shared_ptr<sim::SimulatedWearable> addWearable(sim::WearableConfig config);
  // The shared BLE manager (made on first use, on this radio).
  std::shared_ptr<ZuvoBLETool> tool();

  struct Posted {
    std::string name;
    base::Value info;
  };
  const std::vector<Posted>& posted() const { return *posted_; }
  std::vector<std::string> names() const;
  size_t count(const std::string& name) const;
  // The user information of the last notice of that name (null when none).
  base::Value last(const std::string& name) const;
  void clearPosted() { posted_->clear(); }

  // From cold start: the manager, a scan, the pick, the connection and the discovery, with
  // the wearable's first answers (0.1 s of virtual time).
  void connect();

 private:
  TestEnv& env_;
  std::shared_ptr<ble::SimulatedRadio> radio_;
  std::shared_ptr<sim::SimulatedWearable> wearable_;
  std::vector<std::shared_ptr<sim::SimulatedWearable>> others_;
  std::shared_ptr<std::vector<Posted>> posted_;
  base::Observation observer_;
};

}  // namespace testing_support
