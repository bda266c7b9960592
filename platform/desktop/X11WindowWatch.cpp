// Kept apart from the other sources (also in a unity build): Xlib's header defines macros
// such as None and Bool that clash with names of the platform layer.
#include "platform/desktop/X11WindowWatch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>

namespace desktop {
namespace {

std::atomic<unsigned long> gWindow{0};
std::atomic<bool> gGone{false};
XErrorHandler gPrevious = nullptr;

int onError(Display* display, XErrorEvent* error) {
  bool ours = error->resourceid != 0 && error->resourceid == gWindow.load();
  if (ours && (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    gGone = true;
    return 0;
  }
  return gPrevious ? gPrevious(display, error) : 0;
}

}  // namespace

void X11WindowWatch::watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  gWindow = info.info.x11.window;
  gGone = false;
  XErrorHandler previous = XSetErrorHandler(onError);
  if (previous != onError) gPrevious = previous;
}

bool X11WindowWatch::gone() {
  return gGone;
}

}  // namespace desktop
