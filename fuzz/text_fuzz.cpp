// Outside texts through the parsers that read them: server replies, times from replies, names
// with escapes, form bodies. None may crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "app/core/QDBaseView.h"
#include "platform/base/Json.h"
#include "platform/net/FormEncoding.h"
#include "platform/net/JsonSession.h"
#include "platform/text/DateFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Local dates in a zone with clock changes.
  static const bool zoneSet = setenv("TZ", "Europe/Rome", 1) == 0;
  (void)zoneSet;
  std::string text(reinterpret_cast<const char*>(data), size);
  QDBaseView::replaceUnicode(text);
  QDBaseView::localizedSting(text);
  QDBaseView::isValidateMobile(text);
  QDBaseView::stringFromFormatString(text);
  // The value tree holds what the general JSON library reads from the same text, and writes it
  // back as that library does. (That library ends a text at its first NUL byte.)
  base::Value value = base::Value::parse(text, nullptr, false);
  auto general = nlohmann::json::parse(text, nullptr, false);
  if (value.is_discarded() != general.is_discarded() && base::jsonDepth(text, 1024) <= 1024 &&
      text.find('\0') == std::string::npos)
    std::abort();
  if (!value.is_discarded()) {
    if (!general.is_discarded() && base::toJsonText(value, 1) != general.dump(1)) std::abort();
    if (base::Value::parse(base::toJsonText(value)) != value) std::abort();
  }
  auto parsed = QDBaseView::dictionaryWithJsonString(text);
  if (!parsed.is_null()) QDBaseView::dictionaryToJson(parsed);
  text::parseDate("yyyy-MM-dd HH:mm:ss", text, text::Zone::UTC);
  if (auto local = text::parseDate("yyyy-MM-dd HH:mm:ss", text))
    text::formatDate("yyyy-MM-dd HH:mm:ss", *local, text::Zone::UTC);
  // The first bytes as a pattern, the rest as the text, in either zone.
  size_t cut = size / 3;
  for (text::Zone zone : {text::Zone::UTC, text::Zone::Local}) {
    auto t = text::parseDate(text.substr(0, cut), text.substr(cut), zone);
    if (t) text::formatDate(text.substr(0, cut), *t, zone);
  }
  net::parseForm(text);
  net::percentDecode(text);
  net::HttpResponse r;
  r.status = 200;
  r.body = text;
  net::JsonSession::interpret(r);
  return 0;
}
