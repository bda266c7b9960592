// Server replies through the handlers that read them: the measurement upload (posted now and
// from the queue), the app version check, the profile download and both report downloads.
// The first byte picks the request; the rest is the reply body, with HTTP status 200.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/core/AppConfig.h"
#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "fuzz/FuzzApp.h"

namespace {

std::string gReply;

net::ServerResponse reply(const net::ServerRequest&, sim::FakeAppServer&) {
  return net::ServerResponse{200, "application/json", gReply, {}, false};
}

base::Value record() {
  return base::Value{{"cmd", "Heart Rate"}, {"time", "1456759800000"}, {"value", "72"},
                     {"rating", "100"},     {"latitude", "1000"},      {"longitude", "1000"}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzing::FuzzApp* app = [] {
    auto* a = new fuzzing::FuzzApp();
    for (const char* path :
         {"bleOffData.do", "versionUpdateIOS.do", "myreportHr.do", "getHrList.do"})
      a->server->route(path, reply);
    std::string page = AppConfig::shared()->productionSettings().accountPage;
    std::string dir = page.substr(0, page.find_last_of('/') + 1);
    a->client->mount(dir, a->server);
    a->server->route(page.substr(dir.size()), reply);
    return a;
  }();
  if (size == 0) return 0;
  gReply.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  auto net = NetworkService::shareServeUtil();
  net->netType = 1;
  switch (data[0] % 6) {
    case 0:
      net->upLoadOnLineData({record()}, std::nullopt);
      break;
    case 1:
      net->addOffLineData(record());
      net->flushOffLineData();
      break;
    case 2:
      net->downloadAppVersion();
      break;
    case 3:
      if (auto home = app->home()) home->addPersonalInfo();
      break;
    case 4:
      net->downdoad_Myreport_With_Url("myreportHr.do", "1");
      break;
    default:
      net->downdoad_Myreport_With__Url("getHrList.do", "1", "1");
      break;
  }
  app->loop->advance(base::seconds(1));
  // Each run starts from an empty queue.
  if (auto queue = NetworkService::perUserFilePath(UserFile::offLineDataArray)) {
    std::error_code ec;
    std::filesystem::remove(*queue, ec);
  }
  return 0;
}
