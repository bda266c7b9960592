/*
 * Runs ICU regular expressions over UTF-8 text. The constructor compiles the pattern once; each
 * call then converts its text to ICU's UTF-16 strings and makes a matcher of its own, so no match
 * position is kept between calls. A pattern that fails to compile leaves impl_ null, which each
 * operation checks before anything else.
 */
#include "platform/text/Regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "platform/base/Log.h"

namespace text {

// Defined here so that ICU's headers stay out of Regex.h.
struct Regex::Impl {
  std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {
icu::UnicodeString u(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}
std::string utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}
}  // namespace

Regex::Regex(std::string_view pattern, bool caseInsensitive) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError perr;
  std::unique_ptr<icu::RegexPattern> p(icu::RegexPattern::compile(
      u(pattern), caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, perr, status));
  if (U_FAILURE(status) || !p) {
    base::log("regex: invalid pattern (", u_errorName(status), ")");
    return;
  }
  impl_ = std::make_unique<Impl>();
  impl_->pattern = std::move(p);
}

// Defaulted here and not in the header, because unique_ptr needs the complete Impl to delete it.
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

bool Regex::matches(std::string_view text) const {
  if (!impl_) return false;
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString s = u(text);
  // The matcher refers to s without copying it, so s must be a named variable that outlives the
  // matcher.
  std::unique_ptr<icu::RegexMatcher> m(impl_->pattern->matcher(s, status));
  if (U_FAILURE(status)) return false;
  bool r = m->matches(status);
  return U_SUCCESS(status) && r;
}

bool Regex::search(std::string_view text) const {
  if (!impl_) return false;
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString s = u(text);
  std::unique_ptr<icu::RegexMatcher> m(impl_->pattern->matcher(s, status));
  if (U_FAILURE(status)) return false;
  return m->find();
}

std::vector<std::string> Regex::findAll(std::string_view text) const {
  std::vector<std::string> out;
  if (!impl_) return out;
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString s = u(text);
  std::unique_ptr<icu::RegexMatcher> m(impl_->pattern->matcher(s, status));
  if (U_FAILURE(status)) return out;
  // Each find continues after the previous match, and ICU steps past an empty one, so the loop
  // ends.
  while (m->find()) {
    out.push_back(utf8(m->group(status)));
    if (U_FAILURE(status)) break;
  }
  return out;
}

std::string Regex::replaceAll(std::string_view text, std::string_view replacement) const {
  if (!impl_) return std::string(text);
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString s = u(text);
  std::unique_ptr<icu::RegexMatcher> m(impl_->pattern->matcher(s, status));
  if (U_FAILURE(status)) return std::string(text);
  icu::UnicodeString r = m->replaceAll(u(replacement), status);
  // A replacement can fail as well, for instance when "$2" is used with a pattern of one group;
  // the text then comes back unchanged.
  if (U_FAILURE(status)) return std::string(text);
  return utf8(r);
}

}  // namespace text
