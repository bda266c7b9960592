#pragma once

// What the report commands and demo scenes share: a month of generated records, the open
// report screen, and the start and page steps of a report scene.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/reports/MyReportVC.h"
#include "host/DemoNarrator.h"
#include "host/HostCommands.h"
#include "sim/servers/FakeAppServer.h"
#include "sim/servers/ReportStatistics.h"

namespace host::report_host {

// Thirty generated days of records ending now, and the date (yyyy-MM-dd) of the last one
// ("" when there is none).
struct SampleMonth {
  std::vector<sim::StatRecord> records;
  std::string anchor;
};
SampleMonth sampleMonth(HostContext& ctx);

// The report screen at the front of the window (on a navigation stack or presented); none
// when it is not open.
std::shared_ptr<MyReportVC> frontReport();

// The fake app server and the signed-in user a report scene works with; none (after a line
// saying the scene is skipped) when there is no app, no fake server or no user.
struct SceneWorld {
  std::shared_ptr<sim::FakeAppServer> server;
  std::string user;
};
std::optional<SceneWorld> reportSceneWorld(HostContext& ctx);

// Taps a period of the open report page, waits for its report and takes its picture.
void showPeriod(Demo& d, const char* segment, const std::string& period, const std::string& shot);

}  // namespace host::report_host
