#pragma once

#include <memory>
#include <string>

#include "sim/servers/FakeAccountServer.h"
#include "sim/servers/LoopbackServer.h"

namespace host {

// The fake account server the host serves on loopback; null when --server names a real app
// server (the configured account pages are used then).
std::shared_ptr<sim::FakeAccountServer> fakeAccountServer();

// The loopback server of the fake account server; null without one.
sim::LoopbackServer* accountLoopback();

// A logged request on one line, secret fields shown as "(hidden)".
std::string describeLoggedRequest(const sim::RequestRecord& record);

}  // namespace host
