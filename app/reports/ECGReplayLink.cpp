/*
 * Fetches the ECG recording of a history row, checks it and stores it for the replay screen. The
 * row's date is the key throughout: it is tested as a file name before the request, then used to
 * write the samples and to read them back. The caller's callback runs only after that read
 * succeeds, so a replay opened from it finds its samples.
 */
#include "app/reports/ECGReplayLink.h"

#include <cctype>

#include "app/charts/ECGVideoController.h"
#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/reports/ReportPanelText.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Overlays.h"

std::shared_ptr<ui::ViewController> makeECGReplay(const base::Value& row) {
  auto page = std::make_shared<ECGVideoController>();
  page->setAry(row);
  return page;
}

// Reads one number per round: blanks, an optional sign, digits with at most one point, blanks,
// then a comma or the end. "1, -2.5" passes; "1,,2", "1e5" and a text ending in a comma do not.
bool isECGSampleText(const std::string& body) {
  // 64 MiB, or 67,108,864 bytes; a longer body is refused without being scanned.
  constexpr size_t kMaxBytes = 64u << 20;
  if (body.empty() || body.size() > kMaxBytes) return false;
  size_t i = 0, n = body.size(), samples = 0;
  auto blank = [&](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
  while (true) {
    while (i < n && blank(body[i])) ++i;
    if (i < n && (body[i] == '-' || body[i] == '+')) ++i;
    size_t digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(body[i]))) ++i, ++digits;
    if (i < n && body[i] == '.') {
      ++i;
      while (i < n && std::isdigit(static_cast<unsigned char>(body[i]))) ++i, ++digits;
    }
    // Digits on both sides of the point count together, so ".5" and "5." pass, but a lone sign or
    // point fails.
    if (digits == 0) return false;
    ++samples;
    while (i < n && blank(body[i])) ++i;
    if (i == n) return samples > 0;
    if (body[i] != ',') return false;
    ++i;
  }
}

namespace {}  // namespace

void fetchECGRecording(const base::Value& row, std::function<void()> stored) {
  const std::string date = ReportPanelText::requestText(row, "measuredate");
  auto fail = [] {
    QDBaseView::ProgressOverlayTime(4, text::localized("net_network_request_ailed"));
  };
  // The recording is stored under the row's date: a date that cannot name a file is refused.
  if (date.empty() || !store::isSafeFileName("a" + date + ".txt")) {
    base::log("ecg download: the row's date cannot name a file; nothing is fetched");
    fail();
    return;
  }
  ui::ProgressHUD::show();
  auto& defaults = store::UserDefaults::standard();
  net::HttpRequest req;
  req.method = "GET";
  req.url = defaults.stringForKey(SettingsKey::URL) + "ecg/ecgVedioDownload.action";
  req.fields = {{"ecgId", ReportPanelText::requestText(row, "id")},
                {"userId", defaults.stringForKey(SettingsKey::UserIDZuvo)}};
  req.timeout = NetworkService::kRequestTimeout;
  // Taken at sending time, so that the reply can be matched with the user who is stored when it
  // arrives.
  std::string owner = NetworkService::requestOwner();
  auto task = net::HttpClient::shared()->send(
      std::move(req),
      [date, fail, owner, stored = std::move(stored)](const net::HttpResponse& res) {
        // A reply for another user ends here, with no message, nothing written and no callback.
        if (!NetworkService::replyIsForStoredUser(owner, "ecg download")) return;
        bool ok = !res.transportFailed() && res.status >= 200 && res.status < 300;
        if (!ok || !isECGSampleText(res.body)) {
          base::log("ecg download: ", ok ? "the reply is not a recording" : "the request failed",
                    "; nothing is kept");
          fail();
          return;
        }
        auto net = NetworkService::shareServeUtil();
        net->writeDataString(res.body, date);
        // Reading the recording back is the test that the write worked; success is reported only
        // after it.
        if (!net->readECGDataStringFileName(date)) {
          base::log("ecg download: the recording could not be stored");
          fail();
          return;
        }
        QDBaseView::ProgressOverlayTime(4, text::localized("net_success"));
        if (stored) stored();
      });
  // send() may give no task, and then there is nothing to track.
  if (task) NetworkService::shareServeUtil()->trackRequest(task);
}
