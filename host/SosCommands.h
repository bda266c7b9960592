#pragma once

#include <memory>

#include "sim/servers/FakeSmsGateway.h"

namespace host {

// The fake SMS gateway the host serves on loopback; null when there is none.
std::shared_ptr<sim::FakeSmsGateway> fakeSmsGateway();

}  // namespace host
