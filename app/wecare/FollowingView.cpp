/*
 * Shows the followed people in a table and turns taps, pulls, unfollows and pushes into delegate
 * calls. Reload requests go out through HrefreshV(), while opening a person goes through
 * UserInfoPushView() under a progress indicator. Cells can take a row out of arrayData and put it
 * back, so the list may change between two reloads. The delegate, the delayed block and the push
 * callback all use weak pointers, so none of them keeps its target alive.
 */
#include "app/wecare/FollowingView.h"

#include "app/wecare/WeCareListTable.h"

#include "platform/base/DispatchQueue.h"
#include "platform/ui/Overlays.h"

std::shared_ptr<FollowingView> FollowingView::initWithFrame(const ui::Rect& frame) {
  auto v = std::make_shared<FollowingView>(frame);
  v->setBackgroundColor(ui::Color::clear());
  // The callback handed to the notification center holds the view weakly, so the subscription does
  // not prolong the view's life.
  std::weak_ptr<FollowingView> weak = v;
  v->pushObservation_ = base::NotificationCenter::defaultCenter().addObserver(
      kNOTIFICATIONNAMEH, [weak](const base::Notification&) {
        if (auto self = weak.lock()) self->receiveMessage();
      });
  // Must follow make_shared, because initSubView() calls shared_from_this().
  v->initSubView();
  v->selectFlag = -1;
  return v;
}

void FollowingView::initSubView() {
  arrayData.clear();
  auto parts = WeCareListTable::makeReloading(
      ui::Rect{0, 0, width(), height() - 50},
      std::static_pointer_cast<FollowingView>(shared_from_this()), *this);
  tableView = parts.table;
  refreshHeaderView = parts.header;
  refreshFooterView = parts.footer;
}

void FollowingView::reloadNetworkData(bool reload) {
  if (reload)
    if (auto d = delegate.lock()) d->HrefreshV();
  std::weak_ptr<FollowingView> weak = std::static_pointer_cast<FollowingView>(shared_from_this());
  // The indicators stop after one second whatever the delegate has done by then; a view released
  // earlier is skipped.
  base::DispatchQueue::main().after(base::seconds(kRefreshEnd), [weak] {
    if (auto self = weak.lock()) self->refreshData();
  });
}

void FollowingView::refreshData() {
  tableView->reloadData();
  refreshHeaderView->endRefreshing();
  refreshFooterView->endRefreshing();
}

void FollowingView::receiveMessage() {
  if (auto d = delegate.lock()) d->HrefreshV();
}

void FollowingView::HdeleteUser() {
  if (auto d = delegate.lock()) d->HrefreshV();
}

// Hands the removed record to the caller, who needs it for restoreDataWithIndex(). An index out of
// range removes nothing and returns null, but the table is still reloaded.
std::shared_ptr<followingModel> FollowingView::deleteDataWithIndex(int index) {
  std::shared_ptr<followingModel> dropped;
  if (index >= 0 && index < static_cast<int>(arrayData.size())) {
    dropped = arrayData[static_cast<size_t>(index)];
    arrayData.erase(arrayData.begin() + index);
  }
  tableView->reloadData();
  return dropped;
}

void FollowingView::restoreDataWithIndex(int index, const std::shared_ptr<followingModel>& r) {
  if (!r) return;
  // The same record object, compared by pointer, is not inserted twice, so a repeated restore has
  // no effect.
  for (const auto& existing : arrayData)
    if (existing == r) return;
  // The list may have shrunk since the removal, so the index is clamped: a row taken from index 2
  // goes to the end if only one row is left, and a negative index becomes 0.
  size_t at = std::min(static_cast<size_t>(std::max(index, 0)), arrayData.size());
  arrayData.insert(arrayData.begin() + static_cast<std::ptrdiff_t>(at), r);
  tableView->reloadData();
}

int FollowingView::tableView_numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(arrayData.size());
}

std::shared_ptr<ui::TableViewCell> FollowingView::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& ip) {
  auto cell = std::dynamic_pointer_cast<UserCell>(table.dequeueReusableCellWithIdentifier("mCell"));
  if (!cell) cell = UserCell::make("mCell");
  cell->selectionStyle = ui::CellSelectionStyle::None;
  cell->delegate = std::static_pointer_cast<FollowingView>(shared_from_this());
  if (ip.row >= 0 && ip.row < static_cast<int>(arrayData.size()))
    cell->setCellWithInfo(arrayData[static_cast<size_t>(ip.row)], ip.row);
  return cell;
}

void FollowingView::tableView_willDisplayCell_forRowAtIndexPath(ui::TableView& table,
                                                                ui::TableViewCell& cell,
                                                                const ui::IndexPath&) {
  WeCareListTable::fullWidth(table, cell);
}

void FollowingView::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) {
  row = ip.row;
  // Clears an indicator left from an earlier tap, and does so before the check below so that
  // tapping the same row again also removes it.
  ui::ProgressHUD::dismiss();
  // The row already being opened is not opened twice. After a successful call selectFlag keeps the
  // row, so the same row is ignored until the flag changes.
  if (selectFlag == ip.row) return;
  ui::ProgressHUD::show();
  selectFlag = ip.row;
  auto d = delegate.lock();
  // Without a delegate or a matching record nothing can open, so the flag goes back to -1 and the
  // row can be tapped again.
  if (!d || ip.row < 0 || ip.row >= static_cast<int>(arrayData.size())) {
    ui::ProgressHUD::showErrorWithStatus("");
    selectFlag = -1;
    return;
  }
  d->UserInfoPushView(arrayData[static_cast<size_t>(ip.row)]);
}
