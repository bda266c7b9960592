#pragma once

#include <memory>

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace ui {

// The app's window: the root screen's view at the bottom, presented screens above it, and
// anything added later (dialogs, overlays, progress messages) on top.
class Window : public View {
 public:
  explicit Window(const Rect& frame = Screen::bounds());

  std::shared_ptr<ViewController> rootViewController() const { return root_; }
  // Replaces the root: the old root and every screen it presents leave the window.
  void setRootViewController(std::shared_ptr<ViewController> vc);
  void makeKeyAndVisible();
  bool isKeyWindow() const;
  bool isVisible() const { return visible_; }
  double windowLevel = 0;

  // The screen in front: the root's front controller (presented screens first).
  std::shared_ptr<ViewController> frontController() const;

  // A finger tapping at a point of the window: the view under it takes the tap as the phone
  // would route it (a control, else a tap recognizer, else a table cell). Returns the view
  // hit, or nullptr.
  std::shared_ptr<View> tapAt(Point p);

  void layoutSubviews() override;
  void render(Canvas& canvas) override;
  std::string kindName() const override { return "Window"; }

 private:
  std::shared_ptr<ViewController> root_;
  bool visible_ = false;
};

}  // namespace ui
