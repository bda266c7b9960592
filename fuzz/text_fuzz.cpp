// Outside texts through the parsers that read them: server replies, times from replies, names
// with escapes, form bodies. None may crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/core/QDBaseView.h"
#include "platform/net/FormEncoding.h"
#include "platform/net/JsonSession.h"
#include "platform/text/DateFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  QDBaseView::replaceUnicode(text);
  QDBaseView::localizedSting(text);
  QDBaseView::isValidateMobile(text);
  QDBaseView::stringFromFormatString(text);
  auto parsed = QDBaseView::dictionaryWithJsonString(text);
  if (!parsed.is_null()) QDBaseView::dictionaryToJson(parsed);
  text::parseDate("yyyy-MM-dd HH:mm:ss", text, text::Zone::UTC);
  // The first bytes as a pattern, the rest as the text.
  size_t cut = size / 3;
  auto t = text::parseDate(text.substr(0, cut), text.substr(cut), text::Zone::UTC);
  if (t) text::formatDate(text.substr(0, cut), *t, text::Zone::UTC);
  net::parseForm(text);
  net::percentDecode(text);
  net::HttpResponse r;
  r.status = 200;
  r.body = text;
  net::JsonSession::interpret(r);
  return 0;
}
