/*
 * Builds the list table that the WeCare screens share and hands back the table together with its
 * refresh controls. Both template forms in the class end in this make, which wires the data source
 * and delegate before the table joins the parent view.
 */
#include "app/wecare/WeCareListTable.h"

WeCareListTable WeCareListTable::make(const ui::Rect& frame,
                                      const std::shared_ptr<ui::TableViewDataSource>& dataSource,
                                      const std::shared_ptr<ui::TableViewDelegate>& delegate,
                                      ui::View& parent, std::function<void()> pullDown,
                                      std::function<void()> pullUp) {
  WeCareListTable t;
  t.table = std::make_shared<ui::TableView>(frame);
  t.table->separatorColor = ui::Color::gray();
  t.table->setTableFooterView(std::make_shared<ui::View>());
  t.table->setDataSource(dataSource);
  t.table->setDelegate(delegate);
  t.header = std::make_shared<ui::RefreshControl>(std::move(pullDown));
  t.table->setRefreshHeader(t.header);
  // An empty pullUp means no footer control, so callers must expect a null footer. The test has to
  // come before the move.
  if (pullUp) {
    t.footer = std::make_shared<ui::RefreshControl>(std::move(pullUp));
    t.table->setRefreshFooter(t.footer);
  }
  parent.addSubview(t.table);
  return t;
}

void WeCareListTable::fullWidth(ui::TableView& table, ui::TableViewCell& cell) {
  table.separatorInset = {0, 0, 0, 0};
  cell.separatorInset = {0, 0, 0, 0};
  cell.layoutMargins = {0, 0, 0, 0};
}
