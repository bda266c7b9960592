#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/servers/FakeAppServer.h"
#include "sim/servers/LoopbackServer.h"

namespace host {

// The fake app server the host serves on loopback; null when --server names a real one.
std::shared_ptr<sim::FakeAppServer> fakeAppServer();
// The loopback servers of this session (the app server's, the account server's); none with
// --server.
std::vector<sim::LoopbackServer*> loopbackServers();

// The app-server base URL of this session ("http://127.0.0.1:PORT/" or the --server URL).
std::string appServerBase();

// A stored setting as the console may show it: secrets and private values hidden.
std::string describeSetting(const std::string& key, const base::Value& value);

}  // namespace host
