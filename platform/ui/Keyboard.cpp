/*
 * Tracks whether the keyboard is up and announces each rise and fall on the default notification
 * centre. A field that begins editing raises it at once, while one that ends editing only queues a
 * hide on the main queue. The generation counter ties the two together, letting a queued hide see
 * that the focus has changed since. All of this lives in one shared state object from the
 * singleton registry.
 */
#include "platform/ui/Keyboard.h"

#include <cstdint>

#include "platform/base/DispatchQueue.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/SingletonRegistry.h"

namespace ui {

namespace {

struct KeyboardState {
  bool visible = false;
  uint64_t generation = 0;  // every focus change; a pending hide checks it is still current
  double height = Keyboard::kHeight;
  double shownHeight = Keyboard::kHeight;  // the height it rose with; it goes down with it
};

std::shared_ptr<KeyboardState> state() {
  return base::SingletonRegistry::get<KeyboardState>();
}

base::Value userInfo(const Rect& frame) {
  return {{Keyboard::kFrameEndKey,
           {{"x", frame.x}, {"y", frame.y}, {"width", frame.width}, {"height", frame.height}}},
          {Keyboard::kDurationKey, Keyboard::kAnimationDuration},
          {Keyboard::kCurveKey, Keyboard::kAnimationCurve}};
}

double number(const base::Value& v, const char* key) {
  if (!v.is_object()) return 0;
  auto it = v.find(key);
  return it != v.end() && it->is_number() ? it->get<double>() : 0;
}

// The four go out back to back with the same end frame; nothing here waits for the animation
// between will and did.
void postAll(const char* will, const char* didChange, const char* did, const Rect& frame) {
  auto& center = base::NotificationCenter::defaultCenter();
  base::Value info = userInfo(frame);
  center.post(Keyboard::kWillChangeFrame, info);
  center.post(will, info);
  center.post(didChange, info);
  center.post(did, info);
}

}  // namespace

void Keyboard::fieldDidBeginEditing() {
  auto s = state();
  ++s->generation;
  s->visible = true;
  // Fixed for this rise: after setHeight(300) with the keyboard up at 216, frame() still reports
  // 216.
  s->shownHeight = s->height;
  Rect shown{0, Screen::height() - s->height, Screen::width(), s->height};
  postAll(kWillShow, kDidChangeFrame, kDidShow, shown);
}

void Keyboard::fieldDidEndEditing() {
  auto s = state();
  // If this makes the generation 2 and another field then begins editing, it becomes 3 and the
  // queued hide does nothing.
  uint64_t generation = ++s->generation;
  std::weak_ptr<KeyboardState> weak = s;
  base::DispatchQueue::main().async([weak, generation] {
    auto st = weak.lock();
    // Another field took the focus meanwhile: the keyboard stays.
    if (!st || st->generation != generation || !st->visible) return;
    // Cleared before posting, so observers that ask isVisible() or frame() already find it down.
    st->visible = false;
    // The end frame keeps its height but starts at the screen's bottom edge, so it lies wholly
    // below.
    Rect gone{0, Screen::height(), Screen::width(), st->shownHeight};
    postAll(kWillHide, kDidChangeFrame, kDidHide, gone);
  });
}

bool Keyboard::isVisible() {
  return state()->visible;
}

Rect Keyboard::frame() {
  auto s = state();
  if (!s->visible) return {};
  return {0, Screen::height() - s->shownHeight, Screen::width(), s->shownHeight};
}

void Keyboard::setHeight(double points) {
  state()->height = points;
}

double Keyboard::height() {
  return state()->height;
}

Rect Keyboard::frameEnd(const base::Value& info) {
  if (!info.is_object()) return {};
  auto it = info.find(kFrameEndKey);
  if (it == info.end()) return {};
  return {number(*it, "x"), number(*it, "y"), number(*it, "width"), number(*it, "height")};
}

double Keyboard::animationDuration(const base::Value& info) {
  return number(info, kDurationKey);
}

int Keyboard::animationCurve(const base::Value& info) {
  return static_cast<int>(number(info, kCurveKey));
}

}  // namespace ui
