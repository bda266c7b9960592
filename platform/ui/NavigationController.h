#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace ui {

class NavigationController;

// The bar at the top of a navigation controller: the top screen's left items (or a back
// button), its title or title view, and its right items.
class NavigationBar : public View {
 public:
  static constexpr double kHeight = 44;
  NavigationBar();

  Color titleTextColor = Color::black();
  Color barTintColor = Color::rgb(247, 247, 247);
  // Empty image: no bar background; unset: the default bar background.
  std::optional<Image> backgroundImage;
  std::optional<Image> shadowImage;

  void layoutSubviews() override;
  void drawRect(Canvas& canvas, const Rect& rect) override;
  std::string kindName() const override { return "NavigationBar"; }
  // The title the bar shows (the item's title, else the screen's).
  std::string shownTitle() const;

 private:
  friend class NavigationController;
  std::weak_ptr<NavigationController> nav_;
  std::vector<std::shared_ptr<View>> shown_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Button> backButton_;
};

class NavigationControllerDelegate {
 public:
  virtual ~NavigationControllerDelegate() = default;
  virtual void navigationController_willShowViewController_animated(NavigationController&,
                                                                    ViewController&, bool) {}
  virtual void navigationController_didShowViewController_animated(NavigationController&,
                                                                   ViewController&, bool) {}
};

// A stack of screens with a bar. Push: B.viewDidLoad, A.viewWillDisappear, B.viewWillAppear,
// (after the transition) A.viewDidDisappear, B.viewDidAppear. Pop: B.viewWillDisappear,
// A.viewWillAppear, (after) B.viewDidDisappear, A.viewDidAppear.
class NavigationController : public ViewController {
 public:
  explicit NavigationController(std::shared_ptr<ViewController> root = nullptr);
  // Made and linked: the root's navigationController() answers at once.
  static std::shared_ptr<NavigationController> make(std::shared_ptr<ViewController> root);

  virtual void pushViewController(std::shared_ptr<ViewController> vc, bool animated);
  std::shared_ptr<ViewController> popViewController(bool animated);
  std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
  std::vector<std::shared_ptr<ViewController>> popToViewController(
      const std::shared_ptr<ViewController>& vc, bool animated);
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> vcs, bool animated);
  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const {
    return childViewControllers();
  }
  std::shared_ptr<ViewController> topViewController() const;
  std::shared_ptr<ViewController> visibleViewController() const;

  std::shared_ptr<NavigationBar> navigationBar();
  bool isNavigationBarHidden() const { return barHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated = false);
  std::weak_ptr<NavigationControllerDelegate> delegate;
  GestureRecognizer& interactivePopGestureRecognizer() { return popGesture_; }

  void loadView() override;

 protected:
  std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;
  std::shared_ptr<ViewController> visibleChild() const override { return topViewController(); }

 private:
  void layoutContainer();
  void transition(const std::shared_ptr<ViewController>& from,
                  const std::shared_ptr<ViewController>& to, bool animated,
                  std::vector<std::shared_ptr<ViewController>> removed);
  std::shared_ptr<NavigationBar> bar_;
  std::shared_ptr<View> shownView_;
  bool barHidden_ = false;
  GestureRecognizer popGesture_;
};

}  // namespace ui
