/*
 * Scrolls by moving the bounds origin over the content, and starts a refresh when a drag pulls far
 * enough past an end. Drags and scrollRectToVisible limit their target with clampOffset before
 * calling setContentOffset, which itself takes any point and then informs the subclass hook and
 * the delegate, in that order.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace ui {

ScrollView::ScrollView(const Rect& frame) : View(frame) {
  setClipsToBounds(true);
}

Point ScrollView::clampOffset(Point p) const {
  double minX = -inset_.left, minY = -inset_.top;
  // Content shorter than the view would put the maximum below the minimum, so it rests at the
  // minimum. With a top inset of 64 and a height of 600, content of 1000 scrolls from -64 to 400,
  // and content of 300 stays at -64.
  double maxX = std::max(minX, contentSize_.width + inset_.right - width());
  double maxY = std::max(minY, contentSize_.height + inset_.bottom - height());
  return {std::clamp(p.x, minX, maxX), std::clamp(p.y, minY, maxY)};
}

void ScrollView::setContentOffset(Point p, bool) {
  if (p == boundsOrigin_) return;
  boundsOrigin_ = p;
  contentOffsetDidChange();
  if (auto* d = scrollDelegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::setContentInset(const EdgeInsets& e) {
  // Must be compared before inset_ is overwritten.
  bool atTop = boundsOrigin_.y == -inset_.top;
  inset_ = e;
  if (atTop) boundsOrigin_.y = -inset_.top;
  contentOffsetDidChange();
}

void ScrollView::scrollRectToVisible(const Rect& r, bool animated) {
  Point o = boundsOrigin_;
  if (r.maxY() > o.y + height()) o.y = r.maxY() - height();
  // Checked after the bottom edge, so a rectangle taller than the view ends up showing its top.
  if (r.minY() < o.y) o.y = r.minY();
  if (r.maxX() > o.x + width()) o.x = r.maxX() - width();
  if (r.minX() < o.x) o.x = r.minX();
  setContentOffset(clampOffset(o), animated);
}

void ScrollView::dragBy(double dx, double dy) {
  if (!scrollEnabled) return;
  if (auto* d = scrollDelegate()) d->scrollViewWillBeginDragging(*this);
  Point wanted{boundsOrigin_.x + dx, boundsOrigin_.y + dy};
  Point clamped = clampOffset(wanted);
  // The offset stays clamped; the overshoot alone decides. From the top, a pull of 50 points
  // refreshes and one of 40 does not.
  bool pulledDown = wanted.y < clamped.y - 40;
  bool pulledUp = wanted.y > clamped.y + 40;
  setContentOffset(clamped);
  if (auto* d = scrollDelegate()) {
    d->scrollViewDidEndDragging_willDecelerate(*this, false);
    d->scrollViewDidEndDecelerating(*this);
  }
  if (pulledDown && header_) header_->beginRefreshing();
  if (pulledUp && footer_) footer_->beginRefreshing();
}

void ScrollView::setRefreshHeader(std::shared_ptr<RefreshControl> r) {
  if (header_) header_->removeFromSuperview();
  header_ = std::move(r);
  if (header_) {
    header_->setFrame({0, -50, width(), 50});
    addSubview(header_);
  }
}

void ScrollView::setRefreshFooter(std::shared_ptr<RefreshControl> r) {
  if (footer_) footer_->removeFromSuperview();
  footer_ = std::move(r);
  if (footer_) {
    footer_->setFrame({0, std::max(contentSize_.height, height()), width(), 50});
    addSubview(footer_);
  }
}

RefreshControl::RefreshControl(std::function<void()> action)
    : refreshingAction(std::move(action)) {}

void RefreshControl::beginRefreshing() {
  if (refreshing_) return;
  refreshing_ = true;
  if (refreshingAction) {
    // Keeps the control alive if the action drops the last other reference. The control must
    // therefore be owned by a shared_ptr.
    auto keep = shared_from_this();
    refreshingAction();
  }
}

void RefreshControl::endRefreshing() {
  refreshing_ = false;
}

}  // namespace ui
