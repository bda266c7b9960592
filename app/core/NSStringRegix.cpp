/*
 * Checks texts against fixed patterns with ICU regular expressions. The named validators hand
 * their pattern to regixWithString, which compiles it anew on each call and reports a pattern or
 * matching error as a plain false.
 */
#include "app/core/NSStringRegix.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>

bool NSStringRegix::regixWithString(const std::string& pattern, const std::string& text) {
  UErrorCode status = U_ZERO_ERROR;
  // The matcher refers to both the pattern and the input text, so these are declared before it and
  // destroyed after it.
  std::unique_ptr<icu::RegexPattern> p(
      icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), 0, status));
  if (U_FAILURE(status) || !p) return false;
  icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
  std::unique_ptr<icu::RegexMatcher> m(p->matcher(input, status));
  if (U_FAILURE(status) || !m) return false;
  // matches() succeeds only on the entire text, which is why the e-mail pattern needs no ^ and $.
  bool whole = m->matches(status);
  return U_SUCCESS(status) && whole;
}

bool NSStringRegix::isValidateMobile(const std::string& text) {
  return regixWithString("^[0-9]*$", text);
}

bool NSStringRegix::isValidateBankNo(const std::string& text) {
  return regixWithString("^([0-9]{16}|[0-9]{19})$", text);
}

bool NSStringRegix::isValidateIDCard(const std::string& text) {
  if (text.empty()) return false;
  return regixWithString("^(\\d{14}|\\d{17})(\\d|[xX])$", text);
}

bool NSStringRegix::isOnlyChinese(const std::string& text) {
  return regixWithString("^[\\u4e00-\\u9fa5]{0,}$", text);
}

bool NSStringRegix::isEmail(const std::string& text) {
  // The last label may be longer than four letters (".museum", ".online"): the 63 letters of
  // a DNS label are allowed.
  return regixWithString("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,63}", text);
}

bool NSStringRegix::isNotSpecialcharacters(const std::string& text) {
  return regixWithString("^[A-Za-z0-9\\u4e00-\\u9fa5]+$", text);
}
