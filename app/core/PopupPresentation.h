#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace ui {
class Window;
}

// How the app's popups come and go: a translucent white cover over the screen, the popup on
// top of it, popping in by scale (1 → 1.2 → 0.9 over 0.3 s under the key "key").
namespace popup {

// The pop-in animation; `evenKeyTimes` spells out its six key times (0, 0.2, … 1).
ui::Animation popIn(bool evenKeyTimes = false);

// A white cover of `frame` at `white` brightness and alpha 0.5.
std::shared_ptr<ui::View> makeCover(const ui::Rect& frame, double white = 0.2);

// Adds `cover` and then `view` to `window` and pops `view` in; `view` takes taps once it has
// popped in.
void present(ui::Window& window, const std::shared_ptr<ui::View>& cover,
             const std::shared_ptr<ui::View>& view, bool evenKeyTimes = false);

// Takes `view` off its window (keeping it alive through the call), then its cover, and drops
// the cover.
void dismiss(ui::View& view, std::shared_ptr<ui::View>& cover);

}  // namespace popup
