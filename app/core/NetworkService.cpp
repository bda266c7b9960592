/*
 * Sends HTTP requests and passes replies on through callbacks or notifications named after the
 * request path. requestWithUrl is the common route: it adds the time-zone headers, remembers the
 * stored user and puts the task on the singleton's in-flight list. When an answer arrives, the
 * handlers run only if that user is still stored or nobody was at sending time. The report
 * downloads build on this by writing the reply to a file and then posting it.
 * cancelRequestsInFlight stops what is still running at log-out, and the user check catches
 * answers that arrive anyway.
 */
#include "app/core/NetworkService.h"
#include "platform/ui/Overlays.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "app/core/AppConfig.h"
#include "app/core/SettingsKeys.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/net/FormEncoding.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/text/TimeZone.h"

namespace {

constexpr const char* kVersionPath = "versionUpdateIOS.do";

// The last component of a URL's path, for log lines (never the query or the host).
std::string endpointOf(const std::string& url) {
  // The path "/app/list.do" gives "list.do"; a path without a slash is returned whole.
  std::string path = net::splitUrl(url).path;
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::shared_ptr<NetworkService> NetworkService::shareServeUtil() {
  return base::SingletonRegistry::get<NetworkService>();
}

NetworkService::NetworkService() {
  initData();
}

void NetworkService::initData() {
  ExpandedArray = {"1", "1", "1", "1", "1"};
  isHomeVC = false;
  isBackMyTimeLine = true;
  alertTip = "Failure";
  // The follow requests waiting for an answer were the previous user's.
  wecareAddFriendArray.clear();
  // A parent view can hold its own reference, so dropping this pointer alone could leave the view
  // on the screen.
  if (We_CareBackView) We_CareBackView->removeFromSuperview();
  We_CareBackView.reset();
  initHomeData();
  initUploadQueue();
}

net::Fields NetworkService::timeZoneHeaders() {
  char zone[32];
  // An offset of 28800 is sent as "28800000"; %.0f prints it without a fraction or exponent. The
  // daylight-saving header gives one hour in the same unit.
  std::snprintf(zone, sizeof zone, "%.0f",
                static_cast<double>(text::TimeZone::offsetNow()) * 1000.0);
  return {{"time_zone", zone},
          {"time_dst", text::TimeZone::isDaylightSavingNow() ? "3600000" : "0"}};
}

std::shared_ptr<net::HttpTask> NetworkService::requestWithUrl(
    const std::string& url, const std::string& Method, const base::Value& Parames,
    const std::optional<base::Value>& File, Success success, Failure failure) {
  std::string method = Method;
  // The method name is accepted in either case. The unsigned char parameter matters because
  // toupper is undefined for negative values other than EOF.
  std::transform(method.begin(), method.end(), method.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  net::HttpRequest req;
  req.url = url;
  req.timeout = kRequestTimeout;
  req.headers = timeZoneHeaders();
  req.fields = net::fieldsFromValue(Parames);
  if (method == "GET") {
    req.method = "GET";
    req.body = net::BodyKind::None;
  } else if (method == "POST") {
    req.method = "POST";
    // A File that is present but not an object still makes the request multipart, with no parts
    // attached.
    if (File) {
      req.body = net::BodyKind::Multipart;
      if (File->is_object()) {
        for (const auto& [key, value] : File->items()) {
          if (!value.is_string()) continue;
          std::filesystem::path path = value.get<std::string>();
          std::error_code ec;
          // With the error_code overload a path that cannot be checked gives false instead of an
          // exception, and the request goes out without that file.
          if (!std::filesystem::is_regular_file(path, ec)) continue;  // not attached
          net::FilePart part;
          // Only two part names are used: a key other than "ecgVedio" is sent as "ppgVedio".
          part.name = key == "ecgVedio" ? "ecgVedio" : "ppgVedio";
          part.path = path;
          part.fileName = path.filename().string();
          part.contentType = net::contentTypeForPath(part.fileName);
          req.files.push_back(std::move(part));
        }
      }
    } else {
      req.body = net::BodyKind::Form;
    }
  } else {
    // For other methods nothing is sent and neither handler runs, so the null result is the
    // caller's only sign.
    return nullptr;
  }
  std::string endpoint = endpointOf(url);
  // A reply that comes after its user logged out is nobody's to use: it is dropped, whatever
  // it says, so nothing of that user reaches the next one's files, settings or screens.
  std::string owner = requestOwner();
  // Both handlers hold their own copy of the owner read before sending. If user "7" sends and "8"
  // is stored when the answer comes, the answer is dropped.
  auto task = net::JsonSession().send(
      std::move(req),
      [success = std::move(success), owner, endpoint](const base::Value& reply) {
        // A dropped answer calls neither handler, so callers cannot count on one of them to end a
        // waiting state.
        if (!replyIsForStoredUser(owner, "request " + endpoint)) return;
        if (success) success(reply);
      },
      [failure = std::move(failure), owner, endpoint](const net::NetError& error) {
        // Logged before the user check, so a failure leaves a trace even when no handler hears of
        // it.
        base::log("request ", endpoint, " failed: ", error.reason);
        if (!replyIsForStoredUser(owner, "request " + endpoint)) return;
        if (failure) failure(error);
      });
  // The list belongs to the singleton, so cancelRequestsInFlight must be called on that object to
  // reach this task.
  if (task) shareServeUtil()->trackRequest(task);
  return task;
}

std::string NetworkService::requestOwner() {
  return store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo);
}

bool NetworkService::replyIsForStoredUser(const std::string& owner, const std::string& what) {
  // A request sent with no user stored passes. Otherwise its reply would be dropped whenever a
  // log-in stored an id in the meantime.
  if (owner.empty() || owner == requestOwner()) return true;
  base::log(what, ": the reply is for a user who is no longer logged in; dropped");
  return false;
}

void NetworkService::trackRequest(const std::shared_ptr<net::HttpTask>& task) {
  // Tasks that are gone or finished are removed at each new request, so the list does not grow
  // with every request ever sent. The weak pointers leave the tasks' lifetime to others.
  std::erase_if(inFlight_, [](const std::weak_ptr<net::HttpTask>& t) {
    auto live = t.lock();
    return !live || live->finished();
  });
  inFlight_.push_back(task);
}

void NetworkService::cancelRequestsInFlight() {
  size_t cancelled = 0;
  for (const auto& weak : inFlight_) {
    auto task = weak.lock();
    if (!task || task->finished()) continue;
    task->cancel();
    ++cancelled;
  }
  inFlight_.clear();
  if (cancelled) base::log("log-out: ", cancelled, " request(s) in flight cancelled");
}

void NetworkService::downdoad_Myreport_With_Url(const std::string& path, const std::string&) {
  auto& defaults = store::UserDefaults::standard();
  base::Value params = {{"userID", defaults.stringForKey(SettingsKey::UserIDZuvo)}};
  // The weak pointer lets the service be destroyed while the request runs; the reply is then
  // neither written nor announced.
  std::weak_ptr<NetworkService> weak = weak_from_this();
  requestWithUrl(
      defaults.stringForKey(SettingsKey::URL) + path, "POST", params, std::nullopt,
      [weak, path](const base::Value& reply) {
        auto self = weak.lock();
        if (!self) return;
        // Written before the notice goes out, so that an observer that reads the file finds this
        // reply.
        self->writeLocalfile(reply, path);
        self->sendNotice(path, reply);
      },
      [](const net::NetError&) { showErrorMessage(text::localized("wecare_No_Internet")); });
}

void NetworkService::downdoad_Myreport_With__Url(const std::string& path, const std::string&,
                                                 const std::string& page) {
  auto& defaults = store::UserDefaults::standard();
  base::Value params = {{"userID", defaults.stringForKey(SettingsKey::UserIDZuvo)}, {"page", page}};
  std::weak_ptr<NetworkService> weak = weak_from_this();
  requestWithUrl(
      defaults.stringForKey(SettingsKey::URL) + path, "POST", params, std::nullopt,
      [weak, path](const base::Value& reply) {
        auto self = weak.lock();
        if (!self) return;
        // A reply with another status is dropped without a notice or an error message, and the
        // file written earlier stays.
        if (!base::statusIsOne(reply)) return;
        // The page number is passed to neither call; both know the reply only by its path.
        self->writeLocalfile(reply, path);
        self->sendNotice(path, reply);
      },
      [](const net::NetError&) { showErrorMessage(text::localized("wecare_No_Internet")); });
}

void NetworkService::downloadAppVersion() {
  base::log("上传app版本");
  std::string base = store::UserDefaults::standard().stringForKey(SettingsKey::URL);
  // Without a stored base URL there is no server to ask, so nothing is sent.
  if (base.empty()) return;
  std::weak_ptr<NetworkService> weak = weak_from_this();
  // The failure handler is empty, so unlike the report downloads this request shows the user no
  // error.
  requestWithUrl(
      base + kVersionPath, "POST", {{"versionCode", AppConfig::shared()->appVersion()}},
      std::nullopt,
      [weak](const base::Value& reply) {
        if (auto self = weak.lock()) self->sendNotice(kVersionPath, reply);
      },
      [](const net::NetError&) {});
}

void NetworkService::sendNotice(const std::string& name) {
  base::NotificationCenter::defaultCenter().post(name);
}

// The callers here use the request path as the name, so observers must register under exactly that
// text, such as "versionUpdateIOS.do".
void NetworkService::sendNotice(const std::string& name, const base::Value& value) {
  base::NotificationCenter::defaultCenter().post(name, value);
}

void NetworkService::showErrorMessage(const std::string& text) {
  base::log("overlay error: ", text);
  ui::ProgressHUD::showErrorWithStatus(text);
}
