#pragma once

#include <functional>
#include <memory>

#include "platform/ui/View.h"

namespace ui {

class ScrollView;
class RefreshControl;

class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView&) {}
  virtual void scrollViewWillBeginDragging(ScrollView&) {}
  virtual void scrollViewDidEndDragging_willDecelerate(ScrollView&, bool decelerate) {
    (void)decelerate;
  }
  virtual void scrollViewDidEndDecelerating(ScrollView&) {}
};

// A view whose content is larger than itself. The content offset is the bounds origin; it
// clips its content. A drag is simulated with dragBy().
class ScrollView : public View {
 public:
  explicit ScrollView(const Rect& frame = {});

  Size contentSize() const { return contentSize_; }
  void setContentSize(Size s) { contentSize_ = s; }
  Point contentOffset() const { return boundsOrigin_; }
  void setContentOffset(Point p, bool animated = false);
  EdgeInsets contentInset() const { return inset_; }
  // At rest at the top, the offset follows a new top inset (the content stays under it).
  void setContentInset(const EdgeInsets& e);
  bool scrollEnabled = true;
  bool bounces = true;
  bool pagingEnabled = false;
  bool showsVerticalScrollIndicator = true;
  bool showsHorizontalScrollIndicator = true;
  std::weak_ptr<ScrollViewDelegate> delegate;

  void scrollRectToVisible(const Rect& r, bool animated);
  // A finger drags the content by dy points (positive: the content moves up, as when reading
  // on). Pulling past the top starts the header's refresh, past the bottom the footer's.
  void dragBy(double dx, double dy);

  void setRefreshHeader(std::shared_ptr<RefreshControl> r);
  void setRefreshFooter(std::shared_ptr<RefreshControl> r);
  std::shared_ptr<RefreshControl> refreshHeader() const { return header_; }
  std::shared_ptr<RefreshControl> refreshFooter() const { return footer_; }

  std::string kindName() const override { return "ScrollView"; }

 protected:
  virtual ScrollViewDelegate* scrollDelegate() const { return delegate.lock().get(); }
  // Called when the content offset moved, before the delegate hears of it.
  virtual void contentOffsetDidChange() {}
  Point clampOffset(Point p) const;

 private:
  Size contentSize_;
  EdgeInsets inset_;
  std::shared_ptr<RefreshControl> header_, footer_;
};

// A pull-to-refresh control on a scroll view's top (header) or bottom (footer): pulling or
// beginRefreshing() runs its action; endRefreshing() ends the spinner.
class RefreshControl : public View {
 public:
  explicit RefreshControl(std::function<void()> action = nullptr);
  std::function<void()> refreshingAction;
  void beginRefreshing();
  void endRefreshing();
  bool isRefreshing() const { return refreshing_; }
  std::string dumpText() const override { return refreshing_ ? "(refreshing)" : ""; }
  std::string kindName() const override { return "RefreshControl"; }

 private:
  bool refreshing_ = false;
};

}  // namespace ui
