/*
 * Keeps what the app registers with the push client and announces set-up and custom messages
 * through the notification center. Both posts are queued on the main queue, so observers run after
 * the calling method has returned. Remote notifications are only added to a list; they post
 * nothing.
 */
#include "platform/system/PushClient.h"

#include "platform/base/DispatchQueue.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/SingletonRegistry.h"

namespace sys {

PushClient& PushClient::shared() {
  return *base::SingletonRegistry::get<PushClient>();
}

// The key is not recorded here: start() stores it, with its other arguments, before it calls this.
void PushClient::setup(const std::string&) {
  setUp_ = true;
  base::DispatchQueue::main().async(
      [] { base::NotificationCenter::defaultCenter().post(kDidLogin); });
}

void PushClient::start(const std::string& appKey, const std::string& channel, bool production,
                       const std::string& advertisingIdentifier) {
  appKey_ = appKey;
  channel_ = channel;
  production_ = production;
  advertisingIdentifier_ = advertisingIdentifier;
  setup(appKey);
}

void PushClient::handleRemoteNotification(const base::Value& notification) {
  remote_.push_back(notification);
}

void PushClient::deliverCustomMessage(const base::Value& message) {
  base::DispatchQueue::main().async(
      [message] { base::NotificationCenter::defaultCenter().post(kDidReceiveMessage, message); });
}

}  // namespace sys
