#pragma once

#include <memory>

#include "host/HostCommands.h"
#include "platform/ble/Radio.h"

namespace host {

// The radio `--radio` asks for: null for the simulated one (`--radio sim`, the default); for
// `--radio bluez [--adapter NAME]` the computer's adapter through BlueZ on the system bus,
// started, with its one status line printed. Bluetooth stays off when BlueZ or the adapter
// cannot be used; the app runs on.
std::shared_ptr<ble::Radio> chosenRadio(HostContext& ctx);

// The BlueZ radio's status line; empty when the simulated radio is in use.
std::string bluezStatus();

}  // namespace host
