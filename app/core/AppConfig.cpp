/*
 * Loads the app's settings from one JSON document and answers every getter out of it. doc_ is an
 * object after either constructor, so the getters can search it without checking. A text setting
 * that is missing or not a string comes back empty, which callers have to read as not set; the
 * firmware image limit falls back to a built-in number instead.
 */
#include "app/core/AppConfig.h"

#include <cstdlib>

#include "platform/base/Log.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/store/AtomicFile.h"
#include "platform/text/Localization.h"

namespace {
// The scheme of an over-the-air install link; the manifest's URL follows it.
constexpr const char* kInstallScheme = "itms-services://?action=download-manifest&url=";
}  // namespace

std::shared_ptr<AppConfig> AppConfig::shared() {
  return base::SingletonRegistry::get<AppConfig>();
}

std::filesystem::path AppConfig::defaultPath() {
  // An environment variable that is set but empty counts as unset, and the bundled file is used.
  if (const char* env = std::getenv("ZUVO_CONFIG"); env && *env) return env;
  return text::resourcesDir() / "config.json";
}

AppConfig::AppConfig() {
  auto data = store::readFile(defaultPath());
  // The last argument turns parse exceptions off: malformed text yields a value that is not an
  // object, and the check below replaces it with an empty document.
  auto parsed = data ? base::Value::parse(*data, nullptr, false) : base::Value();
  if (!parsed.is_object()) {
    base::log("config: ", defaultPath().filename().string(), " is missing or not a JSON object");
    parsed = base::Value::object();
  }
  doc_ = std::move(parsed);
}

// Takes a ready document instead of reading a file; anything but an object becomes an empty one,
// as in the constructor above.
AppConfig::AppConfig(base::Value document)
    : doc_(document.is_object() ? std::move(document) : base::Value::object()) {}

// Also accepts a v that is not an object, so getters can pass a section on unchecked. Numbers are
// not converted: a key holding 5 reads as empty text.
std::string AppConfig::text(const base::Value& v, const std::string& key) const {
  if (!v.is_object()) return "";
  auto it = v.find(key);
  return it != v.end() && it->is_string() ? it->get<std::string>() : "";
}

std::string AppConfig::environmentBaseURL(const std::string& environment) const {
  auto it = doc_.find("environments");
  return it == doc_.end() ? "" : text(*it, environment);
}

std::vector<std::string> AppConfig::environmentNames() const {
  return {"DEVELOPMENT", "STAGING", "PRODUCTION"};
}

bool AppConfig::isTestBaseURL(const std::string& url) const {
  // Needed because an environment that is not configured has an empty base URL, which an empty url
  // would otherwise match.
  if (url.empty()) return false;
  // The texts must be identical; one differing by a trailing slash is not recognised.
  return url == environmentBaseURL("DEVELOPMENT") || url == environmentBaseURL("STAGING");
}

// The argument is the name of a top-level section; an unknown name gives default settings.
AppConfig::EnvironmentSettings AppConfig::settings(const std::string& which) const {
  EnvironmentSettings s;
  auto it = doc_.find(which);
  if (it == doc_.end()) return s;
  std::string manifest = text(*it, "installManifest");
  // Without a manifest the link stays empty, rather than being a bare scheme that leads nowhere.
  s.installLink = manifest.empty() ? "" : kInstallScheme + manifest;
  s.accountPage = text(*it, "accountPage");
  s.pushAppKey = text(*it, "pushAppKey");
  return s;
}

std::string AppConfig::appVersion() const {
  return text(doc_, "appVersion");
}

std::string AppConfig::helpPageURL() const {
  return text(doc_, "helpPage");
}

AppConfig::SharingKeys AppConfig::sharingKeys() const {
  auto it = doc_.find("sharing");
  if (it == doc_.end()) return {};
  // The values are matched to the struct's fields by position, so this order must follow the
  // declaration of SharingKeys.
  return {text(*it, "qqAppId"), text(*it, "weChatAppId"), text(*it, "shareKey"),
          text(*it, "pushChannel")};
}

std::string AppConfig::registrationSalt() const {
  return text(doc_, "registrationSalt");
}

std::string AppConfig::makerSignSalt() const {
  auto it = doc_.find("makerAccount");
  return it == doc_.end() ? "" : text(*it, "signSalt");
}

std::string AppConfig::lostPasswordURL() const {
  auto it = doc_.find("makerAccount");
  return it == doc_.end() ? "" : text(*it, "lostPasswordPage");
}

std::string AppConfig::documentsHost() const {
  return text(doc_, "documentsHost");
}

std::string AppConfig::smsGatewayURL() const {
  auto it = doc_.find("smsGateway");
  return it == doc_.end() ? "" : text(*it, "url");
}

std::string AppConfig::smsSender() const {
  auto it = doc_.find("smsGateway");
  return it == doc_.end() ? "" : text(*it, "sender");
}

AppConfig::MapLinkBases AppConfig::mapLinkBases() const {
  MapLinkBases b;
  auto it = doc_.find("mapLinks");
  if (it == doc_.end()) return b;
  // Once the section exists every field is assigned, and a key missing from it leaves just its own
  // field empty.
  b.web = text(*it, "web");
  b.maps = text(*it, "maps");
  b.chinaWeb = text(*it, "chinaWeb");
  b.chinaMaps = text(*it, "chinaMaps");
  return b;
}

// Accepts only a JSON integer above 0. A size written as text, as 1000.0 or as 0 is ignored, and
// the default is logged and returned, so callers always get a limit.
int64_t AppConfig::firmwareImageMaxBytes() const {
  auto it = doc_.find("firmware");
  if (it != doc_.end() && it->is_object()) {
    auto max = it->find("maxImageBytes");
    if (max != it->end() && max->is_number_integer() && max->get<int64_t>() > 0)
      return max->get<int64_t>();
  }
  base::log("config: no firmware image size; ", kDefaultFirmwareImageMaxBytes, " bytes assumed");
  return kDefaultFirmwareImageMaxBytes;
}

std::string AppConfig::fixedAccountPage() const {
  return text(doc_, "fixedAccountPage");
}

std::string AppConfig::environmentAccessText() const {
  return text(doc_, "environmentAccessText");
}
