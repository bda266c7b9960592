/*
 * Builds navigation bar items and runs the containment, appearance callbacks and modal
 * presentation of screens. Screens form trees through parent_ and children_, and modal state is
 * looked up at the root of a tree, so a nested child can present or dismiss for its whole tree.
 * Present and dismiss work in two halves: views change and the will-callbacks go out at once, then
 * a block on the main queue sends the did-callbacks and the completion. The begin and end calls of
 * an appearance transition both pass from a screen down to its children.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>

#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/Window.h"

namespace ui {

// ---- BarButtonItem / NavigationItem ----

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
  auto item = std::make_shared<BarButtonItem>();
  item->customView = std::move(view);
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title,
                                                        std::function<void()> action) {
  auto item = std::make_shared<BarButtonItem>();
  item->title = std::move(title);
  item->action = std::move(action);
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(std::string imageName,
                                                        std::function<void()> action) {
  auto item = std::make_shared<BarButtonItem>();
  item->imageName = std::move(imageName);
  item->action = std::move(action);
  return item;
}

// The button is built from the title, image and action as they are at the first such call, so
// changing those fields afterwards does not alter it. A customView set later still wins, because
// it is tested first.
std::shared_ptr<View> BarButtonItem::barView() {
  if (customView) return customView;
  if (!made_) {
    auto b = std::make_shared<Button>(Rect(0, 0, 44, 30), ButtonType::System);
    if (!title.empty()) b->setTitle(title);
    if (!imageName.empty()) b->setImage(imageNamed(imageName));
    b->sizeToFit();
    // The minimum comes after sizeToFit, which may leave a narrow button: a fitted width of 12
    // becomes 30.
    if (b->width() < 30) b->setWidth(30);
    // The handler keeps a copy of the action and no pointer to the item, so it does not depend on
    // the item's lifetime.
    auto act = action;
    b->addTarget([act](Control&) {
      if (act) act();
    });
    made_ = b;
  }
  return made_;
}

// The item's setters end here. The bar is held weakly, so an item whose bar is unset or gone just
// keeps its new value.
void NavigationItem::changed() {
  if (auto b = bar_.lock()) b->setNeedsLayout();
}
void NavigationItem::setTitle(std::string t) {
  title_ = std::move(t);
  changed();
}
void NavigationItem::setTitleView(std::shared_ptr<View> v) {
  titleView_ = std::move(v);
  changed();
}
// Replaces the whole left side, however many items it had; null leaves it empty.
void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
  left_.clear();
  if (item) left_.push_back(std::move(item));
  changed();
}
void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
  right_.clear();
  if (item) right_.push_back(std::move(item));
  changed();
}
void NavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
  left_ = std::move(items);
  changed();
}
void NavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
  right_ = std::move(items);
  changed();
}
void NavigationItem::setHidesBackButton(bool h) {
  hidesBack_ = h;
  changed();
}

// ---- ViewController ----

ViewController::ViewController() = default;
// A child can outlive its parent when someone else also holds it, and its raw parent_ would then
// dangle.
ViewController::~ViewController() {
  for (auto& c : children_)
    if (c->parent_ == this) c->parent_ = nullptr;
}

// view_ is set before viewDidLoad runs, so that callback can call view() without loading again. A
// loadView override has to set view_ before it calls view(), or loading would start over without
// end.
std::shared_ptr<View> ViewController::view() {
  if (!view_) {
    loadView();
    if (!view_) view_ = std::make_shared<View>(Screen::bounds());
    viewDidLoad();
  }
  return view_;
}

void ViewController::loadView() {
  view_ = std::make_shared<View>(Screen::bounds());
}

void ViewController::setTitle(std::string t) {
  title_ = std::move(t);
  navigationItem_.changed();
}

// Detaching from the old parent first keeps a child in one list at a time. Adding a child again to
// the same parent moves it to the end.
void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
  if (!child || child.get() == this) return;
  child->removeFromParentViewController();
  children_.push_back(child);
  child->parent_ = this;
}

void ViewController::removeFromParentViewController() {
  ViewController* p = parent_;
  if (!p) return;
  auto& c = p->children_;
  c.erase(std::remove_if(c.begin(), c.end(), [this](auto& x) { return x.get() == this; }), c.end());
  parent_ = nullptr;
}

// The search starts at the parent, so a navigation controller does not find itself, and the
// nearest enclosing one is returned.
std::shared_ptr<NavigationController> ViewController::navigationController() const {
  for (ViewController* p = parent_; p; p = p->parent_)
    if (auto* n = dynamic_cast<NavigationController*>(p))
      return std::static_pointer_cast<NavigationController>(n->weak_from_this().lock());
  return nullptr;
}

std::shared_ptr<SideMenuContainer> ViewController::sideMenuViewController() const {
  for (ViewController* p = parent_; p; p = p->parent_)
    if (auto* n = dynamic_cast<SideMenuContainer*>(p))
      return std::static_pointer_cast<SideMenuContainer>(n->weak_from_this().lock());
  return nullptr;
}

ViewController* ViewController::rootAncestor() {
  ViewController* v = this;
  while (v->parent_) v = v->parent_;
  return v;
}

const ViewController* ViewController::rootAncestor() const {
  const ViewController* v = this;
  while (v->parent_) v = v->parent_;
  return v;
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
  return rootAncestor()->presented_;
}
std::shared_ptr<ViewController> ViewController::presentingViewController() const {
  return rootAncestor()->presenting_.lock();
}
bool ViewController::isBeingPresented() const {
  return rootAncestor()->beingPresented_;
}
bool ViewController::isBeingDismissed() const {
  return rootAncestor()->beingDismissed_;
}

// What a screen presents lies over its children, so it is tried first. Called on a nested child,
// this does not see a screen presented from the root.
std::shared_ptr<ViewController> ViewController::frontController() {
  if (presented_) return presented_->frontController();
  if (auto c = visibleChild()) return c->frontController();
  return shared_from_this();
}

// A repeated call in the same direction stops here, children included, so the will-callbacks are
// not sent twice. A change of direction halfway is accepted: Appearing can go straight to
// Disappearing.
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  if (appearing) {
    if (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared) return;
    // Loads the view now, so that viewDidLoad comes before viewWillAppear.
    view();
    appearance_ = Appearance::Appearing;
    animatedTransition_ = animated;
    viewWillAppear(animated);
  } else {
    if (appearance_ == Appearance::Disappearing || appearance_ == Appearance::Disappeared) return;
    appearance_ = Appearance::Disappearing;
    animatedTransition_ = animated;
    viewWillDisappear(animated);
  }
  for (auto& c : childrenForAppearance()) c->beginAppearanceTransition(appearing, animated);
}

// Only a screen in the middle of a transition gets a did-callback. After begin(true) and
// begin(false), the first end sends viewDidDisappear and a second one sends this screen nothing.
void ViewController::endAppearanceTransition() {
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(animatedTransition_);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(animatedTransition_);
    // A message shown for this screen goes with it.
    ProgressHUD::screenDidDisappear(*this);
  }
  for (auto& c : childrenForAppearance()) c->endAppearanceTransition();
}

void ViewController::presentViewController(std::shared_ptr<ViewController> vc, bool animated,
                                           std::function<void()> completion) {
  if (!vc) return;
  ViewController* presenter = rootAncestor();
  if (presenter->presented_) {
    base::log("ui: present refused: the screen already presents another one");
    return;
  }
  // Reads view_ directly, so a refused call does not load the presenter's view.
  auto presenterView = presenter->view_;
  Window* win = presenterView ? presenterView->window() : nullptr;
  if (!win) {
    base::log("ui: present refused: the presenting screen is not in a window");
    return;
  }
  auto presenterRef = presenter->shared_from_this();
  presenter->presented_ = vc;
  vc->presenting_ = presenterRef;
  vc->beingPresented_ = true;
  auto v = vc->view();
  v->setFrame(win->bounds());
  // A FullScreen screen takes the presenter's view out of the window and sends the presenter its
  // disappearance callbacks. With OverFullScreen the presenter's view stays in place and it gets
  // none.
  bool covers = vc->modalPresentationStyle == ModalPresentationStyle::FullScreen;
  if (covers) presenter->beginAppearanceTransition(false, animated);
  vc->beginAppearanceTransition(true, animated);
  win->addSubview(v);
  if (covers) {
    presenterView->endEditing(true);
    presenterView->removeFromSuperview();
  }
  base::Duration delay = animated ? base::seconds(kTransitionDuration) : base::Duration(0);
  // The captured pointers keep both screens alive until the callbacks have run.
  base::DispatchQueue::main().after(delay, [vc, presenterRef, covers, completion] {
    vc->beingPresented_ = false;
    vc->endAppearanceTransition();
    if (covers) presenterRef->endAppearanceTransition();
    if (completion) completion();
  });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
  ViewController* root = rootAncestor();
  std::shared_ptr<ViewController> target;
  std::shared_ptr<ViewController> presenter;
  // A screen that presents another dismisses that one; otherwise it dismisses itself. If A
  // presents B and B presents C, a call on A removes B and C, while a call on B or C removes C.
  // With neither link the call returns and the completion is not run.
  if (root->presented_) {
    presenter = root->shared_from_this();
    target = root->presented_;
  } else if (auto p = root->presenting_.lock()) {
    presenter = p;
    target = root->shared_from_this();
  } else {
    return;
  }
  if (target->beingDismissed_) return;
  std::vector<std::shared_ptr<ViewController>> chain;
  for (auto c = target; c; c = c->presented_) chain.push_back(c);
  auto top = chain.back();
  Window* win = target->view_ ? target->view_->window() : nullptr;
  // A presenter's view without a superview was taken out by a full-screen presentation, so it has
  // to be put back.
  bool covered = presenter->view_ && !presenter->view_->superview();
  target->beingDismissed_ = true;
  top->beginAppearanceTransition(false, animated);
  if (covered) presenter->beginAppearanceTransition(true, animated);
  if (covered && win) {
    presenter->view_->setFrame(win->bounds());
    // The target's view marks the place for the presenter's, so this has to come before the
    // chain's views are removed.
    win->insertSubviewBelow(presenter->view_, target->view_.get());
  }
  for (auto& c : chain)
    if (c->view_) c->view_->removeFromSuperview();
  presenter->presented_.reset();
  base::Duration delay = animated ? base::seconds(kTransitionDuration) : base::Duration(0);
  base::DispatchQueue::main().after(delay, [chain, top, presenter, target, covered, completion] {
    if (covered) presenter->endAppearanceTransition();
    top->endAppearanceTransition();
    // The links go after the did-callbacks, so viewDidDisappear can still ask for the presenting
    // screen.
    for (auto& c : chain) {
      c->presenting_.reset();
      if (c != top) c->presented_.reset();
    }
    top->presented_.reset();
    target->beingDismissed_ = false;
    if (completion) completion();
  });
}

}  // namespace ui
