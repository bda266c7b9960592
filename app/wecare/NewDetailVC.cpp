/*
 * Shows one person's measurements by day, with a switcher that loads another person into the same
 * screen. Setup normalises the detail record, builds the title bar, head and band, and then adds
 * the two tables. Both tables share this object as data source and delegate, and their tags, 0 for
 * the switcher and 1 for the days, decide which data a callback uses. Choosing a person updates
 * the names at once and requests the detail; an accepted reply replaces the record, head and day
 * lists. The day lists, their titles and the fold flags are matched by section index, so they must
 * be changed together.
 */
#include "app/wecare/NewDetailVC.h"

#include <algorithm>
#include <cmath>

#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/wecare/HomeTableViewCell.h"
#include "app/wecare/TimeLineCell.h"
#include "app/wecare/WeCareFormat.h"
#include "app/wecare/WeCareListTable.h"
#include "app/wecare/WecareRecordRules.h"
#include "platform/base/Log.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"

namespace {

using R = WecareRecordRules;

std::string L(const char* key) {
  return text::localized(key);
}

// The width a text takes in a font.
double textWidth(const std::string& text, const ui::Font& font) {
  ui::Label measure;
  measure.setFont(font);
  measure.setText(text);
  return measure.sizeThatFits({}).width;
}

// The field's 17-point font, made smaller (down to 10 points) where its text would be wider
// than room: a long name shrinks before it is cut.
ui::Font fittingFont(const std::string& text, double room) {
  // The size is scaled by room over need and rounded down. With 200 of room, a text needing 250
  // gives 17 * 200 / 250 = 13.6, so 13 points; one needing 400 would give 8 and is held at 10,
  // where it can still be cut. The test for a need of zero or less keeps the division valid.
  const ui::Font full = ui::Font::system(17);
  const double need = textWidth(text, full);
  if (need <= room || need <= 0) return full;
  return ui::Font::system(std::max(10.0, std::floor(17 * room / need)));
}

}  // namespace

// Works only while a shared_ptr owns the controller, so it can't be used from a constructor.
std::shared_ptr<NewDetailVC> NewDetailVC::self() {
  return std::static_pointer_cast<NewDetailVC>(shared_from_this());
}

void NewDetailVC::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  createBaseUI();
}

// The order matters: initData supplies the sizes and a non-null DetailModel, buildTitleBar creates
// the field that buildHead writes the name into, and the closing sizeToFitTextField needs both
// that text and tableview_1.
void NewDetailVC::createBaseUI() {
  view()->setBackgroundColor(ui::Color::white());
  initData();
  batteryItem =
      BatteryBarItem::attach(shared_from_this(), BatteryBarItem::optionsForScreen("NewDetailVC"));
  auto back = std::make_shared<ui::Button>(ui::Rect{0, 0, width_30, width_30});
  back->setImage(ui::imageNamed("leftArrow"));
  // The screen holds the button and the button holds this handler, so a strong pointer here would
  // form a cycle and keep the screen alive after it is closed.
  std::weak_ptr<NewDetailVC> weak = self();
  back->addTarget([weak](ui::Control&) {
    if (auto s = weak.lock()) s->dismiss();
  });
  navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));
  buildTitleBar();
  buildHead();

  const double w = ui::Screen::width(), h = ui::Screen::height();
  // With the sizes from initData this is 64 + 50 + 80 + 40 = 234; the last 40 is the height of the
  // band that buildHead puts under the head.
  const double top = NavAndBar_Height + TitleView_Height + Heard_Height + 40;
  tableview_2 = std::make_shared<ui::TableView>(ui::Rect{0, top, w, h - top});
  tableview_2->setTag(1);
  tableview_2->separatorStyle = ui::SeparatorStyle::SingleLine;
  tableview_2->setTableFooterView(std::make_shared<ui::View>());
  tableview_2->setDataSource(self());
  tableview_2->setDelegate(self());
  view()->addSubview(tableview_2);

  // Starts hidden and without a size; sizeToFitTextField places it under the title. It is added
  // after the days table so that it lies above it when opened.
  tableview_1 = std::make_shared<ui::TableView>(ui::Rect{0, 0, 0, 0});
  tableview_1->setTag(0);
  tableview_1->setHidden(true);
  tableview_1->showsVerticalScrollIndicator = false;
  tableview_1->separatorStyle = ui::SeparatorStyle::None;
  tableview_1->setDataSource(self());
  tableview_1->setDelegate(self());
  view()->addSubview(tableview_1);
  sizeToFitTextField();
}

void NewDetailVC::initData() {
  NavAndBar_Height = 64;
  TitleView_Height = 50;
  Heard_Height = 80;
  width_20 = 20;
  width_40 = 40;
  width_30 = 30;
  titleArray.clear();
  tableViewData.clear();
  // One flag per section: "1" shows the rows of the day, "0" folds them away.
  ExpendedArray = {"1", "1", "1"};
  publicMethod = std::make_shared<HomePublicMethod>();
  // Later code dereferences DetailModel without a test, so an empty record stands in when none was
  // supplied.
  if (!DetailModel) {
    base::log("wecare: the person screen was opened without a detail; shown empty");
    DetailModel = std::make_shared<FollowingDetailModel>();
  }
  addTableViewData(DetailModel->dateArray);
}

std::string NewDetailVC::titleText(const std::string& name) const {
  return L("weCare_UserInfo") + " > " + name;
}

void NewDetailVC::buildTitleBar() {
  const double w = ui::Screen::width();
  titleView = std::make_shared<ui::View>();
  // Added to the screen here, before the field, whose frame is relative to this bar and not to the
  // screen.
  QDBaseView::shareInstance()->createView(titleView, {0, NavAndBar_Height, w, TitleView_Height},
                                          ui::Color::fromHex("ececed"), view());
  titleTextField = std::make_shared<ui::TextField>();
  titleTextField->setTag(0);
  rightView = std::make_shared<ui::ImageView>(ui::Rect{0, 0, width_20, width_20});
  rightView->setImage(ui::imageNamed("triangleNo"));
  rightView->setContentMode(ui::ContentMode::ScaleAspectFit);
  QDBaseView::CreateCustomRightButtonTextField(titleTextField, {0, 10, w, 30}, "",
                                               ui::Color::clear(), rightView, titleView);
  titleTextField->textColor = ui::Color::black();
  titleTextField->delegate = self();
}

// Builds the head from left to right and then the band below it. sizeTofitName runs only after the
// icon, name field and edit button exist, because it positions the last two from the first; the
// update label comes later because its place is read from the name field.
void NewDetailVC::buildHead() {
  const double w = ui::Screen::width();
  HeardView =
      std::make_shared<ui::View>(ui::Rect{0, NavAndBar_Height + TitleView_Height, w, Heard_Height});
  HeardView->setBackgroundColor(ui::Color::white());
  view()->addSubview(HeardView);
  PhotoImageView =
      std::make_shared<ui::ImageView>(ui::Rect{width_20, width_20, width_40, width_40});
  PhotoImageView->setImage(ui::imageNamed("nan-hui"));
  HeardView->addSubview(PhotoImageView);

  // The name is chosen in steps: FriendName first, replaced by the remark when that is neither
  // empty nor the text "<null>", and the localized placeholder when the result has no value. The
  // same name goes to the title and the editable field.
  std::string name = QDBaseView::replaceUnicode(FriendName);
  const auto& remark = DetailModel->remarks;
  if (remark && !remark->empty() && *remark != "<null>") name = QDBaseView::replaceUnicode(*remark);
  if (!R::hasValue(name)) name = L("user_no_name");
  titleTextField->setText(titleText(name));

  NameTextField = std::make_shared<ui::TextField>();
  NameTextField->setTag(1);
  QDBaseView::shareInstance()->createTextField(NameTextField, {60, width_20, 100, width_30}, "",
                                               name, ui::Color::clear(), ui::Color::black(),
                                               HeardView);
  NameTextField->delegate = self();
  std::weak_ptr<NewDetailVC> weak = self();
  // EditingChanged reports each edit, which lets textFiledDidChange enforce the length limit while
  // the user is typing.
  NameTextField->addTarget(
      [weak](ui::Control&) {
        if (auto s = weak.lock()) s->textFiledDidChange();
      },
      ui::EditingChanged);
  EditButton = std::make_shared<ui::Button>(ui::Rect{0, width_20, width_30, width_30});
  EditButton->setBackgroundImage(ui::imageNamed("edit48"));
  EditButton->addTarget([weak](ui::Control&) {
    if (auto s = weak.lock()) s->EditButtonMethod();
  });
  HeardView->addSubview(EditButton);
  sizeTofitName();

  lastUpdateTime = std::make_shared<ui::Label>(
      ui::Rect{NameTextField->x() + 10, NameTextField->bottom(), w - 120, 20});
  lastUpdateTime->setNumberOfLines(0);
  lastUpdateTime->setTextColor(ui::Color::gray());
  lastUpdateTime->setFont(ui::Font::system(11));
  HeardView->addSubview(lastUpdateTime);

  DeleteButton = std::make_shared<ui::Button>(ui::Rect{w - 50, 25, width_30, width_30});
  DeleteButton->setBackgroundImage(ui::imageNamed("trash"));
  DeleteButton->addTarget([weak](ui::Control&) {
    if (auto s = weak.lock()) s->DelegateButtonMethod();
  });
  HeardView->addSubview(DeleteButton);

  // The blue band across the screen; its text 15 in from both sides, on every line.
  auto band = std::make_shared<ui::View>(ui::Rect{0, HeardView->bottom(), w, 40});
  band->setBackgroundColor(ui::Color::rgb(9, 113, 183));
  view()->addSubview(band);
  ShareLabel = std::make_shared<ui::Label>(ui::Rect{15, HeardView->bottom(), w - 30, 40});
  ShareLabel->setTextColor(ui::Color::white());
  ShareLabel->setFont(ui::Font::system(12));
  ShareLabel->setNumberOfLines(0);
  view()->addSubview(ShareLabel);
  showPerson(*DetailModel);
}

// The head's last update and the band of a person's detail.
void NewDetailVC::showPerson(const FollowingDetailModel& model) {
  // The frame is set again before each fill because sizeToFit left the label at the size of the
  // previous text; a longer text would otherwise be measured from that smaller frame.
  lastUpdateTime->setFrame(
      {NameTextField->x() + 10, NameTextField->bottom(), ui::Screen::width() - 120, 20});
  lastUpdateTime->setText(L("weCare_UserInfo_UpDate") + " " +
                          model.testDataUpdateTimeStr.value_or("(null)"));
  lastUpdateTime->sizeToFit();
  ShareLabel->setText(shareText(model));
}

std::string NewDetailVC::shareText(const FollowingDetailModel& model) {
  // The band lists what the followed person shares with the user.
  // (each kind's text starts with its own blank and ends with a comma, the last one dropped)
  return L("weCare_following_sharesWithYou") + ":" + R::sharedKindsLine("", model);
}

std::string NewDetailVC::rowName(const WecareFollowingFriendModel& row) {
  return R::displayName(row.remarks, row.name);
}

// Rebuilds both day arrays from the readings that can be shown. A day that loses all its readings
// gets no section. An empty argument returns before anything is cleared, so a caller that wants
// the lists emptied must clear them itself, as the detail reply does.
void NewDetailVC::addTableViewData(const std::vector<EachModelList>& days) {
  if (days.empty()) return;
  tableViewData.clear();
  // A measurement without a value, or with one no reading can have, is left out.
  for (const auto& day : days) {
    EachModelList shown;
    for (const auto& m : day)
      if (m && R::shownReading(m->measuretype, m->measureData)) shown.push_back(m);
    if (shown.size() < day.size())
      base::log("wecare: ", day.size() - shown.size(), " measurement(s) without a value, or ",
                "outside what the wearable can measure, left out");
    if (!shown.empty()) tableViewData.push_back(std::move(shown));
  }
  // Titles are made from the filtered days, not from the argument, so titleArray[i] belongs to
  // tableViewData[i] even when a day was dropped.
  titleArray.clear();
  for (const auto& day : tableViewData) {
    const std::string date = day.empty() || !day.front() ? "" : day.front()->measuredate;
    // A text shorter than 10 characters yields an empty title and not a skipped entry, which would
    // shift the titles of the following sections.
    titleArray.push_back(date.size() >= 10 ? date.substr(0, 10) : "");
  }
}

void NewDetailVC::dismiss() {
  if (auto nav = navigationController()) nav->popViewController(true);
}

// Fits the field to its text and moves the edit button to its end. On a screen 375 wide the field
// takes at most 235 and the font is fitted to 225, leaving 10 spare. A text 100 wide gives a field
// of 110 starting at 60, so the button starts at 170.
void NewDetailVC::sizeTofitName() {
  const double w = ui::Screen::width();
  NameTextField->font = fittingFont(NameTextField->text(), w - 140 - 10);
  double fit = textWidth(NameTextField->text(), NameTextField->font) + 10;
  double width = std::min(fit, w - 140);
  NameTextField->setFrame({PhotoImageView->right(), PhotoImageView->y(), width, width_30});
  EditButton->setFrame({NameTextField->right(), NameTextField->y(), width_30, width_30});
}

// Centres the title with its arrow and keeps the switcher aligned beneath it, so it must run after
// each change of the text or of the selected state. On a screen 375 wide, a text of 150 gives a
// width of 170 and x = 102.5; a long text is limited to 345, of which 20 is kept for the arrow.
void NewDetailVC::sizeToFitTextField() {
  const double w = ui::Screen::width();
  rightView->setImage(ui::imageNamed(titleTextField->isSelected() ? "triangleYES" : "triangleNo"));
  // 15 in from the screen's sides at most, the arrow after the text.
  titleTextField->font = fittingFont(titleTextField->text(), w - 30 - width_20);
  double width =
      std::min(textWidth(titleTextField->text(), titleTextField->font) + width_20, w - 30);
  titleTextField->setFrame({(w - width) / 2, (TitleView_Height - width_30) / 2, width, width_30});
  titleTextField->setNeedsLayout();
  if (tableview_1)
    tableview_1->setFrame({(w - width) / 2, NavAndBar_Height + TitleView_Height, width, 200});
}

// Lets the two fields act partly as buttons. The title gives up the keyboard at once and toggles
// the switcher; the name accepts typing only while EditButton is selected, and otherwise a tap
// just restores its layout.
void NewDetailVC::textFieldDidBeginEditing(ui::TextField& field) {
  if (field.tag() == 0) {
    field.resignFirstResponder();
    changeFriendTextFieldMethod();
  } else if (field.tag() == 1 && !EditButton->isSelected()) {
    field.resignFirstResponder();
    sizeTofitName();
  }
}

// The selected state of titleTextField is the one record of whether the switcher is open; the
// table's visibility and the arrow are derived from it. The rows are reloaded only on opening.
void NewDetailVC::changeFriendTextFieldMethod() {
  titleTextField->setSelected(!titleTextField->isSelected());
  tableview_1->setHidden(!titleTextField->isSelected());
  if (titleTextField->isSelected()) tableview_1->reloadData();
  sizeToFitTextField();
}

void NewDetailVC::EditButtonMethod() {
  // Toggled before the field becomes first responder, because textFieldDidBeginEditing reads this
  // state and would end the edit at once if it were still unselected.
  EditButton->setSelected(!EditButton->isSelected());
  if (EditButton->isSelected()) {
    editBegun_ = true;
    // oldName is what reductionName returns to; changeName follows the typing and is what
    // textFiledDidChange returns to. Both start from the name on screen.
    oldName = NameTextField->text();
    changeName = oldName;
    NameTextField->becomeFirstResponder();
    // While editing, the field takes its full width, so it doesn't change size with each
    // character; the button moves to the new right end.
    NameTextField->setFrame({60, width_20, ui::Screen::width() - 140, width_30});
    EditButton->setFrame({NameTextField->right(), NameTextField->y(), width_30, width_30});
  } else {
    // Ending the edit keeps the typed text in the field and only fits the layout to it;
    // DetailModel isn't written.
    NameTextField->resignFirstResponder();
    sizeTofitName();
  }
}

// Text over the limit is replaced by the last accepted text, not cut. With 12 units present, a
// 13th is undone, and a paste that brings the total to 20 is refused as a whole. The count is in
// UTF-16 units, so a character outside the basic plane uses two.
void NewDetailVC::textFiledDidChange() {
  if (R::utf16Length(NameTextField->text()) > kMaxName)
    NameTextField->setText(changeName);
  else
    changeName = NameTextField->text();
}

void NewDetailVC::DelegateButtonMethod() {
  reductionName();
}

void NewDetailVC::reductionName() {
  // oldName is empty until an edit has begun; without this test the first press would blank the
  // name.
  if (editBegun_) NameTextField->setText(oldName);
  EditButton->setSelected(false);
  NameTextField->resignFirstResponder();
  sizeTofitName();
}

// Flips the flag of one day and reloads, since both the row count and the header arrow are read
// from it. A section without a flag is ignored.
void NewDetailVC::expandButtonClicked(int section) {
  if (section < 0 || section >= static_cast<int>(ExpendedArray.size())) return;
  auto& e = ExpendedArray[static_cast<size_t>(section)];
  e = e == "1" ? "0" : "1";
  tableview_2->reloadData();
}

int NewDetailVC::numberOfSectionsInTableView(ui::TableView& table) {
  return table.tag() == 0 ? 1 : static_cast<int>(tableViewData.size());
}

int NewDetailVC::tableView_numberOfRowsInSection(ui::TableView& table, int section) {
  if (table.tag() == 0) return static_cast<int>(friendArray.size());
  if (section < 0 || section >= static_cast<int>(tableViewData.size())) return 0;
  // A section beyond the flags counts as open: with three flags, the fourth day still shows its
  // rows.
  const bool open = static_cast<size_t>(section) >= ExpendedArray.size() ||
                    ExpendedArray[static_cast<size_t>(section)] == "1";
  return open ? static_cast<int>(tableViewData[static_cast<size_t>(section)].size()) : 0;
}

double NewDetailVC::tableView_heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath&) {
  return table.tag() == 0 ? 44 : HomeTableViewCell::kRowHeight;
}

double NewDetailVC::tableView_heightForHeaderInSection(ui::TableView& table, int) {
  // Must equal the height of 50 that tableView_viewForHeaderInSection uses for its view, label and
  // arrow centring.
  return table.tag() == 0 ? 0 : 50;
}

std::shared_ptr<ui::TableViewCell> NewDetailVC::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& ip) {
  // A switcher row is an index into friendArray. Row 0 has its own icon and is also the row that
  // tableView_didSelectRowAtIndexPath refuses.
  if (table.tag() == 0) {
    auto cell = TimeLineCell::cellWithTableView(table);
    cell->selectionStyle = ui::CellSelectionStyle::None;
    cell->setBackgroundColor(ui::Color::white());
    if (ip.row >= 0 && ip.row < static_cast<int>(friendArray.size()))
      cell->label->setText(rowName(*friendArray[static_cast<size_t>(ip.row)]));
    cell->imageview->setImage(ui::imageNamed(ip.row == 0 ? "myTimelineHome" : "nan-hui"));
    return cell;
  }
  // The cast gives null both when there is no cell to reuse and when the reused one is of another
  // class; a new cell is made in either case.
  auto cell = std::dynamic_pointer_cast<HomeTableViewCell>(
      table.dequeueReusableCellWithIdentifier(HomeTableViewCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<HomeTableViewCell>();
  cell->selectionStyle = ui::CellSelectionStyle::None;
  if (ip.section >= 0 && ip.section < static_cast<int>(tableViewData.size())) {
    const auto& day = tableViewData[static_cast<size_t>(ip.section)];
    if (ip.row >= 0 && ip.row < static_cast<int>(day.size()) && day[static_cast<size_t>(ip.row)])
      cell->reloadCellInfoWithModel(*day[static_cast<size_t>(ip.row)]);
  }
  return cell;
}

// Builds a new header at each request, so the title and arrow come straight from titleArray and
// ExpendedArray and no header state has to be updated elsewhere.
std::shared_ptr<ui::View> NewDetailVC::tableView_viewForHeaderInSection(ui::TableView& table,
                                                                        int section) {
  if (table.tag() == 0) return nullptr;
  const double w = ui::Screen::width();
  auto head = std::make_shared<ui::View>(ui::Rect{0, 0, w, 50});
  head->setBackgroundColor(ui::Color::white());
  auto label = std::make_shared<ui::Label>(ui::Rect{20, 0, w - 80, 50});
  label->setFont(ui::Font::system(18));
  label->setTextColor(ui::Color::black());
  if (section >= 0 && section < static_cast<int>(titleArray.size()))
    label->setText(
        publicMethod->weekdayStringFromDateStr(titleArray[static_cast<size_t>(section)]));
  head->addSubview(label);
  for (double y : {0.0, 50.0}) {
    auto line = std::make_shared<ui::View>(ui::Rect{0, y, w, 0.5});
    line->setBackgroundColor(ui::Color::lightGray());
    head->addSubview(line);
  }
  const bool open = section >= 0 && static_cast<size_t>(section) < ExpendedArray.size() &&
                    ExpendedArray[static_cast<size_t>(section)] == "1";
  auto arrow = std::make_shared<ui::ImageView>();
  arrow->setImage(ui::imageNamed(open ? "triangleYES" : "triangleNo"));
  arrow->setContentMode(ui::ContentMode::ScaleAspectFit);
  arrow->sizeToFit();
  // Puts the arrow's right edge 25 from the screen's side. On a width of 375, an image 20 by 10
  // lands at x = 330, y = 20.
  arrow->setFrame(
      {w - 25 - arrow->width(), (50 - arrow->height()) / 2, arrow->width(), arrow->height()});
  head->addSubview(arrow);
  // The button covers the whole header and is added last, above the label and arrow, so a tap
  // anywhere folds the day. Its tag carries the section to the handler.
  auto button = std::make_shared<ui::Button>(head->bounds());
  button->setTag(section);
  std::weak_ptr<NewDetailVC> weak = self();
  button->addTarget([weak](ui::Control& c) {
    if (auto s = weak.lock()) s->expandButtonClicked(c.tag());
  });
  head->addSubview(button);
  return head;
}

void NewDetailVC::tableView_willDisplayCell_forRowAtIndexPath(ui::TableView& table,
                                                              ui::TableViewCell& cell,
                                                              const ui::IndexPath&) {
  if (table.tag() == 1) WeCareListTable::fullWidth(table, cell);
}

void NewDetailVC::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) {
  // Only switcher rows after the first can be chosen; a tap on a measurement does nothing.
  if (table.tag() != 0 || ip.row <= 0 || ip.row >= static_cast<int>(friendArray.size())) return;
  const auto& row = friendArray[static_cast<size_t>(ip.row)];
  const std::string name = rowName(*row);
  // Set before the switcher is closed, because closing it measures the title text again. The
  // update time, band and days follow when the detail arrives.
  titleTextField->setText(titleText(name));
  changeFriendTextFieldMethod();
  NameTextField->setText(name);
  sizeTofitName();
  DownLoadingFriendDetailData(row, ip.row);
}

void NewDetailVC::DownLoadingFriendDetailData(
    const std::shared_ptr<WecareFollowingFriendModel>& row, int) {
  if (!row) return;
  ui::ProgressHUD::show();
  std::weak_ptr<NewDetailVC> weak = self();
  NetworkService::requestWithUrl(
      WeCareFormat::detailURL(), "post",
      WeCareFormat::detailParameters(row->friendsTableId.value_or("(null)")), std::nullopt,
      [weak](const base::Value& reply) {
        // Dismissed before the check that the screen still exists; the indicator isn't tied to
        // this screen and would otherwise stay up after it was closed.
        ui::ProgressHUD::dismiss();
        auto s = weak.lock();
        if (!s) return;
        // A refused detail leaves the person shown before.
        if (!WeCareFormat::succeeded(reply)) {
          base::log("wecare: the server refused the person's detail");
          WeCareFormat::alert(L("alert_prompt"), L("Refresh_failed"), {L("alert_ok")});
          return;
        }
        // The person is the first element of the "info" array. An absent, non-array or empty value
        // leaves the current record untouched.
        const base::Value* info = R::find(reply, "info");
        if (!info || !info->is_array() || info->empty()) {
          base::log("wecare: the detail reply has no person; nothing changed");
          return;
        }
        s->DetailModel = FollowingDetailModel::dictionaryToModel((*info)[0]);
        s->showPerson(*s->DetailModel);
        // Cleared here because addTableViewData ignores an empty list, which would leave the
        // previous person's days under the new head.
        if (s->DetailModel->dateArray.empty()) {
          s->tableViewData.clear();
          s->titleArray.clear();
        } else {
          s->addTableViewData(s->DetailModel->dateArray);
        }
        s->tableview_2->reloadData();
      },
      [](const net::NetError&) { ui::ProgressHUD::showErrorWithStatus(L("wecare_No_Internet")); });
}
