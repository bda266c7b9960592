/*
 * Edits the lower and upper alert limits for blood pressure, heart rate and breathing, and chooses
 * who is notified. The screen is built first and then filled from a download, or with default
 * limits if that fails or brings none. Touching a field opens a list of values below it, and a tag
 * from 0 to 7 ties together each field, its list and its settings key. Saving checks the limits,
 * sends the settings and then any follower choices, and calls GuardianSettings::store only when
 * the server has accepted everything sent.
 */
#include "app/sos/GuandianVC.h"

#include <algorithm>

#include "app/core/NavigationBarItems.h"
#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/device/BatteryBarItem.h"
#include "app/sos/GuardianSettings.h"
#include "app/sos/SosScreenLayout.h"
#include "platform/base/Log.h"
#include "platform/draw/Text.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Overlays.h"

namespace {

using namespace sos_layout;

constexpr const char* kOnImage = "xuanze_gouxuan.png";
constexpr const char* kOffImage = "xuanze_weigouxuan.png";

// A reply without a status code counts as refused, just like one with a code other than 1. The
// download and both save requests are judged by this test.
bool accepted(const base::Value& reply) {
  auto code = GuardianSettings::textOf(reply, "statusCode");
  return code && GuardianSettings::integerValue(*code) == 1;
}

std::shared_ptr<ui::Label> textLabel(const ui::Rect& frame, const std::string& text,
                                     const ui::Color& colour, bool centred) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setText(text);
  l->setTextColor(colour);
  if (centred) l->setTextAlignment(ui::TextAlign::Center);
  return l;
}

std::shared_ptr<ui::Label> manyLines(double y, const std::string& text) {
  // The text is measured at the width the label will have, so that all its wrapped lines fit and
  // the next view can be placed from its bottom edge. The measuring font is system 17, and the
  // label is given no font of its own; a change to either must be matched in the other.
  double h = draw::measureText(text, ui::Font::system(17), W() - 40).height;
  auto l = textLabel({20, y, W() - 40, h}, text, ui::Color::black(), false);
  l->setNumberOfLines(0);
  return l;
}

}  // namespace

std::shared_ptr<GuandianVC> GuandianVC::self() {
  return std::static_pointer_cast<GuandianVC>(shared_from_this());
}

// ---- Data ----

std::vector<std::string> GuandianVC::GetGuardianArray(int64_t start, int64_t end, int64_t step) {
  std::vector<std::string> out;
  // A step of zero or less would never get past the end, so it gives an empty list.
  if (step <= 0) return out;
  // The end value is included when a step lands on it: 80, 120 and 5 give the nine texts from "80"
  // to "120".
  for (int64_t v = start; v <= end; v += step) out.push_back(std::to_string(v));
  return out;
}

void GuandianVC::InitData() {
  // The numbering differs from that of the fields: lists 1 hold systolic values and lists 2
  // diastolic ones, while fields tf_1 are diastolic and tf_2 systolic. Groups 3 and 4, heart rate
  // and breathing, agree in both. The suffix _0 is for lower limits and _1 for upper ones.
  array_1_0 = GetGuardianArray(80, 120, 5);
  array_1_1 = GetGuardianArray(100, 160, 5);
  array_2_0 = GetGuardianArray(35, 110, 5);
  array_2_1 = GetGuardianArray(70, 130, 5);
  array_3_0 = GetGuardianArray(48, 78, 2);
  array_3_1 = GetGuardianArray(60, 180, 2);
  array_4_0 = {"10", "11", "12", "14", "15", "17", "18", "20", "22", "25", "30"};
  array_4_1 = {"18", "20", "23", "25", "27", "30", "32", "34", "36", "40", "42"};
  // front and back need lists that are not empty and that rise from first to last. The range of a
  // pair runs from the smallest lower limit to the largest upper limit, which makes 80 to 160 for
  // systolic and 35 to 130 for diastolic.
  auto first = [](const std::vector<std::string>& a) { return std::stoll(a.front()); };
  auto last = [](const std::vector<std::string>& a) { return std::stoll(a.back()); };
  lower_1 = first(array_1_0), heigher_1 = last(array_1_1);
  lower_2 = first(array_2_0), heigher_2 = last(array_2_1);
  lower_3 = first(array_3_0), heigher_3 = last(array_3_1);
  lower_4 = first(array_4_0), heigher_4 = last(array_4_1);
  // In the order of the count argument of judgeTextField, which starts with diastolic, unlike the
  // rows on the screen.
  TypeArray = {L("GuardianVC_about_Diastolic"), L("GuardianVC_about_Systolic"),
               L("GuardianVC_about_hr"), L("GuardianVC_about_br")};
}

const char* GuandianVC::keyForTag(int tag) {
  // Tags 0 to 3 are the lower limits from top to bottom and 4 to 7 the upper ones. fields() and
  // listForTag must keep the same order, or a value would be offered, shown or saved for the wrong
  // limit. Tag 5, for example, is the upper diastolic limit in all three.
  static const char* keys[8] = {
      GuardianSettings::systolicLower,   GuardianSettings::dyastolicLower,
      GuardianSettings::heartLower,      GuardianSettings::breathLower,
      GuardianSettings::systolicHighter, GuardianSettings::dyastolicHighter,
      GuardianSettings::heartHighter,    GuardianSettings::breathHighter};
  return tag >= 0 && tag < 8 ? keys[tag] : "";
}

std::array<std::shared_ptr<ui::TextField>, 8> GuandianVC::fields() const {
  // The pointers are null until buildContent has run. allFieldsEmpty skips null fields, but
  // showData and AddButtonMethod use them unchecked, so they must run after it.
  return {tf_2_0, tf_1_0, tf_3_0, tf_4_0, tf_2_1, tf_1_1, tf_3_1, tf_4_1};
}

std::shared_ptr<ui::TextField> GuandianVC::fieldForTag(int tag) const {
  return tag >= 0 && tag < 8 ? fields()[tag] : nullptr;
}

const std::vector<std::string>& GuandianVC::listForTag(int tag) const {
  // The function returns a reference, so a tag out of range needs an empty list that outlives the
  // call.
  static const std::vector<std::string> none;
  const std::vector<std::string>* lists[8] = {&array_1_0, &array_2_0, &array_3_0, &array_4_0,
                                              &array_1_1, &array_2_1, &array_3_1, &array_4_1};
  return tag >= 0 && tag < 8 ? *lists[tag] : none;
}

bool GuandianVC::allFieldsEmpty() const {
  for (const auto& f : fields())
    if (f && !f->text().empty()) return false;
  return true;
}

// ---- Building ----

void GuandianVC::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto me = self();
  view()->setBackgroundColor(ui::Color::white());
  setTitle(L("fuc_menu_guardian"));
  InitData();
  batteryItem = BatteryBarItem::attach(me, BatteryBarItem::optionsForScreen("GuandianVC"));

  navigation_bar::setBackArrow(*this)->addTarget(me, &GuandianVC::presentHomeViewController);
  navigation_bar::setLogoTitle(*this);

  buildContent();
  // Comes last, because the reply is written straight into the fields and boxes that buildContent
  // makes.
  DownLoadGuardian();
}

void GuandianVC::buildContent() {
  auto me = self();
  scrollView = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, W(), H()});
  scrollView->setBackgroundColor(ui::Color::white());
  scrollView->showsVerticalScrollIndicator = false;
  // The scroll view starts at the top of the screen, and this inset moves its content down by the
  // height of the bar.
  scrollView->setContentInset({kBarHeight, 0, 0, 0});
  view()->addSubview(scrollView);
  auto sv = scrollView;

  auto bar = std::make_shared<ui::View>(ui::Rect{0, 0, W(), 44});
  bar->setBackgroundColor(ui::Color::rgb(236, 236, 237));
  auto title = textLabel({0, 0, W(), 44}, L("fuc_menu_guardian"), kGrey, true);
  title->setFont(ui::Font::system(20));
  bar->addSubview(title);
  sv->addSubview(bar);

  auto intro = manyLines(bar->bottom() + 10, L("guardian_title_text"));
  sv->addSubview(intro);

  double w = W() - 40;
  auto limits = std::make_shared<ui::View>(ui::Rect{20, intro->bottom() + 10, w, 250});
  sv->addSubview(limits);
  const std::pair<const char*, bool> rows[5] = {{"home_blood", true},
                                                {"GuardianVC_Systolic", false},
                                                {"GuardianVC_Diastolic", false},
                                                {"home_heart", true},
                                                {"home_breath", true}};
  // This comes to 47.5. The fields start at 47.5, 95, 142.5 and 190 and are 37.5 high, so the last
  // one ends at 227.5, within the column's 250.
  const double headerHeight = (250 - 20 - 4 * 10) / 4.0;
  for (int i = 0; i < 5; ++i) {
    // Each row centred on the column header (the first) or on its field (the others), which
    // stand 47.5 apart.
    const double rowHeight = (250 - 20) / 5.0;
    // For row 1 the middle is 47.5 + 18.75 = 66.25, which is also the centre of the first field,
    // from 47.5 to 85. The label is 46 high and so starts at 43.25.
    const double middle = i == 0 ? headerHeight / 2 : headerHeight * i + 37.5 / 2;
    auto l = textLabel({0, middle - rowHeight / 2, w / 3, rowHeight}, L(rows[i].first),
                       rows[i].second ? ui::Color::black() : kGrey, !rows[i].second);
    // A row has the height of two lines: a long name wraps.
    l->setNumberOfLines(2);
    l->setLineBreakMode(ui::LineBreak::WordWrap);
    limits->addSubview(l);
  }
  double colWidth = w / 3 - 10;
  // Builds one column and returns its four fields from top to bottom. Called with first tags 0 and
  // 4, it gives the eight fields the tags that fields() expects.
  auto column = [&](double x, const char* headerKey, int firstTag) {
    auto col = std::make_shared<ui::View>(ui::Rect{x, 0, colWidth, 250});
    col->setBackgroundColor(ui::Color::fromHex("ffe1e2"));
    auto header = textLabel({0, 0, colWidth, headerHeight}, L(headerKey), kGrey, true);
    header->setNumberOfLines(2);
    header->setLineBreakMode(ui::LineBreak::WordWrap);
    col->addSubview(header);
    std::array<std::shared_ptr<ui::TextField>, 4> made;
    for (int i = 0; i < 4; ++i) {
      auto f = std::make_shared<ui::TextField>(
          ui::Rect{colWidth / 10, headerHeight * (i + 1), colWidth * 0.8, 37.5});
      f->layer.borderWidth = 1;
      f->layer.borderColor = ui::Color::gray();
      f->layer.cornerRadius = 5;
      f->setBackgroundColor(ui::Color::white());
      f->textAlignment = ui::TextAlign::Center;
      f->setTag(firstTag + i);
      f->delegate = me;
      col->addSubview(f);
      made[i] = f;
    }
    limits->addSubview(col);
    return made;
  };
  // The columns are w / 3 - 10 wide; one starts at w / 3 and the other ends at w, which leaves a
  // gap of 20 between them.
  auto lower = column(w / 3, "GuardianVC_Lowervalue", 0);
  auto upper = column(w - colWidth, "GuardianVC_Highervalue", 4);
  // The top row is systolic, so the first field of each column is a tf_2 and the second a tf_1.
  tf_2_0 = lower[0], tf_1_0 = lower[1], tf_3_0 = lower[2], tf_4_0 = lower[3];
  tf_2_1 = upper[0], tf_1_1 = upper[1], tf_3_1 = upper[2], tf_4_1 = upper[3];

  auto detail = manyLines(limits->bottom() + 10, L("guardian_title_text_1"));
  sv->addSubview(detail);
  // The boxes have their own tags, 0 to 2, apart from those of the fields. buttonMethod uses them
  // to tell the third box, which opens the chooser, from the two that simply flip.
  auto target = [&](double x, double y, int tag, const char* key) {
    auto box = std::make_shared<ui::Button>(ui::Rect{x, y, 21, 21});
    box->setImage(ui::imageNamed(kOffImage));
    box->setTag(tag);
    box->addTarget(me, &GuandianVC::buttonMethod);
    sv->addSubview(box);
    sv->addSubview(textLabel({box->right(), y, W() / 2 - 45, 21}, L(key), kGrey, false));
    return box;
  };
  double top = detail->bottom();
  button1 = target(20, top + 20, 0, "GuardianVC_notifyonlyme");
  button2 = target(W() / 2, top + 20, 1, "GuardianVC_sosfunction");
  button3 = target(20, top + 61, 2, "GuardianVC_followers");

  saveButton = std::make_shared<ui::Button>(ui::Rect{W() / 3, top + 102, W() / 3, 40});
  saveButton->setTitle(L("GuardianVC_ADD"));
  saveButton->setBackgroundImage(ui::imageNamed("GreenColorButton"));
  saveButton->layer.cornerRadius = 5;
  saveButton->addTarget(me, &GuandianVC::AddButtonMethod);
  sv->addSubview(saveButton);
  sv->setContentSize({W(), saveButton->bottom() + 40});

  // The controller holds the scroll view, which holds the recognizer, so a strong pointer here
  // would close a cycle.
  std::weak_ptr<GuandianVC> weak = me;
  auto tap = std::make_shared<ui::GestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto s = weak.lock()) s->removeKeyBoard();
  });
  // As its delegate, the controller keeps this tap away from the rows of an open value list.
  tap->delegate = me;
  sv->addGestureRecognizer(tap);
}

void GuandianVC::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  if (tableview) tableview->removeFromSuperview();
  tableview.reset();
  ui::ProgressHUD::dismiss();
}

void GuandianVC::presentHomeViewController() {
  dismissViewController(true);
}

// ---- Download ----

void GuandianVC::DownLoadGuardian() {
  ui::ProgressHUD::show();
  auto& defaults = store::UserDefaults::standard();
  std::weak_ptr<GuandianVC> weak = self();
  // Shared by a refused reply and a network error, so both leave the user with usable default
  // limits and a message. The screen is held weakly and is skipped if it has gone.
  auto failed = [weak] {
    if (auto s = weak.lock()) s->SetDefaultData();
    ui::ProgressHUD::showErrorWithStatus(L("fri_Failure"));
  };
  NetworkService::requestWithUrl(
      defaults.stringForKey(SettingsKey::URL) + kFindPath, "POST",
      {{"userID", defaults.stringForKey(SettingsKey::UserIDZuvo)}}, std::nullopt,
      [weak, failed](const base::Value& reply) {
        if (!accepted(reply)) return failed();
        ui::ProgressHUD::dismiss();
        if (auto s = weak.lock()) s->showData(reply);
      },
      [failed](const net::NetError& error) {
        base::log("guardian settings screen: the download failed (", error.reason, ")");
        failed();
      });
}

void GuandianVC::showData(const base::Value& reply) {
  // Stays null when info is missing, is not a list, is empty or starts with something other than a
  // dictionary. Only the first entry is read.
  base::Value record;
  auto info = reply.find("info");
  if (info != reply.end() && info->is_array() && !info->empty()) {
    if ((*info)[0].is_object())
      record = (*info)[0];
    else
      base::log("guardian settings screen: the stored settings are not a dictionary");
  }
  for (int tag = 0; tag < 8; ++tag)
    fieldForTag(tag)->setText(GuardianSettings::textOf(record, keyForTag(tag)).value_or(""));
  // Boxes are only switched on here, never off, which suffices because they start off and the
  // download runs once, from viewDidLoad.
  if (GuardianSettings::flagOn(record, GuardianSettings::isToMe)) setTarget(*button1, true);
  if (GuardianSettings::flagOn(record, GuardianSettings::isToSOS)) setTarget(*button2, true);
  if (GuardianSettings::flagOn(record, GuardianSettings::isToWeCare)) setTarget(*button3, true);
  // The defaults are used only if no limit at all arrived. A single filled field is enough to keep
  // the others empty.
  if (allFieldsEmpty()) SetDefaultData();
}

void GuandianVC::SetDefaultData() {
  // Each default is an entry of its field's list, so the list can open at it, and each pair passes
  // the checks made on saving.
  tf_1_0->setText("60"), tf_1_1->setText("90");
  tf_2_0->setText("90"), tf_2_1->setText("140");
  tf_3_0->setText("48"), tf_3_1->setText("140");
  tf_4_0->setText("11"), tf_4_1->setText("23");
  setTarget(*button1, true);
}

// ---- Value lists ----

void GuandianVC::textFieldDidBeginEditing(ui::TextField& field) {
  // Ends the editing that has just begun, so the value list takes the place of the keyboard. A
  // list left open by another field is removed before the new one is shown.
  view()->endEditing(true);
  if (tableview) tableview->removeFromSuperview();
  showTableView(field);
}

void GuandianVC::showTableView(ui::TextField& field) {
  auto me = self();
  tableArray = listForTag(field.tag());
  // The field's frame is relative to its column, while the list is added to the scroll view, so
  // the position has to be converted first.
  ui::Rect r = field.superview()->convertRect(field.frame(), scrollView.get());
  tableview = std::make_shared<ui::TableView>(ui::Rect{r.x, r.y + r.height, r.width, 4 * r.height});
  // The list carries its field's tag, by which the selection handler knows where to write the
  // picked value.
  tableview->setTag(field.tag());
  tableview->separatorStyle = ui::SeparatorStyle::None;
  tableview->showsVerticalScrollIndicator = false;
  tableview->setBackgroundColor(ui::Color::white());
  tableview->setFloating(true);  // hangs over the fields below until a value is picked
  // Rows as tall as the field: the list shows four whole rows, and opens at the field's value.
  tableview->rowHeight = r.height;
  tableview->setDataSource(me);
  tableview->setDelegate(me);
  scrollView->addSubview(tableview);
  // Opens the list at the current value without scrolling past the end. With nine rows of 37.5,
  // "90" at index 2 gives an offset of 75, while "120" at index 8 would give 300 and is held to
  // 187.5, which shows the last four rows. A text that is not in the list leaves it at the top.
  auto at = std::find(tableArray.begin(), tableArray.end(), field.text());
  if (at != tableArray.end()) {
    const double rows = static_cast<double>(tableArray.size());
    const double top = static_cast<double>(at - tableArray.begin()) * r.height;
    tableview->setContentOffset({0, std::min(top, std::max(0.0, rows * r.height - 4 * r.height))});
  }
}

int GuandianVC::tableView_numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(tableArray.size());
}

std::shared_ptr<ui::TableViewCell> GuandianVC::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& ip) {
  auto cell = table.dequeueReusableCellWithIdentifier("value");
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::CellStyle::Default, "value");
  cell->setBackgroundColor(ui::Color::white());
  cell->textLabel()->setTextAlignment(ui::TextAlign::Center);
  if (ip.row >= 0 && static_cast<size_t>(ip.row) < tableArray.size())
    cell->textLabel()->setText(tableArray[ip.row]);
  return cell;
}

void GuandianVC::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) {
  if (ip.row < 0 || static_cast<size_t>(ip.row) >= tableArray.size()) return;
  if (auto f = fieldForTag(table.tag())) f->setText(tableArray[ip.row]);
  removeKeyBoard();
}

bool GuandianVC::gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer&, ui::View& touched) {
  // A touch may land on a view deep inside a row, so all its ancestors are checked. If the
  // recognizer took such a touch, removeKeyBoard would close the list instead of the row being
  // picked.
  for (ui::View* v = &touched; v; v = v->superviewPtr())
    if (v->kindName() == "TableViewCellContentView") return false;
  return true;
}

void GuandianVC::removeKeyBoard() {
  view()->endEditing(true);
  if (tableview) tableview->removeFromSuperview();
  tableview.reset();
}

// ---- Targets ----

void GuandianVC::setTarget(ui::Button& box, bool on) {
  box.setSelected(on);
  box.setImage(ui::imageNamed(on ? kOnImage : kOffImage));
}

void GuandianVC::buttonMethod(ui::Control& sender) {
  // While all eight fields are empty, no box reacts and the message from judgeAllTextField is
  // shown.
  if (!judgeAllTextField()) return;
  auto* box = dynamic_cast<ui::Button*>(&sender);
  if (!box) return;
  // These two flip at once. The third box is not changed by the tap itself; it is set when the
  // chooser returns its choices.
  if (box->tag() == 0 || box->tag() == 1) {
    setTarget(*box, !box->isSelected());
    return;
  }
  chooser = GuandianAlermView::initWithFrame({10, H() / 4, W() - 20, H() / 2});
  // Set before the chooser is shown, since its OK button reports through this delegate.
  chooser->delegate = self();
  if (followersArray) chooser->setCurrentArray(*followersArray);
  chooser->showAlermView();
}

void GuandianVC::GuandianAlermViewDidDissMiss(GuandianAlermView&, const base::Value& array) {
  followersArray = array.is_array() ? array : base::Value::array();
  // An empty selection leaves the third box as it was. Otherwise one choice that is on is enough
  // to tick it, and choices that are all off clear it.
  if (followersArray->empty()) return;
  bool any = false;
  for (const auto& choice : *followersArray)
    if (GuardianSettings::flagOn(choice, "isGuardian")) any = true;
  setTarget(*button3, any);
}

// ---- Saving ----

bool GuandianVC::judgeAllTextField() {
  if (!allFieldsEmpty()) return true;
  ui::ProgressHUD::showErrorWithStatus(L("GuardianVC_message_1"));
  return false;
}

bool GuandianVC::judgeTextField(const std::string& lowerText, const std::string& upperText,
                                int64_t lo, int64_t hi, size_t count) {
  // A pair left wholly empty is allowed and means no limits for that measurement. A pair with only
  // one value is refused below.
  if (lowerText.empty() && upperText.empty()) return true;
  const std::string name = count < TypeArray.size() ? TypeArray[count] : "";
  if (lowerText.empty() || upperText.empty()) {
    ui::ProgressHUD::showErrorWithStatus(text::labelled(name, L("GuardianVC_message_1")));
    return false;
  }
  int64_t lower = GuardianSettings::integerValue(lowerText);
  int64_t upper = GuardianSettings::integerValue(upperText);
  // Only the outer ends are tested here. Together with the order check below, this puts both
  // limits within lo to hi. A systolic pair of 75 and 140 fails because 75 is under 80, and the
  // message ends with "(80~160)".
  if (lower < lo || upper > hi) {
    ui::ProgressHUD::showErrorWithStatus(text::labelled(name, L("GuardianVC_message_3")) + " (" +
                                         std::to_string(lo) + "~" + std::to_string(hi) + ")");
    return false;
  }
  // Equal limits pass: the one value between them is in range (the alert check keeps both
  // ends), every other value alerts.
  if (upper < lower) {
    ui::ProgressHUD::showErrorWithStatus(text::labelled(name, L("GuardianVC_message_2")));
    return false;
  }
  return true;
}

void GuandianVC::AddButtonMethod() {
  ui::ProgressHUD::show();
  // Fields 1 go with range 2 and fields 2 with range 1, because the two are numbered differently.
  // Evaluation stops at the first pair that fails, so the user sees one message, shown by
  // judgeTextField itself.
  if (!judgeTextField(tf_1_0->text(), tf_1_1->text(), lower_2, heigher_2, 0) ||
      !judgeTextField(tf_2_0->text(), tf_2_1->text(), lower_1, heigher_1, 1) ||
      !judgeTextField(tf_3_0->text(), tf_3_1->text(), lower_3, heigher_3, 2) ||
      !judgeTextField(tf_4_0->text(), tf_4_1->text(), lower_4, heigher_4, 3))
    return;
  // Still needed after the pair checks, since four empty pairs pass all of them.
  if (!judgeAllTextField()) return;

  base::Value settings = base::Value::object();
  // All eight keys are sent, with an empty text for a limit that is not set.
  for (int tag = 0; tag < 8; ++tag) settings[keyForTag(tag)] = fieldForTag(tag)->text();
  settings[GuardianSettings::isToMe] = button1->isSelected() ? "1" : "0";
  settings[GuardianSettings::isToSOS] = button2->isSelected() ? "1" : "0";
  settings[GuardianSettings::isToWeCare] = button3->isSelected() ? "1" : "0";
  m_dictionary = settings;
  // At least one target has to be ticked, otherwise nothing is sent.
  if (!button1->isSelected() && !button2->isSelected() && !button3->isSelected()) {
    ui::ProgressHUD::showErrorWithStatus(L("GuandianVC_selected_nont"));
    return;
  }

  // Each save carries its own settings and follower choices, whatever happens on the screen
  // while it is under way.
  base::Value followers = followersArray ? *followersArray : base::Value::array();
  auto& defaults = store::UserDefaults::standard();
  std::string url = defaults.stringForKey(SettingsKey::URL);
  std::string user = defaults.stringForKey(SettingsKey::UserIDZuvo);
  // Makes an error handler for one message key. The handler runs after this method has returned,
  // so the key must be a string that lives on, such as the literals passed below.
  auto saveFailed = [](const char* key) {
    return [key](const net::NetError& error) {
      base::log("guardian settings screen: the save failed (", error.reason, ")");
      ui::ProgressHUD::showErrorWithStatus(L(key));
    };
  };
  // The callbacks work on copies and do not use the controller, so the sequence does not depend on
  // the screen still being open.
  NetworkService::requestWithUrl(
      url + kSavePath, "POST", {{"userID", user}, {"data", QDBaseView::dictionaryToJson(settings)}},
      std::nullopt,
      [settings, followers, url, user, saveFailed](const base::Value& reply) {
        if (!accepted(reply)) {
          ui::ProgressHUD::showErrorWithStatus(L("GuandianVC_Save_Error"));
          return;
        }
        // With no choices to send, the accepted settings complete the save.
        if (followers.empty()) {
          GuardianSettings::store(settings);
          ui::ProgressHUD::showSuccessWithStatus(L("net_success"));
          return;
        }
        // Sent only after the settings have been accepted. The store waits for this reply too, so
        // a refusal or network error in either request means that GuardianSettings::store is not
        // called.
        NetworkService::requestWithUrl(
            url + kSaveFollowersPath, "POST",
            {{"userID", user}, {"data", QDBaseView::dictionaryToJson(followers)}}, std::nullopt,
            [settings](const base::Value& second) {
              if (!accepted(second)) {
                ui::ProgressHUD::showErrorWithStatus(L("GuandianVC_Setting_Error"));
                return;
              }
              GuardianSettings::store(settings);
              ui::ProgressHUD::showSuccessWithStatus(L("net_success"));
            },
            saveFailed("GuandianVC_Setting_Error"));
      },
      saveFailed("GuandianVC_Save_Error"));
}
