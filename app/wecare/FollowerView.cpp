/*
 * Shows follower rows in a table with pull-to-refresh and opens an answer popup for a tapped row.
 * The view loads nothing itself: a pull, an answer in the popup and a deletion in a cell all end
 * in the delegate's DeleteUserInFollower(), and new rows come back through setArrayData(). The
 * refresh indicators run on a timer of their own and do not wait for those rows.
 */
#include "app/wecare/FollowerView.h"

#include "app/wecare/WeCareListTable.h"

#include "app/wecare/WeCareFormat.h"
#include "platform/base/DispatchQueue.h"

std::shared_ptr<FollowerView> FollowerView::initWithFrame(const ui::Rect& frame) {
  auto v = std::make_shared<FollowerView>(frame);
  v->setBackgroundColor(ui::Color::clear());
  v->initSubView();
  return v;
}

// Runs after make_shared in initWithFrame(), because shared_from_this() needs an existing owner.
// It also creates the table that setArrayData() and refreshData() use without a null check.
void FollowerView::initSubView() {
  arrayData.clear();
  auto parts = WeCareListTable::makeReloading(
      ui::Rect{0, 0, width(), height() - 50},
      std::static_pointer_cast<FollowerView>(shared_from_this()), *this);
  tableView = parts.table;
  refreshHeaderView = parts.header;
  refreshFooterView = parts.footer;
}

void FollowerView::setArrayData(const std::vector<std::shared_ptr<followerModel>>& rows) {
  arrayData = rows;
  tableView->reloadData();
}

// With reload true the delegate is asked at once; with false only the delayed part runs. Either
// way the table is redrawn and both indicators stop after kRefreshEnd, one second, whether or not
// new rows have arrived.
void FollowerView::reloadNetworkData(bool reload) {
  if (reload)
    if (auto d = delegate.lock()) d->DeleteUserInFollower();
  // The delayed block holds the view weakly, so a view released within that second is not kept
  // alive and the block does nothing.
  std::weak_ptr<FollowerView> weak = std::static_pointer_cast<FollowerView>(shared_from_this());
  base::DispatchQueue::main().after(base::seconds(kRefreshEnd), [weak] {
    if (auto self = weak.lock()) self->refreshData();
  });
}

void FollowerView::refreshData() {
  tableView->reloadData();
  refreshHeaderView->endRefreshing();
  refreshFooterView->endRefreshing();
}

void FollowerView::WCCustomViewReloadData() {
  if (auto d = delegate.lock()) d->DeleteUserInFollower();
}

void FollowerView::UserCellFollowerDele() {
  if (auto d = delegate.lock()) d->DeleteUserInFollower();
}

int FollowerView::tableView_numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(arrayData.size());
}

std::shared_ptr<ui::TableViewCell> FollowerView::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& ip) {
  // The cast gives null when no cell is waiting for reuse and also when the waiting cell is of
  // another kind; a new one is made in both cases.
  auto cell =
      std::dynamic_pointer_cast<UserCellFollower>(table.dequeueReusableCellWithIdentifier("mCell"));
  if (!cell) cell = UserCellFollower::make("mCell");
  cell->selectionStyle = ui::CellSelectionStyle::None;
  cell->delegate = std::static_pointer_cast<FollowerView>(shared_from_this());
  // A row index outside arrayData returns the cell without filling it, so the vector is not read
  // out of bounds.
  if (ip.row >= 0 && ip.row < static_cast<int>(arrayData.size()))
    cell->setCellWithInfo(arrayData[static_cast<size_t>(ip.row)], ip.row);
  return cell;
}

void FollowerView::tableView_willDisplayCell_forRowAtIndexPath(ui::TableView& table,
                                                               ui::TableViewCell& cell,
                                                               const ui::IndexPath&) {
  WeCareListTable::fullWidth(table, cell);
}

void FollowerView::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) {
  if (ip.row < 0 || ip.row >= static_cast<int>(arrayData.size())) return;
  const base::Value& row = arrayData[static_cast<size_t>(ip.row)]->followingInfoArray;
  auto status = WeCareFormat::numberOf(row, "appstatus");
  // Only a readable status of 2 stops here; a row with no status goes on to the popup.
  if (status && *status == static_cast<int>(FollowAppStatus::Refused)) return;
  const double w = ui::Screen::width(), h = ui::Screen::height();
  auto tableId = WeCareFormat::textOf(row, "friendsTableId");
  auto friendsId = WeCareFormat::textOf(row, "friendsId");
  // The popup covers the middle half of the screen: at a height of 640 it starts at 160 and is 320
  // tall. A missing table id is passed as the marker "(null)", and the name is looked up only when
  // the row is an object.
  auto popup = WCCustomView::initWithFrame(
      {0, h / 4, w, h / 2}, tableId ? *tableId : std::string("(null)"),
      row.is_object() ? row.value("name", base::Value()) : base::Value(),
      friendsId ? *friendsId : "", row);
  popup->delegate = std::static_pointer_cast<FollowerView>(shared_from_this());
  popup->setTag(0);
  popup->layer.cornerRadius = 10;
  popup->layer.masksToBounds = true;
  popup->showChooseView();
}
