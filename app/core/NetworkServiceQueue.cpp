// The offline upload queue: measurement records posted to "bleOffData.do" at once, or kept in
// the per-user file "offLineDataArray" until the network is back or the hourly send.
#include <cstdlib>

#include "app/core/NetworkService.h"
#include "app/core/OfflineUploadQueue.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/net/Reachability.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/TimeZone.h"

namespace {

constexpr const char* kUploadPath = "bleOffData.do";

std::string storedUserId() {
  return store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo);
}

std::string uploadUrl() {
  return store::UserDefaults::standard().stringForKey(SettingsKey::URL) + kUploadPath;
}

// "statusCode" read as an integer (a number or a decimal text); 0 when absent.
int64_t statusCodeOf(const base::Value& reply) {
  if (!reply.is_object()) return 0;
  auto it = reply.find("statusCode");
  if (it == reply.end()) return 0;
  if (it->is_number_integer()) return it->get<int64_t>();
  if (it->is_number()) return static_cast<int64_t>(it->get<double>());
  if (it->is_string()) return std::atoll(it->get_ref<const std::string&>().c_str());
  return 0;
}

std::string recordsText(const std::vector<base::Value>& records) {
  return QDBaseView::dictionaryToJson(base::Value(records));
}

}  // namespace

OfflineUploadQueue& NetworkService::offlineQueue() {
  if (!offlineQueue_) {
    offlineQueue_ =
        std::make_shared<OfflineUploadQueue>([]() -> std::optional<std::filesystem::path> {
          if (storedUserId().empty()) return std::nullopt;  // kept in memory until there is one
          return perUserFilePath(UserFile::offLineDataArray);
        });
  }
  return *offlineQueue_;
}

const std::vector<base::Value>& NetworkService::offLineDataArray() {
  return offlineQueue().records();
}

void NetworkService::initUploadQueue() {
  // A new, empty queue in memory; the file is read again when the queue is next used.
  offlineQueue_.reset();
  offlineSendWanted_ = false;
  // The timer handle is a member, so the timer never outlives this object. initData runs from
  // the constructor, before weak_from_this() is usable.
  uploadTimeTimer = base::Timer::repeating(
      kUploadTimerInterval, [this] { uploadAtTime(); }, /*fireNow=*/true);
}

void NetworkService::reloadOffLineData() {
  offlineQueue().reload();
}

void NetworkService::addOffLineData(const base::Value& record) {
  offlineQueue().append({record});
}

void NetworkService::upLoadOnLineData(const std::vector<base::Value>& records,
                                      const std::optional<base::Value>& uploadFile) {
  std::string user = storedUserId();
  if (user.empty()) {
    offlineQueue().append(records);
    return;
  }
  if (records.empty()) return;

  // No file dictionary: multipart with fields only; "ecg" and "ppg" both given: the two
  // sample files; one of them missing: a plain form.
  std::optional<base::Value> files;
  if (!uploadFile || !uploadFile->is_object()) {
    files = base::Value::object();
  } else if (uploadFile->contains("ecg") && uploadFile->contains("ppg")) {
    files = base::Value{{"ecgVedio", (*uploadFile)["ecg"]}, {"ppgVedio", (*uploadFile)["ppg"]}};
  }

  std::weak_ptr<NetworkService> weak = weak_from_this();
  auto requeue = [weak, records] {
    if (auto self = weak.lock()) self->offlineQueue().append(records);
  };
  requestWithUrl(
      uploadUrl(), "post", base::Value{{"userID", user}, {"data", recordsText(records)}}, files,
      [requeue](const base::Value& reply) {
        int64_t code = statusCodeOf(reply);
        if (code == 1) {
          base::log("上传成功");
          return;
        }
        base::log("上传失败 —— 0 statusCode != 1 = ", code);
        requeue();
      },
      [requeue](const net::NetError& error) {
        base::log("上传失败 ——1 Failure = ", error.reason);
        requeue();
      });
}

void NetworkService::uploadOffLineData(const std::vector<base::Value>& records) {
  if (storedUserId().empty()) return;
  if (records.empty()) return;
  offlineQueue();
  std::shared_ptr<OfflineUploadQueue> queue = offlineQueue_;
  if (queue->sending) {
    // One send at a time; what is queued by then goes once this one is done.
    offlineSendWanted_ = true;
    return;
  }
  queue->sending = true;
  std::weak_ptr<NetworkService> weak = weak_from_this();
  std::weak_ptr<OfflineUploadQueue> weakQueue = queue;
  auto finish = [weak, weakQueue](bool sent) {
    auto self = weak.lock();
    auto q = weakQueue.lock();
    if (!q) return;
    q->sending = false;
    // A queue replaced meanwhile (log-out) is left alone.
    if (!self || self->offlineQueue_ != q) return;
    bool again = self->offlineSendWanted_;
    self->offlineSendWanted_ = false;
    if (sent && again && self->netType != 0) self->flushOffLineData();
  };
  auto task = requestWithUrl(
      uploadUrl(), "POST", base::Value{{"userID", storedUserId()}, {"data", recordsText(records)}},
      std::nullopt,
      [weakQueue, records, finish](const base::Value& reply) {
        bool sent = statusCodeOf(reply) == 1;
        if (sent) {
          base::log("离线数据上传成功");
          // Only what was sent leaves the queue: records queued meanwhile stay.
          if (auto q = weakQueue.lock()) q->removeSent(records);
        }
        finish(sent);
      },
      [finish](const net::NetError&) { finish(false); });
  if (!task) finish(false);
}

std::vector<base::Value> NetworkService::sortingData(const std::vector<base::Value>& records) {
  return OfflineUploadQueue::sortingData(records);
}

void NetworkService::flushOffLineData() {
  auto& q = offlineQueue();
  q.reload();
  if (q.records().empty()) return;
  uploadOffLineData(sortingData(q.records()));
}

void NetworkService::uploadAtTime() {
  if (netType == 0) return;
  auto minute = text::toCivil(base::RunLoop::main().now()).minute;
  if (minute < 55) return;
  auto& q = offlineQueue();
  if (!q.hasFile()) return;
  q.reload();
  uploadOffLineData(sortingData(q.records()));
}

void NetworkService::updateNetType(int status) {
  if (status == net::Reachability::ReachableViaWiFi ||
      status == net::Reachability::ReachableViaWWAN) {
    netType = status;
    flushOffLineData();
  } else {
    netType = 0;
  }
}
