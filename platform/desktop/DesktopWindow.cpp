#include "platform/desktop/DesktopWindow.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/base/RunLoop.h"
#include "platform/desktop/X11WindowWatch.h"
#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace desktop {
namespace {

// How far a finger moves before a touch is a drag rather than a tap, and one wheel notch.
constexpr double kDragSlop = 6;
constexpr double kWheelStep = 40;
// How far past an end of the content a release starts that end's refresh (as dragBy does).
constexpr double kPullToRefresh = 40;
// The screen is drawn afresh at most every kFrameInterval ms and compared with what is shown.
// While the drawing stays the same the interval grows to kIdleInterval, so an idle window costs
// little; an event, a command or a changed drawing brings it back.
constexpr uint64_t kFrameInterval = 33;
constexpr uint64_t kIdleInterval = 500;
// The default scale leaves room for the window's frame and title bar, which the display's
// usable area still holds; it goes in steps of a twentieth, up to 2 pixels a point. A window
// made smaller than a quarter of a pixel a point would show nothing to click.
constexpr int kFrameAllowanceX = 16;
constexpr int kFrameAllowanceY = 64;
constexpr double kLargestDefaultScale = 2;
constexpr double kSmallestScale = 0.25;

bool named(const char* var) {
  const char* v = std::getenv(var);
  return v && *v;
}

std::shared_ptr<ui::Window> keyWindow() {
  return ui::Application::shared()->keyWindow();
}

}  // namespace

bool DesktopWindow::displayAvailable() {
  return named("DISPLAY") || named("WAYLAND_DISPLAY");
}

std::unique_ptr<DesktopWindow> DesktopWindow::open(double scale, std::string* error) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<DesktopWindow> {
    if (error) *error = what + ": " + SDL_GetError();
    return nullptr;
  };
  // Only the display servers the environment names: else SDL falls back to drawing off
  // screen, a window nobody sees. A driver the person chose with SDL_VIDEODRIVER is theirs.
  if (!named("SDL_VIDEODRIVER")) {
    std::string drivers = named("WAYLAND_DISPLAY") ? "wayland" : "";
    if (named("DISPLAY")) drivers += drivers.empty() ? "x11" : ",x11";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::string where;
    for (const char* var : {"WAYLAND_DISPLAY", "DISPLAY"})
      if (named(var))
        where += std::string(where.empty() ? "" : " or ") + var + "=" + std::getenv(var);
    return fail("cannot open the display " + where);
  }
  const double w0 = ui::Screen::width(), h0 = ui::Screen::height();
  int display = 0;
  SDL_Rect usable{};
  if (scale <= 0) {
    scale = kLargestDefaultScale;
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
      double fits =
          std::min((usable.w - kFrameAllowanceX) / w0, (usable.h - kFrameAllowanceY) / h0);
      scale = std::clamp(std::floor(fits * 20) / 20, kSmallestScale, kLargestDefaultScale);
    }
  }
  std::unique_ptr<DesktopWindow> w(new DesktopWindow);
  w->scale_ = scale;
  int pw = static_cast<int>(std::lround(w0 * scale));
  int ph = static_cast<int>(std::lround(h0 * scale));
  w->window_ = SDL_CreateWindow("zuvo-companion", SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                                SDL_WINDOWPOS_CENTERED_DISPLAY(display), pw, ph,
                                SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (!w->window_) return fail("cannot open a window");
  SDL_SetWindowMinimumSize(w->window_, static_cast<int>(std::ceil(w0 * kSmallestScale)),
                           static_cast<int>(std::ceil(h0 * kSmallestScale)));
  // One picture copied to the window at its own size: the software renderer does that well on
  // any display, and loads no graphics driver.
  w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!w->renderer_) return fail("cannot draw in the window");
  // The renderer may have made the window anew: watched as it is now.
  X11WindowWatch::watch(w->window_);
  w->fit();
  if (!w->texture_) return fail("cannot make the window's picture");
  SDL_StartTextInput();
  w->redraw(true);
  return w;
}

// The picture as large as the window lets it keep its proportions, in the window's middle;
// drawn afresh at that scale.
void DesktopWindow::fit() {
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return;
  scale_ =
      std::max(kSmallestScale * 0.5, std::min(ow / ui::Screen::width(), oh / ui::Screen::height()));
  // The drawing's size at this scale, as a snapshot makes it.
  int pw = static_cast<int>(std::ceil(ui::Screen::width() * scale_ - 1e-9));
  int ph = static_cast<int>(std::ceil(ui::Screen::height() * scale_ - 1e-9));
  pictureX_ = std::max(0, (ow - pw) / 2);
  pictureY_ = std::max(0, (oh - ph) / 2);
  int tw = 0, th = 0;
  if (texture_) SDL_QueryTexture(texture_, nullptr, nullptr, &tw, &th);
  if (!texture_ || tw != pw || th != ph) {
    if (texture_) SDL_DestroyTexture(texture_);
    // Cairo's ARGB32 is a native-endian 32-bit word per pixel, SDL's ARGB8888 the same.
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pw, ph);
  }
  shown_.clear();
}

DesktopWindow::~DesktopWindow() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  // SDL stays loaded for the rest of the process: SDL_Quit unloads the X libraries it opened,
  // after which the leak checker of the sanitizer builds cannot tell their caches by name.
}

bool DesktopWindow::pump(bool force) {
  if (closed_) return false;
  // A tap runs the loop, which may come back here: the events are read by the outer call.
  if (pumping_) return true;
  pumping_ = true;
  SDL_Event e;
  bool acted = false;
  while (!closed_ && SDL_PollEvent(&e)) {
    // A mere move of the mouse changes nothing on the screen.
    if (e.type != SDL_MOUSEMOTION || down_) acted = true;
    handle(e);
  }
  if (X11WindowWatch::gone()) closed_ = closedFromOutside_ = true;
  if (!closed_ && dragging_) flushDrag(false);
  if (!closed_) redraw(force || acted);
  pumping_ = false;
  return !closed_;
}

// Window coordinates (the mouse's) and the renderer's pixels differ on a display that scales
// windows; the picture is placed in pixels.
draw::Point DesktopWindow::toScreen(int x, int y) const {
  int w = 0, h = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  double px = w > 0 && ow > 0 ? x * static_cast<double>(ow) / w : x;
  double py = h > 0 && oh > 0 ? y * static_cast<double>(oh) / h : y;
  return {(px - pictureX_) / scale_, (py - pictureY_) / scale_};
}

draw::Point DesktopWindow::toWindow(draw::Point p) const {
  int w = 0, h = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  double px = pictureX_ + p.x * scale_, py = pictureY_ + p.y * scale_;
  return {ow > 0 ? px * w / ow : px, oh > 0 ? py * h / oh : py};
}

void DesktopWindow::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        fit();
        redraw(true);
      }
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED) present();
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) mouseDown(toScreen(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (down_) mouseMoved(toScreen(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) mouseUp(toScreen(e.button.x, e.button.y));
      break;
    case SDL_MOUSEWHEEL:
      wheel(e.wheel.x, e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
      break;
    case SDL_TEXTINPUT:
      ui::Driver().type(e.text.text);
      break;
    case SDL_KEYDOWN:
      key(e.key.keysym.sym, e.key.keysym.mod);
      break;
    default:
      break;
  }
}

void DesktopWindow::mouseDown(draw::Point p) {
  down_ = true;
  dragging_ = false;
  turning_ = false;
  turned_ = 0;
  downAt_ = lastAt_ = movedTo_ = p;
  pullX_ = pullY_ = 0;
  dragged_.reset();
}

void DesktopWindow::mouseMoved(draw::Point p) {
  movedTo_ = p;
  if (dragging_ || std::hypot(p.x - downAt_.x, p.y - downAt_.y) < kDragSlop) return;
  dragging_ = true;
  bool vertical = std::abs(p.y - downAt_.y) >= std::abs(p.x - downAt_.x);
  // Up or down a picker's wheel, the drag turns that wheel.
  turning_ = vertical && turnWheels(downAt_, 0);
  if (!turning_) dragged_ = scrollViewAt(downAt_, vertical);
}

void DesktopWindow::mouseUp(draw::Point p) {
  if (!down_) return;
  movedTo_ = p;
  down_ = false;
  if (dragging_) {
    flushDrag(true);
    dragging_ = false;
    turning_ = false;
    return;
  }
  // Not moved: a tap, taken as the platform routes a finger's tap.
  ui::Driver().tapAt(downAt_);
}

// Moves the dragged content with the finger (once per pump, however many motion events came).
// The content follows the finger up to its ends; what the finger pulls beyond an end is kept,
// and a release far enough past an end pulls that end's refresh control.
void DesktopWindow::flushDrag(bool released) {
  if (turning_) {
    // A finger moving up brings the rows below into the middle: a row for each row's height.
    turned_ += (lastAt_.y - movedTo_.y) / ui::Wheels::kRowHeight;
    lastAt_ = movedTo_;
    double whole = std::trunc(turned_);
    if (whole != 0) {
      turned_ -= whole;
      turnWheels(downAt_, whole);
      base::RunLoop::main().runUntilIdle();
    }
    return;
  }
  auto sv = dragged_.lock();
  if (!sv) return;
  double dx = lastAt_.x - movedTo_.x;
  double dy = lastAt_.y - movedTo_.y;
  lastAt_ = movedTo_;
  auto payBack = [](double& pull, double& d) {
    if (pull == 0 || (pull < 0) == (d < 0)) return;
    double back = std::min(std::abs(pull), std::abs(d));
    pull += pull < 0 ? back : -back;
    d += d < 0 ? back : -back;
  };
  payBack(pullX_, dx);
  payBack(pullY_, dy);
  if (dx != 0 || dy != 0) {
    draw::Point before = sv->contentOffset();
    sv->dragBy(dx, dy);
    draw::Point after = sv->contentOffset();
    pullX_ += before.x + dx - after.x;
    pullY_ += before.y + dy - after.y;
  }
  if (released && std::abs(pullY_) > kPullToRefresh) sv->dragBy(0, pullY_);
  base::RunLoop::main().runUntilIdle();
}

void DesktopWindow::wheel(int dx, int dy) {
  int mx = 0, my = 0;
  SDL_GetMouseState(&mx, &my);
  draw::Point at = toScreen(mx, my);
  // Over a picker the wheel turns it a row a notch (away from the person: the rows above).
  if (dy != 0 && turnWheels(at, -dy)) {
    base::RunLoop::main().runUntilIdle();
    return;
  }
  // One step per notch, each within the content: the wheel scrolls, it does not pull.
  if (auto sv = dy != 0 ? scrollViewAt(at, true) : nullptr)
    for (int i = 0; i < std::abs(dy); ++i) sv->dragBy(0, dy > 0 ? -kWheelStep : kWheelStep);
  if (auto sv = dx != 0 ? scrollViewAt(at, false) : nullptr)
    for (int i = 0; i < std::abs(dx); ++i) sv->dragBy(dx > 0 ? kWheelStep : -kWheelStep, 0);
  base::RunLoop::main().runUntilIdle();
}

// Turns the picker wheel under p by rows (none: only tells whether there is one).
bool DesktopWindow::turnWheels(draw::Point p, double rows) {
  auto win = keyWindow();
  if (!win) return false;
  win->layoutIfNeeded();
  for (auto v = win->hitTest(p); v; v = v->superview()) {
    auto* wheels = dynamic_cast<ui::Wheels*>(v.get());
    if (!wheels) continue;
    draw::Point local = v->convertPointFrom(p, nullptr);
    int wheel = wheels->wheelAt(local);
    if (wheel < 0) return false;
    if (rows != 0) wheels->turnWheel(wheel, static_cast<int>(rows));
    return true;
  }
  return false;
}

// The scroll view a finger at p moves in that direction: the innermost one under it whose
// content goes further that way than it shows (or, up and down, that has a refresh control to
// pull), else the innermost one that scrolls at all.
std::shared_ptr<ui::ScrollView> DesktopWindow::scrollViewAt(draw::Point p, bool vertical) {
  auto win = keyWindow();
  if (!win) return nullptr;
  win->layoutIfNeeded();
  std::shared_ptr<ui::ScrollView> any;
  for (auto v = win->hitTest(p); v; v = v->superview()) {
    auto sv = std::dynamic_pointer_cast<ui::ScrollView>(v);
    if (!sv || !sv->scrollEnabled) continue;
    if (!any) any = sv;
    auto in = sv->contentInset();
    bool moves = vertical ? sv->contentSize().height + in.top + in.bottom > sv->height() ||
                                sv->refreshHeader() || sv->refreshFooter()
                          : sv->contentSize().width + in.left + in.right > sv->width();
    if (moves) return sv;
  }
  return any;
}

void DesktopWindow::key(int sym, int mods) {
  ui::Driver d;
  auto tf = std::dynamic_pointer_cast<ui::TextField>(d.focusedView());
  static const std::pair<int, ui::CaretMove> kCaretKeys[] = {{SDLK_LEFT, ui::CaretMove::Left},
                                                             {SDLK_RIGHT, ui::CaretMove::Right},
                                                             {SDLK_HOME, ui::CaretMove::Home},
                                                             {SDLK_END, ui::CaretMove::End}};
  for (const auto& [caretKey, move] : kCaretKeys) {
    if (sym != caretKey) continue;
    if (tf) tf->moveCaret(move);
    return;
  }
  if ((mods & KMOD_CTRL) && sym == SDLK_v) {
    paste();
    return;
  }
  switch (sym) {
    case SDLK_BACKSPACE:
    case SDLK_DELETE:
      if (tf) {
        if (sym == SDLK_DELETE) {
          tf->deleteForward();
        } else {
          tf->deleteBackward();
        }
        base::RunLoop::main().runUntilIdle();
      }
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if (std::dynamic_pointer_cast<ui::TextView>(d.focusedView())) {
        d.type("\n");
      } else {
        d.pressReturn();
      }
      break;
    case SDLK_ESCAPE:
      d.goBack();
      break;
    default:
      break;
  }
}

// Ctrl+V: the clipboard's text, typed into the field being edited as one key press (a one-line
// field takes its line breaks as spaces).
void DesktopWindow::paste() {
  ui::Driver d;
  auto focused = d.focusedView();
  if (!focused || !SDL_HasClipboardText()) return;
  char* raw = SDL_GetClipboardText();
  std::string text = raw ? raw : "";
  SDL_free(raw);
  if (text.empty()) return;
  if (auto tf = std::dynamic_pointer_cast<ui::TextField>(focused)) {
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    tf->insertText(text);
  } else if (auto tv = std::dynamic_pointer_cast<ui::TextView>(focused)) {
    tv->insertText(text);
  }
  base::RunLoop::main().runUntilIdle();
}

void DesktopWindow::redraw(bool force) {
  uint64_t now = SDL_GetTicks64();
  if (force) interval_ = kFrameInterval;
  if (!force && now - lastDraw_ < std::max(interval_, 2 * drawCost_)) return;
  auto win = keyWindow();
  if (!win) return;
  auto picture = win->snapshot(scale_);
  lastDraw_ = SDL_GetTicks64();
  drawCost_ = lastDraw_ - now;
  cairo_surface_t* s = picture.surface();
  if (!s) return;
  int w = cairo_image_surface_get_width(s);
  int h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  const uint8_t* data = cairo_image_surface_get_data(s);
  size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(h);
  if (shown_.size() == bytes && std::memcmp(shown_.data(), data, bytes) == 0) {
    interval_ = std::min(kIdleInterval, interval_ * 2);
    return;
  }
  interval_ = kFrameInterval;
  shown_.assign(data, data + bytes);
  int tw = 0, th = 0;
  SDL_QueryTexture(texture_, nullptr, nullptr, &tw, &th);
  if (tw != w || th != h) {
    SDL_DestroyTexture(texture_);
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture_) return;
  }
  SDL_UpdateTexture(texture_, nullptr, data, stride);
  present();
}

void DesktopWindow::present() {
  // Around a picture that does not fill the window: a dark frame.
  SDL_SetRenderDrawColor(renderer_, 48, 48, 48, 255);
  SDL_RenderClear(renderer_);
  int tw = 0, th = 0;
  SDL_QueryTexture(texture_, nullptr, nullptr, &tw, &th);
  SDL_Rect to{pictureX_, pictureY_, tw, th};
  SDL_RenderCopy(renderer_, texture_, nullptr, &to);
  SDL_RenderPresent(renderer_);
}

}  // namespace desktop
