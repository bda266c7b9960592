#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

namespace ui {

class SideMenuContainer;

class SideMenuDelegate {
 public:
  virtual ~SideMenuDelegate() = default;
  virtual void sideMenu_willShowMenuViewController(SideMenuContainer&, ViewController&) {}
  virtual void sideMenu_didShowMenuViewController(SideMenuContainer&, ViewController&) {}
  virtual void sideMenu_willHideMenuViewController(SideMenuContainer&, ViewController&) {}
  virtual void sideMenu_didHideMenuViewController(SideMenuContainer&, ViewController&) {}
};

// A content screen with a left menu panel beneath it. Showing the menu slides the content to
// the right; a tap on the content then hides the menu. The menu screen gets appearance
// callbacks as it is shown and hidden.
class SideMenuContainer : public ViewController {
 public:
  SideMenuContainer(std::shared_ptr<ViewController> content,
                    std::shared_ptr<ViewController> leftMenu,
                    std::shared_ptr<ViewController> rightMenu = nullptr);

  std::shared_ptr<ViewController> contentViewController() const { return content_; }
  void setContentViewController(std::shared_ptr<ViewController> vc, bool animated);
  std::shared_ptr<ViewController> leftMenuViewController() const { return left_; }
  std::shared_ptr<ViewController> rightMenuViewController() const { return right_; }

  bool scaleMenuView = true;
  bool fadeMenuView = true;
  bool scaleBackgroundImageView = true;
  bool scaleContentView = true;
  int menuPreferredStatusBarStyle = 0;
  std::string backgroundImageName;
  std::weak_ptr<SideMenuDelegate> delegate;

  virtual void presentLeftMenuViewController();
  virtual void hideMenuViewController();
  bool isLeftMenuVisible() const { return menuVisible_; }

  void loadView() override;
  int preferredStatusBarStyle() const override;

 protected:
  std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;
  std::shared_ptr<ViewController> visibleChild() const override {
    return menuVisible_ ? left_ : content_;
  }

 private:
  void link();
  void layoutContainer();
  std::shared_ptr<ViewController> content_, left_, right_;
  std::shared_ptr<View> menuHolder_, contentHolder_;
  std::shared_ptr<Button> contentButton_;
  bool menuVisible_ = false;
};

}  // namespace ui
