#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

class NavigationController;
class SideMenuContainer;

// An item of a navigation bar: a custom view, or a title or image with an action.
class BarButtonItem {
 public:
  static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);
  static std::shared_ptr<BarButtonItem> withTitle(std::string title, std::function<void()> action);
  static std::shared_ptr<BarButtonItem> withImage(std::string imageName,
                                                  std::function<void()> action);

  std::shared_ptr<View> customView;
  std::string title;
  std::string imageName;
  std::function<void()> action;
  int tag = 0;

  // The view the bar shows for the item (the custom view, or a button made once).
  std::shared_ptr<View> barView();

 private:
  std::shared_ptr<View> made_;
};

// What a screen shows in the navigation bar while it is on top.
class NavigationItem {
 public:
  const std::string& title() const { return title_; }
  void setTitle(std::string t);
  std::shared_ptr<View> titleView() const { return titleView_; }
  void setTitleView(std::shared_ptr<View> v);
  std::shared_ptr<BarButtonItem> leftBarButtonItem() const {
    return left_.empty() ? nullptr : left_.front();
  }
  void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item);
  std::shared_ptr<BarButtonItem> rightBarButtonItem() const {
    return right_.empty() ? nullptr : right_.front();
  }
  void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item);
  const std::vector<std::shared_ptr<BarButtonItem>>& leftBarButtonItems() const { return left_; }
  void setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items);
  const std::vector<std::shared_ptr<BarButtonItem>>& rightBarButtonItems() const { return right_; }
  void setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items);
  bool hidesBackButton() const { return hidesBack_; }
  void setHidesBackButton(bool h);

 private:
  friend class NavigationBar;
  friend class ViewController;
  void changed();
  std::string title_;
  std::shared_ptr<View> titleView_;
  std::vector<std::shared_ptr<BarButtonItem>> left_, right_;
  bool hidesBack_ = false;
  std::weak_ptr<View> bar_;
};

enum class ModalPresentationStyle { FullScreen, OverFullScreen };
// How a presented screen comes and goes (recorded; nothing moves on screen here).
enum class ModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve, PartialCurl };

// A screen. Its view is made on first use (loadView, then viewDidLoad). Appearance callbacks
// come in the platform's order:
//   present B over A: B.viewDidLoad, A.viewWillDisappear, B.viewWillAppear,
//                     (after the transition) B.viewDidAppear, A.viewDidDisappear, completion
//   dismiss B:        B.viewWillDisappear, A.viewWillAppear,
//                     (after the transition) A.viewDidAppear, B.viewDidDisappear, completion
// A transition takes kTransitionDuration when animated and one turn of the run loop otherwise.
class ViewController : public std::enable_shared_from_this<ViewController> {
 public:
  static constexpr double kTransitionDuration = 0.35;

  ViewController();
  virtual ~ViewController();
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  std::shared_ptr<View> view();
  bool isViewLoaded() const { return view_ != nullptr; }
  void setView(std::shared_ptr<View> v) { view_ = std::move(v); }

  // Life cycle, for subclasses. Overrides call the base first.
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool animated) { (void)animated; }
  virtual void viewDidAppear(bool animated) { (void)animated; }
  virtual void viewWillDisappear(bool animated) { (void)animated; }
  virtual void viewDidDisappear(bool animated) { (void)animated; }
  virtual void didReceiveMemoryWarning() {}
  virtual int preferredStatusBarStyle() const { return 0; }
  virtual bool prefersStatusBarHidden() const { return false; }

  const std::string& title() const { return title_; }
  void setTitle(std::string t);
  NavigationItem& navigationItem() { return navigationItem_; }

  // Containment.
  std::shared_ptr<ViewController> parentViewController() const {
    return parent_ ? parent_->weak_from_this().lock() : nullptr;
  }
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const {
    return children_;
  }
  void addChildViewController(const std::shared_ptr<ViewController>& child);
  void removeFromParentViewController();
  std::shared_ptr<NavigationController> navigationController() const;
  std::shared_ptr<SideMenuContainer> sideMenuViewController() const;

  // Modal presentation. Presenting from a screen that already presents one, or whose view is
  // in no window, logs a line and does nothing.
  void presentViewController(std::shared_ptr<ViewController> vc, bool animated,
                             std::function<void()> completion = nullptr);
  void dismissViewController(bool animated, std::function<void()> completion = nullptr);
  std::shared_ptr<ViewController> presentedViewController() const;
  std::shared_ptr<ViewController> presentingViewController() const;
  ModalPresentationStyle modalPresentationStyle = ModalPresentationStyle::FullScreen;
  ModalTransitionStyle modalTransitionStyle = ModalTransitionStyle::CoverVertical;

  bool isBeingPresented() const;
  bool isBeingDismissed() const;
  bool isMovingToParentViewController() const { return movingTo_; }
  bool isMovingFromParentViewController() const { return movingFrom_; }
  // Whether the screen is between viewWillAppear and viewWillDisappear.
  bool isVisible() const {
    return appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared;
  }

  // The screen in front among this one, its visible children and what it presents.
  std::shared_ptr<ViewController> frontController();

  // Appearance forwarding (containers call these on their children).
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();

 protected:
  // Children whose appearance follows this screen's (default: all).
  virtual std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const {
    return children_;
  }
  // The screen a container shows in front (navigation: top; side menu: menu or content).
  virtual std::shared_ptr<ViewController> visibleChild() const { return nullptr; }

  bool movingTo_ = false;
  bool movingFrom_ = false;

 private:
  friend class Window;
  friend class NavigationController;
  friend class SideMenuContainer;
  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

  ViewController* rootAncestor();
  const ViewController* rootAncestor() const;

  std::shared_ptr<View> view_;
  std::string title_;
  NavigationItem navigationItem_;
  ViewController* parent_ = nullptr;  // the parent owns its children and clears this when it goes
  std::vector<std::shared_ptr<ViewController>> children_;
  std::shared_ptr<ViewController> presented_;
  std::weak_ptr<ViewController> presenting_;
  bool beingPresented_ = false;
  bool beingDismissed_ = false;
  bool animatedTransition_ = false;
  Appearance appearance_ = Appearance::Disappeared;
};

}  // namespace ui
