#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Timer.h"
#include "platform/ui/Types.h"

namespace ui {

class View;
class Window;

// The drawing layer behind a view: corner radius, border, clipping and a scale transform.
struct Layer {
  double cornerRadius = 0;
  double borderWidth = 0;
  Color borderColor = Color::black();
  bool masksToBounds = false;
  double contentsScale = Screen::kScale;
  double transformScale = 1.0;  // the "transform.scale" key path
};

// A layer animation (basic, key-frame or transition). Nothing moves on screen here: an
// animation is kept under its key for its duration and then stops, calling onStop(true) on the
// run loop. When it is not removed on completion and fills forwards, its last value stays on
// the layer, applied at once.
struct Animation {
  std::string keyPath;         // "transform.scale", "opacity", or a transition type ("cube")
  std::vector<double> values;  // key-frame values (or from, to)
  std::vector<double> keyTimes;
  double duration = 0.25;
  double repeatCount = 0;  // 0 or 1: once; a huge value: until removed
  bool removedOnCompletion = true;
  bool fillForwards = false;
  std::string subtype;  // transitions: "fromRight", ...
  std::function<void(bool finished)> onStop;
};

class GestureRecognizer;

class GestureRecognizerDelegate {
 public:
  virtual ~GestureRecognizerDelegate() = default;
  // Whether the recognizer sees a touch that landed on `touched`.
  virtual bool gestureRecognizer_shouldReceiveTouch(GestureRecognizer&, View& touched) {
    (void)touched;
    return true;
  }
};

// A tap recognizer: calls its action when a tap lands on its view or a view inside it, unless a
// control under the finger takes the tap or the delegate refuses it.
class GestureRecognizer {
 public:
  using Action = std::function<void(GestureRecognizer&)>;
  explicit GestureRecognizer(Action action = nullptr) : action(std::move(action)) {}
  virtual ~GestureRecognizer() = default;

  Action action;
  std::weak_ptr<GestureRecognizerDelegate> delegate;
  bool enabled = true;
  bool cancelsTouchesInView = true;
  int numberOfTapsRequired = 1;

  View* view() const { return view_; }
  // Whether a tap fires it (other kinds of recognizer, such as swipes, say no).
  virtual bool recognizesTaps() const { return true; }
  // Where the last touch was, in the given view (nullptr: the window).
  Point locationInView(const View* v) const;

 private:
  friend class View;
  friend class Window;
  friend class SwipeGestureRecognizer;
  View* view_ = nullptr;
  Point windowLocation_;
};
using TapGestureRecognizer = GestureRecognizer;

class View : public std::enable_shared_from_this<View>, public draw::Drawable {
 public:
  View();
  explicit View(const Rect& frame);
  ~View() override;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // ---- Geometry (points; the frame is in the superview's coordinates) ----
  Rect frame() const { return frame_; }
  virtual void setFrame(const Rect& f);
  Rect bounds() const { return {boundsOrigin_.x, boundsOrigin_.y, frame_.width, frame_.height}; }
  Point center() const { return frame_.center(); }
  void setCenter(Point c);
  double x() const { return frame_.x; }
  double y() const { return frame_.y; }
  double width() const { return frame_.width; }
  double height() const { return frame_.height; }
  Point origin() const { return frame_.origin(); }
  Size size() const { return frame_.size(); }
  double left() const { return frame_.x; }
  double top() const { return frame_.y; }
  double right() const { return frame_.x + frame_.width; }
  double bottom() const { return frame_.y + frame_.height; }
  void setX(double v);
  void setY(double v);
  void setWidth(double v);
  void setHeight(double v);
  void setOrigin(Point p);
  void setSize(Size s);

  // ---- Appearance ----
  Color backgroundColor() const { return background_; }
  void setBackgroundColor(const Color& c) { background_ = c; }
  bool isHidden() const { return hidden_; }
  virtual void setHidden(bool h);
  double alpha() const { return alpha_; }
  void setAlpha(double a);
  int tag() const { return tag_; }
  void setTag(int t) { tag_ = t; }
  bool isUserInteractionEnabled() const { return interaction_; }
  void setUserInteractionEnabled(bool e) { interaction_ = e; }
  bool clipsToBounds() const { return clips_ || layer.masksToBounds; }
  void setClipsToBounds(bool c) { clips_ = c; }
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode m) { contentMode_ = m; }
  double borderWidth() const { return layer.borderWidth; }
  void setBorderWidth(double w) { layer.borderWidth = w; }
  Color borderColor() const { return layer.borderColor; }
  void setBorderColor(const Color& c) { layer.borderColor = c; }
  Layer layer;

  // ---- Hierarchy ----
  void addSubview(const std::shared_ptr<View>& v);
  void insertSubview(const std::shared_ptr<View>& v, size_t index);
  void insertSubviewBelow(const std::shared_ptr<View>& v, const View* sibling);
  void insertSubviewAbove(const std::shared_ptr<View>& v, const View* sibling);
  void removeFromSuperview();
  void bringSubviewToFront(const View* v);
  void sendSubviewToBack(const View* v);
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  std::shared_ptr<View> superview() const {
    return superview_ ? superview_->weak_from_this().lock() : nullptr;
  }
  View* superviewPtr() const { return superview_; }
  // The window the view is in, or nullptr.
  Window* window() const;
  // The view itself or the first view inside it (depth first) with the tag.
  std::shared_ptr<View> viewWithTag(int tag);
  bool isDescendantOf(const View* ancestor) const;

  // ---- Layout ----
  virtual void layoutSubviews() {}
  void setNeedsLayout() { needsLayout_ = true; }
  void layoutIfNeeded();
  virtual Size sizeThatFits(Size s) const {
    (void)s;
    return frame_.size();
  }
  void sizeToFit();
  void setNeedsDisplay() {}

  // ---- Drawing ----
  // Custom content, drawn after the background and before the subviews, in the view's own
  // coordinates (0, 0 at its top left).
  virtual void drawRect(Canvas& canvas, const Rect& rect) {
    (void)canvas;
    (void)rect;
  }
  // Draws the view and its subviews at the canvas origin (a snapshot of this view).
  void render(Canvas& canvas) override;
  Size drawableSize() override { return frame_.size(); }
  draw::Image snapshot(double scale = Screen::kScale);

  // ---- Touches ----
  void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g);
  void removeGestureRecognizer(const GestureRecognizer* g);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
    return gestures_;
  }
  // The deepest visible view that takes touches at the point (in this view's bounds).
  virtual std::shared_ptr<View> hitTest(Point p);
  virtual bool pointInside(Point p) const { return bounds().contains(p); }
  // A touch starts on this view (point in its bounds). By default it goes on to the superview.
  virtual void touchesBegan(Point p);
  // How a tap that lands here is handled: a control takes it before any tap recognizer of the
  // views around it; a table cell is selected only when no tap recognizer takes the tap.
  virtual bool takesTaps() const { return false; }
  virtual bool selectsOnTap() const { return false; }
  virtual void performTap(Point p) { (void)p; }

  // ---- Keyboard focus ----
  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool becomeFirstResponder();
  virtual bool resignFirstResponder();
  bool isFirstResponder() const;
  // The view itself when it holds the keyboard focus, else the first such view among its
  // subviews, depth first, else nullptr.
  std::shared_ptr<View> findFirstResponder();
  // Makes the focused view inside this one give up the focus.
  bool endEditing(bool force);

  // ---- Animation ----
  // Applies the changes at once; the completion runs on the run loop after delay + duration.
  static void animate(double duration, const std::function<void()>& changes,
                      std::function<void(bool)> completion = nullptr, double delay = 0);
  void addAnimation(const std::string& key, Animation a);
  const Animation* animationForKey(const std::string& key) const;
  void removeAnimation(const std::string& key);
  void removeAllAnimations();
  std::vector<std::string> animationKeys() const;

  // ---- Coordinates (to or from nullptr: the window) ----
  Point convertPoint(Point p, const View* to) const;
  Point convertPointFrom(Point p, const View* from) const;
  Rect convertRect(const Rect& r, const View* to) const;
  Point pointInWindow(Point p) const;

  // ---- Test driver support ----
  // What the screen dump shows for this view (empty: nothing of its own).
  virtual std::string dumpText() const { return ""; }
  // Whether the dump goes on into the subviews (a button or a cell is one line).
  virtual bool dumpsSubviews() const { return true; }
  // Texts a tap by text matches (a label's text, a button's title).
  virtual std::vector<std::string> matchTexts() const { return {}; }
  // Covered by something the test driver cannot see through (a side menu's content while
  // the menu is open).
  bool isObscured() const { return obscured_; }
  void setObscured(bool o) { obscured_ = o; }
  // Shown over the screen while the user picks from it (a wheel, a drop-down list) and gone
  // once a value is picked: what it covers meanwhile is out of sight on purpose.
  bool isFloating() const { return floating_; }
  void setFloating(bool f) { floating_ = f; }
  // A short name of the view's kind for logs ("Button", "Label").
  virtual std::string kindName() const { return "View"; }

 protected:
  Point boundsOrigin_;
  void renderSubviews(Canvas& canvas);
  void renderContent(Canvas& canvas);

 private:
  friend class Window;
  struct Running {
    Animation animation;
    base::Timer timer;
  };
  void adopt(const std::shared_ptr<View>& v);

  Rect frame_;
  Color background_ = Color::clear();
  bool hidden_ = false;
  double alpha_ = 1.0;
  int tag_ = 0;
  bool interaction_ = true;
  bool clips_ = false;
  bool needsLayout_ = true;
  bool obscured_ = false;
  bool floating_ = false;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  std::vector<std::shared_ptr<View>> subviews_;
  View* superview_ = nullptr;  // the parent owns its children and clears this when it goes
  std::vector<std::shared_ptr<GestureRecognizer>> gestures_;
  std::map<std::string, std::shared_ptr<Running>> animations_;
};

}  // namespace ui
