/*
 * Registers two handlers on the app server, one that answers the version check and one that serves
 * the image, both working from copies so that the offer need not outlive the call.
 */
#include "sim/servers/FirmwareServer.h"

#include <memory>

#include "platform/text/Digest.h"

namespace sim {

void publishFirmware(FakeAppServer& server, const FirmwareOffer& offer,
                     const std::string& imageBase) {
  // Shared, so copying the handler does not copy the image.
  auto image = std::make_shared<std::string>(offer.image.begin(), offer.image.end());
  std::string digest = offer.digest.empty() ? text::md5Hex(*image) : offer.digest;
  base::Value data = {{"updateFlag", offer.updateFlag},
                      {"filepath", imageBase + "firmware/" + offer.fileName},
                      {"description", digest},
                      {"versionCode", offer.versionCode}};
  std::string version = offer.versionCode;
  server.route("getFirmwarepath.do", [data, version](const net::ServerRequest& r, FakeAppServer&) {
    std::string posted;
    for (const auto& [k, v] : r.fields)
      if (k == "versionCode") posted = v;
    // Compared as text, for equality only: a newer posted version, or "07" against "7", is still
    // offered the image.
    if (posted == version) return FakeAppServer::json({{"statusCode", "200008"}});
    return FakeAppServer::json({{"statusCode", "200007"}, {"data", data}});
  });
  server.route("firmware/" + offer.fileName, [image](const net::ServerRequest&, FakeAppServer&) {
    return net::ServerResponse{200, "application/octet-stream", *image};
  });
}

}  // namespace sim
