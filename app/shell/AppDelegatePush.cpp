// The routing of the push client's custom messages and of opened local notices: an SOS from
// another user, a follow request, a firmware notice and a guardian alert. Every message is
// outside input: a member of the wrong kind drops the message with a log line.
#include <cmath>

#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/shell/AppDelegate.h"
#include "app/sos/SOSCustomView.h"
#include "app/wecare/WecareRecordRules.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/PushClient.h"
#include "platform/text/Localization.h"

namespace {

constexpr const char* kNOTIFICATIONNAMEH = "NOTIFICATIONNAMEH";
// Guandian uses this both to recognise its messages and as the text it cuts out before showing
// them.
constexpr const char* kGuardianMarker = "GUARDIAN<";
// A content longer than this is not a message of the app's.
constexpr size_t kMaxContent = 64 * 1024;
// The follow requests waiting for an answer on screen; one more is left on the server, where
// the follower list still offers it.
constexpr size_t kMaxPendingFollowRequests = 20;

// A value that is not an object, a missing key and a member that is not text all give nullopt, so
// callers need a single test.
std::optional<std::string> textMember(const base::Value& m, const char* key) {
  if (!m.is_object()) return std::nullopt;
  auto it = m.find(key);
  if (it == m.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

bool isActive() {
  return ui::Application::shared()->applicationState() == ui::ApplicationState::Active;
}

std::string nowText() {
  return QDBaseView::getDateToStringWithFormatter("yyyy-MM-dd HH:mm:ss",
                                                  base::RunLoop::main().now());
}

// An id as an integer: a whole number, or a text of one.
std::optional<int64_t> integerOf(const base::Value& v) {
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_unsigned() && v.get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX))
    return static_cast<int64_t>(v.get<uint64_t>());
  if (v.is_number_float()) {
    double d = v.get<double>();
    // Below 9e15 a double still holds whole numbers exactly, so the cast loses nothing. 12.0 gives
    // 12; 12.5, infinity and NaN fall through to nullopt.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15)
      return static_cast<int64_t>(d);
  }
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    // Eighteen characters fit in 64 bits whatever the digits, so stoll below cannot throw for
    // range. The digit test rules out its other exception: "-42" gives -42, while "-", "+5" and "
    // 5" give nullopt.
    if (s.empty() || s.size() > 18) return std::nullopt;
    size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return std::nullopt;
    for (size_t k = i; k < s.size(); ++k)
      if (s[k] < '0' || s[k] > '9') return std::nullopt;
    return std::stoll(s);
  }
  return std::nullopt;
}

std::string textOfId(const base::Value& v) {
  if (v.is_string()) return v.get<std::string>();
  auto n = integerOf(v);
  return n ? std::to_string(*n) : std::string();
}

}  // namespace

std::function<void()>& AppDelegate::followRequestPresenter() {
  // A local static is built on first use, so the hook can be assigned during static initialisation
  // in AppDelegate.cpp whichever file is initialised first.
  static std::function<void()> presenter;
  return presenter;
}

void AppDelegate::startPushObservers() {
  // The callbacks hold the delegate weakly, because it owns the observations and a strong capture
  // would keep it alive through its own members.
  std::weak_ptr<AppDelegate> weak = std::static_pointer_cast<AppDelegate>(shared_from_this());
  auto& center = base::NotificationCenter::defaultCenter();
  pushLoginObservation_ =
      center.addObserver(sys::PushClient::kDidLogin, [weak](const base::Notification& n) {
        if (auto self = weak.lock()) self->networkDidLogin(n);
      });
  pushMessageObservation_ =
      center.addObserver(sys::PushClient::kDidReceiveMessage, [weak](const base::Notification& n) {
        if (auto self = weak.lock()) self->networkDidReceiveMessage(n);
      });
}

void AppDelegate::networkDidLogin(const base::Notification&) {
  sys::PushClient::shared().setAlias(
      store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo));
  // The alias is set once per launch.
  base::DispatchQueue::main().async([weak = weak_from_this()] {
    if (auto self = std::static_pointer_cast<AppDelegate>(weak.lock()))
      self->pushLoginObservation_.reset();
  });
}

void AppDelegate::networkDidReceiveMessage(const base::Notification& note) {
  const base::Value& message = note.userInfo;
  if (!message.is_object()) {
    base::log("push: a custom message that is not a dictionary; dropped");
    return;
  }
  // Every message is addressed to a user; with nobody logged in it is someone else's.
  if (store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo).empty()) {
    base::log("push: a custom message while no user is logged in; dropped");
    return;
  }
  // Each handler sees the message, whatever the one before decided: a return inside
  // AddFriendNotice does not stop the other two. That is why each repeats the kind and length
  // tests it needs.
  AddFriendNotice(message);
  ZuvoUpdateNotice(message);
  Guandian(message);
}

// Two passes run one after the other. The SOS part does not return, so its content also reaches
// the follow-request part, which ends quietly when the content does not parse to a JSON object.
void AppDelegate::AddFriendNotice(const base::Value& m) {
  auto content = textMember(m, "content");
  auto title = textMember(m, "title");
  if (content && content->size() > kMaxContent) {
    base::log("push: a custom message too long to be the app's; dropped");
    return;
  }
  // 1. An SOS raised by another user.
  if (content && title && content->find("SOS") != std::string::npos &&
      title->find("SOS") != std::string::npos) {
    // An emergency is never dropped: a text not of the usual form shows what could be read.
    if (!SOSCustomView::parseDetails(*content).position)
      base::log("push: an SOS without a readable position; shown without one");
    // The receipt time travels with the notice, so a card opened from it later can show when the
    // SOS arrived instead of when the notice was opened.
    if (!isActive()) {
      QDBaseView::scheduleLocalNotification(*content, {{SOSCustomView::kTimeKey, nowText()}});
    } else {
      showSOSCard(*content, nowText());
    }
  }
  // 2. A follow request.
  msgContentStr.clear();
  // The title only has to be present here, of whatever kind, while the content must be text.
  if (!m.contains("title") || !m.contains("content") || !content) return;
  base::Value json = QDBaseView::dictionaryWithJsonString(*content);
  if (!json.is_object()) return;
  // This goes out before the required members are checked, so observers also hear of messages that
  // turn out not to be complete follow requests.
  if (json.contains("msgType") && json["msgType"].is_string())
    base::NotificationCenter::defaultCenter().post(kNOTIFICATIONNAMEH);
  // Only presence is tested. "msgContent", "msgType" and "statusCode" serve to recognise the
  // message; the requester is read from "info".
  for (const char* key : {"info", "msgContent", "msgType", "statusCode"})
    if (!json.contains(key)) return;
  const base::Value& info = json["info"];
  if (!info.is_array() || info.empty() || !info[0].is_object()) {
    base::log("push: a follow request without its requester; dropped");
    return;
  }
  const base::Value& who = info[0];
  auto name = textMember(who, "name");
  // An absent member becomes null, which the number tests below reject without a separate check
  // for the key.
  const base::Value id = who.value("id", base::Value());
  const base::Value friendsId = who.value("friendsId", base::Value());
  // The relation id may arrive as 7, 7.0 or "7". Passing this test is what allows
  // integerOf(friendsId) to be dereferenced further down.
  if (!name || !integerOf(friendsId)) {
    base::log("push: a follow request whose name or relation id is of the wrong kind; dropped");
    return;
  }
  // The name as the popup and the lists show it: decoded once, the no-name text for none.
  msgContentStr = WecareRecordRules::displayName(std::nullopt, *name) + " " +
                  text::localized("FollowRequestNoticeKey");
  // Outside the active state the request is only announced: the return comes before the queue, so
  // no popup waits for it.
  if (!isActive()) {
    if (!msgContentStr.empty()) QDBaseView::scheduleLocalNotification(msgContentStr);
    return;
  }
  if (!id.is_number()) return;
  // This is a reference to the service's own queue, so the edits below change what the popups
  // read.
  auto& queue = NetworkService::shareServeUtil()->wecareAddFriendArray;
  int64_t relation = *integerOf(friendsId);
  bool repeat = false;
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    // Ids are compared as integers because the queue keeps them as text: a queued "7" matches an
    // incoming 7.
    auto queued = it->is_object() ? integerOf(it->value("friendsId", base::Value())) : std::nullopt;
    if (queued && *queued == relation) {
      // Erasing invalidates the iterator, hence the immediate break. The repeated request is added
      // again at the back with its newest name, so a relation is not queued twice from here.
      queue.erase(it);
      repeat = true;
      break;
    }
  }
  // A repeat has just freed its own place and is let through: with 20 waiting, a repeat goes to 19
  // and back to 20, while a new relation is refused.
  if (!repeat && queue.size() >= kMaxPendingFollowRequests) {
    base::log("push: ", queue.size(), " follow requests already wait for an answer; a new one ",
              "is left for the follower list");
    return;
  }
  queue.push_back({{"name", *name}, {"id", textOfId(id)}, {"friendsId", textOfId(friendsId)}});
  // An unset hook tests false. The request is pushed first, so the presenter finds it in the
  // queue.
  if (auto& present = followRequestPresenter()) {
    present();
  } else {
    base::log("push: follow request queued (", queue.size(), " waiting)");
  }
}

void AppDelegate::ZuvoUpdateNotice(const base::Value& m) {
  auto content = textMember(m, "content");
  if (!content || content->size() > kMaxContent) return;
  base::Value json = QDBaseView::dictionaryWithJsonString(*content);
  // The expected shape is {"aps": {"filePath": ...}}. The path is only tested for presence; its
  // value is not used.
  if (!json.is_object() || !json.contains("aps") || !json["aps"].is_object() ||
      !json["aps"].contains("filePath")) {
    return;
  }
  // The notice depends on a stored oldVersionCode, whatever its value; without one the message is
  // ignored.
  if (store::UserDefaults::standard().has(SettingsKey::oldVersionCode))
    QDBaseView::scheduleLocalNotification(text::localized("zuvo_update"));
}

void AppDelegate::Guandian(const base::Value& m) {
  auto content = textMember(m, "content");
  if (!content || !textMember(m, "title")) return;
  if (content->size() > kMaxContent || content->find(kGuardianMarker) == std::string::npos) return;
  std::string text = *content;
  const std::string marker = kGuardianMarker;
  // The search restarts at the beginning after each cut, so a marker formed by joining the remains
  // goes too: "GUARDGUARDIAN<IAN<x" becomes "GUARDIAN<x", then "x". Each round shortens the text,
  // so the loop ends.
  for (size_t at; (at = text.find(marker)) != std::string::npos;) text.erase(at, marker.size());
  // The task runs after this method has returned, so it takes its own copy of the text.
  base::DispatchQueue::main().async([text] { QDBaseView::scheduleLocalNotification(text); });
}

void AppDelegate::showSOSCard(const std::string& sosText, const std::string& time) {
  double w = ui::Screen::width(), h = ui::Screen::height();
  // The card spans the screen's width and its middle half: on a height of 800 it runs from 200 to
  // 600.
  auto card = SOSCustomView::initWithFrame({0, h / 4, w, h / 2},
                                           {{"content", sosText}, {SOSCustomView::kTimeKey, time}});
  card->setBackgroundColor(ui::Color::white());
  card->layer.cornerRadius = 10;
  card->layer.masksToBounds = true;
  card->showChooseView();
}

void AppDelegate::application_didRegisterForRemoteNotificationsWithDeviceToken(
    ui::Application&, const std::string& token) {
  sys::PushClient::shared().registerDeviceToken(token);
}

void AppDelegate::application_didReceiveRemoteNotification(ui::Application&,
                                                           const base::Value& userInfo) {
  QDBaseView::reduceApplicationIconBadgeNumber();
  sys::PushClient::shared().handleRemoteNotification(userInfo);
}

void AppDelegate::application_didReceiveLocalNotification(ui::Application& app,
                                                          const base::Value& userInfo,
                                                          const std::string&) {
  app.setApplicationIconBadgeNumber(0);
  auto infoID = textMember(userInfo, "infoID");
  // Only a text beginning with "SOS" opens a card. Comparing at position 0 is valid for shorter
  // texts too: "SO" or an empty text simply differs.
  if (!infoID || infoID->compare(0, 3, "SOS") != 0) return;
  auto time = textMember(userInfo, SOSCustomView::kTimeKey);
  // A notice without a receipt time falls back to the moment it is opened.
  showSOSCard(*infoID, time ? *time : nowText());
}
