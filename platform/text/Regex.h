#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// A Unicode regular expression (ICU syntax: \p{Han}, [\u4e00-\u9fa5], ...) over UTF-8 text.
// An invalid pattern matches nothing.
class Regex {
 public:
  explicit Regex(std::string_view pattern, bool caseInsensitive = false);
  ~Regex();
  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;

  bool valid() const { return impl_ != nullptr; }
  // The whole text matches.
  bool matches(std::string_view text) const;
  // Some part of the text matches.
  bool search(std::string_view text) const;
  // Every match, in order.
  std::vector<std::string> findAll(std::string_view text) const;
  // Replaces every match ($1 refers to a group).
  std::string replaceAll(std::string_view text, std::string_view replacement) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace text
