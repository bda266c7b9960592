/*
 * Keeps a tree of views and walks it for layout, drawing, touches, focus and coordinates. Parents
 * own their children through shared pointers while children point back with a raw one, so both
 * sides must change together. render lays the whole tree out, then draws it back to front; hitTest
 * searches front to back. Keyboard focus is one weak reference for the whole process, so a
 * destroyed view simply loses it.
 */
#include "platform/ui/View.h"

#include <cairo.h>
#include <algorithm>

#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {
std::weak_ptr<View>& focused() {
  static std::weak_ptr<View> f;
  return f;
}
}  // namespace

Point GestureRecognizer::locationInView(const View* v) const {
  if (!v) return windowLocation_;
  return v->convertPointFrom(windowLocation_, nullptr);
}

View::View() = default;
View::View(const Rect& frame) : frame_(frame) {}
// A child that someone else still holds outlives its parent; without this its raw superview_ would
// dangle.
View::~View() {
  for (auto& s : subviews_) s->superview_ = nullptr;
}

// A move alone keeps the layout, since subviews sit in this view's own coordinates. The other
// geometry setters end here, so an override sees their changes too.
void View::setFrame(const Rect& f) {
  if (f.width != frame_.width || f.height != frame_.height) needsLayout_ = true;
  frame_ = f;
}
void View::setCenter(Point c) {
  setFrame({c.x - frame_.width / 2, c.y - frame_.height / 2, frame_.width, frame_.height});
}
void View::setX(double v) {
  setFrame({v, frame_.y, frame_.width, frame_.height});
}
void View::setY(double v) {
  setFrame({frame_.x, v, frame_.width, frame_.height});
}
void View::setWidth(double v) {
  setFrame({frame_.x, frame_.y, v, frame_.height});
}
void View::setHeight(double v) {
  setFrame({frame_.x, frame_.y, frame_.width, v});
}
void View::setOrigin(Point p) {
  setFrame({p.x, p.y, frame_.width, frame_.height});
}
void View::setSize(Size s) {
  setFrame({frame_.x, frame_.y, s.width, s.height});
}

void View::setHidden(bool h) {
  hidden_ = h;
  if (h) endEditing(true);
}
void View::setAlpha(double a) {
  alpha_ = std::clamp(a, 0.0, 1.0);
}

// Takes v out of its old parent's list, which may be this view's own, and leaves the keyboard
// focus alone; the caller must then put v into subviews_.
void View::adopt(const std::shared_ptr<View>& v) {
  if (View* old = v->superview_) {
    auto& sv = old->subviews_;
    sv.erase(std::remove(sv.begin(), sv.end(), v), sv.end());
  }
  v->superview_ = this;
}

void View::addSubview(const std::shared_ptr<View>& v) {
  if (!v || v.get() == this) return;
  adopt(v);
  subviews_.push_back(v);
}

// The index counts the list after v has left it: with A, B, C, inserting A at 2 gives B, C, A. A
// larger index appends.
void View::insertSubview(const std::shared_ptr<View>& v, size_t index) {
  if (!v || v.get() == this) return;
  adopt(v);
  subviews_.insert(
      subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), v);
}

void View::insertSubviewBelow(const std::shared_ptr<View>& v, const View* sibling) {
  if (!v) return;
  adopt(v);
  // Searched only after adopt, whose erase could invalidate an earlier iterator. An unknown or
  // null sibling gives end(), so v goes on top.
  auto it =
      std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == sibling; });
  subviews_.insert(it, v);
}

void View::insertSubviewAbove(const std::shared_ptr<View>& v, const View* sibling) {
  if (!v) return;
  adopt(v);
  auto it =
      std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == sibling; });
  if (it != subviews_.end()) ++it;
  subviews_.insert(it, v);
}

void View::removeFromSuperview() {
  View* parent = superview_;
  if (!parent) return;
  // Focus goes first, while the view is still in the tree, so handlers of the end of editing can
  // still find its superview.
  if (auto f = focused().lock(); f && (f.get() == this || f->isDescendantOf(this)))
    f->resignFirstResponder();
  auto self = weak_from_this().lock();  // keep alive until we are done
  auto& sv = parent->subviews_;
  sv.erase(std::remove_if(sv.begin(), sv.end(), [this](auto& x) { return x.get() == this; }),
           sv.end());
  superview_ = nullptr;
}

void View::bringSubviewToFront(const View* v) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == v; });
  if (it == subviews_.end()) return;
  auto keep = *it;
  subviews_.erase(it);
  subviews_.push_back(keep);
}

void View::sendSubviewToBack(const View* v) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == v; });
  if (it == subviews_.end()) return;
  auto keep = *it;
  subviews_.erase(it);
  subviews_.insert(subviews_.begin(), keep);
}

Window* View::window() const {
  for (const View* v = this; v; v = v->superview_)
    if (auto* w = dynamic_cast<const Window*>(v)) return const_cast<Window*>(w);
  return nullptr;
}

std::shared_ptr<View> View::viewWithTag(int t) {
  if (tag_ == t) return shared_from_this();
  for (auto& s : subviews_)
    if (auto f = s->viewWithTag(t)) return f;
  return nullptr;
}

bool View::isDescendantOf(const View* ancestor) const {
  for (const View* p = superview_; p; p = p->superview_)
    if (p == ancestor) return true;
  return false;
}

void View::layoutIfNeeded() {
  if (needsLayout_) {
    // Cleared before the call, so a setNeedsLayout made during layoutSubviews survives for the
    // next pass.
    needsLayout_ = false;
    layoutSubviews();
  }
  // Layout may add or remove subviews; walk a copy.
  auto copy = subviews_;
  for (auto& s : copy) s->layoutIfNeeded();
}

void View::sizeToFit() {
  Size s = sizeThatFits(frame_.size());
  setFrame({frame_.x, frame_.y, s.width, s.height});
}

// ---- Drawing ----

void View::renderContent(Canvas& c) {
  Rect own(0, 0, frame_.width, frame_.height);
  c.setSource(this);
  // Scales about the centre: at scale 2 a 100 x 50 view keeps (50, 25) in place and its top left
  // corner goes to (-50, -25).
  if (layer.transformScale != 1.0) {
    c.translate(own.width / 2, own.height / 2);
    c.scale(layer.transformScale, layer.transformScale);
    c.translate(-own.width / 2, -own.height / 2);
  }
  // Multiplied in, so a 0.5 view in a 0.5 parent draws at 0.25. Callers bracket renderContent with
  // save and restore to drop this state again.
  c.setAlpha(c.alpha() * alpha_);
  if (clipsToBounds()) c.clipToRoundedRect(own, layer.cornerRadius);
  if (!background_.isClear()) {
    c.setFillColor(background_);
    c.beginPath();
    c.addRoundedRect(own, layer.cornerRadius);
    c.fillPath();
  }
  drawRect(c, own);
  renderSubviews(c);
  if (layer.borderWidth > 0) {
    c.setStrokeColor(layer.borderColor);
    c.setLineWidth(layer.borderWidth);
    c.setLineDash({});
    c.beginPath();
    // A stroke straddles its path, so the path moves in by half the width: width 2 and radius 8
    // give an inset of 1 and a radius of 7.
    double h = layer.borderWidth / 2;
    c.addRoundedRect(own.insetBy(h, h), std::max(0.0, layer.cornerRadius - h));
    c.strokePath();
  }
}

void View::renderSubviews(Canvas& c) {
  // Subview frames are in scrolled coordinates: with boundsOrigin_.y at 100, a frame at y 120
  // draws at 20. Undone at the end because the border is drawn afterwards.
  c.translate(-boundsOrigin_.x, -boundsOrigin_.y);
  Rect visible = bounds();
  for (auto& s : subviews_) {
    if (s->hidden_ || s->alpha_ <= 0.0) continue;
    // Skipping is right only for a clipping view; otherwise a subview outside the bounds still
    // shows.
    if (clipsToBounds() && !s->frame_.intersects(visible)) continue;
    c.save();
    c.translate(s->frame_.x, s->frame_.y);
    s->renderContent(c);
    c.restore();
  }
  c.translate(boundsOrigin_.x, boundsOrigin_.y);
}

void View::render(Canvas& c) {
  layoutIfNeeded();
  c.save();
  renderContent(c);
  c.restore();
}

draw::Image View::snapshot(double scale) {
  return draw::snapshot(*this, scale);
}

// ---- Touches ----

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g) {
  if (!g) return;
  g->view_ = this;
  gestures_.push_back(g);
}

void View::removeGestureRecognizer(const GestureRecognizer* g) {
  gestures_.erase(
      std::remove_if(gestures_.begin(), gestures_.end(), [&](auto& x) { return x.get() == g; }),
      gestures_.end());
}

// Later subviews draw on top, so the walk starts from the last. A point that pointInside refuses
// ends the search, even where a subview sticks out.
std::shared_ptr<View> View::hitTest(Point p) {
  if (hidden_ || alpha_ < 0.01 || !interaction_) return nullptr;
  if (!pointInside(p)) return nullptr;
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    auto& s = *it;
    Point q{p.x - s->frame_.x + s->boundsOrigin_.x, p.y - s->frame_.y + s->boundsOrigin_.y};
    if (auto hit = s->hitTest(q)) return hit;
  }
  return shared_from_this();
}

void View::touchesBegan(Point p) {
  if (View* parent = superview_) {
    Point q{p.x - boundsOrigin_.x + frame_.x, p.y - boundsOrigin_.y + frame_.y};
    parent->touchesBegan(q);
  }
}

// ---- Focus ----

bool View::isFirstResponder() const {
  auto f = focused().lock();
  return f.get() == this;
}

bool View::becomeFirstResponder() {
  if (!canBecomeFirstResponder()) return false;
  if (isFirstResponder()) return true;
  // The current holder may refuse, and then the focus stays where it is.
  if (auto cur = focused().lock()) {
    if (!cur->resignFirstResponder()) return false;
  }
  focused() = weak_from_this();
  return true;
}

bool View::resignFirstResponder() {
  if (isFirstResponder()) focused().reset();
  return true;
}

std::shared_ptr<View> View::findFirstResponder() {
  if (isFirstResponder()) return shared_from_this();
  for (auto& s : subviews_)
    if (auto f = s->findFirstResponder()) return f;
  return nullptr;
}

bool View::endEditing(bool force) {
  (void)force;
  auto f = findFirstResponder();
  if (!f) return true;
  return f->resignFirstResponder();
}

// ---- Animation ----

void View::animate(double duration, const std::function<void()>& changes,
                   std::function<void(bool)> completion, double delay) {
  if (changes) changes();
  if (completion) {
    base::DispatchQueue::main().after(base::seconds(std::max(0.0, delay) + std::max(0.0, duration)),
                                      [completion] { completion(true); });
  }
}

void View::addAnimation(const std::string& key, Animation a) {
  removeAnimation(key);
  // A value applied here stays after the animation is removed; nothing puts the old one back.
  if (!a.removedOnCompletion && a.fillForwards && !a.values.empty()) {
    if (a.keyPath == "transform.scale") layer.transformScale = a.values.back();
    if (a.keyPath == "opacity") setAlpha(a.values.back());
  }
  auto running = std::make_shared<Running>();
  running->animation = std::move(a);
  // Counts up to 1 mean one run; 0.25 s with a count of 4 gives 1 s. A total of 1e9 s or more gets
  // no timer and stays until removed.
  double reps = running->animation.repeatCount <= 1 ? 1 : running->animation.repeatCount;
  double total = running->animation.duration * reps;
  animations_[key] = running;
  if (total < 1e9) {
    std::weak_ptr<View> weak = weak_from_this();
    // The entry owns the timer and the timer its callback, so a strong pointer here could keep the
    // entry alive in a cycle.
    std::weak_ptr<Running> wr = running;
    running->timer = base::Timer::once(base::seconds(std::max(0.0, total)), [weak, wr, key] {
      auto self = weak.lock();
      auto r = wr.lock();
      if (!self || !r) return;
      auto onStop = r->animation.onStop;
      if (r->animation.removedOnCompletion) self->animations_.erase(key);
      if (onStop) onStop(true);
    });
  }
}

const Animation* View::animationForKey(const std::string& key) const {
  auto it = animations_.find(key);
  return it == animations_.end() ? nullptr : &it->second->animation;
}

void View::removeAnimation(const std::string& key) {
  auto it = animations_.find(key);
  if (it == animations_.end()) return;
  // Holds the entry past the erase; with the map already updated, onStop may add an animation
  // under the same key.
  auto r = it->second;
  animations_.erase(it);
  bool stillRunning = r->timer.isValid();
  r->timer.cancel();
  if (stillRunning && r->animation.onStop) r->animation.onStop(false);
}

void View::removeAllAnimations() {
  auto keys = animationKeys();
  for (auto& k : keys) removeAnimation(k);
}

std::vector<std::string> View::animationKeys() const {
  std::vector<std::string> keys;
  for (auto& [k, v] : animations_) keys.push_back(k);
  return keys;
}

// ---- Coordinates ----

Point View::pointInWindow(Point p) const {
  // Adds up offsets below the topmost view, whose own frame and bounds origin are left out;
  // transformScale is not counted.
  Point q = p;
  for (const View* v = this; v->superview_; v = v->superview_)
    q = {q.x - v->boundsOrigin_.x + v->frame_.x, q.y - v->boundsOrigin_.y + v->frame_.y};
  return q;
}

Point View::convertPoint(Point p, const View* to) const {
  Point w = pointInWindow(p);
  if (!to) return w;
  return to->convertPointFrom(w, nullptr);
}

Point View::convertPointFrom(Point p, const View* from) const {
  Point w = from ? from->pointInWindow(p) : p;
  // Views differ by a shift only, so the position of (0, 0) is enough: with it at (20, 64), window
  // point (50, 100) becomes (30, 36).
  Point origin = pointInWindow({0, 0});
  return {w.x - origin.x, w.y - origin.y};
}

Rect View::convertRect(const Rect& r, const View* to) const {
  Point o = convertPoint(r.origin(), to);
  return {o.x, o.y, r.width, r.height};
}

}  // namespace ui
