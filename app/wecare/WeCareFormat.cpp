/*
 * Reads loosely typed reply values and supplies the texts, request pieces and alerts built from
 * them. The readers return an empty optional when a value is missing or has the wrong form, and
 * the helpers above them, such as succeeded, displayName and avatar, turn that into a plain answer
 * or a fallback. The user id and the base URL are read from the user defaults at each call, so a
 * changed setting takes effect with the next request.
 */
#include "app/wecare/WeCareFormat.h"

#include <cmath>

#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/sos/followingInfoModel.h"
#include "platform/base/RunLoop.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/Overlays.h"
#include "platform/ui/Window.h"

std::optional<std::string> WeCareFormat::textOf(const base::Value& row, const char* key) {
  if (!row.is_object()) return std::nullopt;
  auto it = row.find(key);
  if (it == row.end()) return std::nullopt;
  return followingInfoModel::textForm(*it);
}

std::optional<std::string> WeCareFormat::textForm(const base::Value& v) {
  return followingInfoModel::textForm(v);
}

std::string WeCareFormat::shown(const base::Value& v) {
  // Null is caught before textForm, which would give "<null>" for it instead of "(null)".
  if (v.is_null()) return "(null)";
  auto t = followingInfoModel::textForm(v);
  return t ? *t : "(null)";
}

std::optional<std::string> WeCareFormat::stringOf(const base::Value& row, const char* key) {
  if (!row.is_object()) return std::nullopt;
  auto it = row.find(key);
  if (it == row.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

bool WeCareFormat::isText(const base::Value& row, const char* key, const char* expected) {
  auto t = stringOf(row, key);
  return t && *t == expected;
}

std::optional<int64_t> WeCareFormat::integerOf(const base::Value& v) {
  // Unsigned first: an unsigned JSON number also counts as an integer.
  if (v.is_number_unsigned()) {
    // Values above INT64_MAX are refused, because the cast below could not represent them.
    uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_float()) {
    // Only whole, finite numbers pass: 3.0 gives 3, while 3.5 gives nothing. The limit of 9e15
    // lies just below 2^53, so an accepted double converts to exactly the integer it stands for.
    double d = v.get<double>();
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9e15) return std::nullopt;
    return static_cast<int64_t>(d);
  }
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    // Digits start after an optional sign: "-12" gives -12, while "" and "-" leave no digits and
    // give nothing. The limit of 18 characters, sign included, keeps stoll within 64 bits, so it
    // cannot throw for range.
    size_t i = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i == s.size() || s.size() > 18) return std::nullopt;
    for (size_t k = i; k < s.size(); ++k)
      if (s[k] < '0' || s[k] > '9') return std::nullopt;
    return std::stoll(s);
  }
  return std::nullopt;
}

std::optional<int64_t> WeCareFormat::numberOf(const base::Value& row, const char* key) {
  if (!row.is_object()) return std::nullopt;
  auto it = row.find(key);
  if (it == row.end() || !it->is_number()) return std::nullopt;
  return integerOf(*it);
}

bool WeCareFormat::succeeded(const base::Value& reply) {
  if (!reply.is_object()) return false;
  auto it = reply.find("statusCode");
  if (it == reply.end()) return false;
  // Goes through integerOf, so 1, 1.0 and "1" all count as success.
  auto code = integerOf(*it);
  return code && *code == 1;
}

std::string WeCareFormat::displayName(const base::Value& row) {
  // The order of the keys is the priority: an unusable remark falls through to the name, and the
  // localised text is used only when both fail.
  for (const char* key : {"remarks", "name"}) {
    auto t = textOf(row, key);
    if (t && followingInfoModel::hasValue(*t)) return QDBaseView::replaceUnicode(*t);
  }
  return QDBaseView::replaceUnicode(text::localized("user_no_name"));
}

std::string WeCareFormat::avatar(const base::Value& row) {
  // Only a text counts here: a numeric 1 is treated like a missing value and gives "nan-hui", not
  // "nan". avatarImage follows the same rule, so keep the two in step.
  auto sex = stringOf(row, "sex");
  if (!sex) return "nan-hui";
  return *sex == "1" ? "nan" : "nv";
}

ui::Image WeCareFormat::avatarImage(const base::Value& row) {
  auto sex = stringOf(row, "sex");
  if (!sex) return ui::imageNamed("nan-hui");
  const bool male = *sex == "1";
  return ui::imageNamed(male ? "nan" : "nv");
}

std::string WeCareFormat::joinKinds(const std::vector<std::pair<const char*, bool>>& kinds) {
  std::string joined;
  for (const auto& [key, shared] : kinds)
    if (shared) joined += text::localized(key);
  return joined;
}

std::string WeCareFormat::url(const std::string& path) {
  return store::UserDefaults::standard().stringForKey(SettingsKey::URL) + path;
}

std::string WeCareFormat::userId() {
  return store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo);
}

bool WeCareFormat::hasUserId() {
  // Tests the stored object's type, so it can tell a stored empty text from no id, which userId()
  // returns alike.
  return store::UserDefaults::standard().objectForKey(SettingsKey::UserIDZuvo).is_string();
}

std::string WeCareFormat::timestampNow() {
  return QDBaseView::getTimestamp(base::RunLoop::main().now());
}

std::string WeCareFormat::detailURL() {
  return url("/friends/findfollowingdetailbycondition.action?timestamp=" + timestampNow());
}

base::Value WeCareFormat::detailParameters(const std::string& friendsTableId) {
  base::Value p = {{"showDays", "3"}, {"friendsTableId", friendsTableId}};
  // The time zone entries go into the parameters themselves and are written last, so an entry with
  // the same name would replace one set above.
  for (const auto& [name, value] : NetworkService::timeZoneHeaders()) p[name] = value;
  return p;
}

void WeCareFormat::alert(const std::string& title, const std::string& message,
                         const std::vector<std::string>& buttons,
                         std::function<void(int index)> handler) {
  auto window = ui::Application::shared()->keyWindow();
  auto front = window ? window->frontController() : nullptr;
  // Without a key window or front controller the alert is dropped silently and the handler is
  // never called, so callers must not rely on an answer.
  if (!front) return;
  auto alert = ui::AlertController::make(title, message);
  for (size_t i = 0; i < buttons.size(); ++i) {
    // The handler and the index are captured by value because the button is pressed after this
    // function has returned. The first button gets the cancel style and reports index 0.
    alert->addAction({buttons[i],
                      i == 0 ? ui::AlertActionStyle::Cancel : ui::AlertActionStyle::Default,
                      [handler, i] {
                        if (handler) handler(static_cast<int>(i));
                      }});
  }
  front->presentViewController(alert, true);
}

void WeCareFormat::prompt(const std::string& message) {
  alert("Prompt", message, {"OK"});
}
