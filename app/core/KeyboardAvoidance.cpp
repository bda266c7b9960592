/*
 * Measures cover from the screen's height: 800 high, keyboard 300, bottom 520 gives 20.
 */
#include "app/core/KeyboardAvoidance.h"

#include "platform/ui/Types.h"

std::optional<double> KeyboardAvoidance::overlap(double bottom, double keyboardHeight) {
  double keyboardTop = ui::Screen::height() - keyboardHeight;
  if (bottom <= keyboardTop) return std::nullopt;
  return bottom - keyboardTop;
}
