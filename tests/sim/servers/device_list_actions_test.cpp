// The account server's device list: one account per wearable, renames and removals by the
// owning account only.
#include <gtest/gtest.h>

#include "sim/servers/DeviceListActions.h"
#include "sim/servers/FakeAccountServer.h"

namespace {

using sim::DeviceListActions;
using sim::FakeAccountServer;

// GoogleTest builds a new fixture for each test, so each starts with an empty server, and requests
// go straight to handle() without a network.
class DeviceListActionsTest : public ::testing::Test {
 protected:
  base::Value post(const std::string& action, net::Fields fields) {
    net::ServerRequest req;
    req.method = "POST";
    req.path = FakeAccountServer::kTestPage;
    req.fields = std::move(fields);
    req.fields.emplace_back("action", action);
    // The last argument turns exceptions off: a body that is not JSON gives a discarded value.
    return base::Value::parse(server.handle(req).body, nullptr, false);
  }
  FakeAccountServer server;
};

TEST_F(DeviceListActionsTest, EachActionAnswersWithItsCodes) {
  EXPECT_EQ(post("get_info_deviceid", {{"kzrid", "1"}})["success"], 0);
  // The rows run in order on one server and depend on what earlier ones stored. Device "a" is
  // added by account 1 (1), added again by it (2), then claimed by account 2 (3). An empty name
  // gives 0, and account 2 can neither rename the device (-1) nor remove it (0).
  struct Case {
    const char* action;
    net::Fields fields;
    int success;
  } cases[] = {
      {"add_deviceidinfo", {{"kzrid", "1"}, {"deviceIdZuvo", "a"}, {"nomedevice", "A"}}, 1},
      {"add_deviceidinfo", {{"kzrid", "1"}, {"deviceIdZuvo", "a"}, {"nomedevice", "A2"}}, 2},
      {"add_deviceidinfo", {{"kzrid", "2"}, {"deviceIdZuvo", "a"}, {"nomedevice", "B"}}, 3},
      {"add_deviceidinfo", {{"kzrid", "1"}, {"deviceIdZuvo", "b"}, {"nomedevice", ""}}, 0},
      {"update_info_deviceid", {{"kzrid", "1"}, {"deviceIdZuvo", "a"}, {"nomedevice", "A3"}}, 1},
      {"update_info_deviceid", {{"kzrid", "2"}, {"deviceIdZuvo", "a"}, {"nomedevice", "X"}}, -1},
      {"disassociate_info_deviceid", {{"kzrid", "2"}, {"deviceIdZuvo", "a"}}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(post(c.action, c.fields)["success"], c.success) << c.action;
  auto list = post("get_info_deviceid", {{"kzrid", "1"}});
  EXPECT_EQ(list["success"], 1);
  ASSERT_EQ(list["devicelist"].size(), 1u);
  // "A3" is the owner's rename; the refused "X" and the refused device "b" left no trace.
  EXPECT_EQ(list["devicelist"][0]["nomedevice"], "A3");
  EXPECT_EQ(post("disassociate_info_deviceid", {{"kzrid", "1"}, {"deviceIdZuvo", "a"}})["success"],
            1);
  // Reading the store directly shows that the device is gone, beyond what the reply says.
  EXPECT_TRUE(DeviceListActions::devices(server, "1").empty());
}

}  // namespace
