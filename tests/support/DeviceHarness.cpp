/*
 * Sets up the simulated radio, the saved phone identifiers and a wearable, then records
 * notifications in a list that the query methods search. The radio is shared before tool() first
 * asks for the BLE manager, and time moves only through the TestEnv, which must exist first
 * because the identifiers go into its sandbox.
 */
#include "tests/support/DeviceHarness.h"

#include <algorithm>
#include <filesystem>

#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"

namespace testing_support {

DeviceHarness::DeviceHarness(TestEnv& env, sim::WearableConfig config)
    : env_(env), posted_(std::make_shared<std::vector<Posted>>()) {
  radio_ = std::make_shared<ble::SimulatedRadio>();
  ble::Radio::setShared(radio_);
  // The phone's identifiers, as a first run would have saved them.
  std::filesystem::create_directories(store::Sandbox::library());
  // kPhoneIdentity has to stay in step with the vendor identifier: its bytes 8B 86, D0 and 2D
  // appear there in 8B86, D011 and B42D.
  base::Value ids = {{"vendor", kVendorIdentifier},
                     {"advertising", "0F9619FF-8B86-D011-B42D-00C04FC964FF"}};
  store::writeFileAtomically(store::Sandbox::library() / "DeviceIdentifiers.json", ids.dump());
  wearable_ = std::make_shared<sim::SimulatedWearable>(std::move(config));
  wearable_->placeOn(*radio_);
  // The observer holds its own reference to the list instead of this, so the callback does not
  // depend on the harness's address.
  auto posted = posted_;
  observer_ = base::NotificationCenter::defaultCenter().addObserver(
      "", [posted](const base::Notification& n) {
        posted->push_back({n.name, n.userInfo});
      });
}

std::shared_ptr<sim::SimulatedWearable> DeviceHarness::addWearable(sim::WearableConfig config) {
  auto w = std::make_shared<sim::SimulatedWearable>(std::move(config));
  w->placeOn(*radio_);
  others_.push_back(w);
  return w;
}

std::shared_ptr<ZuvoBLETool> DeviceHarness::tool() {
  return ZuvoBLETool::shareInstance();
}

std::vector<std::string> DeviceHarness::names() const {
  std::vector<std::string> out;
  for (const auto& p : *posted_) out.push_back(p.name);
  return out;
}

size_t DeviceHarness::count(const std::string& name) const {
  return std::count_if(posted_->begin(), posted_->end(),
                       [&](const Posted& p) { return p.name == name; });
}

base::Value DeviceHarness::last(const std::string& name) const {
  // Searched from the end, so the newest of several notices with the same name is returned.
  for (auto it = posted_->rbegin(); it != posted_->rend(); ++it)
    if (it->name == name) return it->info;
  return nullptr;
}

void DeviceHarness::connect() {
  auto t = tool();
  env_.runUntilIdle();  // the central's first state
  t->startScan();
  env_.advance(0.1);
}

}  // namespace testing_support
