/*
 * Runs the detail screen of one followed person: a bar to switch between people, an editable
 * remark, the kinds of data shared and a table of measurements grouped by day. The days arrive in
 * arrayData2; CreateArray filters and sorts them into arrayData3, from which the table callbacks
 * answer, so a rebuild on a visible table must be followed by reloadData. Choosing another person
 * ends in reloadTableView, which fetches the detail and replaces the header, the days and the
 * labels. Renaming and unfollowing identify the relation through header(). Network handlers hold
 * the screen weakly, so a pending request does not keep it alive.
 */
#include "app/wecare/WCUserInfo.h"

#include <algorithm>
#include <cstdlib>

#include "app/core/DeviceNotificationNames.h"
#include "app/core/NavigationBarItems.h"
#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/wecare/KTQUserCell.h"
#include "app/wecare/WeCareFormat.h"
#include "app/wecare/WeCareHead.h"
#include "app/wecare/WeCareListTable.h"
#include "app/wecare/WecareRecordRules.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Localization.h"
#include "platform/text/TimeZone.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"

namespace {

// The screen's view: a touch that no control takes reaches it.
class TouchView : public ui::View {
 public:
  using ui::View::View;
  // Set by loadView; while it is empty, touches are ignored.
  std::function<void(ui::Point)> onTouch;
  void touchesBegan(ui::Point p) override {
    if (onTouch) onTouch(p);
  }
};

// "HH.mm" of characters 11-15 read as a number (21:40 gives 21.40).
double timeKey(const base::Value& row) {
  // A row without a usable time gets 0, the same as midnight, and so sinks to the end of the
  // descending order. The limit of 16 is the 11 characters skipped plus the 5 read.
  auto date = WeCareFormat::textOf(row, "measureDateUtcToLocalStr");
  if (!date || date->size() < 16) return 0;
  std::string t = date->substr(11, 5);
  // strtod stops at a colon, so without this replacement 21:40 and 21:05 would both read as 21 and
  // keep their incoming order.
  for (char& c : t)
    if (c == ':') c = '.';
  return std::strtod(t.c_str(), nullptr);
}

}  // namespace

std::shared_ptr<WCUserInfo> WCUserInfo::initWithData(
    const std::vector<std::shared_ptr<WCUserInfoModel>>& data,
    const std::vector<std::shared_ptr<ThreeDayInfo>>& dataSource,
    const std::shared_ptr<followingModel>& info,
    const std::vector<std::shared_ptr<followingModel>>& peopleCare, const std::string& name) {
  // Only stores the data. The views and arrayData3 are made later, in viewDidLoad, so the
  // arguments must be in place before the view loads.
  auto s = std::make_shared<WCUserInfo>();
  s->arrayData = data;
  s->arrayData2 = dataSource;
  s->peopleAry = peopleCare;
  s->HInfo = info;
  s->nameStr = name;
  return s;
}

void WCUserInfo::loadView() {
  auto root = std::make_shared<TouchView>(ui::Screen::bounds());
  // The controller owns this view through setView, so its handler may refer back only weakly.
  std::weak_ptr<WCUserInfo> weak = std::static_pointer_cast<WCUserInfo>(shared_from_this());
  root->onTouch = [weak](ui::Point p) {
    auto self = weak.lock();
    if (!self) return;
    // A touch inside the open people list must not close it. The superview check is needed because
    // v keeps pointing to the list after its removal, and its old frame would otherwise go on
    // swallowing touches.
    if (self->v && self->v->superview() && self->v->frame().contains(p)) return;
    self->touchesBegan();
  };
  setView(root);
}

void WCUserInfo::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  std::weak_ptr<WCUserInfo> weak = std::static_pointer_cast<WCUserInfo>(shared_from_this());
  // The back arrow.
  auto back = std::make_shared<ui::Button>(ui::Rect{0, 0, 30, 30});
  back->setImage(ui::imageNamed("leftArrow"));
  back->addTarget([weak](ui::Control&) {
    if (auto self = weak.lock()) self->presentHomeViewController();
  });
  navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));
  // Done before buildUI, so that the sections are ready when the new table first asks for them.
  CreateArray();
  view()->setBackgroundColor(ui::Color::white());
  buildUI();
  batteryItem =
      BatteryBarItem::attach(shared_from_this(), BatteryBarItem::optionsForScreen("WCUserInfo"));
}

void WCUserInfo::presentHomeViewController() {
  if (auto d = delegate.lock()) d->refreshData();
  if (auto nav = navigationController()) nav->popToRootViewController(true);
}

void WCUserInfo::buildUI() {
  navigation_bar::setLogoTitle(*this);
  buildTopView();
}

void WCUserInfo::setSwitcherTitle(const std::string& name, double extra) {
  // Remembered so that friendBtnClicked can lay the title out again after swapping the arrow.
  switcherName_ = name;
  friendBtn->setTitle(text::localized("weCare_UserInfo") + " > " + name);
  const double imageW = 10;
  // A long name shrinks the title (to half its size, then it is cut short) so that the arrow
  // after it stays on the screen, 15 in from its edge like the title's start.
  friendBtn->contentEdgeInsets = {0, 15, 0, 15};
  friendBtn->titleLabel()->setAdjustsFontSizeToFitWidth(true);
  friendBtn->titleLabel()->setMinimumScaleFactor(0.5);
  // The width left for the text after both margins, the arrow and its gap. With a width of 320 and
  // extra 10 this is 320 - 30 - 10 - 10 = 270; max keeps it from going negative on a very narrow
  // button.
  const double room = std::max(0.0, friendBtn->width() - 30 - imageW - extra);
  // Measured against a width of 1000 to get the length on one line, then capped. A title of 180
  // keeps its 180, one of 300 is held to 270.
  const double titleW = std::min(friendBtn->titleLabel()->sizeThatFits({1000, 50}).width, room);
  // Equal and opposite insets move a part without resizing it. The title moves left by the arrow's
  // width and the arrow moves right by the title's width plus the gap, which puts the arrow behind
  // the text. For a title of 180 and extra 10 the arrow moves by 190.
  friendBtn->titleEdgeInsets = {0, -imageW, 0, imageW};
  friendBtn->imageEdgeInsets = {0, titleW + extra, 0, -(titleW + extra)};
  friendBtn->setNeedsLayout();
}

void WCUserInfo::buildTopView() {
  const double w = ui::Screen::width(), h = ui::Screen::height();
  std::weak_ptr<WCUserInfo> weak = std::static_pointer_cast<WCUserInfo>(shared_from_this());
  topView = std::make_shared<ui::ImageView>(ui::Rect{0, 64, w, 50});
  topView->setBackgroundColor(ui::Color::rgb(236, 236, 237));
  topView->setUserInteractionEnabled(true);
  view()->addSubview(topView);
  Hremarks = WeCareFormat::displayName(HInfo ? HInfo->followerInfoDic : base::Value());
  // True means that the people list is closed and the next tap opens it.
  isExpand = true;
  friendBtn = std::make_shared<ui::Button>(topView->bounds());
  friendBtn->titleLabel()->setFont(ui::Font::system(17));
  friendBtn->setTitleColor(ui::Color::black());
  friendBtn->setImage(ui::imageNamed("triangleNo"));
  setSwitcherTitle(Hremarks, 10);
  friendBtn->addTarget([weak](ui::Control&) {
    if (auto self = weak.lock()) self->friendBtnClicked();
  });
  topView->addSubview(friendBtn);

  headV = std::make_shared<ui::View>(ui::Rect{0, 114, w, 110});
  headV->setBackgroundColor(ui::Color::white());
  view()->addSubview(headV);
  sexI = std::make_shared<ui::ImageView>(ui::Rect{20, 25, 40, 40});
  sexI->setImage(ui::imageNamed("nan-hui"));
  headV->addSubview(sexI);
  // The width of 0 is provisional; adjustUsername measures the text and sets the real frame.
  nameU = std::make_shared<ui::Label>(ui::Rect{sexI->right() + 25, sexI->y() + 5, 0, 20});
  nameU->setTextColor(ui::Color::black());
  // Cut to fit before the pencil, a long name shrinks first.
  nameU->setAdjustsFontSizeToFitWidth(true);
  nameU->setMinimumScaleFactor(0.6);
  nameU->setText(Hremarks);
  headV->addSubview(nameU);
  btn = std::make_shared<ui::Button>(ui::Rect{0, 0, 25, 25});
  btn->setBackgroundImage(ui::imageNamed("edit48"));
  btn->addTarget([weak](ui::Control&) {
    if (auto self = weak.lock()) self->btnClicked();
  });
  headV->addSubview(btn);
  // Needs both the name label and the pencil, since it places the two together. It also has to
  // come before lastT is made, which takes its position from the name's final frame.
  adjustUsername();

  // May be null when there is no header; the update time and the shared kinds below then fall back
  // to an empty value and an empty text.
  auto model = header();
  lastT = std::make_shared<ui::Label>(ui::Rect{nameU->x(), nameU->bottom(), 250, 30});
  lastT->setFont(ui::Font::system(11));
  lastT->setTextColor(ui::Color::gray());
  auto updated = WeCareFormat::shown(model ? model->testDataUpdateTimeStr : base::Value());
  lastT->setText(text::localized("weCare_UserInfo_UpDate") + " " + updated);
  headV->addSubview(lastT);

  deleteButton = std::make_shared<ui::Button>(ui::Rect{w - 50, 110.0 / 2 - 20, 25, 25});
  deleteButton->setBackgroundImage(ui::imageNamed("trash"));
  deleteButton->addTarget([weak](ui::Control&) {
    if (auto self = weak.lock()) self->deleBtnClicked();
  });
  headV->addSubview(deleteButton);

  // The band reaches to 120 in a header 110 high. The table starts at the header's bottom and is
  // added later, so it covers the last 10 and leaves a strip of 30, the height of the labels in
  // it.
  auto band = std::make_shared<ui::View>(ui::Rect{0, 80, w, 40});
  band->setBackgroundColor(ui::Color::rgb(9, 113, 183));
  headV->addSubview(band);
  auto shareYou = std::make_shared<ui::Label>(ui::Rect{15, 0, 100, 30});
  shareYou->setTextColor(ui::Color::white());
  shareYou->setFont(ui::Font::system(12));
  shareYou->setAdjustsFontSizeToFitWidth(true);
  shareYou->setMinimumScaleFactor(0.75);
  shareYou->setText(text::localized("weCare_UserInfo_ShareYou"));
  band->addSubview(shareYou);
  // Takes the rest of the band up to 10 before the edge: on a width of 320 it starts at 115 and is
  // 195 wide.
  contentL =
      std::make_shared<ui::Label>(ui::Rect{shareYou->right(), 0, w - 10 - shareYou->right(), 30});
  contentL->setTextColor(ui::Color::white());
  contentL->setFont(ui::Font::system(10));
  contentL->setNumberOfLines(0);
  contentL->setText(model ? ShareString(*model) : "");
  band->addSubview(contentL);

  tableView = std::make_shared<ui::TableView>(ui::Rect{0, headV->bottom(), w, h - headV->bottom()});
  tableView->separatorColor = ui::Color::gray();
  tableView->setTableFooterView(std::make_shared<ui::View>());
  auto self = std::static_pointer_cast<WCUserInfo>(shared_from_this());
  tableView->setDataSource(self);
  tableView->setDelegate(self);
  view()->addSubview(tableView);
}

void WCUserInfo::adjustUsername() {
  const double w = ui::Screen::width();
  // Gives the natural width of the current text, so this method has to be called again after each
  // change of the name.
  nameU->sizeToFit();
  const double left = sexI->right() + 25, top = sexI->y() + 5;
  double width = nameU->width();
  // Leaves room for the pencil and the trash button. On a width of 320 the name starts at 85 and
  // may be 160 wide; it then ends at 245, and the pencil fills 245 to 270, where the trash button
  // begins.
  if (left + width > w - 75) width = w - 75 - left;
  nameU->setFrame({left, top, width, std::max(nameU->height(), 20.0)});
  btn->setFrame({nameU->right(), nameU->y() - 5, 25, 25});
}

std::string WCUserInfo::ShareString(const WCUserInfoModel& m) {
  // Mood and fatigue form one entry in the list below, named as soon as either of them is shared.
  auto s = [](const base::Value& flag) { return WCUserInfoModel::shares(flag); };
  std::string joined = WeCareFormat::joinKinds({
      {"weCare_follower_BP", s(m.careBloodPressure)},
      {"weCare_follower_BR", s(m.careBreathRate)},
      {"weCare_follower_ECG", s(m.careEcg)},
      {"weCare_follower_FM", s(m.careFatigue) || s(m.careMood)},
      {"weCare_follower_HR", s(m.careHeartRate)},
      {"weCare_follower_Sleep", s(m.careSleepQuality)},
      {"weCare_follower_Steps", s(m.careSteps)},
  });
  // Relies on joinKinds ending its text with a separator: "A,B," becomes "A,B". A text without a
  // comma is taken to mean that nothing is shared.
  if (joined.find(',') == std::string::npos) return "";
  joined.pop_back();
  return joined;
}

base::Value WCUserInfo::sorting(const base::Value& rows) {
  // The rows are copied and the input stays as it was; anything but an array gives an empty array.
  base::Value out = rows.is_array() ? rows : base::Value::array();
  const size_t n = out.size();
  // A bubble sort, latest first: 8.15, 21.40, 13.05 becomes 21.40, 13.05, 8.15. The comparison is
  // strict, so rows with equal times keep their order. Only the time of day counts, so the rows
  // must belong to one day. The test i + 1 < n also keeps an empty array from wrapping around.
  for (size_t pass = 0; pass < n; ++pass)
    for (size_t i = 0; i + 1 < n; ++i)
      if (timeKey(out[i]) < timeKey(out[i + 1])) std::swap(out[i], out[i + 1]);
  return out;
}

void WCUserInfo::CreateArray() {
  // Rebuilt from scratch with every section closed, so days the user had opened are closed again
  // after a reload.
  arrayData3.clear();
  for (const auto& day : arrayData2) {
    // Null days and days whose data is not an array are passed over.
    if (!day || !day->dataInfo.is_array()) continue;
    // A measurement without a value, or with one no reading can have, is left out.
    base::Value shown = base::Value::array();
    for (const auto& row : day->dataInfo) {
      auto kind = WeCareFormat::textOf(row, "measureType");
      // A row without a measureType fails too, because the rule for a plausible reading depends on
      // the kind.
      if (kind && WecareRecordRules::shownReading(*kind, WeCareFormat::textOf(row, "measureData")))
        shown.push_back(row);
      else
        base::log("wecare: a measurement without a value, or outside what the wearable can ",
                  "measure, left out");
    }
    // A day without a measurement to show has no date for its header: it is left out.
    if (shown.empty()) continue;
    // A new object takes the filtered rows, so the day in arrayData2 stays as it was received.
    // Only dataInfo is filled in.
    auto sorted = std::make_shared<ThreeDayInfo>();
    sorted->dataInfo = sorting(shown);
    arrayData3.push_back({sorted, 0});
  }
}

std::string WCUserInfo::weekdayStringFromDateStr(const std::string& date) {
  // substr(0, 10) needs a full date, and the later substr(8, 2) reads the day from the same ten
  // characters. A shorter text gives an empty title.
  if (date.size() < 10) return "";
  auto t = text::parseDate("yyyy-MM-dd", date.substr(0, 10));
  if (!t) return "";
  // Weekdays count from 1 for Sunday, so entry 0 merely fills the gap; the range check below never
  // lets it through.
  static const char* const kNames[] = {"ASW",      "week_SUN",  "week_MON", "week_TUE",
                                       "week_WED", "week_THUR", "week_FRI", "week_SAT"};
  int weekday = text::toCivil(*t).weekday;
  if (weekday < 1 || weekday > 7) return "";
  // For "2024-03-05", a Tuesday, the weekday is 3, which gives the text for "week_TUE", two spaces
  // and "05".
  return text::localized(kNames[weekday]) + "  " + date.substr(8, 2);
}

void WCUserInfo::btnClicked() {
  // The label and the pencil are hidden rather than removed, as touchesBegan or upNameBtnClicked
  // bring them back.
  nameU->setHidden(true);
  btn->setHidden(true);
  std::weak_ptr<WCUserInfo> weak = std::static_pointer_cast<WCUserInfo>(shared_from_this());
  nameTextF = std::make_shared<ui::TextField>(ui::Rect{sexI->right() + 25, sexI->y() + 5, 160, 20});
  nameTextF->setText(nameU->text());
  // The last text within the length limit; textFiledDidChange falls back on it.
  oldName = nameU->text();
  nameTextF->addTarget(
      [weak](ui::Control&) {
        if (auto self = weak.lock()) self->textFiledDidChange();
      },
      ui::EditingChanged);
  headV->addSubview(nameTextF);
  nameTextF->becomeFirstResponder();
  upName =
      std::make_shared<ui::Button>(ui::Rect{ui::Screen::width() - 80, nameTextF->y() - 5, 25, 25});
  upName->setBackgroundImage(ui::imageNamed("完成"));
  upName->addTarget([weak](ui::Control&) {
    if (auto self = weak.lock()) self->upNameBtnClicked();
  });
  headV->addSubview(upName);
}

void WCUserInfo::textFiledDidChange() {
  if (!nameTextF) return;
  // The length counts UTF-16 units, so most emoji count as two or more. An edit that goes over the
  // limit is undone as a whole rather than cut, so a long paste leaves the field as it was before.
  if (WecareRecordRules::utf16Length(nameTextF->text()) > kMaxRemark)
    nameTextF->setText(oldName);
  else
    oldName = nameTextF->text();
}

void WCUserInfo::upNameBtnClicked() {
  if (!nameTextF) return;
  nameTextF->resignFirstResponder();
  // Both texts are read before the label changes; previous is what sendRemark restores if the
  // server does not take the remark.
  const std::string previous = nameU->text();
  const std::string remark = nameTextF->text();
  nameU->setHidden(false);
  btn->setHidden(false);
  nameTextF->setHidden(true);
  upName->setHidden(true);
  // The new remark shows at once, before the server has answered.
  nameU->setText(remark);
  adjustUsername();
  // The bar shows the remark with its escapes decoded, while the label and the request carry it as
  // typed.
  setSwitcherTitle(QDBaseView::replaceUnicode(remark), 10);
  sendRemark(remark, previous);
}

void WCUserInfo::sendRemark(const std::string& remark, const std::string& previous) {
  auto model = header();
  // Without a header or an id, the request carries the text "(null)" in its place.
  auto tableId = model ? WeCareFormat::textForm(model->friendsTableId) : std::nullopt;
  std::weak_ptr<WCUserInfo> weak = std::static_pointer_cast<WCUserInfo>(shared_from_this());
  // The text shown goes back to what it was when the server did not take the remark.
  auto revert = [weak, previous, remark] {
    auto self = weak.lock();
    // Goes back only while this remark is still on screen. If the user has since saved another one
    // or switched to another person, restoring the old name would overwrite the newer text.
    if (!self || self->nameU->text() != remark) return;
    self->nameU->setText(previous);
    self->adjustUsername();
    self->setSwitcherTitle(QDBaseView::replaceUnicode(previous), 10);
  };
  NetworkService::requestWithUrl(
      WeCareFormat::url(kRemarkPath), "post",
      {{"friendsTableId", tableId ? *tableId : std::string("(null)")},
       {"remarks", remark},
       {"userId", WeCareFormat::userId()}},
      std::nullopt,
      [weak, revert](const base::Value& reply) {
        // An answer that reports failure is undone like a network error. The list of people is
        // fetched again in either case, so that the switcher shows what the server holds.
        if (!WeCareFormat::succeeded(reply)) revert();
        if (auto self = weak.lock()) self->NETWORKFOLLOWING();
      },
      [revert](const net::NetError&) { revert(); });
}

void WCUserInfo::NETWORKFOLLOWING() {
  // Only the working list is emptied here. peopleAry keeps the former people until a good reply
  // arrives, so the switcher stays usable meanwhile and after a failure.
  arrayData1.clear();
  std::weak_ptr<WCUserInfo> weak = std::static_pointer_cast<WCUserInfo>(shared_from_this());
  NetworkService::requestWithUrl(
      WeCareFormat::url(std::string(kFollowingPath) + "?timestamp="), "post",
      {{"userId", WeCareFormat::userId()}}, std::nullopt,
      [weak](const base::Value& reply) {
        auto self = weak.lock();
        if (!self || !WeCareFormat::succeeded(reply)) return;
        auto info = reply.find("info");
        if (info == reply.end() || !info->is_array()) return;
        // Serves just to call the conversion; the rows are the objects it returns.
        followingModel maker;
        for (const auto& row : *info)
          self->arrayData1.push_back(maker.DictionaryToFollowingModel(row, reply));
        // An open people list was built from the earlier rows; the new ones appear the next time
        // it is opened.
        self->peopleAry = self->arrayData1;
      },
      nullptr);
}

void WCUserInfo::deleBtnClicked() {
  std::weak_ptr<WCUserInfo> weak = std::static_pointer_cast<WCUserInfo>(shared_from_this());
  WeCareFormat::alert(
      text::localized("weCare_follower_prompt"), text::localized("weCare_follower_deleteInfo"),
      {text::localized("weCare_follower_confirm"), text::localized("weCare_follower_cancle")},
      [weak](int index) {
        if (auto self = weak.lock()) self->alertView_clickedButtonAtIndex(index);
      });
}

void WCUserInfo::alertView_clickedButtonAtIndex(int index) {
  // The index follows the order in which deleBtnClicked lists the buttons: 0 is confirm and 1 is
  // cancel.
  if (index != 0) return;
  auto model = header();
  auto tableId = model ? WeCareFormat::textForm(model->friendsTableId) : std::nullopt;
  std::weak_ptr<WCUserInfo> weak = std::static_pointer_cast<WCUserInfo>(shared_from_this());
  NetworkService::requestWithUrl(
      WeCareFormat::url(kUnfollowPath), "post",
      {{"userId", WeCareFormat::userId()},
       {"friendsTableId", tableId ? *tableId : std::string("(null)")}},
      std::nullopt,
      [weak](const base::Value& reply) {
        auto self = weak.lock();
        if (!self || !WeCareFormat::succeeded(reply)) return;
        // Fetched before the first pop, since afterwards this screen may no longer belong to a
        // navigation controller and the lookup would give null.
        auto nav = self->navigationController();
        if (nav) nav->popToRootViewController(true);
        if (auto d = self->delegate.lock()) d->refreshData();
        if (nav) nav->popViewController(true);
      },
      nullptr);
}

void WCUserInfo::friendBtnClicked() {
  // Puts the keyboard away, so that it does not cover the list.
  view()->endEditing(true);
  if (isExpand) {
    friendBtn->setImage(ui::imageNamed("triangleYES"));
    // The list is built anew on each opening, so it picks up the current peopleAry and the name
    // shown at that moment.
    v = CarePeople::initWithFrame({40, 100, ui::Screen::width() - 80, 130}, peopleAry,
                                  nameU->text());
    v->isYes = true;
    v->layer.cornerRadius = 6;
    v->layer.masksToBounds = true;
    v->delegate = std::static_pointer_cast<WCUserInfo>(shared_from_this());
    view()->addSubview(v);
    isExpand = false;
  } else {
    friendBtn->setImage(ui::imageNamed("triangleNo"));
    if (v) v->removeFromSuperview();
    isExpand = true;
  }
  // Repeats the layout for the arrow just set; the name itself does not change.
  setSwitcherTitle(switcherName_, 10);
}

void WCUserInfo::acceptCarePelpleInfo(const std::shared_ptr<followingModel>& row) {
  // The list reports a choice through this method, so the state and the arrow return to closed
  // before the new detail is fetched.
  isExpand = true;
  friendBtn->setImage(ui::imageNamed("triangleNo"));
  reloadTableView(row);
}

void WCUserInfo::myZuvoPush() {
  base::NotificationCenter::defaultCenter().post(DeviceNotificationName::loginHomePage);
}

void WCUserInfo::reloadTableView(const std::shared_ptr<followingModel>& row) {
  if (!row) return;
  ui::ProgressHUD::show();
  // Worked out before the request and captured, so the reply is labelled with the person it was
  // asked for.
  const std::string name = WeCareFormat::displayName(row->followerInfoDic);
  auto tableId = WeCareFormat::textOf(row->followerInfoDic, "friendsTableId");
  std::weak_ptr<WCUserInfo> weak = std::static_pointer_cast<WCUserInfo>(shared_from_this());
  NetworkService::requestWithUrl(
      WeCareFormat::detailURL(), "post",
      WeCareFormat::detailParameters(tableId ? *tableId : std::string("(null)")), std::nullopt,
      [weak, row, name](const base::Value& reply) {
        // Comes before the check on the screen, so the progress display goes away even when the
        // screen is already gone.
        ui::ProgressHUD::dismiss();
        auto self = weak.lock();
        if (!self) return;
        auto detail = WeCareDetail::read(reply);
        // Nothing has been replaced at this point, so the former person's data stays on screen
        // under the prompt.
        if (!detail) {
          WeCareFormat::prompt("Waiting for the other party to agree!");
          return;
        }
        self->setSwitcherTitle(name, 10);
        // The header, the days and HInfo change together, and before header() is read below.
        // Otherwise the update time and the shared kinds would still be those of the former
        // person.
        self->arrayData = detail->header;
        self->arrayData2 = detail->days;
        self->HInfo = row;
        self->nameU->setText(name);
        self->adjustUsername();
        auto model = self->header();
        self->lastT->setText(text::localized("weCare_UserInfo_UpDate") + " " +
                             WeCareFormat::shown(model->testDataUpdateTimeStr));
        self->contentL->setText(ShareString(*model));
        // The table is rebuilt in a later turn of the main queue. Until then arrayData3 still
        // holds the former days, so the callbacks keep answering from one consistent set.
        base::DispatchQueue::main().async([weak] {
          if (auto s = weak.lock()) {
            s->CreateArray();
            s->tableView->reloadData();
          }
        });
      },
      [](const net::NetError&) {
        ui::ProgressHUD::showErrorWithStatus(text::localized("wecare_No_Internet"));
      });
}

void WCUserInfo::expandButtonClicked(int section) {
  if (section < 0 || section >= static_cast<int>(arrayData3.size())) return;
  auto& s = arrayData3[static_cast<size_t>(section)];
  // Only this day flips, and the other sections keep their state. The reload makes the table ask
  // again for row counts and headers, which also turns the arrow.
  s.isOpen = s.isOpen ? 0 : 1;
  tableView->reloadData();
}

void WCUserInfo::touchesBegan() {
  // Leaves editing without saving: the typed text is dropped, no request is sent and the label
  // returns with its former name.
  view()->endEditing(true);
  nameU->setHidden(false);
  btn->setHidden(false);
  // The field and its button do not exist until the first edit, and the list not until it is first
  // opened, hence the null checks.
  if (nameTextF) nameTextF->setHidden(true);
  if (upName) upName->setHidden(true);
  if (v) v->removeFromSuperview();
  isExpand = true;
  friendBtn->setImage(ui::imageNamed("triangleNo"));
}

int WCUserInfo::numberOfSectionsInTableView(ui::TableView&) {
  return static_cast<int>(arrayData3.size());
}

int WCUserInfo::tableView_numberOfRowsInSection(ui::TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(arrayData3.size())) return 0;
  const auto& s = arrayData3[static_cast<size_t>(section)];
  // A closed day reports no rows, while its header stays visible so that it can be opened again.
  return s.isOpen == 1 ? static_cast<int>(s.dayData->dataInfo.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> WCUserInfo::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& ip) {
  auto cell =
      std::dynamic_pointer_cast<KTQUserCell>(table.dequeueReusableCellWithIdentifier("myCell"));
  // Covers an empty reuse pool as well as a pooled cell of another type, for which the cast gives
  // null.
  if (!cell) cell = KTQUserCell::make("myCell");
  // An index outside the current data leaves the cell unfilled instead of reading past the end.
  if (ip.section >= 0 && ip.section < static_cast<int>(arrayData3.size())) {
    const auto& rows = arrayData3[static_cast<size_t>(ip.section)].dayData->dataInfo;
    if (ip.row >= 0 && ip.row < static_cast<int>(rows.size()))
      cell->setCellWithInfo(rows[static_cast<size_t>(ip.row)]);
  }
  return cell;
}

std::shared_ptr<ui::View> WCUserInfo::tableView_viewForHeaderInSection(ui::TableView&,
                                                                       int section) {
  const double w = ui::Screen::width();
  // The slot is 55 high, but the white part with the title and the button takes only the upper 35,
  // so a tap on the lower 20 does not open or close the day.
  auto slot = std::make_shared<ui::View>(ui::Rect{0, 0, w, 55});
  auto head = std::make_shared<ui::View>(ui::Rect{0, 0, w, 35});
  head->setBackgroundColor(ui::Color::white());
  slot->addSubview(head);
  if (section < 0 || section >= static_cast<int>(arrayData3.size())) return slot;
  const auto& s = arrayData3[static_cast<size_t>(section)];
  std::string title;
  // A day without rows has no date to show.
  if (!s.dayData->dataInfo.empty()) {
    // The rows of a section belong to one day, so the first row's date stands for all of them.
    // Without a date the title stays empty.
    auto date = WeCareFormat::textOf(s.dayData->dataInfo[0], "dateUtcToLocalStr");
    if (date) title = weekdayStringFromDateStr(*date);
  }
  auto label = std::make_shared<ui::Label>(ui::Rect{20, 0, w - 80, 35});
  label->setFont(ui::Font::system(18));
  label->setTextColor(ui::Color::black());
  label->setText(title);
  head->addSubview(label);
  for (double y : {0.0, 55.0}) {
    auto line = std::make_shared<ui::View>(ui::Rect{0, y, w, 0.5});
    line->setBackgroundColor(ui::Color::lightGray());
    slot->addSubview(line);
  }
  auto arrow = std::make_shared<ui::ImageView>(ui::Rect{w - 25 - 15, 10, 15, 15});
  arrow->setImage(ui::imageNamed(s.isOpen ? "triangleYES" : "triangleNo"));
  arrow->setContentMode(ui::ContentMode::ScaleAspectFit);
  head->addSubview(arrow);
  // Added last, so that it lies over the title and the arrow and takes taps on both. The head sits
  // at the origin of its slot, so its frame also fits as a position inside it.
  auto button = std::make_shared<ui::Button>(head->frame());
  // Carries the section number to the handler, which passes it on to expandButtonClicked.
  button->setTag(section);
  std::weak_ptr<WCUserInfo> weak = std::static_pointer_cast<WCUserInfo>(shared_from_this());
  button->addTarget([weak](ui::Control& c) {
    if (auto self = weak.lock()) self->expandButtonClicked(c.tag());
  });
  head->addSubview(button);
  return slot;
}

std::shared_ptr<ui::View> WCUserInfo::tableView_viewForFooterInSection(ui::TableView&, int) {
  return std::make_shared<ui::View>();
}

void WCUserInfo::tableView_willDisplayCell_forRowAtIndexPath(ui::TableView& table,
                                                             ui::TableViewCell& cell,
                                                             const ui::IndexPath&) {
  WeCareListTable::fullWidth(table, cell);
}
