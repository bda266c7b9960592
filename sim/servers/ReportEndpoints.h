#pragma once

// The app server's report endpoints on the fake server: the heart-rate and ECG statistics of a
// day, a week and a month, the history lists of every measure (ten rows a page, newest first)
// and the download of a stored ECG recording as comma-separated samples. Every reply is
// computed from the user's stored records (ReportStatistics).

#include <string>

#include "platform/base/Value.h"
#include "platform/net/HttpHandler.h"
#include "sim/servers/ReportStatistics.h"

namespace sim {

class FakeAppServer;

class ReportEndpoints {
 public:
  static constexpr const char* kEcgDownloadPath = "ecg/ecgVedioDownload.action";
  static constexpr int kListPageRows = 10;
  // Samples of a downloaded recording: 30 seconds at the wearable's rate.
  static constexpr int kEcgSeconds = 30;

  // Adds the endpoints to the server (the server does so when it is made).
  static void install(FakeAppServer& server);

  // The replies, for tests and benchmarks.
  static base::Value heartRateReply(const ReportStats& hr, ReportPeriod period);
  static base::Value ecgReply(const ReportStats& ecg, const ReportStats& hr, ReportPeriod period);

  // The id of a stored ECG record: the digits of its date.
  static std::string ecgId(const std::string& measuredate);
  // The recording of an ECG record: samples joined by ",".
  static std::string ecgSamples(const std::string& id);
};

}  // namespace sim
