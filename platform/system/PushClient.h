#pragma once

#include <string>
#include <vector>

#include "platform/base/Value.h"

namespace sys {

// The push service's client. Nothing reaches a real service: the host and tests deliver
// custom messages, which the client posts on the run loop under kDidReceiveMessage with the
// message as user information; setup() posts kDidLogin. The alias and token are recorded.
class PushClient {
 public:
  static constexpr const char* kDidLogin = "PushClientDidLogin";
  static constexpr const char* kDidReceiveMessage = "PushClientDidReceiveMessage";

  static PushClient& shared();

  void setup(const std::string& appKey);
  // The start the app makes: its key, channel label, production flag and the advertising
  // identifier; then as setup().
  void start(const std::string& appKey, const std::string& channel, bool production,
             const std::string& advertisingIdentifier);
  const std::string& appKey() const { return appKey_; }
  const std::string& channel() const { return channel_; }
  bool isSetUp() const { return setUp_; }
  void registerDeviceToken(const std::string& token) { token_ = token; }
  const std::string& deviceToken() const { return token_; }
  void handleRemoteNotification(const base::Value& notification);
  const std::vector<base::Value>& remoteNotifications() const { return remote_; }
  void setAlias(const std::string& alias) { alias_ = alias; }
  const std::string& alias() const { return alias_; }

  // A custom message as the service would deliver it.
  void deliverCustomMessage(const base::Value& message);

 private:
  bool setUp_ = false;
  std::string appKey_;
  std::string channel_;
  bool production_ = false;
  std::string advertisingIdentifier_;
  std::string token_;
  std::string alias_;
  std::vector<base::Value> remote_;
};

}  // namespace sys
