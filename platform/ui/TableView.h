#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace ui {

class TableView;

struct IndexPath {
  int section = 0;
  int row = 0;
  bool operator==(const IndexPath&) const = default;
  auto operator<=>(const IndexPath&) const = default;
};

enum class CellStyle { Default, Value1, Value2, Subtitle };
enum class CellAccessory { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
enum class CellSelectionStyle { None, Blue, Gray, Default };
enum class TableStyle { Plain, Grouped };
enum class SeparatorStyle { None, SingleLine };
enum class EditingStyle { None, Delete, Insert };

// The content view of a cell (gesture delegates tell touches on cell content apart by it).
class TableViewCellContentView : public View {
 public:
  using View::View;
  std::string kindName() const override { return "TableViewCellContentView"; }
};

class TableViewCell : public View {
 public:
  explicit TableViewCell(CellStyle style = CellStyle::Default, std::string reuseIdentifier = "");

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  std::shared_ptr<View> contentView() const { return content_; }
  // Made on first use, as on the phone.
  std::shared_ptr<Label> textLabel();
  std::shared_ptr<Label> detailTextLabel();
  std::shared_ptr<ImageView> imageView();
  CellAccessory accessoryType = CellAccessory::None;
  std::shared_ptr<View> accessoryView;
  CellSelectionStyle selectionStyle = CellSelectionStyle::Default;
  EdgeInsets separatorInset{0, 15, 0, 0};
  EdgeInsets layoutMargins{8, 15, 8, 15};
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool s, bool animated = false);
  virtual void prepareForReuse() {}

  void layoutSubviews() override;
  void drawRect(Canvas& canvas, const Rect& rect) override;
  bool selectsOnTap() const override { return true; }
  void performTap(Point p) override;
  std::string dumpText() const override;
  bool dumpsSubviews() const override { return false; }
  std::vector<std::string> matchTexts() const override;
  std::string kindName() const override { return "TableViewCell"; }

 private:
  friend class TableView;
  CellStyle style_;
  std::string reuseIdentifier_;
  std::shared_ptr<View> content_;
  std::shared_ptr<Label> text_, detail_;
  std::shared_ptr<ImageView> image_;
  bool selected_ = false;
  std::weak_ptr<TableView> table_;
  bool drawSeparator_ = true;
};

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfSectionsInTableView(TableView&) { return 1; }
  virtual int tableView_numberOfRowsInSection(TableView&, int section) = 0;
  virtual std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView&,
                                                                         const IndexPath&) = 0;
  virtual std::string tableView_titleForHeaderInSection(TableView&, int) { return ""; }
  virtual std::string tableView_titleForFooterInSection(TableView&, int) { return ""; }
  virtual bool tableView_canEditRowAtIndexPath(TableView&, const IndexPath&) { return false; }
  virtual void tableView_commitEditingStyle_forRowAtIndexPath(TableView&, EditingStyle,
                                                              const IndexPath&) {}
};

class TableViewDelegate : public ScrollViewDelegate {
 public:
  // Negative: the table's own height.
  virtual double tableView_heightForRowAtIndexPath(TableView&, const IndexPath&) { return -1; }
  virtual double tableView_heightForHeaderInSection(TableView&, int) { return -1; }
  virtual double tableView_heightForFooterInSection(TableView&, int) { return -1; }
  virtual std::shared_ptr<View> tableView_viewForHeaderInSection(TableView&, int) {
    return nullptr;
  }
  virtual std::shared_ptr<View> tableView_viewForFooterInSection(TableView&, int) {
    return nullptr;
  }
  virtual void tableView_willDisplayCell_forRowAtIndexPath(TableView&, TableViewCell&,
                                                           const IndexPath&) {}
  virtual void tableView_didSelectRowAtIndexPath(TableView&, const IndexPath&) {}
  virtual void tableView_didDeselectRowAtIndexPath(TableView&, const IndexPath&) {}
  virtual std::string tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(
      TableView&, const IndexPath&) {
    return "Delete";
  }
};

// A list of rows in sections. Rows are asked of the data source when the table first lays out
// and after reloadData(); every row gets its cell (lists here are short), and cells that are
// replaced go back to the reuse pool for dequeueReusableCellWithIdentifier().
class TableView : public ScrollView {
 public:
  explicit TableView(const Rect& frame = {}, TableStyle style = TableStyle::Plain);

  std::weak_ptr<TableViewDataSource> dataSource;
  std::weak_ptr<TableViewDelegate> tableDelegate;
  void setDataSource(const std::shared_ptr<TableViewDataSource>& ds);
  void setDelegate(const std::shared_ptr<TableViewDelegate>& d);

  TableStyle style() const { return style_; }
  double rowHeight = 44;
  double sectionHeaderHeight = -1;  // negative: 22 where a header exists (28 grouped), else 0
  double sectionFooterHeight = -1;
  SeparatorStyle separatorStyle = SeparatorStyle::SingleLine;
  Color separatorColor = Color::rgb(200, 199, 204);
  EdgeInsets separatorInset{0, 15, 0, 0};
  bool allowsSelection = true;
  void setTableHeaderView(std::shared_ptr<View> v);
  std::shared_ptr<View> tableHeaderView() const { return tableHeader_; }
  void setTableFooterView(std::shared_ptr<View> v);
  std::shared_ptr<View> tableFooterView() const { return tableFooter_; }

  void registerCell(const std::string& identifier,
                    std::function<std::shared_ptr<TableViewCell>()> make);
  // A cell given back for reuse, a new one from a registered maker, or nullptr.
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

  void reloadData();
  void reloadSections() { reloadData(); }
  int numberOfSections();
  int numberOfRowsInSection(int section);
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& ip);
  std::optional<IndexPath> indexPathForCell(const TableViewCell* cell);
  std::vector<std::shared_ptr<TableViewCell>> visibleCells();
  std::shared_ptr<View> headerViewForSection(int section);
  Rect rectForRowAtIndexPath(const IndexPath& ip);

  void selectRowAtIndexPath(const IndexPath& ip, bool animated);
  void deselectRowAtIndexPath(const IndexPath& ip, bool animated);
  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
  // A person tapping the row: selects it and tells the delegate.
  void userSelectRow(const IndexPath& ip);
  // A person swiping the row and pressing delete.
  void userDeleteRow(const IndexPath& ip);
  // Where a row scrolled to stands: as little scrolling as shows it (None), or at the top,
  // middle or bottom of the list as far as the content allows.
  enum class ScrollPosition { None, Top, Middle, Bottom };
  void scrollToRowAtIndexPath(const IndexPath& ip, bool animated,
                              ScrollPosition position = ScrollPosition::None);

  void layoutSubviews() override;
  std::string kindName() const override { return "TableView"; }
  // A plain table keeps each section's header at its top while the section's rows scroll
  // under it: whether v is such a header, held away from its place by the scrolling.
  bool holdsHeaderAtTop(const View* v) const;

 protected:
  ScrollViewDelegate* scrollDelegate() const override { return tableDelegate.lock().get(); }
  void contentOffsetDidChange() override { pinHeaders(); }

 private:
  void reloadIfNeeded();
  void pinHeaders();
  struct Row {
    IndexPath ip;
    double y;
    double height;
    std::shared_ptr<TableViewCell> cell;
  };
  struct Section {
    std::shared_ptr<View> header, footer;
    double headerY = 0, headerH = 0, footerY = 0, footerH = 0;
  };
  TableStyle style_;
  bool needsReload_ = true;
  bool reloading_ = false;
  std::vector<Section> sections_;
  std::vector<Row> rows_;
  std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pool_;
  std::map<std::string, std::function<std::shared_ptr<TableViewCell>()>> makers_;
  std::shared_ptr<View> tableHeader_, tableFooter_;
  std::optional<IndexPath> selected_;
};

}  // namespace ui
