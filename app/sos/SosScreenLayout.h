#pragma once

#include "app/core/ScreenLayout.h"
#include "platform/ui/View.h"

// What the SOS and guardian screens lay out with: the shared short names, their grey and the
// height of the bars above their content.
namespace sos_layout {

using namespace screen_layout;

inline const ui::Color kGrey = ui::Color::rgb(123, 124, 127);
// The status and navigation bars over the top of the screen: the content starts below them.
constexpr double kBarHeight = 64;

}  // namespace sos_layout
