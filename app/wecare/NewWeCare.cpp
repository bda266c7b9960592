/*
 * Shows two lists of relations, following and follower, under tabs, and opens a person's detail
 * from the first. Each tab has its own stored list, and TabViewData holds a copy of the one on
 * display; its kind decides how rows are counted, drawn and tapped. Switching tabs shows the
 * stored list at once and requests a fresh one, which reaches the table only if its tab is still
 * selected when the reply arrives. didSelectRow remembers the row being opened, so repeated taps
 * and late replies can be dropped. Removing a relation goes through a question, a request and then
 * a reload of the selected tab.
 */
#include "app/wecare/NewWeCare.h"

#include "app/core/NavigationBarItems.h"
#include "app/core/NetworkService.h"
#include "app/wecare/FollowingDetailModel.h"
#include "app/wecare/NewDetailVC.h"
#include "app/wecare/WCCustomView.h"
#include "app/wecare/WeCareFormat.h"
#include "app/wecare/WeCareHead.h"
#include "app/wecare/WeCareListTable.h"
#include "app/wecare/WecarePageModel.h"
#include "app/wecare/WecareRecordRules.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"

namespace {

using R = WecareRecordRules;

std::string L(const char* key) {
  return text::localized(key);
}

// The platform alert of a failed load or a refused detail.
void promptAlert(const char* messageKey) {
  WeCareFormat::alert(L("alert_prompt"), L(messageKey), {L("alert_ok")});
}

// Finds a row or returns null when the list is absent or the index is outside it. Passing the
// result of shownFollowing or shownFollower therefore tests the kind of list and the index in one
// step. The pointer refers into the list, so it must not be kept past a change of that list.
template <class Rows>
const typename Rows::value_type* rowAt(const Rows* rows, int index) {
  if (!rows || index < 0 || index >= static_cast<int>(rows->size())) return nullptr;
  return &(*rows)[static_cast<size_t>(index)];
}

}  // namespace

std::shared_ptr<NewWeCare> NewWeCare::self() {
  return std::static_pointer_cast<NewWeCare>(shared_from_this());
}

// The views come first because the reply handlers use Refresh and addPeopleButton without testing
// them.
void NewWeCare::viewDidLoad() {
  DismissViewController::viewDidLoad();
  createBaseUI();
  DownLoadingFollowingData();
}

void NewWeCare::viewWillAppear(bool animated) {
  DismissViewController::viewWillAppear(animated);
  // On return from a person's screen no row is being opened any more; without this reset, a tap on
  // the same row would be ignored as already in progress.
  didSelectRow = -1;
}

void NewWeCare::viewWillDisappear(bool animated) {
  DismissViewController::viewWillDisappear(animated);
  // The progress indicator is shared, not part of this view, so it would remain over the next
  // screen.
  ui::ProgressHUD::dismiss();
}

void NewWeCare::createBaseUI() {
  // Runs before the views are built, since their frames use the sizes set here and the table reads
  // TabViewData.
  initData();
  resignerNotification();
  navigation_bar::setLogoTitle(*this);
  batteryItem =
      BatteryBarItem::attach(shared_from_this(), BatteryBarItem::optionsForScreen("NewWeCare"));
  buildTopView();
  createSegmentedControl();
  createTableView();
}

void NewWeCare::initData() {
  TabViewData_1.clear();
  TabViewData_2.clear();
  // An empty following list, to match the first tab, which is the one laid out and loaded at the
  // start.
  TabViewData = FollowingRows{};
  didSelectRow = -1;
  NavAndBar_Height = 64;
  TitleView_Height = 50;
  Button_Height = 70;
  cell_height = 70;
}

void NewWeCare::resignerNotification() {
  // The notification centre outlives the screen, so it gets only a weak pointer and a notification
  // after closing does nothing.
  std::weak_ptr<NewWeCare> weak = self();
  reloadObservation_ = base::NotificationCenter::defaultCenter().addObserver(
      WCCustomView::kWecareReloadData, [weak](const base::Notification&) {
        if (auto s = weak.lock()) s->reloadTableViewData();
      });
}

void NewWeCare::buildTopView() {
  WeCareHead::putTitleBand(*view());
}

void NewWeCare::createSegmentedControl() {
  std::weak_ptr<NewWeCare> weak = self();
  segmentControl = WeCareHead::putTabs(*view(), [weak](int segment) {
    if (auto s = weak.lock()) s->clickHandle(segment);
  });
}

void NewWeCare::createTableView() {
  const double w = ui::Screen::width(), h = ui::Screen::height();
  std::weak_ptr<NewWeCare> weak = self();
  // Made with no height; tableHeightForTab supplies it a few lines further down, once tableview is
  // set.
  auto parts = WeCareListTable::make(ui::Rect{0, NavAndBar_Height + 2 * TitleView_Height, w, 0},
                                     self(), *view(), [weak] {
                                       if (auto s = weak.lock()) s->refreshTableView();
                                     });
  tableview = parts.table;
  Refresh = parts.header;
  tableview->setBackgroundColor(ui::Color::clear());
  tableHeightForTab(0);
  addPeopleButton = std::make_shared<ui::Button>(
      ui::Rect{(w - Button_Height) / 2, h - Button_Height, Button_Height, Button_Height});
  addPeopleButton->setBackgroundImage(ui::imageNamed("Gruppo-10"));
  addPeopleButton->addTarget([weak](ui::Control&) {
    if (auto s = weak.lock()) s->addPeopleButtonMethod();
  });
  view()->addSubview(addPeopleButton);
}

// The table starts at 64 + 2 * 50 = 164. On a screen 667 high it is 503 high for the follower tab
// and 433 for the following tab, where the bottom 70 is left to the add button.
void NewWeCare::tableHeightForTab(int segment) {
  const double top = NavAndBar_Height + 2 * TitleView_Height;
  const double below = segment == 0 ? Button_Height : 0;
  tableview->setFrame({0, top, ui::Screen::width(), ui::Screen::height() - top - below});
}

// Queues the reload on the main queue, so it runs after the current handler has finished and draws
// whatever TabViewData holds by then.
void NewWeCare::reloadLater() {
  std::weak_ptr<NewWeCare> weak = self();
  base::DispatchQueue::main().async([weak] {
    if (auto s = weak.lock()) s->tableview->reloadData();
  });
}

// Stops the header's refresh of the tab being left, adjusts the layout and swaps in the stored
// list, so the rows of the new tab appear without waiting for the network. The reply reloads the
// table a second time.
void NewWeCare::clickHandle(int segment) {
  Refresh->endRefreshing();
  tableHeightForTab(segment);
  addPeopleButton->setHidden(segment == 1);
  if (segment == 0) {
    TabViewData = TabViewData_1;
    DownLoadingFollowingData();
  } else {
    TabViewData = TabViewData_2;
    DownLoadingFollowerData();
  }
  reloadLater();
}

void NewWeCare::refreshTableView() {
  if (selectedTab() == 0)
    DownLoadingFollowingData();
  else
    DownLoadingFollowerData();
}

void NewWeCare::addPeopleButtonMethod() {
  base::log("addPeopleButtonMethod");
}

// Relies on TabViewData holding one of the two kinds: when it isn't the following list,
// shownFollower is dereferenced without a test.
int NewWeCare::tableView_numberOfRowsInSection(ui::TableView&, int) {
  if (auto f = shownFollowing()) return static_cast<int>(f->size());
  return static_cast<int>(shownFollower()->size());
}

std::shared_ptr<ui::TableViewCell> NewWeCare::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& ip) {
  auto cell = std::dynamic_pointer_cast<WeCareCell>(
      table.dequeueReusableCellWithIdentifier(WeCareCell::kReuseIdentifier));
  // The handler is added only when a cell is created; adding it on each reuse would make one tap
  // call it several times. It reads the button's tag at the moment of the tap, so it acts on the
  // row the cell shows then.
  if (!cell) {
    cell = std::make_shared<WeCareCell>(ui::CellStyle::Default, WeCareCell::kReuseIdentifier);
    std::weak_ptr<NewWeCare> weak = self();
    cell->SelectButton->addTarget([weak](ui::Control& c) {
      if (auto s = weak.lock()) s->cellButtonMethod(c.tag());
    });
  }
  cell->selectionStyle = ui::CellSelectionStyle::None;
  // Comes before the fill, because placeDetail changed the detail label's frame for the row this
  // cell showed earlier.
  SetCellFrame(*cell);
  if (shownFollowing())
    showFollowingCell(*cell, ip);
  else
    showFollowerCell(*cell, ip);
  return cell;
}

void NewWeCare::tableView_willDisplayCell_forRowAtIndexPath(ui::TableView& table,
                                                            ui::TableViewCell& cell,
                                                            const ui::IndexPath&) {
  WeCareListTable::fullWidth(table, cell);
}

// Lays out the parts from left to right, each from the right edge of the one before. With a height
// of 70 and a width of 375, the photo is 35 wide at x = 10, the mark is at 50, the texts are 255
// wide at 70 and the button runs from 333.75 to 368.75.
void NewWeCare::SetCellFrame(WeCareCell& cell) {
  const double c = cell_height, w = ui::Screen::width(), side = c / 2;
  cell.photoImVi->setFrame({10, c / 4, side, side});
  cell.photoImVi->setContentMode(ui::ContentMode::ScaleAspectFit);
  cell.circleImVi->setFrame({cell.photoImVi->right() + 5, 0, 10, c});
  cell.circleImVi->setContentMode(ui::ContentMode::ScaleAspectFit);
  cell.NameLabel->setFrame({cell.circleImVi->right() + 10, c / 2 - 21, w - 120, 21});
  cell.NameLabel->setTextColor(ui::Color::black());
  cell.NameLabel->setFont(ui::Font::system(15));
  cell.DetailLabel->setFrame({cell.NameLabel->x(), c / 2, w - 120, 21});
  cell.DetailLabel->setTextColor(ui::Color::black());
  cell.DetailLabel->setFont(ui::Font::system(11));
  cell.DetailLabel->setNumberOfLines(0);
  cell.SelectButton->setFrame({cell.NameLabel->right() + (c - side) / 4, c / 4, side, side});
}

// Centres the detail text in the lower half of the 70 high row, so it needs the text and
// SetCellFrame's layout in place. A text 14 high goes to y = 35 + 21 / 2 = 45.5; one higher than
// 35 keeps its top and is limited to 35. The width is restored from the name label because
// sizeToFit may have narrowed it.
void NewWeCare::placeDetail(WeCareCell& cell) {
  auto& d = *cell.DetailLabel;
  const auto& name = *cell.NameLabel;
  d.sizeToFit();
  const double h = d.height();
  if (h < 35)
    d.setFrame({d.x(), 35 + (35 - h) / 2, name.width(), h});
  else if (h > 35)
    d.setFrame({d.x(), d.y(), name.width(), 35});
}

void NewWeCare::showFollowingCell(WeCareCell& cell, const ui::IndexPath& ip) {
  const FollowingRow* found = rowAt(shownFollowing(), ip.row);
  if (!found || !*found) return;
  const auto& row = **found;
  cell.photoImVi->setImage(R::avatar(row.sex));
  cell.NameLabel->setText(R::displayName(row.remarks, row.name));
  // The row index travels in the tag to cellButtonMethod, so it must be set on each fill.
  cell.SelectButton->setTag(ip.row);
  // The mark appears only for readStatus 0; otherwise an empty image is set to remove the one a
  // reused cell may carry.
  cell.circleImVi->setImage(row.readStatus == 0 ? ui::imageNamed("landian") : ui::Image());
  cell.DetailLabel->setText(L("refresh_last_update") + " " +
                            row.testDataUpdateTimeStr.value_or("(null)"));
  placeDetail(cell);
  // Each branch sets both the button image and the background, because a reused cell still has
  // those of another state. State 1 is the one whose button opens the detail; in the others it
  // leads to the removal question, and states 0 and 2 replace the update time with their status
  // text.
  switch (row.appstatus) {
    case 0:
      cell.SelectButton->setBackgroundImage(ui::imageNamed("cancel"));
      cell.DetailLabel->setText(L("weCare_following_waitingForConfirmation"));
      cell.setBackgroundColor(ui::Color::rgb(236, 236, 237));
      break;
    case 1:
      cell.SelectButton->setBackgroundImage(ui::imageNamed("zuvo-detail"));
      cell.setBackgroundColor(ui::Color::white());
      break;
    case 2:
      cell.SelectButton->setBackgroundImage(ui::imageNamed("whiteCancel"));
      cell.DetailLabel->setText(L("weCare_following_notConfirmed"));
      cell.setBackgroundColor(ui::Color::rgb(118, 0, 0, 0.8));
      break;
    default:
      // A state this app does not know: a plain row that can be removed.
      cell.SelectButton->setBackgroundImage(ui::imageNamed("cancel"));
      cell.setBackgroundColor(ui::Color::white());
      break;
  }
}

// Fills a follower row in the same order as a following row, but without a read mark and with the
// shared kinds as its detail. State 0 replaces that line with the pending text; state 2 doesn't
// occur here, since DownLoadingFollowerData leaves it out.
void NewWeCare::showFollowerCell(WeCareCell& cell, const ui::IndexPath& ip) {
  const FollowerRow* found = rowAt(shownFollower(), ip.row);
  if (!found || !*found) return;
  const auto& row = **found;
  cell.photoImVi->setImage(R::avatar(row.sex));
  cell.NameLabel->setText(R::displayName(row.remarks, row.name));
  cell.SelectButton->setTag(ip.row);
  cell.circleImVi->setImage(ui::Image());
  cell.DetailLabel->setText(R::sharedKindsLine(L("weCare_follower_youShare") + ":", row));
  placeDetail(cell);
  if (row.appstatus == 0) {
    cell.DetailLabel->setText(L("weCare_follower_pendingRequest"));
    cell.SelectButton->setBackgroundImage(ui::imageNamed("提示"));
    cell.setBackgroundColor(ui::Color::rgb(210, 247, 247));
  } else {
    cell.SelectButton->setBackgroundImage(ui::imageNamed("cancel"));
    cell.setBackgroundColor(ui::Color::white());
  }
}

void NewWeCare::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) {
  // A follower row opens the popup over the middle half of the screen and makes no request here.
  // Since rowAt gives null for the list not on display, falling through means the following list
  // is shown or the index has no row.
  if (const FollowerRow* found = rowAt(shownFollower(), ip.row)) {
    const auto& row = **found;
    const double w = ui::Screen::width(), h = ui::Screen::height();
    auto popup = WCCustomView::initWithFrame(
        {0, h / 4, w, h / 2}, row.friendsTableId.value_or("(null)"),
        row.name ? base::Value(*row.name) : base::Value(), row.friendId.value_or(""),
        WecareFollowerFriendModel::ModelTodictionary(row));
    popup->setTag(0);
    popup->layer.cornerRadius = 10;
    popup->layer.masksToBounds = true;
    popup->showChooseView();
    return;
  }
  const FollowingRow* found = rowAt(shownFollowing(), ip.row);
  if (!found) return;
  // A second tap while the detail is loading would send another request and could open the person
  // twice.
  if (ip.row == didSelectRow) {
    base::log("wecare: row ", ip.row, " is already being opened");
    return;
  }
  // Set before the request, because the reply is accepted only if this still equals the row it was
  // sent for.
  didSelectRow = ip.row;
  DownLoadingFriendDetailData(*found, ip.row);
}

// The row's button has two meanings: on a following row in state 1 it opens the detail, and on
// other following rows and on follower rows it asks whether to remove the relation.
void NewWeCare::cellButtonMethod(int row) {
  didSelectRow = row;
  if (const FollowingRow* found = rowAt(shownFollowing(), row); found && (*found)->appstatus == 1) {
    DownLoadingFriendDetailData(*found, row);
    return;
  }
  showAlertView(row);
}

void NewWeCare::showAlertView(int row) {
  // The relation is taken when the question is asked, so that a reload of the list while it
  // is shown cannot turn the answer onto another row.
  std::string tableId;
  if (const FollowingRow* f = rowAt(shownFollowing(), row)) {
    tableId = (*f)->friendsTableId.value_or("(null)");
  } else if (const FollowerRow* r = rowAt(shownFollower(), row)) {
    tableId = (*r)->friendsTableId.value_or("(null)");
  } else {
    return;
  }
  std::weak_ptr<NewWeCare> weak = self();
  WeCareFormat::alert(L("weCare_follower_prompt"), L("weCare_follower_whether"),
                      {L("weCare_follower_confirm"), L("weCare_follower_cancle")},
                      [weak, tableId](int index) {
                        auto s = weak.lock();
                        // Index 0 is the first button in the list, the confirmation; the other
                        // answer changes nothing.
                        if (!s || index != 0) return;
                        s->CancelFocusOnWithUserId(WeCareFormat::userId(), tableId);
                      });
}

void NewWeCare::CancelFocusOnWithUserId(const std::string& userId,
                                        const std::string& friendsTableId) {
  base::log("wecare: removing relation ", friendsTableId, " of user ", userId);
  std::weak_ptr<NewWeCare> weak = self();
  NetworkService::requestWithUrl(
      WeCareFormat::url(kRemovePath), "post",
      {{"userId", userId}, {"friendsTableId", friendsTableId}}, std::nullopt,
      [weak](const base::Value& reply) {
        // A refusal is only logged. The selected tab is reloaded in either case, so the list shows
        // what the server holds and not an assumed result.
        if (!WeCareFormat::succeeded(reply)) base::log("wecare: the server kept the relation");
        if (auto s = weak.lock()) s->refreshTableView();
      },
      [](const net::NetError&) { base::log("wecare: the removal did not reach the server"); });
}

// Shared by both list requests when the network fails. It ends the header's refresh and reports
// the error; the stored lists stay, so the rows already loaded remain.
void NewWeCare::listFailed(const char* which) {
  base::log("wecare: the ", which, " list did not load");
  Refresh->endRefreshing();
  ui::ProgressHUD::showErrorWithStatus(L("wecare_No_Internet"));
}

void NewWeCare::DownLoadingFollowingData() {
  // Puts the stored list on display while the request runs, which also sets the kind of
  // TabViewData to the following list.
  TabViewData = TabViewData_1;
  std::weak_ptr<NewWeCare> weak = self();
  NetworkService::requestWithUrl(
      WeCareFormat::url(std::string(kFollowingPath) + "?timestamp=" + WeCareFormat::timestampNow()),
      "post", {{"userId", WeCareFormat::userId()}, {"pageSize", "20"}}, std::nullopt,
      [weak](const base::Value& reply) {
        auto s = weak.lock();
        if (!s) return;
        // Done before the reply is examined, so the header also stops on the paths that return
        // early.
        s->Refresh->endRefreshing();
        if (!reply.is_object()) {
          base::log("wecare: the following list reply is not a dictionary; dropped");
          return;
        }
        if (!WeCareFormat::succeeded(reply)) {
          promptAlert("Refresh_failed");
          return;
        }
        s->TabViewData_1 = WecareFollowingModel::dictionaryToModel(reply)->info;
        s->addPeopleButton->setEnabled(true);
        // If the user changed tabs while waiting, only the stored list is updated; copying it to
        // TabViewData would put following rows under the follower tab.
        if (s->selectedTab() == 0) {
          s->TabViewData = s->TabViewData_1;
          s->reloadLater();
        }
      },
      [weak](const net::NetError&) {
        if (auto s = weak.lock()) s->listFailed("following");
      });
}

void NewWeCare::DownLoadingFollowerData() {
  TabViewData = TabViewData_2;
  std::weak_ptr<NewWeCare> weak = self();
  // The id goes once through the form encoding.
  NetworkService::requestWithUrl(
      WeCareFormat::url(kFollowerPath), "post", {{"userId", WeCareFormat::userId()}}, std::nullopt,
      [weak](const base::Value& reply) {
        auto s = weak.lock();
        if (!s) return;
        s->Refresh->endRefreshing();
        if (!reply.is_object()) {
          base::log("wecare: the follower list reply is not a dictionary; dropped");
          return;
        }
        if (!WeCareFormat::succeeded(reply)) {
          promptAlert("Refresh_failed");
          return;
        }
        // Emptied first because the rows are appended below; without it a refresh would list each
        // person again.
        s->TabViewData_2.clear();
        auto page = WecareFollowerModel::dictionaryToModel(reply);
        // Rows in state 2 are left out, so a reply with the states 0, 1 and 2 shows two rows. Row
        // indexes therefore refer to this filtered list and not to the reply.
        for (const auto& row : page->info)
          if (row->appstatus != 2) s->TabViewData_2.push_back(row);
        if (s->selectedTab() == 1) {
          s->TabViewData = s->TabViewData_2;
          s->reloadLater();
        }
      },
      [weak](const net::NetError&) {
        if (auto s = weak.lock()) s->listFailed("follower");
      });
}

// Requests the detail of an accepted person and opens NewDetailVC with it. A row in another state
// gets the waiting message and no request is sent.
void NewWeCare::DownLoadingFriendDetailData(const FollowingRow& row, int indexRow) {
  if (!row) return;
  if (row->appstatus != 1) {
    promptAlert("Alert_Waiting_agree");
    return;
  }
  ui::ProgressHUD::show();
  // The handler keeps its own copies of the row pointer and index, so the name stays available
  // even if the list is replaced before the reply; the screen itself is held weakly.
  std::weak_ptr<NewWeCare> weak = self();
  NetworkService::requestWithUrl(
      WeCareFormat::detailURL(), "post",
      WeCareFormat::detailParameters(row->friendsTableId.value_or("(null)")), std::nullopt,
      [weak, row, indexRow](const base::Value& reply) {
        ui::ProgressHUD::dismiss();
        auto s = weak.lock();
        if (!s) return;
        // Drops a reply that is no longer wanted. If row 2 is tapped and then row 5, didSelectRow
        // is 5 when the reply for row 2 arrives, so only row 5 can open.
        if (s->didSelectRow != indexRow) {
          base::log("return");
          return;
        }
        // A refused detail opens nothing; the row can be tapped again.
        if (!WeCareFormat::succeeded(reply)) {
          base::log("wecare: the server refused the person's detail");
          s->didSelectRow = -1;
          promptAlert("Refresh_failed");
          return;
        }
        const base::Value* info = R::find(reply, "info");
        if (!info || !info->is_array() || info->empty()) {
          base::log("wecare: the detail reply has no person; nothing opened");
          return;
        }
        // All fields are set before the push, because the new screen reads the detail and the name
        // while it builds its views in viewDidLoad.
        auto person = std::make_shared<NewDetailVC>();
        person->DetailModel = FollowingDetailModel::dictionaryToModel((*info)[0]);
        person->FriendName = row->name.value_or("(null)");
        // The accepted people of the following list (also when the other tab is shown now).
        const FollowingRows* rows = s->shownFollowing() ? s->shownFollowing() : &s->TabViewData_1;
        // Only people in state 1 enter the switcher, the same condition this method sets for
        // loading a detail.
        for (const auto& r : *rows)
          if (r->appstatus == 1) person->friendArray.push_back(r);
        if (auto nav = s->navigationController()) nav->pushViewController(person, true);
      },
      [weak](const net::NetError&) {
        ui::ProgressHUD::showErrorWithStatus(L("wecare_No_Internet"));
        // Clears the row being opened, so that after a network failure the same row can be tapped
        // again.
        if (auto s = weak.lock()) s->didSelectRow = -1;
      });
}
