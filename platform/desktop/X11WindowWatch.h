#pragma once

struct SDL_Window;

namespace desktop {

// On X11 another program can destroy the window (where no window manager stands between);
// Xlib's own error handler would then end the process with a page of text at SDL's next call
// on the window. While watched, errors about the window mark it gone instead; any other error
// goes to the handler that was there before. Elsewhere (Wayland) nothing is watched.
class X11WindowWatch {
 public:
  static void watch(SDL_Window* window);
  // Whether the watched window was destroyed by another program.
  static bool gone();
};

}  // namespace desktop
