/*
 * Puts popups, popovers, alerts and progress messages over the current screen. PopupView and
 * Popover each add a covering view first and themselves above it, so a tap outside lands on the
 * cover, and they take both away together. AlertController builds its card from the actions it
 * holds when its view loads and runs the chosen handler after it is dismissed. ProgressHUD has no
 * instances: its static functions share one State, where present() replaces the overlay and, for
 * messages, starts the timer that ends in dismiss().
 */
#include "platform/ui/Overlays.h"

#include <algorithm>

#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Window.h"

namespace ui {

// ---- PopupView ----

PopupView::PopupView(const Rect& frame) : View(frame) {}

// Without an attached view or a key window nothing is shown and done is not called.
void PopupView::show(Completion done) {
  std::shared_ptr<View> target = attachedView.lock();
  if (!target) target = Application::shared()->keyWindow();
  if (!target) {
    base::log("ui: popup not shown: no window");
    return;
  }
  // A popup shown again is first taken down, or its old mask would stay behind when mask_ is
  // replaced.
  if (visible_) hide();
  auto self = std::static_pointer_cast<PopupView>(shared_from_this());
  mask_ = std::make_shared<View>(target->bounds());
  mask_->setBackgroundColor(Color::white(0, 0.5));
  if (touchWildToHide) {
    // The popup owns the mask and the mask owns the recognizer, so a strong capture would be a
    // cycle.
    std::weak_ptr<PopupView> weak = self;
    mask_->addGestureRecognizer(std::make_shared<GestureRecognizer>([weak](GestureRecognizer&) {
      if (auto p = weak.lock()) p->hide();
    }));
  }
  // The mask goes in before the popup so that it lies beneath it.
  target->addSubview(mask_);
  Rect b = target->bounds();
  // In a target of 320 by 480, a popup of 300 by 200 sits at (10, 280) as a sheet and at (10, 140)
  // as an alert. A custom popup keeps the frame it came with.
  if (type == PopupType::Sheet) {
    setFrame({(b.width - width()) / 2, b.height - height(), width(), height()});
  } else if (type == PopupType::Alert) {
    setFrame({(b.width - width()) / 2, (b.height - height()) / 2, width(), height()});
  }
  target->addSubview(self);
  visible_ = true;
  // The posted completion holds self, so the popup it passes by reference is alive when done runs.
  if (done)
    base::DispatchQueue::main().after(base::seconds(animationDuration),
                                      [self, done] { done(*self, true); });
}

void PopupView::hide(Completion done) {
  // Hiding a popup that is not visible does nothing, and its done is not called.
  if (!visible_) return;
  visible_ = false;
  // Taken before removeFromSuperview(), since the superview may hold the last reference.
  auto self = std::static_pointer_cast<PopupView>(shared_from_this());
  if (mask_) mask_->removeFromSuperview();
  mask_.reset();
  removeFromSuperview();
  if (done)
    base::DispatchQueue::main().after(base::seconds(animationDuration),
                                      [self, done] { done(*self, true); });
}

// ---- Popover ----

Popover::Popover() {
  // Lets what lies behind show beside the arrow, where the bubble's frame has no body.
  setBackgroundColor(Color::clear());
}

// The content must have its size already: the bubble takes its width and height from it and adds
// 10 for the arrow.
void Popover::showAtPoint(Point p, PopoverPosition position, std::shared_ptr<View> content,
                          std::shared_ptr<View> inView) {
  if (!content || !inView) return;
  // Showing again while shown counts as a dismissal, so didDismissHandler runs before the new
  // content is set.
  if (shown_) dismiss();
  const double arrow = 10;
  content_ = std::move(content);
  position_ = position;
  auto self = std::static_pointer_cast<Popover>(shared_from_this());
  // Starts at the origin of the bounds, so in a scrolled view it covers the part in sight.
  blanket_ = std::make_shared<View>(Rect(inView->bounds().x, inView->bounds().y,
                                         std::max(inView->width(), inView->bounds().width),
                                         std::max(inView->height(), inView->bounds().height)));
  std::weak_ptr<Popover> weak = self;
  blanket_->addGestureRecognizer(std::make_shared<GestureRecognizer>([weak](GestureRecognizer& g) {
    auto s = weak.lock();
    if (!s) return;
    // The window is read and held before dismiss(), because the popover has none once it is
    // removed. The tap is repeated only after that, when the blanket no longer catches it.
    Window* window = s->window();
    auto keepWindow = window ? window->shared_from_this() : nullptr;
    s->dismiss();
    if (s->tapsPassThrough && window) window->tapAt(g.locationInView(nullptr));
  }));
  inView->addSubview(blanket_);
  double w = content_->width(), h = content_->height();
  // Centred on the point but kept 4 from the sides: for p.x = 10, w = 200 and a view 320 wide, -90
  // becomes 4, and arrowX_ is then 6, so the tip still meets the point. The inner max keeps the
  // upper limit from falling below the lower one, which std::clamp does not allow, when the
  // content is too wide.
  double x = std::clamp(p.x - w / 2, 4.0, std::max(4.0, inView->bounds().maxX() - w - 4));
  // The tip lies at p.y either way: with h = 50 and p.y = 100 the frame spans 100 to 160 for Down
  // and 40 to 100 for Up.
  double y = position == PopoverPosition::Down ? p.y : p.y - h - arrow;
  setFrame({x, y, w, h + arrow});
  arrowX_ = p.x - x;
  content_->setOrigin({0, position == PopoverPosition::Down ? arrow : 0});
  // The same content can be shown again while it is still a subview from the last time.
  if (content_->superviewPtr() != this) addSubview(content_);
  inView->addSubview(self);
  shown_ = true;
}

void Popover::dismiss() {
  if (!shown_) return;
  // Cleared first, so a dismiss() from within the handler returns at once. The handler runs last,
  // with the popover already out of the tree, and keep holds the object until it returns.
  shown_ = false;
  auto keep = shared_from_this();
  if (blanket_) blanket_->removeFromSuperview();
  blanket_.reset();
  removeFromSuperview();
  if (didDismissHandler) didDismissHandler();
}

void Popover::drawRect(Canvas& c, const Rect& r) {
  // Must equal the arrow in showAtPoint(), which leaves this strip free of content. The triangle
  // is 20 wide at its base, and it shares one path with the body.
  const double arrow = 10;
  c.setFillColor(contentColor);
  c.setStrokeColor(Color::rgb(200, 200, 200));
  c.setLineWidth(0.5);
  c.beginPath();
  if (position_ == PopoverPosition::Down) {
    c.moveTo(arrowX_ - arrow, arrow);
    c.lineTo(arrowX_, 0);
    c.lineTo(arrowX_ + arrow, arrow);
  } else {
    c.moveTo(arrowX_ - arrow, r.maxY() - arrow);
    c.lineTo(arrowX_, r.maxY());
    c.lineTo(arrowX_ + arrow, r.maxY() - arrow);
  }
  c.closePath();
  c.addRoundedRect({0, position_ == PopoverPosition::Down ? arrow : 0, r.width, r.height - arrow},
                   4);
  c.fillAndStrokePath();
}

// ---- AlertController ----

AlertController::AlertController(std::string title, std::string message)
    : title_(std::move(title)), message_(std::move(message)) {
  modalPresentationStyle = ModalPresentationStyle::OverFullScreen;
}

std::shared_ptr<AlertController> AlertController::make(std::string title, std::string message) {
  return std::make_shared<AlertController>(std::move(title), std::move(message));
}

// The buttons are made here once, so an action added after the view is loaded gets none. The
// running y adds up the card's height, which is why the card starts at height 0 and gets its frame
// at the end.
void AlertController::loadView() {
  auto root = std::make_shared<View>(Screen::bounds());
  root->setBackgroundColor(Color::white(0, 0.4));
  const double w = 270;
  auto card = std::make_shared<View>(Rect(0, 0, w, 0));
  card->setBackgroundColor(Color::white(0.97, 1));
  card->layer.cornerRadius = 12;
  card->setClipsToBounds(true);
  double y = 20;
  // Moves y on by the text's height plus 4: a title 20 high takes it from 20 to 44. An empty text
  // takes no room.
  auto addLabel = [&](const std::string& text, const Font& f) {
    if (text.empty()) return;
    auto l = std::make_shared<Label>();
    l->setText(text);
    l->setFont(f);
    l->setNumberOfLines(0);
    l->setTextAlignment(TextAlign::Center);
    Size s = l->sizeThatFits({w - 32, 0});
    l->setFrame({16, y, w - 32, s.height});
    card->addSubview(l);
    y += s.height + 4;
  };
  addLabel(title_, Font::boldSystem(17));
  addLabel(message_, Font::system(13));
  y += 16;
  // The controller owns the view and so the buttons; their targets must not own it back.
  std::weak_ptr<AlertController> weak =
      std::static_pointer_cast<AlertController>(shared_from_this());
  // Just two actions share a row, each 135 wide; any other number is stacked in rows of 44, so
  // three add 132 to the card and two add 44.
  bool sideBySide = actions_.size() == 2;
  for (size_t i = 0; i < actions_.size(); ++i) {
    auto b = std::make_shared<Button>(Rect(), ButtonType::System);
    b->setTitle(actions_[i].title);
    b->titleLabel()->setFont(actions_[i].style == AlertActionStyle::Cancel ? Font::boldSystem(17)
                                                                           : Font::system(17));
    if (actions_[i].style == AlertActionStyle::Destructive) b->setTitleColor(Color::red());
    if (sideBySide) {
      b->setFrame({i * w / 2, y, w / 2, 44});
    } else {
      b->setFrame({0, y + i * 44, w, 44});
    }
    b->layer.borderWidth = 0.5;
    b->layer.borderColor = Color::rgb(219, 219, 223);
    b->addTarget([weak, i](Control&) {
      if (auto a = weak.lock()) a->pressAction(i);
    });
    card->addSubview(b);
  }
  y += actions_.empty() ? 0 : (sideBySide ? 44 : 44 * actions_.size());
  card->setFrame({(Screen::kWidth - w) / 2, (Screen::kHeight - y) / 2, w, y});
  root->addSubview(card);
  setView(root);
}

void AlertController::pressAction(size_t index) {
  // Only the first press counts: pressed_ is never reset, so a second tap during the dismissal
  // cannot run another handler.
  if (pressed_ || index >= actions_.size()) return;
  pressed_ = true;
  auto handler = actions_[index].handler;
  // Held by the completion, so the alert lives until its handler has run.
  auto keep = shared_from_this();
  dismissViewController(true, [handler, keep] {
    if (handler) handler();
  });
}

// ---- ProgressHUD ----

namespace {
ProgressHUD::State& hud() {
  return *base::SingletonRegistry::get<ProgressHUD::State>();
}

// The card must be the overlay's first subview: present() and cardFrame() find it by that
// position.
std::shared_ptr<View> makeHUDView(HUDKind kind, const std::string& status) {
  auto overlay = std::make_shared<View>(Screen::bounds());
  overlay->setUserInteractionEnabled(false);
  // The text's width plus 32, held between 100 and 260: a text 40 wide gives 100, and one 300 wide
  // gives 260 and wraps at 236.
  const double w =
      std::min(260.0, std::max(100.0, draw::measureText(status, Font::system(15), 0).width + 32));
  auto label = std::make_shared<Label>();
  label->setText(status);
  label->setFont(Font::system(15));
  label->setTextColor(Color::white());
  label->setTextAlignment(TextAlign::Center);
  label->setNumberOfLines(0);
  Size ts = status.empty() ? Size{} : label->sizeThatFits({w - 24, 0});
  // Without text the card is 72 high. A text 20 high makes it 102: the icon ends at 56, the label
  // starts at 66 and 16 are left below it.
  double h = 24 + 36 + (status.empty() ? 0 : ts.height + 10) + 12;
  auto card =
      std::make_shared<View>(Rect((Screen::kWidth - w) / 2, (Screen::kHeight - h) / 2, w, h));
  // Opaque: the screen's texts do not show through the message.
  card->setBackgroundColor(Color::white(0.2, 1));
  card->layer.cornerRadius = 10;
  card->setUserInteractionEnabled(false);
  if (kind == HUDKind::Waiting) {
    auto spin = std::make_shared<ActivityIndicatorView>(Rect((w - 36) / 2, 20, 36, 36));
    spin->color = Color::white();
    spin->startAnimating();
    card->addSubview(spin);
  } else {
    auto icon = std::make_shared<Label>(Rect((w - 36) / 2, 20, 36, 36));
    icon->setText(kind == HUDKind::Success ? "\u2713" : kind == HUDKind::Error ? "\u2715" : "i");
    icon->setFont(Font::boldSystem(28));
    icon->setTextColor(Color::white());
    icon->setTextAlignment(TextAlign::Center);
    card->addSubview(icon);
  }
  if (!status.empty()) {
    label->setFrame({12, 66, w - 24, ts.height});
    card->addSubview(label);
  }
  overlay->addSubview(card);
  return overlay;
}
}  // namespace

// Counts characters in UTF-8 by skipping continuation bytes, so a letter of two bytes counts once.
// With the default minimum of 2 s, 10 characters come to 1.1 s and stay 2 s, while 50 stay 3.5 s.
double ProgressHUD::displayDurationForString(const std::string& s) {
  size_t chars = 0;
  for (unsigned char ch : s)
    if ((ch & 0xC0) != 0x80) ++chars;
  return std::max(chars * 0.06 + 0.5, hud().minimumDismiss);
}

// The card moved clear of the control last tapped, when it would cover it: below the
// control where there is room, else above it.
static void keepClearOfControl(View& card, const std::shared_ptr<View>& control,
                               const Window& win) {
  // A control that is gone, hidden or in another window is no reason to move the card.
  if (!control || control->window() != &win || !control->superview() || control->isHidden()) return;
  const Rect button = control->superview()->convertRect(control->frame(), nullptr);
  const Rect f = card.frame();
  if (!f.intersects(button)) return;
  constexpr double kGap = 12, kStatusBar = 20;
  // On a screen 480 high, a card of 200 lies at 140. For a button from 300 to 344, below would end
  // at 556, past the limit of 468, so the card goes above, to 88. If neither side has room it
  // stays where it was.
  if (button.maxY() + kGap + f.height <= Screen::kHeight - kGap) {
    card.setY(button.maxY() + kGap);
  } else if (button.minY() - kGap - f.height >= kStatusBar) {
    card.setY(button.minY() - kGap - f.height);
  }
}

void ProgressHUD::present(HUDKind kind, const std::string& status) {
  auto& st = hud();
  if (st.view) st.view->removeFromSuperview();
  // Otherwise the timer of an earlier message would take down the new one too soon.
  st.timer.cancel();
  auto win = Application::shared()->keyWindow();
  st.kind = kind;
  st.status = status;
  st.view = makeHUDView(kind, status);
  st.owner.reset();
  // A waiting overlay gets no owner and stays centred. Without a window the state is still set, so
  // isVisible() is true and a message still ends by its timer.
  if (win) {
    if (kind != HUDKind::Waiting) {
      st.owner = win->frontController();
      if (!st.view->subviews().empty())
        keepClearOfControl(*st.view->subviews().front(), st.lastControl.lock(), *win);
    }
    win->addSubview(st.view);
  } else {
    base::log("ui: progress overlay without a window: ", status);
  }
  if (kind != HUDKind::Waiting) {
    // With the defaults, a short message stays 2 + 0.15 s.
    double total = displayDurationForString(status) + st.animationDuration;
    st.timer = base::Timer::once(base::seconds(total), [] { ProgressHUD::dismiss(); });
  }
}

void ProgressHUD::show() {
  present(HUDKind::Waiting, "");
}
void ProgressHUD::showWithStatus(const std::string& s) {
  present(HUDKind::Waiting, s);
}
void ProgressHUD::showSuccessWithStatus(const std::string& s) {
  present(HUDKind::Success, s);
}
void ProgressHUD::showInfoWithStatus(const std::string& s) {
  present(HUDKind::Info, s);
}
void ProgressHUD::showErrorWithStatus(const std::string& s) {
  present(HUDKind::Error, s);
}

Rect ProgressHUD::cardFrame() {
  auto& st = hud();
  if (!st.view || st.view->subviews().empty()) return {};
  return st.view->subviews().front()->frame();
}

void ProgressHUD::screenDidDisappear(const ViewController& screen) {
  auto& st = hud();
  if (!st.view || st.kind == HUDKind::Waiting) return;
  // With the owner already destroyed, the message is left to its timer. Below, isViewLoaded() is
  // asked before view(), which would otherwise load a view just to test it.
  auto owner = st.owner.lock();
  if (!owner) return;
  // The screen itself went, or went with the one that left (a screen under a dismissed one,
  // or covered by it): it is no longer in the window.
  if (owner.get() == &screen || !owner->isViewLoaded() || !owner->view()->window()) dismiss();
}

void ProgressHUD::controlTapped(const std::shared_ptr<View>& control) {
  hud().lastControl = control;
}

// Can be called with nothing shown. The durations and the last tapped control are kept for the
// next message.
void ProgressHUD::dismiss() {
  auto& st = hud();
  st.timer.cancel();
  st.owner.reset();
  if (st.view) st.view->removeFromSuperview();
  st.view.reset();
  st.kind = HUDKind::None;
  st.status.clear();
}

void ProgressHUD::dismissWithDelay(double seconds) {
  auto& st = hud();
  // Shares the timer with the messages' own timeout, so a new overlay or an earlier dismiss()
  // cancels this delay.
  st.timer = base::Timer::once(base::seconds(seconds), [] { ProgressHUD::dismiss(); });
}

void ProgressHUD::setAnimationDuration(double seconds) {
  // Negative values become 0. The value is read when a message is presented, so one already
  // showing keeps its time.
  hud().animationDuration = std::max(0.0, seconds);
}
double ProgressHUD::animationDuration() {
  return hud().animationDuration;
}
void ProgressHUD::setMinimumDismissTimeInterval(double seconds) {
  hud().minimumDismiss = std::max(0.0, seconds);
}
bool ProgressHUD::isVisible() {
  return hud().view != nullptr;
}
HUDKind ProgressHUD::kind() {
  return hud().kind;
}
std::string ProgressHUD::status() {
  return hud().status;
}

}  // namespace ui
