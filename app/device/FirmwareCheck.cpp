/*
 * Asks the app server whether newer firmware exists for the wearable and, if so, hands the reply
 * to a new FirmwareUpdate. The reply handler runs later, so it fetches the manager again and
 * judges by its state at that time. The manager's haveShowFirewareUpdateAlerm is the guard against
 * a second offer; together with firmwareRun it decides whether a reply may start anything.
 */
#include "app/device/FirmwareCheck.h"

#include <memory>

#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/store/UserDefaults.h"

namespace FirmwareCheck {

net::Fields fields(const std::string& versionCode, const std::string& deviceName) {
  net::Fields f{{"versionCode", versionCode}};
  if (deviceName.find("VT") != std::string::npos) f.emplace_back("appType", "100");
  return f;
}

void uploadDeviceVersion(FirmwareUpdate::Listener listener, std::function<void()> lowBattery) {
  auto tool = ZuvoBLETool::shareInstance();
  base::Value params = base::Value::object();
  for (const auto& [k, v] : fields(tool->versionCode, tool->DeviceName)) params[k] = v;
  std::string url =
      store::UserDefaults::standard().stringForKey(SettingsKey::URL) + "getFirmwarepath.do";
  NetworkService::requestWithUrl(
      url, "POST", params, std::nullopt,
      [listener = std::move(listener),
       lowBattery = std::move(lowBattery)](const base::Value& reply) {
        auto t = ZuvoBLETool::shareInstance();
        // The status may come as text or as an integer, so both are turned into text; anything
        // else becomes empty, which counts as not newer.
        auto code = reply.is_object() ? reply.value("statusCode", base::Value()) : base::Value();
        std::string status = code.is_string()           ? code.get<std::string>()
                             : code.is_number_integer() ? std::to_string(code.get<int64_t>())
                                                        : std::string();
        base::log("firmware: update check answered ", status.empty() ? "(no status)" : status);
        if (status != kNewer) {
          t->haveShowFirewareUpdateAlerm = false;
          return;
        }
        if (t->haveShowFirewareUpdateAlerm || t->firmwareRun) return;
        auto data = reply.value("data", base::Value());
        if (!data.is_object()) {
          base::log("firmware: update check reply without data; dropped");
          return;
        }
        // Set before the battery test: on low battery it stays set until the timer below clears
        // it, which holds back a repeated notice meanwhile.
        t->haveShowFirewareUpdateAlerm = true;
        std::string battery = NetworkService::shareServeUtil()->Battery;
        if (FirmwareUpdate::batteryLevel(battery) < FirmwareUpdate::kMinimumBattery) {
          if (lowBattery) lowBattery();
          base::DispatchQueue::main().after(base::seconds(4), [] {
            ZuvoBLETool::shareInstance()->haveShowFirewareUpdateAlerm = false;
          });
          return;
        }
        t->haveShowFirewareUpdateAlerm = false;  // the run sets it again
        // StartFirmwareUpdate stores the run in the manager, which keeps it alive after this
        // handler returns; a refused run is dropped here.
        auto run = std::make_shared<FirmwareUpdate>(listener);
        run->StartFirmwareUpdate(data, battery);
      },
      [](const net::NetError& e) { base::log("firmware: update check failed: ", e.reason); });
}

}  // namespace FirmwareCheck
