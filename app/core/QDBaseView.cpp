/*
 * Conversion and notice helpers: dates to and from text, JSON to and from text, device
 * identifiers, the icon badge, level words and backslash escapes. Nothing is kept in the object;
 * the badge count lives in the shared LocalNotifications, which the scheduling and badge methods
 * read and write. Both scheduling forms end in the two-argument one, which raises the badge before
 * it hands over the notice. Escape decoding runs in stages: replaceUnicode rewrites and quotes the
 * text, decodeQuoted parses it strictly, and a failed parse gives the input back.
 */
#include "app/core/QDBaseView.h"

#include "app/core/UnicodeEscapes.h"
#include "platform/base/Hex.h"

#include <cstdio>

#include "platform/base/RunLoop.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/net/JsonSession.h"
#include "platform/system/DeviceIdentifiers.h"
#include "platform/system/LocalNotifications.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Localization.h"

std::shared_ptr<QDBaseView> QDBaseView::shareInstance() {
  return base::SingletonRegistry::get<QDBaseView>();
}

// ---- Dates ----

std::string QDBaseView::getDateToStringWithFormatter(const std::string& format,
                                                     base::TimePoint date) {
  return text::formatDate(format, date);
}

std::optional<base::TimePoint> QDBaseView::getStringToDateWithFormatter(const std::string& format,
                                                                        const std::string& string) {
  return text::parseDate(format, string);
}

std::string QDBaseView::changeCustomDate(base::TimePoint date) {
  return text::formatDate("yyyy-MM-dd HH:mm:ss", date);
}

std::string QDBaseView::stringFromFormatString(const std::string& text) {
  auto date = text::parseDate("yyyy-MM-dd HH:mm:ss", text);
  return date ? text::formatDate("yyyy-MM-dd", *date) : "";
}

std::string QDBaseView::getTimestamp(base::TimePoint date) {
  // Integer division of microseconds cuts toward zero, as the conversion to a whole number does.
  int64_t secs = date.time_since_epoch().count() / 1000000;
  return std::to_string(secs);
}

std::string QDBaseView::TimeInterToString(int64_t seconds) const {
  // Two 64-bit numbers take at most 20 characters each, sign included, so 64 bytes hold both with
  // the colon and the terminator.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2ld:%.2ld", static_cast<long>(seconds / 60),
                static_cast<long>(seconds % 60));
  return buf;
}

// ---- JSON ----

base::Value QDBaseView::dictionaryWithJsonString(const std::string& json) {
  auto v = net::JsonSession::parseContainer(json);
  return v ? std::move(*v) : base::Value();
}

std::string QDBaseView::dictionaryToJson(const base::Value& value) {
  // Indents by two spaces and leaves non-ASCII characters unescaped. The replace handler puts
  // U+FFFD in place of invalid UTF-8, where the default handler would throw.
  return value.dump(2, ' ', false, base::Value::error_handler_t::replace);
}

std::string QDBaseView::ObjectToJsonString(const base::Value& value) {
  return dictionaryToJson(value);
}

// ---- Identifiers ----

std::string QDBaseView::identifierForVendor() {
  return sys::DeviceIdentifiers::shared()->vendorIdentifier();
}

std::string QDBaseView::identifierForAdvertising() {
  return sys::DeviceIdentifiers::shared()->advertisingIdentifier();
}

// Compares against the ASCII digits only, so a leading "+", a space or a dash gives false. The
// length is not checked.
bool QDBaseView::isValidateMobile(const std::string& text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// ---- Local notices and badge ----

void QDBaseView::scheduleLocalNotification(const std::string& text) {
  scheduleLocalNotification(text, base::Value::object());
}

void QDBaseView::scheduleLocalNotification(const std::string& text, const base::Value& extraInfo) {
  addApplicationIconBadgeNumber();
  sys::LocalNotice notice;
  notice.body = text;
  // Anything but an object is swapped for an empty one, because the next line stores a member by
  // key.
  notice.userInfo = extraInfo.is_object() ? extraInfo : base::Value::object();
  // Set after the copy, so an "infoID" in extraInfo is overwritten by the text.
  notice.userInfo["infoID"] = text;
  notice.sound = "default";
  notice.fireDate = base::RunLoop::main().now();
  sys::LocalNotifications::shared().schedule(std::move(notice));
}

void QDBaseView::addApplicationIconBadgeNumber() {
  auto& n = sys::LocalNotifications::shared();
  // The result is never negative: 3 becomes 4, -1 becomes 0, and -5 becomes 0 instead of -4.
  n.setBadge(n.badge() <= -2 ? 0 : n.badge() + 1);
}

void QDBaseView::reduceApplicationIconBadgeNumber() {
  auto& n = sys::LocalNotifications::shared();
  // Stops at zero: 1 becomes 0, and 0 or a negative count becomes 0.
  n.setBadge(n.badge() <= 0 ? 0 : n.badge() - 1);
}

// ---- Measure and level words ----

std::string QDBaseView::localizedSting(const std::string& text) {
  // The search is case-sensitive and the first match in the chain wins, so the order matters: "Low
  // Blood Pressure" gives "home_blood", not "Mood_Depressed". Case keeps some words apart: "Very
  // tired" does not contain "Tired", nor "Abnormal" "Normal".
  auto has = [&](const char* word) { return text.find(word) != std::string::npos; };
  const char* key = nullptr;
  if (has("Heart Rate"))
    key = "home_heart";
  else if (has("Blood Pressure"))
    key = "home_blood";
  else if (has("Mood"))
    key = "home_mood";
  else if (has("ECG"))
    key = "home_ecg";
  else if (has("Breath Rate"))
    key = "home_breath";
  else if (has("Fatigue") || has("Energy"))
    key = "home_fatigue";
  else if (has("Sleep"))
    key = "home_sleep";
  else if (has("Steps"))
    key = "home_steps";
  else if (has("Abnormal"))
    key = "groud_Abnormal";
  else if (has("Low") || text == "\bDepression" || has("Depression"))
    key = "Mood_Depressed";
  else if (has("Excitement"))
    key = "Mood_Excitement";
  else if (has("Calm"))
    key = "Mood_Calm";
  else if (has("Tired"))
    key = "Fatigue_tired";
  else if (has("Very tired"))
    key = "Fatigue_verytired";
  else if (has("Normal"))
    key = "Fatigue_normal";
  return key ? text::localized(key) : text;
}

// ---- Escapes ----

namespace {

// Reads the body of a quoted text of the old property-list format: \U and up to four hex
// digits give a UTF-16 unit, \ and up to three octal digits a byte value, \a \b \f \n \r \t
// \v their control characters, a backslash before any other character that character.
// Nothing when the quoting is broken.
std::optional<std::string> decodeQuoted(const std::string& quoted) {
  if (quoted.size() < 2 || quoted.front() != '"') return std::nullopt;
  std::string out;
  uint32_t pendingHigh = 0;  // a high surrogate waiting for its pair
  // A high surrogate that gets no partner becomes U+FFFD. This has to run before anything else is
  // appended, or the mark would land after the character that follows it.
  auto flushHigh = [&] {
    if (pendingHigh) appendUtf8(out, 0xFFFD);
    pendingHigh = 0;
  };
  auto addUnit = [&](uint32_t u) {
    if (u >= 0xD800 && u <= 0xDBFF) {
      flushHigh();
      pendingHigh = u;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      if (pendingHigh) {
        // Joins the pair into one code point: \Ud83d then \Ude00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600.
        appendUtf8(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (u - 0xDC00));
        pendingHigh = 0;
      } else {
        appendUtf8(out, 0xFFFD);
      }
    } else {
      flushHigh();
      appendUtf8(out, u);
    }
  };
  size_t i = 1;
  for (;;) {
    if (i >= quoted.size()) return std::nullopt;  // no closing quote
    char c = quoted[i];
    if (c == '"') {
      if (i + 1 != quoted.size()) return std::nullopt;  // text after the closing quote
      break;
    }
    if (c != '\\') {
      // Plain bytes are copied one by one, so UTF-8 sequences already in the text pass through
      // unchanged.
      flushHigh();
      out += c;
      ++i;
      continue;
    }
    if (++i >= quoted.size()) return std::nullopt;
    char e = quoted[i++];
    if (e == 'U') {
      uint32_t u = 0;
      int n = 0;
      // Stops early at the first character that is not a hex digit, so \U41g gives "A" followed by
      // "g".
      while (n < 4 && i < quoted.size() && base::hexDigitValue(quoted[i]) >= 0) {
        u = u * 16 + static_cast<uint32_t>(base::hexDigitValue(quoted[i++]));
        ++n;
      }
      addUnit(u);
      continue;
    }
    if (e >= '0' && e <= '7') {
      uint32_t v = static_cast<uint32_t>(e - '0');
      int n = 1;
      while (n < 3 && i < quoted.size() && quoted[i] >= '0' && quoted[i] <= '7') {
        v = v * 8 + static_cast<uint32_t>(quoted[i++] - '0');
        ++n;
      }
      // Three octal digits reach 511, so the mask keeps the low eight bits. The value is added as
      // a code point, not as a raw byte: \351 is 233, U+00E9.
      addUnit(v & 0xFF);
      continue;
    }
    flushHigh();
    switch (e) {
      case 'a':
        out += '\a';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'v':
        out += '\v';
        break;
      default:
        out += e;
        break;
    }
  }
  // The text may end right after a high surrogate, with no later character to flush it.
  flushHigh();
  return out;
}

// Continues after the inserted text, so a replacement that contains the searched text, as when a
// quote becomes backslash and quote, is not matched again. The searched text must not be empty,
// since that matches everywhere and the loop would not end.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  size_t pos = 0;
  while ((pos = s.find(from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    pos += to.size();
  }
  return s;
}

}  // namespace

std::string QDBaseView::replaceUnicode(const std::string& text) {
  std::string s = replaceAll(text, "\\u", "\\U");
  // An unescaped quote inside the text would end it early and fail the parse. This must come
  // before the outer quotes are added, or they would be escaped too.
  s = replaceAll(s, "\"", "\\\"");
  s = "\"" + s + "\"";
  auto decoded = decodeQuoted(s);
  // A text whose escapes do not decode (a lone trailing backslash) is shown as it came.
  if (!decoded) return text;
  // Real \r and \n escapes are control characters by now. What matches here is the four literal
  // characters left by doubled backslashes in the input, and they become one line feed.
  return replaceAll(*decoded, "\\r\\n", "\n");
}
