#pragma once

// Things shown over a screen: the popup base, the popover with an arrow, the system alert and
// the progress overlay.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace ui {

enum class PopupType { Alert, Sheet, Custom };

// A popup with show and hide animations over a dimmed screen: alerts in the middle, sheets
// rising from the bottom. The end state applies at once; completions run after the animation.
class PopupView : public View {
 public:
  using Completion = std::function<void(PopupView&, bool finished)>;
  explicit PopupView(const Rect& frame = {});

  PopupType type = PopupType::Alert;
  double animationDuration = 0.3;
  bool touchWildToHide = false;
  std::weak_ptr<View> attachedView;  // empty: the key window

  virtual void show(Completion done = nullptr);
  virtual void hide(Completion done = nullptr);
  bool isVisible() const { return visible_; }
  std::string kindName() const override { return "PopupView"; }

 private:
  std::shared_ptr<View> mask_;
  bool visible_ = false;
};

enum class PopoverPosition { Up, Down };

// A bubble with an arrow pointing at a point, holding a content view; a tap outside it
// dismisses it. A hint (tapsPassThrough) lets that tap go on to what lies under it, so the
// tap on a field beside the hint also starts editing that field.
class Popover : public View {
 public:
  Popover();
  void showAtPoint(Point p, PopoverPosition position, std::shared_ptr<View> content,
                   std::shared_ptr<View> inView);
  void dismiss();
  bool isShown() const { return shown_; }
  std::shared_ptr<View> contentView() const { return content_; }
  std::function<void()> didDismissHandler;
  bool tapsPassThrough = false;
  Color contentColor = Color::white();
  void drawRect(Canvas& canvas, const Rect& rect) override;
  std::string kindName() const override { return "Popover"; }

 private:
  std::shared_ptr<View> blanket_;
  std::shared_ptr<View> content_;
  PopoverPosition position_ = PopoverPosition::Down;
  double arrowX_ = 0;
  bool shown_ = false;
};

enum class AlertActionStyle { Default, Cancel, Destructive };

struct AlertAction {
  std::string title;
  AlertActionStyle style = AlertActionStyle::Default;
  std::function<void()> handler;
};

// The system alert: a title, a message and buttons; a button dismisses the alert, then runs
// its handler.
class AlertController : public ViewController {
 public:
  AlertController(std::string title, std::string message);
  static std::shared_ptr<AlertController> make(std::string title, std::string message);
  void addAction(AlertAction a) { actions_.push_back(std::move(a)); }
  const std::vector<AlertAction>& actions() const { return actions_; }
  const std::string& alertTitle() const { return title_; }
  const std::string& message() const { return message_; }
  void pressAction(size_t index);
  void loadView() override;

 private:
  std::string title_, message_;
  std::vector<AlertAction> actions_;
  bool pressed_ = false;
};

enum class HUDKind { None, Waiting, Success, Info, Error };

// The progress overlay: a waiting state that stays until dismissed, and success, information
// and error messages that go away by themselves after a time that grows with the text
// (0.06 s a character plus 0.5 s, at least the minimum dismiss interval) and the fade.
// It does not take touches.
class ProgressHUD {
 public:
  static void show();
  static void showWithStatus(const std::string& status);
  static void showSuccessWithStatus(const std::string& status);
  static void showInfoWithStatus(const std::string& status);
  static void showErrorWithStatus(const std::string& status);
  static void dismiss();
  static void dismissWithDelay(double seconds);
  static void setAnimationDuration(double seconds);
  static double animationDuration();
  static void setMinimumDismissTimeInterval(double seconds);
  static bool isVisible();
  static HUDKind kind();
  static std::string status();
  static double displayDurationForString(const std::string& s);
  // Where the message's card lies in the window (empty while none is shown).
  static Rect cardFrame();

  // A message (not the waiting state) belongs to the screen in front when it is shown and
  // leaves when that screen does: every screen that goes tells, and the message goes when
  // its screen is the one, or is out of the window with it.
  static void screenDidDisappear(const ViewController& screen);
  // The control a tap went to last: a message shown after it is placed clear of it, so that
  // it never covers the button that raised it.
  static void controlTapped(const std::shared_ptr<View>& control);

  // Shared state (one overlay per app).
  struct State {
    std::shared_ptr<View> view;
    base::Timer timer;
    HUDKind kind = HUDKind::None;
    std::string status;
    double animationDuration = 0.15;
    double minimumDismiss = 2.0;
    std::weak_ptr<ViewController> owner;
    std::weak_ptr<View> lastControl;
  };

 private:
  static void present(HUDKind kind, const std::string& status);
};

}  // namespace ui
