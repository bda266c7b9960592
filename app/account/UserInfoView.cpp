// The profile form: its fields, switches and pick lists laid out, a stored or fetched record
// shown in them, the pick lists' popover and the birth-date picker (the units are in
// UserInfoViewUnits.cpp, the checks and the save in UserInfoViewSave.cpp).
#include "app/account/UserInfoView.h"

#include "app/account/RegisterController.h"
#include "app/core/MMDateView.h"
#include "app/core/SettingsKeys.h"
#include "platform/base/Log.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"

namespace {

std::string L(const std::string& key) {
  return text::localized(key);
}

const ui::Color kCaption = ui::Color::rgb(87, 87, 89);
const ui::Color kFieldBorder = ui::Color::rgb(211, 211, 211);
const ui::Color kSelectorGreen = ui::Color::rgb(76, 175, 80);

// An empty part counts as not found. std::string::find reports position 0 for an empty text, so
// without this test a unit whose localized text is empty would match every record.
bool contains(const std::string& text, const std::string& part) {
  return !part.empty() && text.find(part) != std::string::npos;
}

// The texts of the <string> elements of a property list, in order, entities resolved.
std::vector<std::string> plistStrings(const std::string& data) {
  // The ampersand comes last, because resolving it earlier would make new entities out of escaped
  // text: "&amp;lt;" has to end as "&lt;", and with the ampersand first it would end as "<".
  static const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  std::vector<std::string> out;
  const std::string open = "<string>", close = "</string>";
  // Each turn resumes just past the closing tag of the element it has read, so the names keep the
  // order of the file. That order matters, since a country is held as its row number.
  for (size_t at = data.find(open); at != std::string::npos; at = data.find(open, at)) {
    size_t start = at + open.size();
    size_t end = data.find(close, start);
    // An element without a closing tag ends the scan; the names read before it are kept.
    if (end == std::string::npos) break;
    std::string s = data.substr(start, end - start);
    for (const auto& [from, to] : entities) {
      std::string f = from;
      // The search resumes one character on, just past the one-character replacement, so a
      // resolved ampersand is not read a second time: "&amp;amp;" gives "&amp;".
      for (size_t p = s.find(f); p != std::string::npos; p = s.find(f, p + 1))
        s.replace(p, f.size(), to);
    }
    out.push_back(s);
    at = end + close.size();
  }
  return out;
}

std::shared_ptr<ui::TextField> makeField(const ui::Rect& frame, const std::string& placeholderKey) {
  auto tf = std::make_shared<ui::TextField>(frame);
  tf->setBackgroundColor(ui::Color::white());
  tf->setPlaceholder(L(placeholderKey));
  tf->layer.cornerRadius = 5;
  tf->layer.borderWidth = 1;
  tf->layer.borderColor = kFieldBorder;
  tf->font = ui::Font::system(15);
  // An empty view ten points wide, always shown, keeps the text away from the left border.
  tf->leftView = std::make_shared<ui::View>(ui::Rect{0, 0, 10, frame.height});
  tf->leftViewMode = ui::ViewMode::Always;
  return tf;
}

std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, const std::string& text, double size) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setText(text);
  l->setFont(ui::Font::system(size));
  l->setTextColor(kCaption);
  return l;
}

}  // namespace

// ---- List resources ----

std::vector<std::string> UserInfoView::GetGuardianArray(long low, long high, long step) {
  std::vector<std::string> out;
  // With a step of zero the loop below would never end. The upper bound is included when the steps
  // meet it: 80, 180, 2 gives 51 texts, "80" to "180". A low above high gives an empty list.
  if (step <= 0) return out;
  for (long v = low; v <= high; v += step) out.push_back(std::to_string(v));
  return out;
}

std::vector<std::string> UserInfoView::countryNames() {
  auto data = store::readFile(text::resourcesDir() / kCountryFile);
  // An unreadable file gives an empty list and no failure: the country list then has no rows, and
  // updateSelectors shows the prompt whatever row the record holds.
  if (!data) {
    base::log("profile: cannot read ", kCountryFile);
    return {};
  }
  return plistStrings(*data);
}

std::vector<std::string> UserInfoView::prefixNames() {
  std::vector<std::string> names;
  // The names stay in the order of the loaded list, since a prefix is held as a one-based position
  // in it.
  for (const auto& c : RegisterController::loadCountryList(text::resourcesDir() / kPrefixFile))
    names.push_back(c.name);
  return names;
}

// ---- Creation ----

UserInfoView::UserInfoView(const ui::Rect& frame) : ui::View(frame) {}

// Creation takes two steps because build calls shared_from_this, which works only once a shared
// pointer owns the form, so the constructor cannot do it. A stored record fills the form at once
// and no request is sent. Otherwise the form is returned with its defaults, and a successful reply
// fills it later.
std::shared_ptr<UserInfoView> UserInfoView::initWithFrame(const ui::Rect& frame) {
  auto form = std::make_shared<UserInfoView>(frame);
  form->build();
  auto& defaults = store::UserDefaults::standard();
  if (defaults.has(SettingsKey::PersonInfomation)) {
    base::Value stored = defaults.objectForKey(SettingsKey::PersonInfomation);
    if (stored.is_object()) {
      form->updateBottonWithUserInfo(UserInfoModel::fromDictionary(stored));
      return form;
    }
    base::log("profile: the stored profile is not a dictionary; asking the server");
  }
  form->reviewData();
  return form;
}

// Lays the form out from top to bottom with a running y, then sets the lists and the defaults. It
// has to finish before a record is shown, since updateBottonWithUserInfo uses the controls and
// lists made here. The save button starts at 688 and ends at 728, so rows added here have to fit
// the 750 points the controller gives the form.
void UserInfoView::build() {
  auto self = std::static_pointer_cast<UserInfoView>(shared_from_this());
  setBackgroundColor(ui::Color::white());
  countries_ = countryNames();
  prefixes_ = prefixNames();
  const double w = width();
  const double x = 20, fw = w - 40, fh = 34;

  // The helpers take the member pointer by reference and fill it in, so each control is both
  // reachable by its member later and added to the form.
  auto addField = [&](std::shared_ptr<ui::TextField>& tf, double y, const char* key,
                      ui::KeyboardType kind, double fieldWidth) {
    tf = makeField({x, y, fieldWidth, fh}, key);
    tf->keyboardType = kind;
    tf->delegate = self;
    addSubview(tf);
  };
  // A switch shows its state by text colour and image, both tied to the selected flag. Nothing
  // here links it to its partner, so code that selects one button has to clear the other too.
  auto switchButton = [&](std::shared_ptr<ui::Button>& b, int tag, const std::string& title,
                          double bx, double y, void (UserInfoView::*action)(ui::Control&)) {
    b = std::make_shared<ui::Button>(ui::Rect{bx, y, 80, fh});
    b->setTag(tag);
    b->setTitle(title);
    b->setTitleColor(kCaption);
    b->titleLabel()->setFont(ui::Font::system(14));
    b->setTitleColor(kSelectorGreen, ui::Selected);
    b->setImage(ui::imageNamed("info_unselect"), ui::Normal);
    b->setImage(ui::imageNamed("info_selected"), ui::Selected);
    b->addTarget(self, action);
    addSubview(b);
  };
  // The tag is how a pick finds its way back: openList remembers it, and buttonWithTag turns it
  // into the button again. Each selector therefore needs a tag of its own.
  auto selector = [&](std::shared_ptr<ui::Button>& b, int tag, const ui::Rect& r,
                      void (UserInfoView::*action)(ui::Control&)) {
    b = std::make_shared<ui::Button>(r);
    b->setTag(tag);
    b->setBackgroundColor(kSelectorGreen);
    b->layer.cornerRadius = 5;
    b->titleLabel()->setFont(ui::Font::system(14));
    if (action) b->addTarget(self, action);
    addSubview(b);
  };

  double y = 12;
  addField(userNameTF, y, "add_user_info_name", ui::KeyboardType::Default, fw);
  y += 44;
  addField(surNameTF, y, "add_user_info_surname", ui::KeyboardType::Default, fw);
  y += 44;
  // Filled by the date picker only.
  addField(brithdayTF, y, "add_user_info_bri", ui::KeyboardType::Default, fw);
  brithdayTF->setPlaceholder(L("add_user_info_bri"));
  y += 44;

  addSubview(makeLabel({x, y, 90, fh}, L("info_gender"), 14));
  switchButton(maleBtn, kMale, L("user_gender"), x + 100, y, &UserInfoView::genderAction);
  switchButton(femaleBtn, kFemale, L("user_gender_female"), x + 190, y,
               &UserInfoView::genderAction);
  y += 44;

  addField(weightNumber, y, "add_user_info_weight", ui::KeyboardType::DecimalPad, 90);
  weightLabel = makeLabel({x + 95, y, 40, fh}, L("info_kg"), 14);
  addSubview(weightLabel);
  switchButton(kgBtn, kKg, L("info_kg"), x + 140, y, &UserInfoView::weightAction);
  switchButton(lbBtn, kLb, L("info_lb"), x + 230, y, &UserInfoView::weightAction);
  y += 44;

  addField(heightNumber, y, "add_user_info_height", ui::KeyboardType::DecimalPad, 90);
  heightLabel = makeLabel({x + 95, y, 40, fh}, L("info_cm"), 14);
  addSubview(heightLabel);
  switchButton(cmBtn, kCm, L("info_cm"), x + 140, y, &UserInfoView::heightAction);
  switchButton(ftBtn, kFt, L("info_ft"), x + 230, y, &UserInfoView::heightAction);
  y += 44;

  addSubview(makeLabel({x, y, 90, fh}, L("info_hand"), 14));
  switchButton(leftBtn, kLeft, L("user_hand"), x + 100, y, &UserInfoView::handAction);
  switchButton(rightBtn, kRight, L("user_hand_right"), x + 190, y, &UserInfoView::handAction);
  y += 44;

  selector(countryButton, kCountry, {x, y, fw, fh}, &UserInfoView::countryAction);
  countryButton->setTitle(L("but_select_country"));
  // The orientation row travels with the record; no list is offered for it.
  selector(orientationButton, kOrientation, {x, y, fw, fh}, nullptr);
  // This button has the same frame as the country button and was added after it, so if it were
  // shown it would lie on top.
  orientationButton->setHidden(true);
  y += 44;

  selector(prefixButton, kPrefix, {x, y, 110, fh}, &UserInfoView::prefixAction);
  prefixButton->setTitle(L("but_select_prefix"));
  addField(phoneNumTF, y, "add_user_info_phone", ui::KeyboardType::PhonePad, fw - 120);
  // addField places a field at the left margin. This one moves 120 points right to clear the
  // 110-point prefix button, and as it is also 120 narrower its right edge still lines up with the
  // other fields.
  phoneNumTF->setX(x + 120);
  y += 44;
  addField(emailTF, y, "add_user_info_email", ui::KeyboardType::EmailAddress, fw);
  y += 50;

  boolGroup = makeLabel({x, y, 120, fh}, L("bloodgroup"), 15);
  addSubview(boolGroup);
  selector(groupButton, kBloodGroup, {x + 130, y, fw - 130, fh}, &UserInfoView::selectBloodGroup);
  groupButton->setTitle(L("selectbloodgroup"));
  y += 40;
  giveLabel = makeLabel({x, y, 130, 24}, L("cangive"), 13);
  addSubview(giveLabel);
  give = makeLabel({x + 130, y, fw - 130, 24}, "", 13);
  addSubview(give);
  y += 26;
  receiveLabel = makeLabel({x, y, 130, 24}, L("canreceive"), 13);
  addSubview(receiveLabel);
  receive = makeLabel({x + 130, y, fw - 130, 24}, "", 13);
  addSubview(receive);
  y += 36;

  bpLabel = makeLabel({x, y, fw, 24}, L("bpvalues"), 15);
  addSubview(bpLabel);
  y += 26;
  bpDetailLabel = makeLabel({x, y, fw, 40}, L("bpdetailvalues"), 12);
  bpDetailLabel->setNumberOfLines(0);
  addSubview(bpDetailLabel);
  y += 46;
  // Two equal buttons with a gap of 10: on a width of 320, fw is 280 and half is 135, so the
  // second button runs from 165 to 300, the right edge of the fields.
  double half = (fw - 10) / 2;
  selector(sysmaxButton, kSysMax, {x, y, half, fh}, &UserInfoView::sysMaxButtonMethod);
  sysmaxButton->setTitle(L("sysmax"));
  sysmaxButton->titleLabel()->setFont(ui::Font::system(11));
  selector(diaminButton, kDiaMin, {x + half + 10, y, half, fh}, &UserInfoView::diaminButtonMethod);
  diaminButton->setTitle(L("dismin"));
  diaminButton->titleLabel()->setFont(ui::Font::system(11));
  y += 56;

  completedButton = std::make_shared<ui::Button>(ui::Rect{x, y, fw, 40});
  completedButton->setTitle(L("info_save"));
  completedButton->setTitleColor(kCaption);
  completedButton->layer.cornerRadius = 5;
  completedButton->layer.borderWidth = 1;
  completedButton->layer.borderColor = ui::Color::rgb(128, 128, 128);
  completedButton->addTarget(self, &UserInfoView::commpletedAction);
  addSubview(completedButton);

  // One table serves all the pick lists. It is not added to the form; openList refills it and
  // hands it to the popover.
  tableView = std::make_shared<ui::TableView>(ui::Rect{0, 0, 200, 250});
  tableView->setDataSource(self);
  tableView->setDelegate(self);

  // The three lists run in parallel by row, so a change to one has to be made in the others at the
  // same place. Row 0 is "A+": it gives to "A+,AB+" and receives from "A+,A-,O+,O-".
  bloodTypeArray = {"A+", "O+", "B+", "AB+", "A-", "O-", "B-", "AB-"};
  bloodGiveArray = {"A+,AB+",        "O+,A+,B+,AB+", "B+,AB+",        "AB+",
                    "A+,A-,AB+,AB-", L("everyone"),  "B+,B-,AB+,AB-", "AB+,AB-"};
  bloodReceiveArray = {"A+,A-,O+,O-", "O+,O-", "B+,B-,O+,O-", L("everyone"),
                       "A-,O-",       "O-",    "B-,O-",       "AB-,A-,B-,O-"};
  // Both lists hold even numbers only: 51 entries from 80 to 180, and 36 from 50 to 120.
  sysmaxArray = GetGuardianArray(80, 180, 2);
  diaArray = GetGuardianArray(50, 120, 2);

  // The defaults that stand until a record replaces them; the texts agree with the switches
  // selected below. countryID counts from zero and prefix from one, so "0" and "1" both mean a
  // first row, although the two buttons still show their prompts.
  genderStr = L("user_gender");
  handStr = L("user_hand");
  maleBtn->setSelected(true);
  leftBtn->setSelected(true);
  kgBtn->setSelected(true);
  cmBtn->setSelected(true);
  weightNumber->setText("");
  heightNumber->setText("");
  countryID = "0";
  prefix = "1";
  orientationStr = "0";
}

// ---- Showing a record ----

void UserInfoView::reviewData() {
  // The reply can arrive after the form has gone; the weak pointer then turns it into nothing.
  // When no record comes, the defaults from build stay.
  std::weak_ptr<UserInfoView> weak = std::static_pointer_cast<UserInfoView>(shared_from_this());
  UserInfoModel::load([weak](const UserInfoModel& model) {
    if (auto self = weak.lock()) self->updateBottonWithUserInfo(model);
  });
}

// Absent fields are treated in two ways. A missing name, surname, e-mail, phone number or birth
// date empties its text field, while a missing gender, orientation, country, hand, race or prefix
// keeps the value already held. The switches and selectors are set after the values they are drawn
// from.
void UserInfoView::updateBottonWithUserInfo(const UserInfoModel& m) {
  userNameTF->setText(m.name.value_or(""));
  surNameTF->setText(m.surname.value_or(""));
  if (m.gender) genderStr = *m.gender;
  if (m.orientation) orientationStr = *m.orientation;
  // Weight and height are taken only as a pair: a record that has one without the other leaves
  // both fields as they were.
  if (m.weight && m.height) {
    weightNumber->setText(*m.weight);
    heightNumber->setText(*m.height);
    weight_ = {std::nullopt, *m.weight};
    height_ = {std::nullopt, *m.height};
  }
  if (m.country) countryID = *m.country;
  heightLabel->setText(m.um_height.value_or(""));
  weightLabel->setText(m.um_weight.value_or(""));
  if (m.hand) handStr = *m.hand;
  // An empty race (a new account's null) is sent as the race the save always gives.
  if (m.race && !m.race->empty()) raceStr = *m.race;
  emailTF->setText(m.email.value_or(""));
  if (m.intPhonePrefix) prefix = std::to_string(integerValue(*m.intPhonePrefix));
  phoneNumTF->setText(m.phoneNumber.value_or(""));
  std::string birth = m.datebirth.value_or("");
  brithdayTF->setText(birth == "0000-00-00" ? "" : birth);

  if (m.bloodGroup && !m.bloodGroup->empty()) {
    groupButton->setTitle(*m.bloodGroup);
    // The row found here fills the give and receive texts. A group that is not in the list still
    // becomes the button's title, but those two texts stay as they were.
    for (size_t row = 0; row < bloodTypeArray.size(); ++row) {
      if (bloodTypeArray[row] == *m.bloodGroup) {
        setBloodTexts(row);
        break;
      }
    }
  }
  // A maximum that reads as 0 counts as not set and brings back the caption; an absent or empty
  // one leaves the title alone. The minimum below follows the same rule.
  if (m.bloodPressureMax && !m.bloodPressureMax->empty())
    sysmaxButton->setTitle(integerValue(*m.bloodPressureMax) != 0 ? *m.bloodPressureMax
                                                                  : L("sysmax"));
  if (m.bloodPressureMin && !m.bloodPressureMin->empty())
    diaminButton->setTitle(integerValue(*m.bloodPressureMin) != 0 ? *m.bloodPressureMin
                                                                  : L("dismin"));
  // Has to follow the assignments of countryID and prefix above, because it reads the members and
  // takes from the record only whether a country was given.
  updateSelectors(m);

  // The switches show the values the save sends: a value that is neither text (empty, or
  // another language's) selects neither button and is sent back unchanged.
  maleBtn->setSelected(genderStr == L("user_gender"));
  femaleBtn->setSelected(genderStr == L("user_gender_female"));
  // No unit yet (a new account's empty field) is the metric one: only a unit the person chose
  // shows pounds or inches.
  std::string umWeight = m.um_weight.value_or("");
  // "KG" is tested besides the localized text, so a unit kept as "KG" is recognised in any display
  // language. The test is case-sensitive, and a non-empty text that matches neither is shown as
  // pounds.
  bool kg = umWeight.empty() || contains(umWeight, "KG") || contains(umWeight, L("info_kg_1"));
  kgBtn->setSelected(kg);
  lbBtn->setSelected(!kg);
  weightLabel->setText(L(kg ? "info_kg" : "info_lb"));
  std::string umHeight = m.um_height.value_or("");
  bool cm = umHeight.empty() || contains(umHeight, "CM") || contains(umHeight, L("info_cm_1"));
  cmBtn->setSelected(cm);
  ftBtn->setSelected(!cm);
  heightLabel->setText(L(cm ? "info_cm" : "info_ft"));
  leftBtn->setSelected(handStr == L("user_hand"));
  rightBtn->setSelected(handStr == L("user_hand_right"));
}

void UserInfoView::updateSelectors(const UserInfoModel& m) {
  int64_t row = integerValue(countryID);
  // countryID alone cannot tell whether a country was chosen, because its default "0" is also a
  // valid row, so the record itself is asked. The range test keeps a row beyond the loaded list
  // from being used as an index; such a row shows the prompt.
  bool countryKnown = m.country && !m.country->empty() && *m.country != "<null>" && row >= 0 &&
                      row < static_cast<int64_t>(countries_.size());
  countryButton->setTitle(countryKnown ? countries_[static_cast<size_t>(row)]
                                       : L("but_select_country"));
  if (prefix.empty()) {
    prefixButton->setTitle(L("but_select_prefix"));
    return;
  }
  // This corrects the held value, not just the title: a prefix that reads as 0 or less becomes
  // "1", so the row computed next cannot be negative.
  if (integerValue(prefix) < 1) prefix = "1";
  int64_t entry = integerValue(prefix) - 1;
  // The prefix name appears only beside a known country; otherwise the prompt is shown while the
  // prefix value is kept. A prefix of "39" means row 38 of the list.
  bool prefixKnown = countryKnown && entry < static_cast<int64_t>(prefixes_.size());
  prefixButton->setTitle(prefixKnown ? prefixes_[static_cast<size_t>(entry)]
                                     : L("but_select_prefix"));
}

void UserInfoView::setBloodTexts(size_t row) {
  // The one bounds check covers all three lists, which have the same length.
  if (row >= bloodTypeArray.size()) return;
  give->setText(bloodGiveArray[row]);
  receive->setText(bloodReceiveArray[row]);
}

// ---- Pick lists ----

void UserInfoView::openList(ui::Control& sender, std::vector<std::string> list, bool below) {
  // Opens the shared table as a popover at the button that was tapped. The form's scrolling is off
  // while the list is open, and the dismiss handler turns it on again, also when the list is
  // closed without a pick.
  scrollerViewCanScroll(false);
  countryList = std::move(list);
  tableView->reloadData();
  // Remembered for tableView_didSelectRowAtIndexPath, which sees only the table and has no other
  // way to know which list is open.
  btnTag = sender.tag();
  if (popoverView) popoverView->dismiss();
  popoverView = std::make_shared<ui::Popover>();
  std::weak_ptr<UserInfoView> weak = std::static_pointer_cast<UserInfoView>(shared_from_this());
  popoverView->didDismissHandler = [weak] {
    if (auto self = weak.lock()) self->scrollerViewCanScroll(true);
  };
  // The anchor is the middle of the button's lower or upper edge. A frame is given in the
  // coordinates of the button's parent, so a button nested in another view needs the conversion
  // that follows.
  ui::Point p{sender.frame().midX(), below ? sender.bottom() : sender.top()};
  if (auto parent = sender.superview(); parent && parent.get() != this)
    p = parent->convertPoint(p, this);
  popoverView->showAtPoint(p, below ? ui::PopoverPosition::Down : ui::PopoverPosition::Up,
                           tableView, shared_from_this());
}

void UserInfoView::countryAction(ui::Control& sender) {
  // The country list opens downwards from its button; the other four open upwards.
  openList(sender, countries_, true);
}
void UserInfoView::prefixAction(ui::Control& sender) {
  openList(sender, prefixes_, false);
}
void UserInfoView::selectBloodGroup(ui::Control& sender) {
  openList(sender, bloodTypeArray, false);
}
void UserInfoView::sysMaxButtonMethod(ui::Control& sender) {
  openList(sender, sysmaxArray, false);
}
void UserInfoView::diaminButtonMethod(ui::Control& sender) {
  openList(sender, diaArray, false);
}

int UserInfoView::tableView_numberOfRowsInSection(ui::TableView&, int) {
  // The table shows whatever openList put in countryList last, so the cells and the pick have to
  // use that same list.
  return static_cast<int>(countryList.size());
}

std::shared_ptr<ui::TableViewCell> UserInfoView::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& ip) {
  auto cell = table.dequeueReusableCellWithIdentifier("cell");
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::CellStyle::Default, "cell");
  if (ip.row >= 0 && static_cast<size_t>(ip.row) < countryList.size())
    cell->textLabel()->setText(countryList[static_cast<size_t>(ip.row)]);
  return cell;
}

void UserInfoView::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) {
  // A row outside the current list is ignored, before it can serve as an index.
  if (ip.row < 0 || static_cast<size_t>(ip.row) >= countryList.size()) return;
  std::string entry = countryList[static_cast<size_t>(ip.row)];
  // Both pressure checks come before any change, so a refused pick leaves the title as it was and
  // the list open. The other half of the pair is read from its button's title, which is still the
  // caption if no value has been set.
  if (btnTag == kSysMax && !judgeSYSandDIA(entry, diaminButton->titleForState(ui::Normal))) return;
  if (btnTag == kDiaMin && !judgeSYSandDIA(sysmaxButton->titleForState(ui::Normal), entry)) return;
  if (auto b = buttonWithTag(btnTag)) b->setTitle(entry);
  scrollerViewCanScroll(true);
  if (popoverView) popoverView->dismiss();
  switch (btnTag) {
    case kCountry:
      countryID = std::to_string(ip.row);
      break;
    case kOrientation:
      orientationStr = std::to_string(ip.row);
      break;
    case kPrefix:
      // Stored one-based, unlike the country and the orientation: the first row gives "1", and
      // updateSelectors takes the 1 off again.
      prefix = std::to_string(ip.row + 1);
      break;
    case kBloodGroup:
      setBloodTexts(static_cast<size_t>(ip.row));
      break;
    // A pressure pick needs nothing more here, as the button's title set above holds the value.
    default:
      break;
  }
}

// The counterpart of the tags given out in build. A new tagged button needs a case here too: an
// unknown tag gives a null pointer, and the pick handler then sets no title.
std::shared_ptr<ui::Button> UserInfoView::buttonWithTag(int tag) const {
  switch (tag) {
    case kMale:
      return maleBtn;
    case kFemale:
      return femaleBtn;
    case kKg:
      return kgBtn;
    case kLb:
      return lbBtn;
    case kCm:
      return cmBtn;
    case kFt:
      return ftBtn;
    case kLeft:
      return leftBtn;
    case kRight:
      return rightBtn;
    case kCountry:
      return countryButton;
    case kOrientation:
      return orientationButton;
    case kPrefix:
      return prefixButton;
    case kBloodGroup:
      return groupButton;
    case kSysMax:
      return sysmaxButton;
    case kDiaMin:
      return diaminButton;
    default:
      return nullptr;
  }
}

// ---- Fields ----

void UserInfoView::brithAction() {
  // Editing ends first, so the keyboard of another field is not left open with the date picker.
  endEditing(true);
  auto picker = MMDateView::init();
  std::weak_ptr<UserInfoView> weak = std::static_pointer_cast<UserInfoView>(shared_from_this());
  // The picker holds the form weakly, so a date chosen after the form has gone is dropped.
  picker->dateBlock = [weak](const std::string& date) {
    if (auto self = weak.lock()) self->brithdayTF->setText(date);
  };
  picker->show();
}

bool UserInfoView::textFieldShouldBeginEditing(ui::TextField& field) {
  // Returning false for the birth date keeps the field from taking the focus, so no keyboard opens
  // and nothing can be typed; the picker is shown instead. The other fields edit as usual.
  if (&field != brithdayTF.get()) return true;
  brithAction();
  return false;
}

bool UserInfoView::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

void UserInfoView::touchesBegan(ui::Point p) {
  ui::View::touchesBegan(p);
  // A touch on the form itself also gives back the scrolling that openList turned off, besides
  // closing the keyboard.
  scrollerViewCanScroll(true);
  endEditing(true);
}

void UserInfoView::scrollerViewCanScroll(bool can) {
  // The controller sets scrollerView only after the form has been created, so until then, or once
  // the scroll view has gone, this call does nothing.
  if (auto sv = scrollerView.lock()) sv->scrollEnabled = can;
}
