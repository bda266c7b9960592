/*
 * Runs the urgent contacts screen: it shows the contacts saved in the per-user file at once, asks
 * the server for the current list, and brings the table, the free-place text, the add button and
 * the file into line with the reply. createSOSFunction starts that path, downloadReplied or
 * downloadFailed ends it, and createUrgentPeople rebuilds the content at each stage. urgentArray
 * gives the counts and tableArray feeds the rows, so the two are set together and must stay equal.
 * Later changes come by way of the file, which viewWillAppear and the "dele" notification read
 * again for showContacts.
 */
#include "app/sos/SOSViewController.h"

#include "app/core/NavigationBarItems.h"
#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/device/BatteryBarItem.h"
#include "app/sos/AddSosPeopleVC.h"
#include "app/sos/SosScreenLayout.h"
#include "app/sos/TableViewCell.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"

namespace {

using namespace sos_layout;

const ui::Color kRule = ui::Color::rgb(87, 87, 89);

std::shared_ptr<ui::Label> label(const ui::Rect& frame, const std::string& text, double size,
                                 const ui::Color& colour) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setText(text);
  l->setFont(ui::Font::system(size));
  l->setTextColor(colour);
  l->setTextAlignment(ui::TextAlign::Center);
  l->setBackgroundColor(ui::Color::clear());
  return l;
}

// The statusCode of a reply as an integer; nothing when it is missing or not integral.
std::optional<int64_t> statusOf(const base::Value& reply) {
  if (!reply.is_object()) return std::nullopt;
  auto it = reply.find("statusCode");
  if (it == reply.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<int64_t>();
  // As text only "0" and "1" are recognised. Any other string gives no status, which
  // downloadReplied treats like an unknown one and keeps the contacts.
  if (it->is_string()) {
    std::string_view s = it->get<std::string_view>();
    if (s == "0") return 0;
    if (s == "1") return 1;
  }
  return std::nullopt;
}

}  // namespace

std::shared_ptr<SOSViewController> SOSViewController::self() {
  // Needs a shared_ptr that already owns the controller, so it cannot be used from a constructor.
  return std::static_pointer_cast<SOSViewController>(shared_from_this());
}

std::string SOSViewController::contactFileName() {
  return SOSContactFile::contactFileName();
}

std::string SOSViewController::freeSlotText(size_t count) {
  // With no place free the line says why the add button is gone.
  if (count >= kMaxContacts) return L("set_nomore_sos");
  // The return above keeps this unsigned subtraction from wrapping. The result is both printed and
  // passed to localizedCount, which words the phrase for that count.
  size_t free = kMaxContacts - count;
  return L("set_youcanadd_sos") + " " + std::to_string(free) + " " +
         text::localizedCount("set_peoplemore_sos", static_cast<long long>(free));
}

// Sets the text and the button from one count, so the button is hidden exactly when the text says
// no place is left. The null checks allow a call before the content is built.
void SOSViewController::showFreePlaces(size_t count) {
  if (moreLabel) moreLabel->setText(freeSlotText(count));
  if (addPeopleButton) addPeopleButton->setHidden(count >= kMaxContacts);
}

void SOSViewController::viewDidLoad() {
  DismissViewController::viewDidLoad();
  batteryItem =
      BatteryBarItem::attach(self(), BatteryBarItem::optionsForScreen("SOSViewController"));
  view()->setBackgroundColor(ui::Color::white());
  setTitle(L("fuc_menu_sos"));
  urgentArray.clear();
  tableArray.clear();

  navigation_bar::setLogoTitle(*this);

  createSOSFunction();

  auto& center = base::NotificationCenter::defaultCenter();
  // The notification center holds the handlers, so they capture a weak pointer; a strong one would
  // keep the controller alive through its own observers.
  std::weak_ptr<SOSViewController> weak = self();
  reloadObservation_ = center.addObserver(kReloadTableView, [weak](const base::Notification& n) {
    if (auto s = weak.lock()) s->reloadTableView(n);
  });
  jumpObservation_ = center.addObserver(kJumpToAddSosPeopleVC, [weak](const base::Notification& n) {
    if (auto s = weak.lock()) s->jumpToAddSosPeopleVC(n);
  });
}

void SOSViewController::viewWillAppear(bool animated) {
  DismissViewController::viewWillAppear(animated);
  SOSUrgentList list = NetworkService::shareServeUtil()->readSOSDataWithfileName(kFileName);
  // Only a non-empty file replaces what is shown, so an absent file does not clear contacts
  // already held.
  if (!list.empty()) showContacts(list);
}

void SOSViewController::showContacts(const SOSUrgentList& list) {
  urgentArray = list;
  tableArray = list;
  std::weak_ptr<SOSViewController> weak = self();
  // The arrays change at once but the views only in this queued block. It reads the count from the
  // member, not from list, so if several calls queue up, each block shows the newest contacts.
  base::DispatchQueue::main().async([weak] {
    auto s = weak.lock();
    if (!s) return;
    s->showFreePlaces(s->urgentArray.size());
    if (s->myTableView) s->myTableView->reloadData();
  });
}

void SOSViewController::viewWillDisappear(bool animated) {
  DismissViewController::viewWillDisappear(animated);
  // The download may still be running when the screen goes away; its progress display is taken
  // down, but the request is not cancelled here.
  ui::ProgressHUD::dismiss();
}

// ---- Download ----

void SOSViewController::createSOSFunction() {
  if (userScrollerView) userScrollerView->removeFromSuperview();
  userScrollerView = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, W(), H()});
  userScrollerView->setBackgroundColor(ui::Color::white());
  userScrollerView->setContentInset({kBarHeight, 0, 0, 0});
  view()->addSubview(userScrollerView);
  // The add button outlives the scroll view it was in: createUrgentPeople makes it only once, so
  // it has to be moved into the new one.
  if (addPeopleButton) userScrollerView->addSubview(addPeopleButton);
  // Lays out the headings, an add button and a table before anything is read, so the screen has
  // its content even with no saved contacts and no reply yet.
  createUrgentPeople(nullptr);

  SOSUrgentList cached = NetworkService::shareServeUtil()->readSOSDataWithfileName(kFileName);
  if (!cached.empty()) {
    // Saved contacts are shown while the request runs. If it fails, these arrays are what
    // downloadFailed keeps on screen.
    urgentArray = cached;
    tableArray = cached;
    createUrgentPeople(&urgentArray);
  }

  ui::ProgressHUD::showWithStatus(L("set_loading_urgentPerson"));
  auto& defaults = store::UserDefaults::standard();
  std::weak_ptr<SOSViewController> weak = self();
  NetworkService::requestWithUrl(
      defaults.stringForKey(SettingsKey::URL) + kGetPath, "POST",
      {{"userID", defaults.stringForKey(SettingsKey::UserIDZuvo)}}, std::nullopt,
      [weak](const base::Value& reply) {
        // Dismissed outside the lock, so the progress display goes away even when the controller
        // no longer exists.
        ui::ProgressHUD::dismiss();
        if (auto s = weak.lock()) s->downloadReplied(reply);
      },
      [weak](const net::NetError& error) {
        base::log("urgent contacts: the download failed (", error.reason, ")");
        ui::ProgressHUD::dismiss();
        if (auto s = weak.lock()) s->downloadFailed();
        ui::ProgressHUD::showInfoWithStatus(L("sos_downurgent_error"));
      });
}

void SOSViewController::downloadReplied(const base::Value& reply) {
  // Status 1 brings a list that replaces the arrays and the file, and 0 is handled as no contacts
  // and clears both. Any other status, or none, compares equal to neither, so it falls through to
  // the end, where the contacts are kept and an error is shown.
  auto code = statusOf(reply);
  auto service = NetworkService::shareServeUtil();
  if (code == 1) {
    // No "info" is no contacts; one that is not a list is dropped and the contacts are kept.
    auto contacts = SOSUrgent::listOfReply(reply, "urgent contacts");
    if (!contacts) {
      downloadFailed();
      ui::ProgressHUD::showInfoWithStatus(L("sos_downurgent_error"));
      return;
    }
    SOSUrgentList list = *contacts;
    // The arrays are set before the rebuild because the new table takes its rows from tableArray
    // through its data source.
    urgentArray = list;
    tableArray = list;
    createUrgentPeople(&urgentArray);
    // The new list replaces the file in one step; no contacts means no file.
    if (list.empty())
      service->deleteFile(contactFileName());
    else
      service->writeSOSData(list, kFileName);
    return;
  }
  if (code == 0) {
    createUrgentPeople(nullptr);
    urgentArray.clear();
    tableArray.clear();
    // The table was rebuilt while tableArray still held the old contacts, so it has to count its
    // rows again now that the array is empty.
    if (myTableView) myTableView->reloadData();
    // The file goes too; otherwise the next viewWillAppear would read the old contacts and bring
    // them back.
    service->deleteFile(contactFileName());
    return;
  }
  base::log("urgent contacts: the server answered with another status; the contacts are kept");
  downloadFailed();
  ui::ProgressHUD::showInfoWithStatus(L("sos_downurgent_error"));
}

void SOSViewController::downloadFailed() {
  // The held contacts stay in the table, and the free-slot text counts them.
  createUrgentPeople(&urgentArray);
}

// ---- Content ----

void SOSViewController::createUrgentPeople(const SOSUrgentList* list) {
  // list supplies only the count for the free-place text and the button, with null counting as
  // zero. The rows come from tableArray, whatever is passed here.
  auto area = userScrollerView;
  if (!area) return;
  // Walks a copy, since removing a view changes the area's own list of subviews. The add button is
  // spared because it is reused across rebuilds.
  for (auto v : std::vector<std::shared_ptr<ui::View>>(area->subviews()))
    if (v != addPeopleButton) v->removeFromSuperview();

  auto header = std::make_shared<ui::View>(ui::Rect{0, 0, W(), 44});
  header->setBackgroundColor(ui::Color::rgb(236, 236, 237));
  header->addSubview(label({0, 0, W(), 44}, L("set_guardian_sos"), 20, kGrey));
  area->addSubview(header);
  area->addSubview(label({0, 44, W(), 44}, L("set_urgent_sos"), 15, kGrey));
  // Rules above, between and below the two 44-high bands. The last one starts at 88 and is 0.5
  // thick, which is why the table begins at 88.5.
  for (double y : {0.0, 44.0, 88.0}) {
    auto rule = std::make_shared<ui::View>(ui::Rect{0, y, W(), 0.5});
    rule->setBackgroundColor(kRule);
    area->addSubview(rule);
  }

  if (myTableView) myTableView->setHidden(true);
  // The height of 285 is three rows of 95, the rowHeight set below, so three contacts fit without
  // scrolling.
  myTableView = std::make_shared<ui::TableView>(ui::Rect{0, 88.5, W(), 285});
  myTableView->setDataSource(self());
  myTableView->setDelegate(self());
  myTableView->setTag(kTableTag);
  myTableView->registerCell(kCellId, [] { return TableViewCell::make(kCellId); });
  myTableView->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
  myTableView->rowHeight = 95;
  myTableView->setBackgroundColor(ui::Color::white());
  myTableView->scrollEnabled = true;
  area->addSubview(myTableView);

  double total = 44 + 64 + 44 + 285 + 3 * 44;
  // total comes to 569. On a view lower than that the text goes 20 below the table, at 393.5, and
  // the area scrolls; otherwise it is placed 184 above the bottom, so a height of 700 puts it at
  // 516.
  double y = total > H() ? myTableView->bottom() + 20 : H() - 184;
  moreLabel = label({0, y, W(), 20}, freeSlotText(list ? list->size() : 0), 15,
                    ui::Color::rgb(55, 169, 98));
  area->addSubview(moreLabel);

  // Made on the first pass only, so its action is attached a single time; later passes just show
  // or hide it.
  if (!addPeopleButton) {
    addPeopleButton =
        std::make_shared<ui::Button>(ui::Rect{(W() - 80) / 2, moreLabel->bottom(), 80, 80});
    addPeopleButton->setImage(ui::imageNamed("Gruppo-10"));
    addPeopleButton->addTarget(self(), &SOSViewController::addPeopleButtonAction);
    area->addSubview(addPeopleButton);
  }
  // Has to follow the creation of the button, because this call is what hides it when the contacts
  // are already at the limit.
  showFreePlaces(list ? list->size() : 0);
  // A hidden button still counts here, so the scrollable height does not change with the number of
  // contacts.
  area->setContentSize({W(), addPeopleButton->bottom()});
}

// ---- Table ----

int SOSViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(tableArray.size());
}

std::shared_ptr<ui::TableViewCell> SOSViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& ip) {
  auto cell =
      std::dynamic_pointer_cast<TableViewCell>(table.dequeueReusableCellWithIdentifier(kCellId));
  // Covers both an empty reuse queue and a cell of another class, for which the cast gives null.
  if (!cell) cell = TableViewCell::make(kCellId);
  cell->selectionStyle = ui::CellSelectionStyle::None;
  // A row outside the array or a null contact skips the fill instead of reading past the end; the
  // cell is returned either way.
  if (ip.row >= 0 && static_cast<size_t>(ip.row) < tableArray.size() && tableArray[ip.row])
    cell->readDataCell(*tableArray[ip.row], ip.row);
  return cell;
}

// ---- Add, edit, delete ----

void SOSViewController::addPeopleButtonAction() {
  // Tested again although the button is hidden at the limit: showContacts updates the array at
  // once but the button only in a queued block, so a tap can arrive in between.
  if (urgentArray.size() >= kMaxContacts) return;
  auto nav = navigationController();
  if (!nav) return;
  auto form = std::make_shared<AddSosPeopleVC>();
  nav->pushViewController(form, true);
}

void SOSViewController::jumpToAddSosPeopleVC(const base::Notification& n) {
  if (!n.userInfo.is_object()) {
    base::log("urgent contacts: the edit request carries no contact; ignored");
    return;
  }
  auto nav = navigationController();
  if (!nav) return;
  auto form = std::make_shared<AddSosPeopleVC>();
  form->PeopleDic = n.userInfo;
  // The form gets the list as saved in the file, not this screen's urgentArray, and the contact to
  // edit comes from the notification itself.
  form->urgentArray = NetworkService::shareServeUtil()->readSOSDataWithfileName(kFileName);
  nav->pushViewController(form, true);
}

void SOSViewController::reloadTableView(const base::Notification& n) {
  // Other payloads are ignored. The type is tested first because reading a string from a value of
  // another type would throw.
  if (!(n.userInfo.is_string() && n.userInfo.get<std::string>() == "dele")) return;
  // An empty list is passed on as well, so removing the last contact empties the table and offers
  // all places again.
  showContacts(NetworkService::shareServeUtil()->readSOSDataWithfileName(kFileName));
}
