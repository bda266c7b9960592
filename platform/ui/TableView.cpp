/*
 * Builds a sectioned list from a data source and a delegate. Structural changes only mark the
 * table as stale; the next layout or row query runs reloadIfNeeded, which pools the old cells,
 * asks for sections and rows in order, and records their positions in sections_ and rows_.
 * Lookups, selection and scrolling work from those records. The selection is kept in the table as
 * an index path and mirrored in the cell. A tapped cell reaches its table through a weak pointer
 * and ends in userSelectRow.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>

namespace ui {

// ---- TableViewCell ----

TableViewCell::TableViewCell(CellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, Screen::kWidth, 44)),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)) {
  setBackgroundColor(Color::white());
  content_ = std::make_shared<TableViewCellContentView>(bounds());
  addSubview(content_);
}

std::shared_ptr<Label> TableViewCell::textLabel() {
  if (!text_) {
    text_ = std::make_shared<Label>();
    content_->addSubview(text_);
    // The label gets its frame in layoutSubviews, so a new one needs another layout pass.
    setNeedsLayout();
  }
  return text_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
  // Callers must expect null here: the Default style has no detail label.
  if (style_ == CellStyle::Default) return nullptr;
  if (!detail_) {
    detail_ = std::make_shared<Label>();
    if (style_ == CellStyle::Subtitle) {
      detail_->setFont(Font::system(12));
    } else {
      detail_->setTextColor(Color::rgb(142, 142, 147));
      detail_->setTextAlignment(TextAlign::Right);
    }
    content_->addSubview(detail_);
    setNeedsLayout();
  }
  return detail_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
  if (!image_) {
    image_ = std::make_shared<ImageView>();
    image_->setContentMode(ContentMode::ScaleAspectFit);
    content_->addSubview(image_);
    setNeedsLayout();
  }
  return image_;
}

void TableViewCell::setSelected(bool s, bool) {
  selected_ = s;
}

void TableViewCell::layoutSubviews() {
  // Room kept free on the right. A custom view wins over accessoryType: one 20 wide takes 35, a
  // built-in mark takes 33, and neither takes 0.
  double accessory =
      accessoryView ? accessoryView->width() + 15 : (accessoryType != CellAccessory::None ? 33 : 0);
  Rect b = bounds();
  content_->setFrame({0, 0, std::max(0.0, b.width - accessory), b.height});
  if (accessoryView) {
    accessoryView->setFrame({b.width - accessoryView->width() - 15,
                             (b.height - accessoryView->height()) / 2, accessoryView->width(),
                             accessoryView->height()});
    // Added once only; later layouts find it in place and just move it.
    if (accessoryView->superviewPtr() != this) addSubview(accessoryView);
  }
  double x = layoutMargins.left;
  double w = content_->width();
  if (image_ && !image_->image().isNull()) {
    // A picture without pixels gets a square 16 less than the row height, so 28 in a row of 44.
    // Width and height are then each capped at the row height.
    Size s =
        image_->image().hasPixels() ? image_->image().size() : Size{b.height - 16, b.height - 16};
    s.width = std::min(s.width, b.height);
    s.height = std::min(s.height, b.height);
    image_->setFrame({x, (b.height - s.height) / 2, s.width, s.height});
    x += s.width + 15;
  }
  double right = w - layoutMargins.right;
  if (style_ == CellStyle::Subtitle) {
    // The two lines meet around the middle: in a row of 44 the title spans 2 to 23 and the detail
    // 23 to 39.
    if (text_) text_->setFrame({x, b.height / 2 - 20, right - x, 21});
    if (detail_) detail_->setFrame({x, b.height / 2 + 1, right - x, 16});
  } else if (style_ == CellStyle::Default) {
    if (text_) text_->setFrame({x, 0, right - x, b.height});
  } else {
    // The detail gets the width it asks for, up to half the room, and the title takes the rest
    // less a gap of 8. In a cell 320 wide with default margins and no picture or accessory, the
    // room is 290 and the detail gets at most 145.
    double detailW = detail_ ? std::min(detail_->sizeThatFits({}).width, (right - x) / 2) : 0;
    if (text_) text_->setFrame({x, 0, right - x - detailW - 8, b.height});
    if (detail_) detail_->setFrame({right - detailW, 0, detailW, b.height});
  }
}

void TableViewCell::drawRect(Canvas& c, const Rect& rect) {
  // Filled first, so that the accessory mark and the separator are painted over the highlight.
  if (selected_ && selectionStyle != CellSelectionStyle::None) {
    c.setFillColor(Color::rgb(217, 217, 217));
    c.fillRect(rect);
  }
  if (accessoryType == CellAccessory::DisclosureIndicator ||
      accessoryType == CellAccessory::DetailDisclosureButton) {
    c.setStrokeColor(Color::rgb(199, 199, 204));
    c.setLineWidth(2);
    c.beginPath();
    double x = rect.maxX() - 20, y = rect.midY();
    c.moveTo(x - 4, y - 6);
    c.lineTo(x + 2, y);
    c.lineTo(x - 4, y + 6);
    c.strokePath();
  } else if (accessoryType == CellAccessory::Checkmark) {
    c.setStrokeColor(Color::rgb(0, 122, 255));
    c.setLineWidth(2);
    c.beginPath();
    double x = rect.maxX() - 24, y = rect.midY();
    c.moveTo(x, y);
    c.lineTo(x + 4, y + 5);
    c.lineTo(x + 12, y - 6);
    c.strokePath();
  }
  auto table = table_.lock();
  // Style and colour come from the table but the insets from the cell itself. A cell that belongs
  // to no table draws no separator.
  if (drawSeparator_ && table && table->separatorStyle == SeparatorStyle::SingleLine) {
    c.setFillColor(table->separatorColor);
    c.fillRect({separatorInset.left, rect.maxY() - 0.5,
                rect.width - separatorInset.left - separatorInset.right, 0.5});
  }
}

void TableViewCell::performTap(Point) {
  auto table = table_.lock();
  if (!table) return;
  // The cell does not store its own row, so the path is looked up at tap time; a cell no longer in
  // the table selects nothing.
  if (auto ip = table->indexPathForCell(this)) table->userSelectRow(*ip);
}

namespace {
// Appends the texts of v and its subviews to out. A hidden or nearly transparent view is left out
// with everything inside it.
void collectTexts(const View& v, std::vector<std::string>& out) {
  if (v.isHidden() || v.alpha() <= 0.01) return;
  std::string t = v.dumpText();
  if (!t.empty()) out.push_back(t);
  if (!v.dumpsSubviews()) return;
  // Reading order inside the cell: top to bottom, then left to right.
  std::vector<std::shared_ptr<View>> subs = v.subviews();
  // Two views whose centres are at most 4 apart count as one line and go by x: midY 20 and 23
  // share a line, 20 and 30 do not. The sort works on a copy, so the drawing order of the subviews
  // is untouched.
  std::stable_sort(subs.begin(), subs.end(), [](auto& a, auto& b) {
    if (std::abs(a->frame().midY() - b->frame().midY()) > 4)
      return a->frame().midY() < b->frame().midY();
    return a->frame().x < b->frame().x;
  });
  for (auto& s : subs) collectTexts(*s, out);
}
}  // namespace

std::string TableViewCell::dumpText() const {
  std::vector<std::string> parts;
  // Starts from the content view and not from the cell, since collectTexts calls dumpText and
  // would come straight back here.
  collectTexts(*content_, parts);
  if (accessoryView) collectTexts(*accessoryView, parts);
  std::string line = "| ";
  for (size_t i = 0; i < parts.size(); ++i) line += (i ? " · " : "") + parts[i];
  if (selected_) line += " (selected)";
  return line;
}

std::vector<std::string> TableViewCell::matchTexts() const {
  std::vector<std::string> parts;
  collectTexts(*content_, parts);
  std::vector<std::string> texts;
  // Unlike dumpText, this keeps the plain subview order and looks only at the content view.
  // Starting at the cell would make this method call itself without end.
  std::function<void(const View&)> walk = [&](const View& v) {
    if (v.isHidden()) return;
    for (auto& t : v.matchTexts()) texts.push_back(t);
    for (auto& s : v.subviews()) walk(*s);
  };
  walk(*content_);
  return texts;
}

// ---- TableView ----

TableView::TableView(const Rect& frame, TableStyle style) : ScrollView(frame), style_(style) {
  setBackgroundColor(style == TableStyle::Grouped ? Color::rgb(239, 239, 244) : Color::white());
}

void TableView::setDataSource(const std::shared_ptr<TableViewDataSource>& ds) {
  dataSource = ds;
  // The new source takes effect at the next layout or query. Assigning the public dataSource field
  // directly does not ask for this reload.
  reloadData();
}

void TableView::setDelegate(const std::shared_ptr<TableViewDelegate>& d) {
  tableDelegate = d;
  reloadData();
}

void TableView::setTableHeaderView(std::shared_ptr<View> v) {
  // The old view must leave now: once tableHeader_ is replaced, a reload no longer knows about it.
  if (tableHeader_) tableHeader_->removeFromSuperview();
  tableHeader_ = std::move(v);
  reloadData();
}

void TableView::setTableFooterView(std::shared_ptr<View> v) {
  if (tableFooter_) tableFooter_->removeFromSuperview();
  tableFooter_ = std::move(v);
  reloadData();
}

void TableView::registerCell(const std::string& identifier,
                             std::function<std::shared_ptr<TableViewCell>()> make) {
  makers_[identifier] = std::move(make);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(
    const std::string& identifier) {
  // Taking the cell out of the pool keeps it from serving two rows. With neither a pooled cell nor
  // a maker the result is null, and the data source must create the cell itself.
  auto& pool = pool_[identifier];
  if (!pool.empty()) {
    auto cell = pool.back();
    pool.pop_back();
    return cell;
  }
  auto it = makers_.find(identifier);
  if (it != makers_.end() && it->second) return it->second();
  return nullptr;
}

void TableView::reloadData() {
  // Only a mark, so several calls before the next layout cost a single reload.
  needsReload_ = true;
  setNeedsLayout();
}

void TableView::layoutSubviews() {
  // The reload must come first, as the loop below places cells from rows_. Cells then follow the
  // current width while keeping the recorded y and height.
  reloadIfNeeded();
  for (auto& r : rows_)
    if (r.cell) r.cell->setFrame({0, r.y, width(), r.height});
  pinHeaders();
}

void TableView::pinHeaders() {
  if (style_ != TableStyle::Plain) return;
  const double top = contentOffset().y + contentInset().top;
  for (auto& sec : sections_) {
    if (!sec.header || sec.headerH <= 0) continue;
    // At the top of what shows while its section passes under it, pushed up by the next one.
    double y = std::max(sec.headerY, std::min(top, sec.footerY - sec.headerH));
    // With headerY 100, headerH 22 and footerY 300, a top of 50 gives y 100, a top of 150 gives
    // 150, and a top of 290 gives 278, where the header ends with its section's rows.
    sec.header->setFrame({0, y, width(), sec.headerH});
    // Rows would otherwise be drawn over the header as they pass.
    bringSubviewToFront(sec.header.get());
  }
}

bool TableView::holdsHeaderAtTop(const View* v) const {
  // headerY is the resting place recorded by the reload, so a difference from it means pinHeaders
  // has moved the view. The tolerance absorbs rounding.
  for (const auto& sec : sections_)
    if (sec.header.get() == v) return std::abs(v->y() - sec.headerY) > 0.01;
  return false;
}

void TableView::reloadIfNeeded() {
  // Data source and delegate callbacks may query the table while it is being rebuilt; reloading_
  // stops them from starting a second reload inside the first, and they see the part built so far.
  if (!needsReload_ || reloading_) return;
  reloading_ = true;
  // Cleared before the callbacks run, so a reloadData() made by one of them still counts and leads
  // to another reload later.
  needsReload_ = false;
  auto ds = dataSource.lock();
  auto dl = tableDelegate.lock();
  for (auto& r : rows_) {
    if (!r.cell) continue;
    r.cell->removeFromSuperview();
    // A cell without an identifier could not be asked for again, so it is dropped and not pooled.
    // The others lose their selection first, as they may come back for a different row.
    if (!r.cell->reuseIdentifier().empty()) {
      r.cell->setSelected(false);
      r.cell->prepareForReuse();
      pool_[r.cell->reuseIdentifier()].push_back(r.cell);
    }
  }
  for (auto& s : sections_) {
    if (s.header) s.header->removeFromSuperview();
    if (s.footer) s.footer->removeFromSuperview();
  }
  // The old views have to be out of the view tree by now, because these lists are what the table
  // finds them by.
  rows_.clear();
  sections_.clear();
  double w = width();
  double y = 0;
  if (tableHeader_) {
    tableHeader_->setFrame({0, 0, w, tableHeader_->height()});
    addSubview(tableHeader_);
    y += tableHeader_->height();
  }
  // No data source means no sections, which is why the loop below can use ds unchecked.
  int n = ds ? ds->numberOfSectionsInTableView(*this) : 0;
  auto self = std::static_pointer_cast<TableView>(shared_from_this());
  // A configured height wins when it is zero or more, so 0 really hides a header. Otherwise a
  // plain section without a header takes no space, while a grouped one still gets a gap of 18.
  auto defaultHeight = [&](bool exists, double configured) {
    if (configured >= 0) return configured;
    if (exists) return style_ == TableStyle::Grouped ? 28.0 : 22.0;
    return style_ == TableStyle::Grouped ? 18.0 : 0.0;
  };
  auto titled = [&](const std::string& title) -> std::shared_ptr<View> {
    if (title.empty()) return nullptr;
    auto v = std::make_shared<View>(Rect(0, 0, w, 22));
    v->setBackgroundColor(Color::rgb(247, 247, 247));
    auto l = std::make_shared<Label>(Rect(15, 0, w - 30, 22));
    l->setText(title);
    l->setFont(Font::boldSystem(14));
    v->addSubview(l);
    return v;
  };
  for (int s = 0; s < n; ++s) {
    Section sec;
    sec.header = dl ? dl->tableView_viewForHeaderInSection(*this, s) : nullptr;
    if (!sec.header) sec.header = titled(ds->tableView_titleForHeaderInSection(*this, s));
    // Heights are settled in three steps: the delegate's answer, then the table's configured
    // value, then the default for the style.
    double hh = dl ? dl->tableView_heightForHeaderInSection(*this, s) : -1;
    if (hh < 0) hh = defaultHeight(sec.header != nullptr, sectionHeaderHeight);
    sec.headerY = y;
    sec.headerH = hh;
    // A header of zero height stays out of the view tree, though the section still records it.
    if (sec.header && hh > 0) {
      sec.header->setFrame({0, y, w, hh});
      addSubview(sec.header);
    }
    y += hh;
    int rows = ds->tableView_numberOfRowsInSection(*this, s);
    for (int r = 0; r < rows; ++r) {
      IndexPath ip{s, r};
      double h = dl ? dl->tableView_heightForRowAtIndexPath(*this, ip) : -1;
      if (h < 0) h = rowHeight;
      auto cell = ds->tableView_cellForRowAtIndexPath(*this, ip);
      // A null cell still takes up its row: the height is added and the row is recorded, so later
      // rows keep their paths and positions.
      if (cell) {
        // Stored as a weak pointer, so cells do not keep their table alive.
        cell->table_ = self;
        cell->setFrame({0, y, w, h});
        // Set directly and not through setSelected(), so a subclass's override does not run during
        // a reload.
        cell->selected_ = selected_ && *selected_ == ip;
        addSubview(cell);
        // Called last, so the delegate finds the cell framed, selected as needed and already in
        // the table.
        if (dl) dl->tableView_willDisplayCell_forRowAtIndexPath(*this, *cell, ip);
      }
      rows_.push_back({ip, y, h, cell});
      y += h;
    }
    sec.footer = dl ? dl->tableView_viewForFooterInSection(*this, s) : nullptr;
    if (!sec.footer) sec.footer = titled(ds->tableView_titleForFooterInSection(*this, s));
    double fh = dl ? dl->tableView_heightForFooterInSection(*this, s) : -1;
    if (fh < 0) fh = defaultHeight(sec.footer != nullptr, sectionFooterHeight);
    // Recorded even without a footer, since pinHeaders takes it as the end of the section's rows.
    sec.footerY = y;
    sec.footerH = fh;
    if (sec.footer && fh > 0) {
      sec.footer->setFrame({0, y, w, fh});
      addSubview(sec.footer);
    }
    y += fh;
    sections_.push_back(sec);
  }
  if (tableFooter_) {
    tableFooter_->setFrame({0, y, w, tableFooter_->height()});
    addSubview(tableFooter_);
    y += tableFooter_->height();
  }
  setContentSize({w, y});
  // Headers were just placed at their resting positions; this moves them back to the top if the
  // table is already scrolled.
  pinHeaders();
  // Sits below the content, or at the table's lower edge when the content is shorter: content of
  // 100 in a table of 480 puts it at 480.
  if (refreshFooter()) refreshFooter()->setFrame({0, std::max(y, height()), w, 50});
  // The selection survives a reload by position, not by content: the same path stays selected even
  // if it now shows other data, and is dropped when no such row is left.
  if (selected_) {
    bool still =
        std::any_of(rows_.begin(), rows_.end(), [&](auto& r) { return r.ip == *selected_; });
    if (!still) selected_.reset();
  }
  reloading_ = false;
}

int TableView::numberOfSections() {
  reloadIfNeeded();
  return static_cast<int>(sections_.size());
}

int TableView::numberOfRowsInSection(int section) {
  reloadIfNeeded();
  // Counts recorded rows, so a section that does not exist gives 0.
  return static_cast<int>(
      std::count_if(rows_.begin(), rows_.end(), [&](auto& r) { return r.ip.section == section; }));
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& ip) {
  reloadIfNeeded();
  // Null can mean either no such row or a row whose data source returned no cell.
  for (auto& r : rows_)
    if (r.ip == ip) return r.cell;
  return nullptr;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) {
  reloadIfNeeded();
  for (auto& r : rows_)
    if (r.cell.get() == cell) return r.ip;
  return std::nullopt;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
  reloadIfNeeded();
  std::vector<std::shared_ptr<TableViewCell>> out;
  for (auto& r : rows_)
    if (r.cell && Rect(0, r.y, width(), r.height).intersects(bounds())) out.push_back(r.cell);
  return out;
}

std::shared_ptr<View> TableView::headerViewForSection(int section) {
  reloadIfNeeded();
  if (section < 0 || section >= static_cast<int>(sections_.size())) return nullptr;
  return sections_[section].header;
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& ip) {
  reloadIfNeeded();
  // An unknown path falls through to an empty rectangle, which scrollToRowAtIndexPath takes as
  // nothing to do.
  for (auto& r : rows_)
    if (r.ip == ip) return {0, r.y, width(), r.height};
  return {};
}

void TableView::selectRowAtIndexPath(const IndexPath& ip, bool) {
  reloadIfNeeded();
  if (selected_) {
    if (auto old = cellForRowAtIndexPath(*selected_)) old->setSelected(false);
  }
  // Stored even if no row has this path; the next reload clears it in that case. The delegate is
  // not told, as only userSelectRow does that.
  selected_ = ip;
  if (auto c = cellForRowAtIndexPath(ip)) c->setSelected(true);
}

void TableView::deselectRowAtIndexPath(const IndexPath& ip, bool) {
  if (auto c = cellForRowAtIndexPath(ip)) c->setSelected(false);
  // Deselecting some other row leaves the current selection in place.
  if (selected_ && *selected_ == ip) selected_.reset();
}

void TableView::userSelectRow(const IndexPath& ip) {
  // This blocks taps only; selectRowAtIndexPath still works from code.
  if (!allowsSelection) return;
  // A delegate callback may release the last outside reference to the table, so it is held until
  // this method ends.
  auto keep = shared_from_this();
  auto dl = tableDelegate.lock();
  if (selected_ && *selected_ != ip) {
    // Copied because deselectRowAtIndexPath resets selected_, and the delegate needs the path
    // afterwards.
    auto old = *selected_;
    deselectRowAtIndexPath(old, false);
    if (dl) dl->tableView_didDeselectRowAtIndexPath(*this, old);
  }
  selectRowAtIndexPath(ip, false);
  // The state is final before this call, so the delegate may deselect the row at once. Tapping a
  // row that is already selected reports it again, without a deselect first.
  if (dl) dl->tableView_didSelectRowAtIndexPath(*this, ip);
}

void TableView::userDeleteRow(const IndexPath& ip) {
  auto ds = dataSource.lock();
  if (!ds || !ds->tableView_canEditRowAtIndexPath(*this, ip)) return;
  // The table leaves its own rows alone: the row disappears once the data source has dropped it
  // and a reload has run.
  ds->tableView_commitEditingStyle_forRowAtIndexPath(*this, EditingStyle::Delete, ip);
}

void TableView::scrollToRowAtIndexPath(const IndexPath& ip, bool animated,
                                       ScrollPosition position) {
  Rect r = rectForRowAtIndexPath(ip);
  if (r.isEmpty()) return;
  Point o = contentOffset();
  // For a row at y 880, 44 high, in a table 480 high, Top gives 880, Middle 902 - 240 = 662 and
  // Bottom 924 - 480 = 444, all before clamping.
  switch (position) {
    case ScrollPosition::None:
      scrollRectToVisible(r, animated);
      return;
    case ScrollPosition::Top:
      o.y = r.minY();
      break;
    case ScrollPosition::Middle:
      o.y = r.midY() - height() / 2;
      break;
    case ScrollPosition::Bottom:
      o.y = r.maxY() - height();
      break;
  }
  setContentOffset(clampOffset(o), animated);
}

}  // namespace ui
