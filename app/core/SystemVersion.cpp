#include "app/core/SystemVersion.h"

#include <algorithm>
#include <string>

bool systemIsAtLeast8(const ui::Application& app) {
  // The version read as a number is at least 8.0 exactly when its leading whole number is at
  // least 8 ("8.1.2" and "10.3" are, "7.1" and "" are not).
  const std::string& v = app.systemVersion();
  size_t digits = 0;
  while (digits < v.size() && v[digits] >= '0' && v[digits] <= '9') ++digits;
  std::string whole = v.substr(0, digits);
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  return whole.size() > 1 || (whole.size() == 1 && whole[0] >= '8');
}
