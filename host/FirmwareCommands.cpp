// Firmware in the host: `server firmware VERSION` publishes an image on the fake app server
// (and tells the simulated wearable the version it restarts with), the version screen by
// name, and the demo's update from the home screen.
#include <cstdint>
#include <string>
#include <vector>

#include "app/account/CheckVersionController.h"
#include "app/device/ZuvoBLETool.h"
#include "app/shell/AppDelegate.h"
#include "host/DemoNarrator.h"
#include "host/DeviceCommands.h"
#include "host/FoundationCommands.h"
#include "host/HostCommands.h"
#include "platform/base/Json.h"
#include "platform/text/Localization.h"
#include "sim/servers/FirmwareServer.h"

namespace host {
namespace {

constexpr size_t kImageBytes = 32 * 1024;

// A made-up image: the version, then bytes that differ from one version to the next.
std::vector<uint8_t> imageFor(uint32_t version) {
  std::vector<uint8_t> image(kImageBytes);
  uint32_t x = version * 2654435761u + 1;
  for (size_t i = 0; i < image.size(); ++i) {
    x = x * 1103515245u + 12345u;
    image[i] = static_cast<uint8_t>(x >> 16);
  }
  for (int i = 0; i < 4; ++i)
    image[static_cast<size_t>(i)] = static_cast<uint8_t>(version >> (8 * i));
  return image;
}

bool publish(HostContext& ctx, const std::string& versionText) {
  auto server = fakeAppServer();
  if (!server) {
    *ctx.out << "no fake app server in this session (--server)\n";
    return false;
  }
  auto version = base::integerOfText(versionText);
  if (!version || *version < 1 || *version > UINT32_MAX) {
    *ctx.out << "server firmware: VERSION is a number from 1 to " << UINT32_MAX << "\n";
    return false;
  }
  auto v = static_cast<uint32_t>(*version);
  sim::FirmwareOffer offer;
  offer.versionCode = std::to_string(v);
  offer.image = imageFor(v);
  offer.fileName = "zuvo-fw-" + offer.versionCode + ".bin";
  sim::publishFirmware(*server, offer, appServerBase());
  if (auto wearable = simulatedWearable()) wearable->setNextFirmwareVersion(v);
  *ctx.out << "fake app server: firmware " << offer.versionCode << " published ("
           << offer.image.size() << " bytes, " << offer.fileName
           << "); the home screen offers it at the wearable's next version report\n";
  return true;
}

Registrar firmwareCmd("server", "firmware",
                      "server firmware VERSION   publish a firmware image of that version",
                      [](HostContext& ctx, const std::vector<std::string>& args) {
                        if (args.size() != 1) {
                          *ctx.out << "usage: server firmware VERSION\n";
                          return;
                        }
                        publish(ctx, args[0]);
                      });

ScreenRegistrar versionScreen("CheckVersionController",
                              [](HostContext&) -> std::shared_ptr<ui::ViewController> {
                                return std::make_shared<CheckVersionController>();
                              });

// The demo: a newer firmware is published; at the wearable's next version report the home
// screen offers it, the user accepts, the image goes over with the progress bar, the
// wristband restarts and reports the new version.
Registrar firmwareScene("Firmware update from the home screen", 76, [](HostContext& ctx) {
  Demo d(ctx, "firmware-");
  auto wearable = simulatedWearable();
  if (!AppDelegate::current() || !ZuvoBLETool::shareInstance()->isBind || !wearable) {
    *ctx.out << "the wearable is not bound: skipped\n";
    return;
  }
  if (auto menu = AppDelegate::current()->sideMenuViewController) menu->hideMenuViewController();
  uint32_t next = wearable->firmwareVersion() + 97;
  d.say("The app server publishes firmware " + std::to_string(next) + "; the wristband runs " +
        std::to_string(wearable->firmwareVersion()) + ".");
  if (!publish(ctx, std::to_string(next))) return;
  d.say("The wristband goes out of reach for a moment and comes back; it reports its version.");
  wearable->setInRange(false);
  d.wait(2);
  wearable->setInRange(true);
  d.wait(8, "bound again; the version report asked the app server, which offers the update");
  d.shot("offer");
  d.tap(text::localized("confirm_title"));
  d.wait(4.5, "the image is downloaded and checked; the slices are going over");
  d.shot("transfer");
  d.wait(16, "every slice and the sum are through; the wristband checks the image and restarts");
  d.shot("restart");
  d.wait(8, "the wristband is back and reports its new version");
  d.shot("completed");
  *ctx.out << "  the wristband runs firmware " << wearable->firmwareVersion() << "\n";
  d.tap(text::localized("cou_completed"));
});

}  // namespace
}  // namespace host
