// The home screen's lower half: the summary tiles, the middle banner, the timeline of the last
// three days with its folding day headers, and the app-version notice.
#include "app/core/DeviceNotificationNames.h"
#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/dashboard/HomeDetailVC.h"
#include "app/dashboard/HomeViewController.h"
#include "app/wecare/HomeTableViewCell.h"
#include "app/wecare/TimeLineCell.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/Overlays.h"
#include "platform/ui/Window.h"

namespace {

// Also serves as a marker: myTimeLineSelectMethod recognizes a tile without a record by exactly
// this text, so it has to stay equal to what the empty tiles post.
constexpr const char* kEmptyTileDate = "00/00 00:00";
constexpr const char* kEmptyDetailDate = "1999-01-01 00:00:00";
// The one statusCode that getversionData reacts to; with any other the notice is ignored.
constexpr int kVersionNewer = 200007;

// An integer read from a reply value: an integer, or a text by the prefix rule; nothing else.
std::optional<long long> integerOf(const base::Value& v) {
  // Fractions, booleans and null fall through to no value. The number 200007 and the text "200007"
  // give the same result, while a text without digits gives 0, not nothing.
  if (v.is_number_integer()) return v.get<long long>();
  if (v.is_string()) {
    std::string_view s = v.get<std::string_view>();
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool neg = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    long long n = 0;
    // Reading stops once n has reached 100000000000, so at most twelve significant digits are
    // taken and the multiplication stays within range.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && n < 100000000000LL; ++i)
      n = n * 10 + (s[i] - '0');
    return neg ? -n : n;
  }
  return std::nullopt;
}

void openInstallLink() {
  std::string link = store::UserDefaults::standard().stringForKey(SettingsKey::APPURL);
  if (link.empty()) {
    base::log("home: no install link stored; the update cannot open");
    return;
  }
  ui::Application::shared()->openURL(link);
}

}  // namespace

bool HomeViewController::isOwnTimeline() const {
  // The row number decides, not the title, because a followed person's name could equal the title
  // of the own timeline.
  return shownTimelineRow == 0;
}

// ---- views ----

void HomeViewController::buildTitleArea() {
  double w = ui::Screen::width();
  // The title area starts 10 points to the right of a square of this side, placed at
  // myTimeline_left.
  double side = myTimeline_height / 1.5;
  double titleX = myTimeline_left + side + 10;
  // The 74 points kept free on the right hold the add-person button: 54 wide with a margin of 20.
  myTimelineLabelButtonView =
      std::make_shared<ui::View>(ui::Rect{titleX, 0, w - 74 - titleX, myTimeline_height});
  myTimelineLabelButtonView->setBackgroundColor(ui::Color::clear());
  // The label starts with no width; setFitMyTimelineLabel gives it and the triangle their real
  // frames once both exist.
  myTimelineLabel = std::make_shared<ui::Label>(ui::Rect{0, 0, 0, 30});
  myTimelineLabel->setBackgroundColor(ui::Color::clear());
  myTimelineLabel->setText(text::localized("mytimeline_title"));
  myTimelineLabelButtonView->addSubview(myTimelineLabel);
  selectedButton = std::make_shared<ui::Button>();
  selectedButton->setImage(ui::imageNamed("triangleNo"));
  selectedButton->setImage(ui::imageNamed("triangleYES"), ui::Selected);
  selectedButton->addTarget(self(), &HomeViewController::selectedButtonMethod);
  myTimelineLabelButtonView->addSubview(selectedButton);
  // A clear button over the whole title area, added last so that it lies on top. It calls the same
  // method as the triangle, which makes the title itself tappable.
  selectedButton_1 = std::make_shared<ui::Button>(myTimelineLabelButtonView->bounds());
  selectedButton_1->setBackgroundColor(ui::Color::clear());
  selectedButton_1->addTarget(self(), &HomeViewController::selectedButtonMethod);
  myTimelineLabelButtonView->addSubview(selectedButton_1);
  topView->addSubview(myTimelineLabelButtonView);
  setFitMyTimelineLabel();

  addFriendButton = std::make_shared<ui::Button>(ui::Rect{w - 74, 5, 54, 54});
  addFriendButton->setImage(ui::imageNamed("Gruppo-10"));
  addFriendButton->addTarget(self(), &HomeViewController::addFriendButtonMethod);
  topView->addSubview(addFriendButton);

  followingTableView = std::make_shared<ui::TableView>(
      ui::Rect{titleX, myTimelineLabel->frame().maxY(), w / 2, 200});
  // This screen is data source and delegate of two tables. The callbacks tell them apart by tag,
  // so each table needs its tag before it is asked for rows.
  followingTableView->setTag(kStripTag);
  followingTableView->separatorStyle = ui::SeparatorStyle::None;
  followingTableView->showsVerticalScrollIndicator = false;
  followingTableView->rowHeight = 30;
  // The strip starts hidden and without a parent view; selectedButtonMethod adds it at the first
  // opening.
  followingTableView->setHidden(true);
  followingTableView->setDataSource(self());
  followingTableView->setDelegate(self());
}

// Places the triangle directly behind the title. It must run after every change of the title text,
// because the frame does not follow the text by itself.
void HomeViewController::setFitMyTimelineLabel() {
  if (!myTimelineLabel || !myTimelineLabelButtonView) return;
  double area = myTimelineLabelButtonView->frame().width;
  ui::Size size = myTimelineLabel->sizeThatFits({1e6, myTimeline_height});
  double h = std::max(size.height, 1.0);
  double triangle = h;
  // A title too long for the area is cut so that the triangle stays visible. With an area of 200,
  // a text width of 190 and a height of 20, the label gets 170 and the triangle spans 180 to 200.
  if (area < size.width + triangle) {
    myTimelineLabel->setFrame({0, (myTimeline_height - h) / 2, area - triangle - 10, h});
  } else {
    myTimelineLabel->setFrame({0, (myTimeline_height - h) / 2, size.width, h});
  }
  ui::Rect t = myTimelineLabel->frame();
  selectedButton->setFrame({t.maxX() + 10, t.y, h, h});
}

// The button's selected state is the record of whether the strip is open. Other code that hides
// the strip also resets it, otherwise the next tap would close a strip that is already hidden.
void HomeViewController::selectedButtonMethod() {
  bool open = !selectedButton->isSelected();
  selectedButton->setSelected(open);
  // Adding the strip this late puts it above the views already in the scroll view, so it drops
  // down over them.
  if (open && !followingTableView->superview()) TimelineScrollView->addSubview(followingTableView);
  followingTableView->setHidden(!open);
  if (open) {
    // The titles already at hand are shown at once; the request then refreshes them, and its
    // answer reloads the strip again.
    followingTableView->reloadData();
    NETWORKFOLLOWING();
  }
}

// The views are stacked from top to bottom, each placed at the bottom edge of the one before.
// topView must exist already, and the order of the steps cannot be changed.
void HomeViewController::buildTimeline() {
  double w = ui::Screen::width();
  auto net = NetworkService::shareServeUtil();
  myTimelineView = MyTimelineView::initWithFrame({0, topView->bottom(), w, myTimelineView_height},
                                                 net->homeDataSource);
  TimelineScrollView->addSubview(myTimelineView);

  AddControllerToMiddleView();

  tableView =
      std::make_shared<ui::TableView>(ui::Rect{0, middleView->bottom(), w, tableView_height});
  tableView->setTag(kTimelineTag);
  tableView->rowHeight = HomeTableViewCell::kRowHeight;
  tableView->separatorStyle = ui::SeparatorStyle::SingleLine;
  tableView->separatorInset = {0, 0, 0, 0};
  tableView->registerCell(HomeTableViewCell::kReuseIdentifier,
                          [] { return std::make_shared<HomeTableViewCell>(); });
  // An empty footer keeps the table from drawing separator lines for blank rows below the last
  // record.
  tableView->setTableFooterView(std::make_shared<ui::View>());
  tableView->setDataSource(self());
  tableView->setDelegate(self());
  TimelineScrollView->addSubview(tableView);
  // The height given above is provisional. The table can only be fitted once its data source is
  // set and its sections can be counted.
  fitTimeline();
}

void HomeViewController::AddControllerToMiddleView() {
  double w = ui::Screen::width();
  // Keeps the banner's proportions at every screen width: 371 wide gives 72 high.
  double h = w * 72 / 371;
  middleView = std::make_shared<ui::View>(ui::Rect{0, myTimelineView->bottom(), w, h});
  middleView->setBackgroundColor(ui::Color::rgb(128, 128, 128));
  auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, w, h});
  button->setBackgroundImage(ui::imageNamed("home_banner2"));
  button->addTarget(self(), &HomeViewController::MiddleButtonMethod);
  middleView->addSubview(button);
  auto label = std::make_shared<ui::Label>(ui::Rect{10, 0, (w - 20) * 2 / 5, h});
  QDBaseView::sharedInstance()->createMutableLabel(
      label, {ui::Color::white(), ui::Color::white(), ui::Color::white()},
      {text::localized("MiddleView_label_1"), "\n", text::localized("MiddleView_label_2")},
      {ui::Font::system(12), ui::Font::system(15), ui::Font::system(15)}, ui::TextAlign::Center,
      ui::Color::clear());
  // Zero lifts the line limit; the text contains a line break and would otherwise be cut to one
  // line.
  label->setNumberOfLines(0);
  middleView->addSubview(label);
  // The picture begins where the label ends. At a width of 370 the label takes 10 to 150 and the
  // picture the remaining 220.
  double right = 10 + (w - 20) * 2 / 5;
  auto picture = std::make_shared<ui::ImageView>(ui::Rect{right, 0, w - right, h});
  picture->setImage(ui::imageNamed("home_banner1"));
  picture->setContentMode(ui::ContentMode::ScaleAspectFit);
  middleView->addSubview(picture);
  TimelineScrollView->addSubview(middleView);
}

void HomeViewController::MiddleButtonMethod() {
  base::log("MiddleButtonMethod");
  ui::Application::shared()->openURL(kShopPage);
}

// Makes the table as tall as its content, so that it does not scroll itself and the outer scroll
// view moves tiles, banner and timeline together. With two days, one folded and one with 3
// records, the height is two headers plus three rows.
void HomeViewController::fitTimeline() {
  if (!tableView || !TimelineScrollView) return;
  double height = 0;
  int sections = numberOfSectionsInTableView(*tableView);
  for (int s = 0; s < sections; ++s)
    height += kHeaderHeight + tableView_numberOfRowsInSection(*tableView, s) * tableView->rowHeight;
  ui::Rect f = tableView->frame();
  // Without any day the height would be 0; at least one row height is kept.
  tableView->setFrame({f.x, f.y, f.width, std::max(height, tableView->rowHeight)});
  TimelineScrollView->setContentSize({ui::Screen::width(), tableView->bottom()});
}

// ---- timeline ----

void HomeViewController::reloadTableView() {
  // The own timeline is read again from the store each time. For a followed person the arrays
  // filled by NETWORKFriendData are kept, so folding a day needs no new request.
  if (isOwnTimeline()) {
    auto net = NetworkService::shareServeUtil();
    // The order is fixed: read the records, group them by day, then take over the groups and their
    // dates. Taken earlier, the arrays would be those of the previous load.
    net->readHomeData();
    net->groupHomeData(net->HomeData);
    DataSourceArray = net->homeDataSource;
    DataSourceTitleArray = net->homeDateArray;
    if (myTimelineHomeImageView)
      myTimelineHomeImageView->setImage(ui::imageNamed("myTimelineHome"));
  }
  std::weak_ptr<HomeViewController> weak = self();
  base::DispatchQueue::main().async([weak] {
    auto s = weak.lock();
    if (!s || !s->tableView) return;
    s->tableView->reloadData();
    // Folding and new data change the number of rows, so the table height and the scroll range are
    // computed anew after each reload.
    s->fitTimeline();
    // Set before readArray, so that the tiles are rebuilt with the right owner in place.
    s->myTimelineView->ownRecords = s->isOwnTimeline();
    s->myTimelineView->readArray(s->DataSourceArray);
  });
}

void HomeViewController::expandButtonClicked(ui::Control& sender) {
  auto& flags = NetworkService::shareServeUtil()->ExpandedArray;
  // The header button carries its section in the tag; a negative tag counts as section 0.
  size_t i = static_cast<size_t>(std::max(0, sender.tag()));
  // The list is extended first when it is shorter than the section number, so the access below
  // stays within bounds.
  if (i >= flags.size()) flags.resize(i + 1, "1");
  // Flags are held as text. One that reads 1 becomes "0", anything else becomes "1".
  flags[i] = std::atoi(flags[i].c_str()) == 1 ? "0" : "1";
  // The flags live in the shared service and go by position, so a fold set here also applies to
  // the same day position of another person's timeline.
  reloadTableView();
}

int HomeViewController::numberOfSectionsInTableView(ui::TableView& table) {
  if (table.tag() == kStripTag) return 1;
  // The titles decide the number of sections, with three as the limit. The rows come from
  // DataSourceArray, which is why both arrays must stay in step.
  return static_cast<int>(std::min<size_t>(3, DataSourceTitleArray.size()));
}

int HomeViewController::tableView_numberOfRowsInSection(ui::TableView& table, int section) {
  if (table.tag() == kStripTag) return static_cast<int>(friendArray.size());
  const auto& flags = NetworkService::shareServeUtil()->ExpandedArray;
  size_t i = static_cast<size_t>(section);
  // A folded day keeps its header and reports no rows. fitTimeline uses this same count, so
  // folding also shortens the table.
  if (i >= flags.size() || std::atoi(flags[i].c_str()) != 1) return 0;
  // Guards against a title without a matching group of records.
  if (DataSourceTitleArray.empty() || i >= DataSourceArray.size()) return 0;
  return static_cast<int>(DataSourceArray[i].size());
}

std::shared_ptr<ui::TableViewCell> HomeViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& ip) {
  if (table.tag() == kStripTag) {
    auto row = TimeLineCell::cellWithTableView(table);
    row->label->setText(QDBaseView::replaceUnicode(friendArray.at(static_cast<size_t>(ip.row))));
    row->imageview->setImage(ui::imageNamed(ip.row == 0 ? "myTimelineHome" : "nan-hui"));
    row->setBackgroundColor(ui::Color::white());
    return row;
  }
  auto cell = std::dynamic_pointer_cast<HomeTableViewCell>(
      table.dequeueReusableCellWithIdentifier(HomeTableViewCell::kReuseIdentifier));
  // Covers the case that the table hands out no cell or one of another type.
  if (!cell) cell = std::make_shared<HomeTableViewCell>();
  cell->separatorInset = {0, 0, 0, 0};
  cell->layoutMargins = {0, 0, 0, 0};
  // at throws when an index is out of range, so the table must be reloaded whenever the arrays
  // have changed.
  const auto& day = DataSourceArray.at(static_cast<size_t>(ip.section));
  if (const auto& m = day.at(static_cast<size_t>(ip.row))) cell->reloadCellInfoWithModel(*m);
  return cell;
}

double HomeViewController::tableView_heightForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath&) {
  return table.tag() == kStripTag ? 30 : HomeTableViewCell::kRowHeight;
}

double HomeViewController::tableView_heightForHeaderInSection(ui::TableView& table, int) {
  // fitTimeline adds up the same constant. A different height here would leave the table too short
  // or too tall.
  return table.tag() == kStripTag ? 0 : kHeaderHeight;
}

std::shared_ptr<ui::View> HomeViewController::tableView_viewForHeaderInSection(ui::TableView& table,
                                                                               int section) {
  // The strip has no headers; a day header needs its day.
  if (table.tag() == kStripTag || section < 0 ||
      static_cast<size_t>(section) >= DataSourceTitleArray.size())
    return nullptr;
  double w = ui::Screen::width();
  auto header = std::make_shared<ui::View>(ui::Rect{0, 0, w, kHeaderHeight});
  header->setBackgroundColor(ui::Color::white());
  auto label = std::make_shared<ui::Label>(ui::Rect{20, 0, w - 80, kHeaderHeight});
  label->setFont(ui::Font::system(18));
  label->setTextColor(ui::Color::black());
  label->setText(publicMethod->weekdayStringFromDateStr(
      DataSourceTitleArray.at(static_cast<size_t>(section))));
  header->addSubview(label);
  for (double y : {0.0, kHeaderHeight}) {
    auto line = std::make_shared<ui::View>(ui::Rect{0, y, w, 0.5});
    line->setBackgroundColor(ui::Color::rgb(211, 211, 211));
    header->addSubview(line);
  }
  const auto& flags = NetworkService::shareServeUtil()->ExpandedArray;
  size_t i = static_cast<size_t>(section);
  // The same test as in the row count, so the arrow agrees with whether rows are shown.
  bool expanded = i < flags.size() && std::atoi(flags[i].c_str()) == 1;
  auto arrowImage = ui::imageNamed(expanded ? "triangleYES" : "triangleNo");
  ui::Size size = arrowImage.size();
  // An image without a size would give an invisible arrow, so a fixed size takes its place.
  if (size.width <= 0 || size.height <= 0) size = {16, 10};
  auto arrow = std::make_shared<ui::ImageView>(
      ui::Rect{w - 25 - size.width, (kHeaderHeight - size.height) / 2, size.width, size.height});
  arrow->setImage(arrowImage);
  header->addSubview(arrow);
  // Covers the whole header and is added last, so a tap anywhere on it folds or unfolds the day.
  // The tag passes the section on to expandButtonClicked.
  auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, w, kHeaderHeight});
  button->setTag(section);
  button->addTarget(self(), &HomeViewController::expandButtonClicked);
  header->addSubview(button);
  return header;
}

void HomeViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                           const ui::IndexPath& ip) {
  table.deselectRowAtIndexPath(ip, true);
  if (table.tag() == kStripTag) {
    // The row's timeline: the title names it, the strip closes. The chosen row, not the
    // title text, says whose timeline is shown.
    if (static_cast<size_t>(ip.row) >= friendArray.size()) return;
    // The title is the row's text as the row shows it: a remark's escapes decoded.
    myTimelineLabel->setText(QDBaseView::replaceUnicode(friendArray[static_cast<size_t>(ip.row)]));
    // Must be set before reloadHomePageData: NETWORKFriendData remembers this row to recognize
    // late answers, and reloadTableView derives from it whose records to load.
    shownTimelineRow = ip.row;
    followingTableView->setHidden(true);
    selectedButton->setSelected(false);
    // Comes after the new title text, since the label's width is measured from it.
    setFitMyTimelineLabel();
    reloadHomePageData(ip.row);
    myTimelineHomeImageView->setImage(ui::imageNamed(ip.row == 0 ? "myTimelineHome" : "nan-hui"));
    return;
  }
  // The data may have changed since the table was drawn, so a tap on a row that no longer exists,
  // or on an empty entry, is ignored.
  if (static_cast<size_t>(ip.section) >= DataSourceArray.size()) return;
  const auto& day = DataSourceArray[static_cast<size_t>(ip.section)];
  if (static_cast<size_t>(ip.row) >= day.size() || !day[static_cast<size_t>(ip.row)]) return;
  auto detail = std::make_shared<HomeDetailVC>();
  detail->setModel(day[static_cast<size_t>(ip.row)]);
  detail->isSelf = isOwnTimeline();
  detail->isNull = 0;
  presentViewController(detail, true);
}

// Opens the detail screen for a tapped summary tile, whose record arrives as an object in the
// notification.
void HomeViewController::myTimeLineSelectMethod(const base::Notification& note) {
  if (!note.userInfo.is_object()) return;
  auto posted = EachModel::setDictionaryToEachModel(note.userInfo);
  auto record = posted;
  if (posted->measuredate == kEmptyTileDate) {
    // A tile without a record opens the detail screen in its empty state.
    record = std::make_shared<EachModel>();
    // Type and data are carried over from the tile, so the empty detail screen still knows which
    // kind of measurement it stands for.
    record->measuredate = kEmptyDetailDate;
    record->measuretype = posted->measuretype;
    record->measureData = posted->measureData;
  }
  followingTableView->setHidden(true);
  selectedButton->setSelected(false);
  auto detail = std::make_shared<HomeDetailVC>();
  detail->setModel(record);
  detail->isSelf = isOwnTimeline();
  // The value is 0 only when the posted record itself is shown and the timeline is the user's own.
  // A replaced record or a followed person's tile gives 1.
  detail->isNull = record == posted && isOwnTimeline() ? 0 : 1;
  presentViewController(detail, true);
}

// ---- app-version notice ----

void HomeViewController::getversionData(const base::Notification& note) {
  const base::Value& reply = note.userInfo;
  if (!reply.is_object()) return;
  auto code = reply.contains("statusCode") ? integerOf(reply["statusCode"]) : std::nullopt;
  // A missing or unreadable code ends here too, so a damaged reply triggers no notice.
  if (!code || *code != kVersionNewer) return;
  auto flag = reply.contains("updateFlag") ? integerOf(reply["updateFlag"]) : std::nullopt;
  // With updateFlag 1 the install link opens without a question. Any other value, and a missing
  // flag, leads to the alert where the user can decline.
  if (flag && *flag == 1) {
    base::DispatchQueue::main().async([] { openInstallLink(); });
    return;
  }
  base::DispatchQueue::main().async([] {
    // The alert goes to the window's root controller, so it does not depend on this screen being
    // in front. Without a window or root it is dropped.
    auto window = ui::Application::shared()->keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    if (!root) return;
    auto alert = ui::AlertController::make(text::localized("controller_title"),
                                           text::localized("home_updata_version"));
    alert->addAction({text::localized("cancel_title"), ui::AlertActionStyle::Cancel, nullptr});
    alert->addAction({text::localized("confirm_title"), ui::AlertActionStyle::Default,
                      [] { openInstallLink(); }});
    root->presentViewController(alert, true);
  });
}
