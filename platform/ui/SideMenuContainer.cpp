/*
 * Holds a content controller in front of a left menu and slides the content aside to uncover the
 * menu. loadView builds two holder views, and layoutContainer places them according to
 * menuVisible_, the one flag that showing and hiding flip. Showing and hiding change the state at
 * once and send the will callback first; the did callback and the end of the appearance transition
 * follow after the transition time. Swapping the content works with the menu open or closed and
 * leaves it that way.
 */
#include "platform/ui/SideMenuContainer.h"

#include "platform/base/DispatchQueue.h"
#include "platform/ui/ContainerView.h"

namespace ui {

SideMenuContainer::SideMenuContainer(std::shared_ptr<ViewController> content,
                                     std::shared_ptr<ViewController> leftMenu,
                                     std::shared_ptr<ViewController> rightMenu)
    : content_(std::move(content)), left_(std::move(leftMenu)), right_(std::move(rightMenu)) {
  link();
}

// Passes over empty slots and controllers that already have this parent, so both the constructor
// and loadView can call it without adding a child twice.
void SideMenuContainer::link() {
  for (auto* vc : {&content_, &left_, &right_}) {
    if (*vc && (*vc)->parentViewController().get() != this) addChildViewController(*vc);
  }
}

// The left menu counts as appearing only while it is open.
std::vector<std::shared_ptr<ViewController>> SideMenuContainer::childrenForAppearance() const {
  std::vector<std::shared_ptr<ViewController>> v;
  if (content_) v.push_back(content_);
  if (menuVisible_ && left_) v.push_back(left_);
  return v;
}

int SideMenuContainer::preferredStatusBarStyle() const {
  if (menuVisible_) return menuPreferredStatusBarStyle;
  return content_ ? content_->preferredStatusBarStyle() : 0;
}

void SideMenuContainer::loadView() {
  link();
  auto container = std::make_shared<ContainerView>(Screen::bounds());
  // The container view belongs to this controller and stores the callback, so a strong reference
  // in it would form a cycle and neither would be freed.
  std::weak_ptr<SideMenuContainer> weak =
      std::static_pointer_cast<SideMenuContainer>(shared_from_this());
  container->onLayout = [weak] {
    if (auto s = weak.lock()) s->layoutContainer();
  };
  setView(container);
  if (!backgroundImageName.empty()) {
    auto bg = std::make_shared<ImageView>(imageNamed(backgroundImageName));
    bg->setFrame(container->bounds());
    container->addSubview(bg);
  }
  // Views are added from back to front: background, menu, content. The content thus covers the
  // menu until it moves aside.
  menuHolder_ = std::make_shared<View>(container->bounds());
  menuHolder_->setHidden(true);
  container->addSubview(menuHolder_);
  if (left_) menuHolder_->addSubview(left_->view());
  contentHolder_ = std::make_shared<View>(container->bounds());
  container->addSubview(contentHolder_);
  if (content_) contentHolder_->addSubview(content_->view());
  // Lies over the content while the menu is open, so that a tap there closes the menu instead of
  // reaching the content.
  contentButton_ = std::make_shared<Button>(container->bounds());
  contentButton_->setHidden(true);
  contentButton_->addTarget([weak](Control&) {
    if (auto s = weak.lock()) s->hideMenuViewController();
  });
  contentHolder_->addSubview(contentButton_);
  // Comes last because it uses both holders and the button.
  layoutContainer();
}

void SideMenuContainer::layoutContainer() {
  auto v = view();
  Rect b = v->bounds();
  menuHolder_->setFrame(b);
  for (auto& s : menuHolder_->subviews()) s->setFrame(menuHolder_->bounds());
  // With the menu open the content moves right by three quarters of the width: the menu's
  // left three quarters show, and the rest of the content stays in sight to tap back to.
  double x = menuVisible_ ? b.width * 3 / 4 : 0;
  // The content keeps its full width and is pushed partly out of view: at a width of 320 it starts
  // at 240, leaving 80 points to tap.
  contentHolder_->setFrame({x, 0, b.width, b.height});
  contentHolder_->layer.transformScale = menuVisible_ && scaleContentView ? 0.7 : 1.0;
  for (auto& s : contentHolder_->subviews()) s->setFrame(contentHolder_->bounds());
  contentHolder_->bringSubviewToFront(contentButton_.get());
  contentButton_->setHidden(!menuVisible_);
}

void SideMenuContainer::setContentViewController(std::shared_ptr<ViewController> vc,
                                                 bool animated) {
  if (!vc || vc == content_) return;
  auto old = content_;
  // Asked once, so that the begin and end calls below stay paired.
  bool onScreen = isVisible();
  if (onScreen && old) old->beginAppearanceTransition(false, animated);
  if (old) {
    // The check avoids loading a view just to remove it.
    if (old->isViewLoaded()) old->view()->removeFromSuperview();
    old->removeFromParentViewController();
  }
  content_ = vc;
  addChildViewController(vc);
  if (isViewLoaded()) {
    // Index 0 puts the new view beneath the button that closes the menu.
    contentHolder_->insertSubview(vc->view(), 0);
    view()->setNeedsLayout();
  }
  if (onScreen) vc->beginAppearanceTransition(true, animated);
  if (onScreen) {
    if (old) old->endAppearanceTransition();
    vc->endAppearanceTransition();
  }
}

void SideMenuContainer::presentLeftMenuViewController() {
  if (menuVisible_ || !left_) return;
  // Makes sure loadView has run, since the holders used below are created there.
  view();
  if (auto d = delegate.lock()) d->sideMenu_willShowMenuViewController(*this, *left_);
  menuVisible_ = true;
  view()->endEditing(true);
  menuHolder_->setHidden(false);
  contentHolder_->setObscured(true);
  bool onScreen = isVisible();
  if (onScreen) left_->beginAppearanceTransition(true, true);
  view()->setNeedsLayout();
  auto self = std::static_pointer_cast<SideMenuContainer>(shared_from_this());
  // The block holds the container strongly, so it lives until the did callback is sent. It also
  // carries the earlier onScreen, so a transition is ended exactly when one was begun, even if
  // visibility changes in between.
  base::DispatchQueue::main().after(base::seconds(kTransitionDuration), [self, onScreen] {
    if (onScreen) self->left_->endAppearanceTransition();
    if (auto d = self->delegate.lock()) d->sideMenu_didShowMenuViewController(*self, *self->left_);
  });
}

void SideMenuContainer::hideMenuViewController() {
  // The menu can be open only after presentLeftMenuViewController found a left menu, which is why
  // left_ is used below without a check.
  if (!menuVisible_) return;
  if (auto d = delegate.lock()) d->sideMenu_willHideMenuViewController(*this, *left_);
  menuVisible_ = false;
  bool onScreen = isVisible();
  if (onScreen) left_->beginAppearanceTransition(false, true);
  menuHolder_->setHidden(true);
  contentHolder_->setObscured(false);
  view()->setNeedsLayout();
  auto self = std::static_pointer_cast<SideMenuContainer>(shared_from_this());
  base::DispatchQueue::main().after(base::seconds(kTransitionDuration), [self, onScreen] {
    if (onScreen) self->left_->endAppearanceTransition();
    if (auto d = self->delegate.lock()) d->sideMenu_didHideMenuViewController(*self, *self->left_);
  });
}

}  // namespace ui
