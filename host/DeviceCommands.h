#pragma once

#include <memory>

#include "sim/wearable/SimulatedWearable.h"

namespace host {

// The simulated wearable of this session; null when started with --no-wearable.
std::shared_ptr<sim::SimulatedWearable> simulatedWearable();

}  // namespace host
