#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/Geometry.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace ui {
class ScrollView;
}

namespace desktop {

// The phone's screen on a desktop: a window that shows the app's key window as it is drawn
// (the same drawing as a snapshot) and turns the mouse and keyboard into the platform's touches
// and key presses. A click is a tap at that point, a press-drag-release drags the scroll view
// under it (pulling its refresh controls) or turns the picker wheel under it, the mouse wheel
// scrolls or turns the same way, typed text, the caret keys, Backspace, Delete, Return and
// Ctrl+V (the clipboard's text) go to the field being edited, Escape closes the side menu or
// taps the back button of the navigation bar in front. The window can be resized: the picture
// keeps its proportions, as large as the window lets it, and clicks follow it.
//
// Everything happens on the run loop's thread: pump() reads the pending events and shows the
// screen anew when its drawing changed.
class DesktopWindow {
 public:
  // Whether the environment names a display server to open a window on.
  static bool displayAvailable();
  // A window of the app's screen size at scale pixels per point (0: as large as fits the
  // display's usable area, at most 2); nullptr, with the reason in error, when none can be
  // opened.
  static std::unique_ptr<DesktopWindow> open(double scale, std::string* error);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Acts on every pending event, then shows the screen anew when its drawing changed (drawn
  // afresh at once after an event or with force, else at intervals). False once closed.
  bool pump(bool force = false);
  bool isClosed() const { return closed_; }
  // Closed by another program that destroyed the window (possible where no window manager
  // stands between): its calls on the window then fail, and the window counts as closed.
  bool closedFromOutside() const { return closedFromOutside_; }
  // Pixels a point the screen is drawn with now (the window's size decides it).
  double scale() const { return scale_; }
  // A point of the app's screen in window coordinates (for a person or a test to aim at).
  draw::Point toWindow(draw::Point p) const;

 private:
  DesktopWindow() = default;
  void handle(const SDL_Event& e);
  void fit();
  draw::Point toScreen(int x, int y) const;
  void mouseDown(draw::Point p);
  void mouseMoved(draw::Point p);
  void mouseUp(draw::Point p);
  void flushDrag(bool released);
  void wheel(int dx, int dy);
  std::shared_ptr<ui::ScrollView> scrollViewAt(draw::Point p, bool vertical);
  bool turnWheels(draw::Point at, double rows);
  void key(int sym, int mods);
  void paste();
  void redraw(bool force);
  void present();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  double scale_ = 2;
  int pictureX_ = 0, pictureY_ = 0;  // where the picture starts in the window, in pixels
  bool closed_ = false;
  bool closedFromOutside_ = false;
  bool pumping_ = false;
  std::vector<uint8_t> shown_;  // the pixels on screen, to tell a changed drawing
  uint64_t lastDraw_ = 0;
  uint64_t drawCost_ = 0;
  uint64_t interval_ = 33;  // ms between fresh drawings (see the .cpp)

  // The touch in progress.
  bool down_ = false;
  bool dragging_ = false;
  draw::Point downAt_, lastAt_, movedTo_;
  std::weak_ptr<ui::ScrollView> dragged_;
  bool turning_ = false;          // the drag turns the picker wheel it began on
  double turned_ = 0;             // rows of that wheel the finger moved and not yet turned
  double pullX_ = 0, pullY_ = 0;  // how far the finger pulled past the content's ends
};

}  // namespace desktop
