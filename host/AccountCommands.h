#pragma once

#include <memory>
#include <string>

#include "sim/servers/FakeAccountServer.h"

namespace host {

// The fake account server the host serves on loopback; null when --server names a real app
// server (the configured account pages are used then).
std::shared_ptr<sim::FakeAccountServer> fakeAccountServer();

// A logged request on one line, secret fields shown as "(hidden)".
std::string describeLoggedRequest(const sim::RequestRecord& record);

}  // namespace host
