#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Value.h"

// The app's configured values, read from the resources' config.json: the app-server base URL
// of each server environment, the install manifests, the maker's account pages and push keys
// of the test and production environments, the fixed account page (registrations without an
// environment pick, the PIN and profile requests), the registration salt, the environment chooser's
// access text and the app's version.
class AppConfig {
 public:
  // The settings one server environment derives from its base URL.
  struct EnvironmentSettings {
    std::string installLink;  // the over-the-air install link
    std::string accountPage;  // the maker's account page
    std::string pushAppKey;
  };

  static std::shared_ptr<AppConfig> shared();

  AppConfig();  // reads <resources>/config.json ($ZUVO_CONFIG when set)
  explicit AppConfig(base::Value document);

  // "DEVELOPMENT", "STAGING", "PRODUCTION"; "" for an unknown name.
  std::string environmentBaseURL(const std::string& environment) const;
  std::vector<std::string> environmentNames() const;
  // Development and staging count as test environments.
  bool isTestBaseURL(const std::string& url) const;
  EnvironmentSettings testSettings() const { return settings("test"); }
  EnvironmentSettings productionSettings() const { return settings("production"); }

  std::string appVersion() const;
  // The app's help web page, opened from the side menu.
  std::string helpPageURL() const;
  std::string registrationSalt() const;
  // The maker's fixed account page: registrations without a fresh environment pick, and the
  // PIN and profile requests whatever the environment.
  std::string fixedAccountPage() const;
  // The text that, typed into both e-mail fields of the registration screen, opens the
  // server-environment chooser.
  std::string environmentAccessText() const;
  // The whole configuration (the host rewrites its addresses for the fake servers).
  const base::Value& document() const { return doc_; }

  // The maker's SMS gateway page and the sender name its texts carry.
  std::string smsGatewayURL() const;
  std::string smsSender() const;
  // The four bases of the map links of an SOS, each ending in "/maps?q=loc:": the web and
  // maps hosts of the international and of the China site.
  struct MapLinkBases {
    std::string web;
    std::string maps;
    std::string chinaWeb;
    std::string chinaMaps;
  };
  MapLinkBases mapLinkBases() const;

  // The ids and keys the sharing services issued for the app, and the push channel label.
  struct SharingKeys {
    std::string qqAppId;      // 10 digits; also the scheme of QQ's return URLs
    std::string weChatAppId;  // also the scheme of WeChat's return URLs
    std::string shareKey;     // the multi-network share client's key
    std::string pushChannel;
  };
  SharingKeys sharingKeys() const;
  // The salt of the maker-account sign (the account server's own).
  std::string makerSignSalt() const;
  // The account site's lost-password page.
  std::string lostPasswordURL() const;
  // The base address of the maker's policy documents.
  std::string documentsHost() const;

  // The largest firmware image the wearable can hold, in bytes: a larger download is refused.
  static constexpr int64_t kDefaultFirmwareImageMaxBytes = 1 << 20;
  int64_t firmwareImageMaxBytes() const;

  static std::filesystem::path defaultPath();

 private:
  EnvironmentSettings settings(const std::string& which) const;
  std::string text(const base::Value& v, const std::string& key) const;
  base::Value doc_;
};
