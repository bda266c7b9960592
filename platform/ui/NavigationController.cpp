/*
 * Keeps a stack of screens whose last entry fills the container, with a bar on top that is rebuilt
 * from that entry. Push, pop and setViewControllers change children_ first and then hand the old
 * and new top to transition(), which swaps the views, sends the appearance calls and posts the end
 * of the change. The stack can change before any view exists; loadView() then picks up whatever
 * screen is on top. The bar holds the controller weakly and reads the stack on each layout, so a
 * change to the stack has to be followed by setNeedsLayout() on the bar.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/base/DispatchQueue.h"
#include "platform/ui/Application.h"
#include "platform/ui/ContainerView.h"

namespace ui {

// ---- NavigationBar ----

NavigationBar::NavigationBar() : View(Rect(0, 20, Screen::kWidth, kHeight)) {
  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setFont(Font::boldSystem(17));
  titleLabel_->setTextAlignment(TextAlign::Center);
}

// An expired controller or an empty stack gives an empty title.
std::string NavigationBar::shownTitle() const {
  auto nav = nav_.lock();
  auto top = nav ? nav->topViewController() : nullptr;
  if (!top) return "";
  auto& item = top->navigationItem();
  return item.title().empty() ? top->title() : item.title();
}

// Starts from nothing on each pass: shown_ lists what the last pass added, so the items of a
// screen that is no longer on top leave the bar before the new ones go in.
void NavigationBar::layoutSubviews() {
  for (auto& v : shown_) v->removeFromSuperview();
  shown_.clear();
  auto nav = nav_.lock();
  auto top = nav ? nav->topViewController() : nullptr;
  if (!top) return;
  auto& item = top->navigationItem();
  // The item learns which bar shows it only here, when its screen is on top; the link is weak, so
  // the item does not keep the bar alive.
  item.bar_ = weak_from_this();
  double w = width(), h = height();
  const double margin = 16, gap = 8;

  double leftEdge = margin;
  std::vector<std::shared_ptr<View>> lefts;
  for (auto& it : item.leftBarButtonItems()) lefts.push_back(it->barView());
  // The screen's own left items replace the back button. The test for more than one screen also
  // makes the stack.size() - 2 below valid.
  if (lefts.empty() && !item.hidesBackButton() && nav->viewControllers().size() > 1) {
    if (!backButton_) {
      backButton_ = std::make_shared<Button>(Rect(), ButtonType::System);
      // The controller owns the bar and the bar owns this button, so a strong capture would be a
      // cycle. The button is made once; later passes renew only its title and size.
      std::weak_ptr<NavigationController> weakNav = nav;
      backButton_->addTarget([weakNav](Control&) {
        if (auto n = weakNav.lock()) n->popViewController(true);
      });
    }
    auto& stack = nav->viewControllers();
    auto prev = stack[stack.size() - 2];
    std::string t =
        prev->navigationItem().title().empty() ? prev->title() : prev->navigationItem().title();
    // The limit counts bytes, not letters: a title of 8 bytes is shown after "< ", while one of 13
    // bytes or an empty one becomes "< Back".
    backButton_->setTitle("< " + (t.empty() || t.size() > 12 ? std::string("Back") : t));
    Size s = backButton_->sizeThatFits({});
    backButton_->setFrame({0, 0, s.width, 30});
    lefts.push_back(backButton_);
  }
  // Leaves leftEdge one gap past the last item, which the title's room relies on: a single item 60
  // wide moves it from 16 to 16 + 60 + 8 = 84.
  for (auto& v : lefts) {
    v->setFrame({leftEdge, (h - v->height()) / 2, v->width(), v->height()});
    addSubview(v);
    shown_.push_back(v);
    leftEdge += v->width() + gap;
  }
  // Runs from the right edge inwards, so the first right item is the outermost one.
  double rightEdge = w - margin;
  for (auto& it : item.rightBarButtonItems()) {
    auto v = it->barView();
    v->setFrame({rightEdge - v->width(), (h - v->height()) / 2, v->width(), v->height()});
    addSubview(v);
    shown_.push_back(v);
    rightEdge -= v->width() + gap;
  }
  if (auto tv = item.titleView()) {
    tv->setFrame({(w - tv->width()) / 2, (h - tv->height()) / 2, tv->width(), tv->height()});
    addSubview(tv);
    shown_.push_back(tv);
  } else if (!shownTitle().empty()) {
    titleLabel_->setText(shownTitle());
    titleLabel_->setTextColor(titleTextColor);
    // The title stays centred in the bar, so the tighter side sets its width. With w = 320,
    // leftEdge = 84 and rightEdge = 304 the sides leave 76 and 144, so room is 152 and the label
    // starts at 84. The outer max keeps the width from going negative when items reach past the
    // middle.
    double room = std::max(0.0, std::min(w / 2 - leftEdge, rightEdge - w / 2) * 2);
    titleLabel_->setFrame({(w - room) / 2, 0, room, h});
    addSubview(titleLabel_);
    shown_.push_back(titleLabel_);
  }
}

void NavigationBar::drawRect(Canvas& c, const Rect& rect) {
  // layoutContainer() puts the bar just below the status bar, so y() is the height to fill above
  // it: at y = 20 a rect 44 high is painted from -20 with a height of 64.
  double statusBar = y();
  Rect full(rect.x, rect.y - statusBar, rect.width, rect.height + statusBar);
  if (backgroundImage) {
    if (!backgroundImage->isNull()) c.drawImage(*backgroundImage, full);
  } else {
    c.setFillColor(barTintColor);
    c.fillRect(full);
  }
  // With shadowImage unset, the hairline goes with the default background and is left out as soon
  // as a backgroundImage is set, even an empty one.
  bool shadow = shadowImage ? !shadowImage->isNull() : !backgroundImage.has_value();
  if (shadow) {
    c.setFillColor(Color::rgb(178, 178, 178));
    c.fillRect({rect.x, rect.maxY() - 0.5, rect.width, 0.5});
  }
}

// ---- NavigationController ----

NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
  // Links the root without a transition and without loading a view: loadView() needs
  // shared_from_this(), which works only once a shared_ptr owns the controller.
  if (root) {
    root->removeFromParentViewController();
    children_.push_back(root);
    root->parent_ = this;
  }
}

std::shared_ptr<NavigationController> NavigationController::make(
    std::shared_ptr<ViewController> root) {
  return std::make_shared<NavigationController>(std::move(root));
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
  return children_.empty() ? nullptr : children_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
  if (auto p = presentedViewController()) return p;
  return topViewController();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childrenForAppearance() const {
  if (auto t = topViewController()) return {t};
  return {};
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
  // Forces loadView(), which creates bar_; before that the pointer is null.
  view();
  return bar_;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
  // The flag is kept apart from the bar so that a call before the view is loaded still counts:
  // loadView() and layoutContainer() both apply it.
  barHidden_ = hidden;
  if (bar_) bar_->setHidden(hidden);
}

void NavigationController::loadView() {
  auto container = std::make_shared<ContainerView>(Screen::bounds());
  // The container belongs to this controller, so its layout callback holds the controller weakly
  // to avoid a cycle.
  std::weak_ptr<NavigationController> weak =
      std::static_pointer_cast<NavigationController>(shared_from_this());
  container->onLayout = [weak] {
    if (auto n = weak.lock()) n->layoutContainer();
  };
  // Must come before layoutContainer(), which calls view() and expects the container to be in
  // place.
  setView(container);
  bar_ = std::make_shared<NavigationBar>();
  bar_->nav_ = weak;
  bar_->setHidden(barHidden_);
  if (auto top = topViewController()) {
    shownView_ = top->view();
    container->addSubview(shownView_);
  }
  container->addSubview(bar_);
  layoutContainer();
}

// Also brings the shown view back in line with the stack if the top screen's view is no longer the
// one in the container. The screen takes the full bounds and the bar lies over it, so hiding the
// bar does not change the screen's frame.
void NavigationController::layoutContainer() {
  auto v = view();
  auto top = topViewController();
  if (top && shownView_ != top->view()) {
    if (shownView_) shownView_->removeFromSuperview();
    shownView_ = top->view();
    v->insertSubviewBelow(shownView_, bar_.get());
  }
  if (shownView_) shownView_->setFrame(v->bounds());
  double sb = Application::shared()->statusBarHeight();
  bar_->setFrame({0, sb, v->width(), NavigationBar::kHeight});
  bar_->setHidden(barHidden_);
  bar_->setNeedsLayout();
}

void NavigationController::transition(const std::shared_ptr<ViewController>& from,
                                      const std::shared_ptr<ViewController>& to, bool animated,
                                      std::vector<std::shared_ptr<ViewController>> removed) {
  // Captured by finish, so the controller outlives the delay even if its owner lets go of it.
  auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
  // Read once and used at both ends, so each begin call gets its matching end call even if
  // visibility changes during the delay.
  bool onScreen = isVisible();
  // Loads the new screen before the delegate and the appearance calls reach it.
  if (to) to->view();
  if (auto d = delegate.lock(); d && to)
    d->navigationController_willShowViewController_animated(*this, *to, animated);
  // setViewControllers() can leave the same screen on top; it then gets no appearance calls.
  if (onScreen && from != to) {
    if (from) from->beginAppearanceTransition(false, animated);
    if (to) to->beginAppearanceTransition(true, animated);
  }
  if (isViewLoaded()) {
    if (shownView_) {
      shownView_->endEditing(true);
      shownView_->removeFromSuperview();
    }
    shownView_ = to ? to->view() : nullptr;
    if (shownView_) {
      shownView_->setFrame(view()->bounds());
      view()->insertSubviewBelow(shownView_, bar_.get());
    }
    bar_->setNeedsLayout();
  }
  // The moving flags are cleared after the end calls, so a screen can still read them in its last
  // callback. Removed screens keep their parent until then too.
  auto finish = [self, from, to, onScreen, animated, removed] {
    if (onScreen && from != to) {
      if (from) from->endAppearanceTransition();
      if (to) to->endAppearanceTransition();
    }
    for (auto& r : removed) {
      r->movingFrom_ = false;
      // A screen popped and pushed again in the meantime keeps its parent.
      if (std::find(self->children_.begin(), self->children_.end(), r) == self->children_.end())
        r->parent_ = nullptr;
    }
    if (to) to->movingTo_ = false;
    if (auto d = self->delegate.lock(); d && to)
      d->navigationController_didShowViewController_animated(*self, *to, animated);
  };
  // On screen, the end goes through the main queue even when not animated, with a delay of zero;
  // off screen it runs before transition() returns.
  if (onScreen) {
    base::DispatchQueue::main().after(
        animated ? base::seconds(kTransitionDuration) : base::Duration(0), finish);
  } else {
    finish();
  }
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> vc, bool animated) {
  // A screen can be in the stack only once; pushing null or a screen already there does nothing.
  if (!vc || std::find(children_.begin(), children_.end(), vc) != children_.end()) return;
  auto from = topViewController();
  vc->removeFromParentViewController();
  children_.push_back(vc);
  vc->parent_ = this;
  vc->movingTo_ = true;
  transition(from, vc, animated, {});
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
  // The last screen is never popped; the caller gets null instead.
  if (children_.size() < 2) return nullptr;
  auto top = children_.back();
  children_.pop_back();
  top->movingFrom_ = true;
  transition(top, children_.back(), animated, {top});
  return top;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& vc, bool animated) {
  auto it = std::find(children_.begin(), children_.end(), vc);
  // A screen that is not in the stack, or is already on top, leaves the stack alone. Otherwise,
  // with A, B, C, D and a pop to B, popped is C, D and only D gets the disappearance calls. The
  // caller may pass a reference into children_, as popToRootViewController() does; erasing behind
  // it keeps it valid.
  if (it == children_.end() || it + 1 == children_.end()) return {};
  std::vector<std::shared_ptr<ViewController>> popped(it + 1, children_.end());
  auto top = children_.back();
  children_.erase(it + 1, children_.end());
  for (auto& p : popped) p->movingFrom_ = true;
  transition(top, vc, animated, popped);
  return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(
    bool animated) {
  if (children_.empty()) return {};
  return popToViewController(children_.front(), animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> vcs,
                                              bool animated) {
  auto from = topViewController();
  // Gathered before children_ is cleared: going from A, B, C to A, D removes B and C, and the
  // transition runs from C to D. An empty list gives a null new top, which transition() accepts.
  std::vector<std::shared_ptr<ViewController>> removed;
  for (auto& c : children_)
    if (std::find(vcs.begin(), vcs.end(), c) == vcs.end()) removed.push_back(c);
  children_.clear();
  for (auto& v : vcs) {
    // A screen that already belongs here keeps its link; only one from another parent is detached
    // first.
    if (v->parentViewController().get() != this) v->removeFromParentViewController();
    children_.push_back(v);
    v->parent_ = this;
  }
  transition(from, topViewController(), animated, removed);
}

}  // namespace ui
