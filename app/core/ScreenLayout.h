#pragma once

#include <string>

#include "platform/text/Localization.h"
#include "platform/ui/Application.h"

// Short names the screens build their layouts with: the screen's width and height and a
// localised text.
namespace screen_layout {

inline double W() {
  return ui::Screen::width();
}
inline double H() {
  return ui::Screen::height();
}
inline std::string L(const std::string& key) {
  return text::localized(key);
}

}  // namespace screen_layout
