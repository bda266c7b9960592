// The offline upload queue: measurement records posted to "bleOffData.do" at once, or kept in
// the per-user file "offLineDataArray" until the network is back or the hourly send.
#include <algorithm>
#include <cstdlib>

#include "app/core/NetworkService.h"
#include "app/core/OfflineUploadQueue.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/net/Reachability.h"
#include "platform/store/Sandbox.h"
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

std::string recordsText(const std::vector<base::Value>& records) {
  return QDBaseView::dictionaryToJson(base::Value(records));
}

}  // namespace

OfflineUploadQueue& NetworkService::offlineQueue() {
  if (!offlineQueue_) {
    offlineQueue_ = std::make_shared<OfflineUploadQueue>(
        []() -> std::optional<std::filesystem::path> {
          // While no user id is stored this is the empty id's file.
          return perUserFilePath(UserFile::offLineDataArray);
        },
        []() -> std::optional<std::filesystem::path> {
          return store::Sandbox::documents() / perUserFileName("", UserFile::offLineDataArray);
        });
  }
  return *offlineQueue_;
}

std::vector<base::Value> NetworkService::offLineDataArray() {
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
  retryUnsavedWrites();
  offlineQueue().append({record});
  reportUnsavedMeasurements();
}

size_t NetworkService::offLineDataOnDisk() {
  return offlineQueue().savedSize();
}

void NetworkService::upLoadOnLineData(const std::vector<base::Value>& records,
                                      const std::optional<base::Value>& uploadFile) {
  std::string user = storedUserId();
  if (user.empty()) {
    retryUnsavedWrites();
    offlineQueue().append(records);
    reportUnsavedMeasurements();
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

  // The records are in their user's queue file before they are posted and leave it only when
  // the server took them: a process ended before the reply sends them again from the queue.
  // A failed post leaves them where they are, in the queue of the user who measured them.
  retryUnsavedWrites();
  offlineQueue().append(records);
  reportUnsavedMeasurements();
  offlineQueue_->markInFlight(records);
  std::weak_ptr<NetworkService> weak = weak_from_this();
  std::weak_ptr<OfflineUploadQueue> weakQueue = offlineQueue_;
  auto settle = [weak, weakQueue, records](bool taken) {
    auto self = weak.lock();
    auto q = weakQueue.lock();
    // A queue replaced meanwhile (log-out) is no longer this user's.
    if (!self || !q || self->offlineQueue_ != q) return;
    q->endInFlight(records);
    if (taken) q->removeSent(records);
  };
  auto task = requestWithUrl(
      uploadUrl(), "post", base::Value{{"userID", user}, {"data", recordsText(records)}}, files,
      [settle](const base::Value& reply) {
        if (base::statusIsOne(reply)) {
          base::log("上传成功");
          settle(true);
          return;
        }
        base::log("上传失败 —— 0 statusCode != 1 = ", base::statusCodeText(reply));
        settle(false);
      },
      [settle](const net::NetError& error) {
        base::log("上传失败 ——1 Failure = ", error.reason);
        settle(false);
      });
  if (!task) settle(false);
}

void NetworkService::uploadOffLineData(const std::vector<base::Value>& records) {
  // The given list, in its order, in posts of at most kUploadBatch records.
  auto list = std::make_shared<const std::vector<base::Value>>(records);
  auto next = std::make_shared<size_t>(0);
  sendOffLineBatches([list, next]() {
    size_t from = std::min(*next, list->size());
    size_t to = std::min(from + kUploadBatch, list->size());
    *next = to;
    return std::vector<base::Value>(list->begin() + static_cast<std::ptrdiff_t>(from),
                                    list->begin() + static_cast<std::ptrdiff_t>(to));
  });
}

bool NetworkService::isSendingOffLineData() const {
  return offlineQueue_ && (offlineQueue_->sending || offlineQueue_->hasInFlight());
}

void NetworkService::sendOffLineBatches(std::function<std::vector<base::Value>()> nextBatch) {
  if (storedUserId().empty()) return;
  offlineQueue();
  std::shared_ptr<OfflineUploadQueue> queue = offlineQueue_;
  if (queue->sending) {
    // One send at a time; what is queued by then goes once this one is done.
    offlineSendWanted_ = true;
    return;
  }
  std::vector<base::Value> batch = nextBatch();
  if (batch.empty()) return;
  queue->sending = true;
  std::weak_ptr<NetworkService> weak = weak_from_this();
  std::weak_ptr<OfflineUploadQueue> weakQueue = queue;
  // sent: the batch was taken; more: another batch follows at once.
  auto finish = [weak, weakQueue, nextBatch](bool sent) {
    auto self = weak.lock();
    auto q = weakQueue.lock();
    if (!q) return;
    q->sending = false;
    // A queue replaced meanwhile (log-out) is left alone.
    if (!self || self->offlineQueue_ != q) return;
    if (sent) {
      self->sendOffLineBatches(nextBatch);
      if (q->sending) return;
    }
    bool again = self->offlineSendWanted_;
    self->offlineSendWanted_ = false;
    if (sent && again && self->netType != 0) self->flushOffLineData();
  };
  size_t count = batch.size();
  std::string data = recordsText(batch);
  auto task = requestWithUrl(
      uploadUrl(), "POST", base::Value{{"userID", storedUserId()}, {"data", std::move(data)}},
      std::nullopt,
      [weakQueue, batch = std::move(batch), finish](const base::Value& reply) {
        bool sent = base::statusIsOne(reply);
        if (sent) {
          base::log("离线数据上传成功");
          // Only what was sent leaves the queue: records queued meanwhile stay.
          if (auto q = weakQueue.lock()) q->removeSent(batch);
        } else {
          base::log("offline upload refused: statusCode ", base::statusCodeText(reply), "; ",
                    batch.size(), " record(s) stay queued");
        }
        finish(sent);
      },
      [finish, count](const net::NetError& error) {
        base::log("offline upload failed: ", error.reason, "; ", count, " record(s) stay queued");
        finish(false);
      });
  if (!task) finish(false);
}

std::vector<base::Value> NetworkService::sortingData(const std::vector<base::Value>& records) {
  return OfflineUploadQueue::sortingData(records);
}

void NetworkService::flushOffLineData() {
  sendOffLineQueue();
}

void NetworkService::sendOffLineQueue() {
  auto& q = offlineQueue();
  q.reload();
  if (q.size() == 0) return;
  // The queue's oldest records first; each batch is taken from the queue as it then stands.
  std::weak_ptr<OfflineUploadQueue> weakQueue = offlineQueue_;
  sendOffLineBatches([weakQueue]() {
    auto queue = weakQueue.lock();
    return queue ? queue->oldest(kUploadBatch) : std::vector<base::Value>();
  });
}

void NetworkService::uploadAtTime() {
  if (netType == 0) return;
  auto minute = text::toCivil(base::RunLoop::main().now()).minute;
  if (minute < 55) return;
  if (!offlineQueue().hasFile()) return;
  sendOffLineQueue();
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
