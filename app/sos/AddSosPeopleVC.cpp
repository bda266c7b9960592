/*
 * Shows the form for one urgent contact and saves it as a new entry or as a change to an existing
 * one. A submit checks the fields, then asks the server whether the phone number, or failing that
 * the email, belongs to a registered user. The answer travels as a kAddOREdit notification to
 * AddOREdit, which sends the form, and saved then updates peopleArray, writes it to the contact
 * file and leaves the screen. The add button stays disabled from the start of a submit until it is
 * rejected, fails or is saved, so each way out has to enable it. The chosen country and prefix are
 * kept in the controls themselves, as button title and field placeholder, and are read back from
 * there.
 */
#include "app/sos/AddSosPeopleVC.h"

#include "app/account/AccountRequest.h"
#include "app/account/RegisterController.h"
#include "app/core/KeyboardAvoidance.h"
#include "app/core/NSStringRegix.h"
#include "app/core/NavigationBarItems.h"
#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/device/BatteryBarItem.h"
#include "app/device/ZuvoBLETool.h"
#include "app/sos/GuardianSettings.h"
#include "app/sos/SOSContactFile.h"
#include "app/sos/SosScreenLayout.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/draw/Text.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {

using namespace sos_layout;

const ui::Color kFieldGrey = ui::Color::rgb(236, 236, 237);
// A value given (a typed text, a chosen country or prefix) is dark; what an empty field or
// button shows is a light grey, so that a filled-in contact cannot pass for an empty form.
const ui::Color kValueColor = ui::Color::rgb(51, 51, 51);
const ui::Color kPlaceholderGrey = ui::Color::rgb(164, 165, 172);

// The prefix field shows the chosen prefix as its placeholder: in the colour of a value, and
// in the placeholder's own grey only while no prefix is chosen.
void showPrefix(ui::TextField& f, const std::string& shown, bool chosen) {
  f.setPlaceholder(shown);
  f.placeholderColor = chosen ? kValueColor : kPlaceholderGrey;
}

// The country button's title: the chosen country as a value, else its placeholder.
void showCountry(ui::Button& b, const std::string& country, const std::string& placeholder) {
  // A stored country equal to the placeholder counts as no choice, so it is drawn in grey like an
  // empty field.
  bool chosen = !country.empty() && country != placeholder;
  b.setTitle(chosen ? country : placeholder);
  b.setTitleColor(chosen ? kValueColor : kPlaceholderGrey);
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  size_t pos = 0;
  while ((pos = s.find(from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    // Steps over the inserted text so that it is not searched again; otherwise a replacement
    // containing the searched text would loop without end. The searched text must not be empty,
    // and the callers here pass fixed, non-empty ones.
    pos += to.size();
  }
  return s;
}

// A stored text as the form shows it: "" for the no-value mark.
std::string initialText(const base::Value& record, const char* key) {
  std::string v = GuardianSettings::textOf(record, key).value_or("");
  return v == AddSosPeopleVC::kNoValue ? "" : v;
}

std::shared_ptr<ui::TextField> field(const ui::Rect& frame, const std::string& placeholder,
                                     const std::string& text) {
  auto f = std::make_shared<ui::TextField>(frame);
  f->setBackgroundColor(kFieldGrey);
  f->setPlaceholder(placeholder);
  // The no-value mark is tested here too, so it leaves the field empty with its placeholder
  // showing.
  if (!text.empty() && text != AddSosPeopleVC::kNoValue) f->setText(text);
  f->layer.cornerRadius = 5;
  f->textColor = kValueColor;
  f->placeholderColor = kPlaceholderGrey;
  // An empty view 10 wide keeps the text away from the rounded left edge.
  f->leftView = std::make_shared<ui::View>(ui::Rect{0, 0, 10, frame.height});
  f->leftViewMode = ui::ViewMode::Always;
  return f;
}

}  // namespace

std::shared_ptr<AddSosPeopleVC> AddSosPeopleVC::self() {
  return std::static_pointer_cast<AddSosPeopleVC>(shared_from_this());
}

std::string AddSosPeopleVC::slotText(size_t count) {
  // The counts are unsigned, so a full or overfull list is answered with 0 before the subtraction
  // could wrap round to a huge number. The 3 in the sentence below is written out and does not
  // follow kMaxContacts.
  size_t free = count >= SOSContactFile::kMaxContacts ? 0 : SOSContactFile::kMaxContacts - count;
  return std::to_string(free) + " " + L("set_slots_available_sos_1") + " 3 " +
         L("set_slots_available_sos_2");
}

// Turns the stored dialling form into the displayed one, for example "0039" into "+39"; a prefix
// already written as "+39" stays as it is.
std::string AddSosPeopleVC::shownPrefix(const std::string& stored) {
  return replaceAll(stored, "00", "+");
}

// The way back for the server and for comparisons: "+39" becomes "0039", and text without a plus
// sign is unchanged.
std::string AddSosPeopleVC::sentPrefix(const std::string& shown) {
  return replaceAll(shown, "+", "00");
}

// Counts the UTF-16 units of a UTF-8 text by looking at lead bytes. The letter a, an é and an
// emoji of four bytes give 1 + 1 + 2 = 4, although they take seven bytes.
size_t AddSosPeopleVC::utf16Length(const std::string& text) {
  size_t units = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte
    units += c >= 0xF0 ? 2 : 1;        // four-byte sequences are surrogate pairs
  }
  return units;
}

std::string AddSosPeopleVC::countryPlaceholder() const {
  return L("set_urgent_information_country");
}

std::string AddSosPeopleVC::prefixPlaceholder() const {
  return L("set_urgent_information_prefix");
}

std::string AddSosPeopleVC::chosenCountry() const {
  // The button title is the only place where the choice is kept. The placeholder title, or a
  // button not yet built, means that no country is chosen.
  std::string title = counteyButton ? counteyButton->titleForState(ui::Normal) : "";
  return title == countryPlaceholder() ? "" : title;
}

std::string AddSosPeopleVC::prefixToSend() const {
  // Reads the placeholder and not the text, because showPrefix puts the chosen prefix there. A
  // shown "+39" is sent as "0039", and the field's own hint as an empty text.
  std::string shown = textFieldprefix ? textFieldprefix->placeholder() : "";
  return shown == prefixPlaceholder() ? "" : sentPrefix(shown);
}

// ---- Building ----

void AddSosPeopleVC::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto me = self();
  batteryItem = BatteryBarItem::attach(me, BatteryBarItem::optionsForScreen("AddSosPeopleVC"));
  view()->setBackgroundColor(ui::Color::white());
  tableArray.clear();

  navigation_bar::setBackArrow(*this)->addTarget(me, &AddSosPeopleVC::leftMethod);
  navigation_bar::setLogoTitle(*this);

  // Read before the form is built, which counts the entries for its free places. The same list
  // later serves the duplicate check and is written back after a save.
  peopleArray =
      NetworkService::shareServeUtil()->readSOSDataWithfileName(SOSContactFile::kFileName);
  createAddInterface(PeopleDic, peopleArray);

  // The view holds the recognizer and the controller holds the view, so the handler takes only a
  // weak pointer.
  std::weak_ptr<AddSosPeopleVC> weak = me;
  auto tap = std::make_shared<ui::GestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto s = weak.lock()) s->reKeyBoard();
  });
  // As delegate, the controller can refuse touches that belong to a row of the country list.
  tap->delegate = me;
  view()->addGestureRecognizer(tap);
}

void AddSosPeopleVC::createAddInterface(const base::Value& record, const SOSUrgentList& list) {
  auto me = self();
  // An add has no record, so one made of no-value marks and empty texts stands in for it, and the
  // code below can read the same keys in both modes.
  base::Value initial = record.is_object() ? record
                                           : base::Value{{"sosUserName", kNoValue},
                                                         {"sosPhoneNumber", kNoValue},
                                                         {"email", kNoValue},
                                                         {"country", ""},
                                                         {"prefix", ""}};
  // A repeated call replaces the earlier form instead of laying a second one over it.
  if (addUserScrollerView) addUserScrollerView->removeFromSuperview();
  addUserScrollerView = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, W(), H()});
  addUserScrollerView->setBackgroundColor(ui::Color::white());
  // Moves the content down below the bar. The resting scroll offset is therefore -kBarHeight, the
  // value used when the keyboard goes away.
  addUserScrollerView->setContentInset({kBarHeight, 0, 0, 0});
  view()->addSubview(addUserScrollerView);
  auto area = addUserScrollerView;

  auto centred = [&](const ui::Rect& frame, const std::string& text, double size) {
    auto l = std::make_shared<ui::Label>(frame);
    l->setText(text);
    l->setFont(ui::Font::system(size));
    l->setTextColor(kGrey);
    l->setTextAlignment(ui::TextAlign::Center);
    area->addSubview(l);
    return l;
  };
  auto header = std::make_shared<ui::View>(ui::Rect{0, 0, W(), 44});
  header->setBackgroundColor(kFieldGrey);
  area->addSubview(header);
  centred({0, 0, W(), 44}, L("set_guardian_sos"), 20);
  centred({0, 44, W(), 44}, L(isEdit() ? "set_editPeople_sos" : "set_addPeople_sos"), 15);
  // The lines mark the edges of the two title rows, each 44 high.
  for (double y : {0.0, 44.0, 88.0}) {
    auto rule = std::make_shared<ui::View>(ui::Rect{0, y, W(), 0.5});
    rule->setBackgroundColor(ui::Color::rgb(87, 87, 89));
    area->addSubview(rule);
  }
  // An edit takes no place: the free places are an add's business.
  auto slots = centred({0, 88, W(), 60}, isEdit() ? "" : slotText(list.size()), 15);

  std::string name = QDBaseView::replaceUnicode(initialText(initial, "sosUserName"));
  textFieldName =
      field({40, slots->bottom(), W() - 80, 40}, L("set_urgent_information_name"), name);
  textFieldName->delegate = me;
  textFieldName->addTarget(me, &AddSosPeopleVC::textFiledDidChange, ui::EditingChanged);
  area->addSubview(textFieldName);
  // The last accepted name, to which textFiledDidChange returns when an input grows too long. It
  // is set after the field is filled, so an edit starts from the stored name.
  oldName = textFieldName->text();

  counteyButton =
      std::make_shared<ui::Button>(ui::Rect{40, textFieldName->bottom() + 10, W() - 80, 40});
  counteyButton->setBackgroundColor(kFieldGrey);
  std::string country = GuardianSettings::textOf(initial, "country").value_or("");
  showCountry(*counteyButton, country, countryPlaceholder());
  counteyButton->contentHorizontalAlignment = ui::HorizontalAlignment::Left;
  counteyButton->titleEdgeInsets = {0, 10, 0, 0};
  counteyButton->layer.cornerRadius = 5;
  counteyButton->addTarget(me, &AddSosPeopleVC::countryButtonMenth);
  area->addSubview(counteyButton);

  textFieldprefix = field({40, counteyButton->bottom() + 10, 80, 40}, "", "");
  // The prefix comes only from the country list, so the field takes no typing and serves as a
  // display.
  textFieldprefix->setEnabled(false);
  std::string prefix = shownPrefix(GuardianSettings::textOf(initial, "prefix").value_or(""));
  // A placeholder word may have been stored as if it were a prefix. The current language's word
  // and two fixed ones are recognised, so that none of them is shown or sent as a dial code.
  bool noPrefix =
      prefix.empty() || prefix == prefixPlaceholder() || prefix == "Prefix" || prefix == "前缀";
  showPrefix(*textFieldprefix, noPrefix ? prefixPlaceholder() : prefix, !noPrefix);
  area->addSubview(textFieldprefix);

  // Starts 10 to the right of the prefix field, which ends at 120, and keeps the right margin of
  // 40. On a screen 320 wide it runs from 130 to 280.
  textFieldphonenumber =
      field({130, counteyButton->bottom() + 10, W() - 170, 40},
            L("set_urgent_information_phonenumber"), initialText(initial, "sosPhoneNumber"));
  textFieldphonenumber->keyboardType = ui::KeyboardType::NumberPad;
  textFieldphonenumber->delegate = me;
  area->addSubview(textFieldphonenumber);

  textFieldemail = field({40, textFieldphonenumber->bottom() + 10, W() - 80, 40},
                         L("set_urgent_information_email"), initialText(initial, "email"));
  textFieldemail->keyboardType = ui::KeyboardType::EmailAddress;
  textFieldemail->delegate = me;
  area->addSubview(textFieldemail);

  addButton =
      std::make_shared<ui::Button>(ui::Rect{W() / 4, textFieldemail->bottom() + 20, W() / 2, 44});
  addButton->setBackgroundImage(ui::imageNamed("btn-register"));
  addButton->setTitle(L(isEdit() ? "set_urgent_edituser" : "set_urgent_adduser"));
  addButton->setTitleColor(ui::Color::white());
  // Keeps the mode for AddOREdit, which reads this tag to choose between the update and the add
  // address.
  addButton->setTag(isEdit() ? 1 : 0);
  addButton->addTarget(me, &AddSosPeopleVC::addButtonAction);
  area->addSubview(addButton);

  std::string note = L("set_meassage_sos");
  // Measured with the same font and width as the label, so the wrapped text fits; 22 is the least
  // height.
  double noteHeight = draw::measureText(note, ui::Font::system(15), W() - 80).height;
  auto noteLabel = std::make_shared<ui::Label>(
      ui::Rect{40, addButton->bottom() + 30, W() - 80, std::max(22.0, noteHeight)});
  noteLabel->setText(note);
  noteLabel->setNumberOfLines(0);
  noteLabel->setFont(ui::Font::system(15));
  noteLabel->setTextColor(kGrey);
  area->addSubview(noteLabel);

  // The picture fills what is left of the screen. With a height of 667 and a note ending at 480 it
  // gets 113; with a height of 568 only 14 would be left, so it takes 100 and the form scrolls.
  double pictureHeight = H() - 64 - 10 - noteLabel->bottom();
  if (pictureHeight <= 100) pictureHeight = 100;
  auto picture =
      std::make_shared<ui::ImageView>(ui::Rect{0, noteLabel->bottom() + 10, W(), pictureHeight});
  picture->setImage(ui::imageNamed("Zuvo_Def_c_Sketch0009"));
  picture->setContentMode(ui::ContentMode::ScaleAspectFit);
  area->addSubview(picture);
  area->setContentSize({W(), picture->bottom()});
}

void AddSosPeopleVC::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // Registered on each appearance and cleared on each disappearance, so a keyboard opened on
  // another screen does not scroll this form.
  keyboardObservations_ = KeyboardAvoidance::observe(self(), &AddSosPeopleVC::keyboardWillAppear,
                                                     &AddSosPeopleVC::keyboardWillDisappear);
}

void AddSosPeopleVC::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  ui::ProgressHUD::dismiss();
  keyboardObservations_.clear();
}

void AddSosPeopleVC::leftMethod() {
  // Dropping the observation first keeps a look-up answer that comes late from starting a save
  // after the user has left.
  addOrEditObservation_.reset();
  if (auto nav = navigationController()) nav->popViewController(true);
}

// ---- Country list ----

void AddSosPeopleVC::countryButtonMenth() {
  // The value 11 means that the list is open and nothing has been picked yet. A pick changes it to
  // 1, and the dismiss handler tells the two cases apart by it.
  flag = 11;
  view()->endEditing(true);
  tableArray.clear();
  // tableArray and codes_ are parallel lists: a row's country and its code share one index, so
  // they are cleared and filled together.
  codes_.clear();
  for (const auto& c :
       RegisterController::loadCountryList(text::resourcesDir() / "country.plist")) {
    tableArray.push_back(c.name);
    codes_.push_back(c.code);
  }
  auto me = self();
  myTableView = std::make_shared<ui::TableView>(
      ui::Rect{counteyButton->left(), counteyButton->bottom(), 200, 200});
  myTableView->setDataSource(me);
  myTableView->setDelegate(me);
  myTableView->setTag(kCountryTableTag);
  myTableView->setBackgroundColor(ui::Color::white());
  if (popoverView) popoverView->dismiss();
  popoverView = std::make_shared<ui::Popover>();
  // The controller owns the popover and the popover owns this handler, so a strong pointer here
  // would close a cycle.
  std::weak_ptr<AddSosPeopleVC> weak = me;
  popoverView->didDismissHandler = [weak] {
    // Leaving the list without a pick clears the country and the prefix.
    auto s = weak.lock();
    // After a pick the flag is no longer 11, and the new country and prefix are left alone.
    if (!s || s->flag != 11) return;
    showCountry(*s->counteyButton, "", s->countryPlaceholder());
    showPrefix(*s->textFieldprefix, s->prefixPlaceholder(), false);
  };
  popoverView->showAtPoint({counteyButton->frame().midX(), counteyButton->bottom()},
                           ui::PopoverPosition::Down, myTableView, addUserScrollerView);
}

int AddSosPeopleVC::tableView_numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(tableArray.size());
}

std::shared_ptr<ui::TableViewCell> AddSosPeopleVC::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& ip) {
  auto cell = table.dequeueReusableCellWithIdentifier("cell");
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::CellStyle::Default, "cell");
  if (ip.row >= 0 && static_cast<size_t>(ip.row) < tableArray.size())
    cell->textLabel()->setText(tableArray[ip.row]);
  return cell;
}

void AddSosPeopleVC::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) {
  // This check covers codes_ as well, since both lists have the same length.
  if (ip.row < 0 || static_cast<size_t>(ip.row) >= tableArray.size()) return;
  showCountry(*counteyButton, tableArray[ip.row], countryPlaceholder());
  showPrefix(*textFieldprefix, RegisterController::dialCode(codes_[ip.row]), true);
  // Has to come before the dismissal, whose handler would otherwise still find 11 and wipe the
  // choice just made.
  flag = 1;
  if (popoverView) popoverView->dismiss();
}

bool AddSosPeopleVC::gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer&,
                                                          ui::View& touched) {
  // Walks from the touched view up through its parents. Inside a cell the tap recognizer stands
  // back, because reKeyBoard would close the list before the row could be selected.
  for (ui::View* v = &touched; v; v = v->superviewPtr())
    if (v->kindName() == "TableViewCellContentView") return false;
  return true;
}

void AddSosPeopleVC::reKeyBoard() {
  view()->endEditing(true);
  // A tap outside the open list ends here with the flag still at 11, so the dismissal counts as
  // leaving without a pick and clears the country.
  if (popoverView) popoverView->dismiss();
}

// ---- Name length and keyboard ----

void AddSosPeopleVC::textFiledDidChange() {
  // An input that is too long is refused as a whole, not cut: the field goes back to the last
  // accepted name, also after a long paste. The limit counts UTF-16 units, so an emoji of four
  // bytes uses two.
  if (utf16Length(textFieldName->text()) > kMaxNameLength)
    textFieldName->setText(oldName);
  else
    oldName = textFieldName->text();
}

void AddSosPeopleVC::textFieldDidBeginEditing(ui::TextField& f) {
  // The lower edge of the field being edited plus 64 for the bar. A field at 200 with a height of
  // 40 gives 304, which the keyboard handlers compare with the keyboard's height.
  offsetHight = f.frame().y + f.frame().height + 64;
}

void AddSosPeopleVC::keyboardWillAppear(const base::Notification& n) {
  double k = ui::Keyboard::frameEnd(n.userInfo).height;
  // The form scrolls only when overlap returns a distance; with an empty result it stays where it
  // is.
  if (auto by = KeyboardAvoidance::overlap(offsetHight, k))
    addUserScrollerView->setContentOffset({0, *by}, true);
}

void AddSosPeopleVC::keyboardWillDisappear(const base::Notification& n) {
  double k = ui::Keyboard::frameEnd(n.userInfo).height;
  // Repeats the test made when the keyboard appeared, so a form that did not have to move is not
  // scrolled now either.
  if (KeyboardAvoidance::overlap(offsetHight, k))
    addUserScrollerView->setContentOffset({0, -kBarHeight}, true);
}

// ---- Submit ----

bool AddSosPeopleVC::numberListed(const std::string& phone) const {
  // -1 matches no row, so an add is compared with the whole list. For an edit, "number" is the
  // contact's row in peopleArray; that row is skipped, or an unchanged phone number would be
  // reported as its own duplicate.
  int64_t editing = -1;
  if (isEdit())
    if (auto n = GuardianSettings::textOf(PeopleDic, "number"))
      editing = GuardianSettings::integerValue(*n);
  const std::string prefix = prefixToSend();
  for (size_t i = 0; i < peopleArray.size(); ++i) {
    const auto& c = peopleArray[i];
    // Empty pointers in the list are passed over.
    if (!c || static_cast<int64_t>(i) == editing) continue;
    // A duplicate needs the same number and the same prefix. The stored prefix is brought to the
    // form that is sent, so "+39" and "0039" both compare as "0039", while the same number under
    // another prefix is accepted.
    if (c->sosPhoneNumber.value_or("") == phone &&
        sentPrefix(shownPrefix(c->prefix.value_or(""))) == prefix)
      return true;
  }
  return false;
}

// The common end of a failed check: shows the reason and enables the button that addButtonAction
// disabled.
void AddSosPeopleVC::reject(const std::string& key) {
  ui::ProgressHUD::showErrorWithStatus(L(key));
  addButton->setEnabled(true);
}

void AddSosPeopleVC::addButtonAction(ui::Control&) {
  addUserScrollerView->endEditing(true);
  // Disabled before anything else, so a second tap cannot start another submit while this one is
  // running.
  addButton->setEnabled(false);
  const std::string name = textFieldName->text();
  const std::string phone = textFieldphonenumber->text();
  const std::string email = textFieldemail->text();

  // These two names act as commands and not as contacts: they store "1" or "0" under HPOneMin and
  // return before the checks and the network calls.
  if (name == kOneMinuteOn || name == kOneMinuteOff) {
    bool on = name == kOneMinuteOn;
    store::UserDefaults::standard().setString(SettingsKey::HPOneMin, on ? "1" : "0");
    ui::ProgressHUD::showSuccessWithStatus(on ? "One-minute timed measurement set"
                                              : "One-minute timed measurement cancelled");
    addButton->setEnabled(true);
    return;
  }
  if (name.empty()) return reject("add_user_cannot_be_emply_name");
  // One of the two is enough. The later checks test only what was filled in, so a contact with
  // just an email needs neither a phone format nor a country.
  if (phone.empty() && email.empty()) return reject("add_user_cannot_be_emply");
  if (!phone.empty() && !NSStringRegix::isValidateMobile(phone)) return reject("reg_phone_p");
  // The prefix is set by picking a country, so a phone number without one would be sent with no
  // prefix.
  if (!phone.empty() && chosenCountry().empty()) return reject("error_show_country");
  if (!email.empty() && !NSStringRegix::isEmail(email)) return reject("error_show_emailInfo");
  if (!phone.empty() && numberListed(phone)) return reject("sos_number_in_list");

  ui::ProgressHUD::show();
  std::weak_ptr<AddSosPeopleVC> weak = self();
  // Registered before the look-up starts, so its answer finds a receiver. The member holds one
  // observation, and a new submit replaces the one before.
  addOrEditObservation_ = base::NotificationCenter::defaultCenter().addObserver(
      kAddOREdit, [weak](const base::Notification& n) {
        if (auto s = weak.lock()) s->AddOREdit(n);
      });

  // Each look-up that gets a reply ends in this same notification, so AddOREdit does not need to
  // know whether the number or the email was asked for.
  auto post = [](const base::Value& answer) {
    ZuvoBLETool::shareInstance()->sendNotice(kAddOREdit, answer);
  };
  // Finding no registered user is not an error: the contact is still saved, with "0" in both of
  // its user fields.
  const base::Value noUser = {{"success", "0"}, {"UserIDZuvo", "0"}};
  auto byEmail = [weak, email, post, noUser] {
    auto s = weak.lock();
    if (!s) return;
    s->lookUp("email", email, [post, noUser](const base::Value& reply) {
      post(AccountRequest::succeeded(reply) ? reply : noUser);
    });
  };
  // The number is asked for first, and the email only when the number finds nobody and an email
  // was given. With both filled in, a match on the number therefore settles it.
  if (!phone.empty()) {
    lookUp("number", phone, [post, noUser, email, byEmail](const base::Value& reply) {
      if (AccountRequest::succeeded(reply))
        post(reply);
      else if (!email.empty())
        byEmail();
      else
        post(noUser);
    });
  } else {
    // The email cannot be empty here, because a form with neither phone nor email was rejected
    // above.
    byEmail();
  }
}

void AddSosPeopleVC::lookUp(const std::string& key, const std::string& value,
                            std::function<void(const base::Value& reply)> then) {
  // A number is looked up together with its prefix in the "00" form; an email goes alone.
  base::Value own = key == "number" ? base::Value{{"prefix", prefixToSend()}, {"number", value}}
                                    : base::Value{{"email", value}};
  std::weak_ptr<AddSosPeopleVC> weak = self();
  // Each reply is passed on, including one that names no user, and the caller judges it. Only a
  // request that fails ends the submit through lookupFailed.
  AccountRequest::post(
      store::UserDefaults::standard().stringForKey(SettingsKey::ITALYURL),
      AccountRequest::fields("we-care", own),
      [then = std::move(then)](const base::Value& reply) { then(reply); },
      [weak](const net::NetError& error) {
        base::log("urgent contact: the look-up failed (", error.reason, ")");
        if (auto s = weak.lock()) s->lookupFailed();
      });
}

void AddSosPeopleVC::lookupFailed() {
  // Ends the wait for an answer, so that nothing is saved after a failed look-up.
  addOrEditObservation_.reset();
  ui::ProgressHUD::dismiss();
  saveFailed(isEdit() ? "sos_editurgent_error" : "sos_addurgent_error");
}

void AddSosPeopleVC::saveFailed(const std::string& key) {
  addButton->setEnabled(true);
  std::string message = L(key);
  // Queued instead of shown at once, so the message comes after the progress display that the
  // callers have just dismissed. The block holds its own copy of the text, as it runs after this
  // method has returned.
  base::DispatchQueue::main().async([message] { ui::ProgressHUD::showInfoWithStatus(message); });
}

void AddSosPeopleVC::AddOREdit(const base::Notification& n) {
  // One answer leads to one save; a later notification of the same name is no longer received.
  addOrEditObservation_.reset();
  // A payload that is not an object becomes an empty one, and the two user fields below then fall
  // back to "0".
  const base::Value answer = n.userInfo.is_object() ? n.userInfo : base::Value::object();
  bool edit = addButton->tag() == 1;
  auto& defaults = store::UserDefaults::standard();
  // Country and prefix go through their readers, so a placeholder is sent as an empty text. The
  // answer's "success" and "UserIDZuvo" become the contact's two user fields.
  base::Value form = {{"userID", defaults.stringForKey(SettingsKey::UserIDZuvo)},
                      {"deviceid", defaults.stringForKey(SettingsKey::uuid)},
                      {"key_check", defaults.stringForKey(SettingsKey::orig_token)},
                      {"action", "we-care"},
                      {"sosUserName", textFieldName->text()},
                      {"prefix", prefixToSend()},
                      {"sosPhoneNumber", textFieldphonenumber->text()},
                      {"email", textFieldemail->text()},
                      {"country", chosenCountry()},
                      {"isZuvo", AccountRequest::text(answer, "success").value_or("0")},
                      {"userIDZuvo", AccountRequest::text(answer, "UserIDZuvo").value_or("0")}};
  // Only an edit names an existing contact; an add sends no id.
  if (edit) form["sosContactId"] = GuardianSettings::textOf(PeopleDic, "sosid").value_or("");
  // The handlers hold the screen weakly but keep copies of the answer, the mode and the form, so
  // that saved works with what was sent even if the fields have been changed since.
  std::weak_ptr<AddSosPeopleVC> weak = self();
  NetworkService::requestWithUrl(
      defaults.stringForKey(SettingsKey::URL) + (edit ? kUpdatePath : kAddPath), "POST", form,
      std::nullopt,
      [weak, answer, edit, form](const base::Value& reply) {
        if (auto s = weak.lock()) s->saved(reply, answer, edit, form);
      },
      [weak, edit](const net::NetError& error) {
        base::log("urgent contact: the save failed (", error.reason, ")");
        // Done before the screen is looked up, so the progress display goes away even when the
        // screen no longer exists.
        ui::ProgressHUD::dismiss();
        if (auto s = weak.lock())
          s->saveFailed(edit ? "sos_editurgent_error" : "sos_addurgent_error");
      });
}

void AddSosPeopleVC::saved(const base::Value& reply, const base::Value& answer, bool edit,
                           const base::Value& sent) {
  auto code = GuardianSettings::textOf(reply, "statusCode");
  // Only a statusCode of 1 counts as success. A missing code is handled like a refusal, and the
  // list and the file stay as they were.
  bool ok = code && GuardianSettings::integerValue(*code) == 1;
  ui::ProgressHUD::dismiss();
  if (!ok) {
    base::log("urgent contact: the server refused the save (statusCode ", code.value_or("none"),
              ")");
    return saveFailed(edit ? "sos_editurgent_error" : "sos_addurgent_error");
  }
  auto service = NetworkService::shareServeUtil();
  if (!edit) {
    auto info = reply.find("info");
    // The tests run from left to right, each one making the next possible: the key exists, holds a
    // list, the list has an entry, and that entry is an object.
    if (info == reply.end() || !info->is_array() || info->empty() || !(*info)[0].is_object()) {
      base::log("urgent contact: the server's reply holds no saved contact");
      return saveFailed("sos_addurgent_error");
    }
    auto contact = std::make_shared<SOSUrgent>();
    // A new contact is taken from the server's record and not from the form, so the list holds
    // what the server returned.
    contact->setSerializationFormDictionary((*info)[0]);
    peopleArray.push_back(contact);
  } else {
    // An edit is rebuilt from the form that was sent, and keeps its id because sosContactId was
    // copied from the edited record.
    auto contact = std::make_shared<SOSUrgent>();
    contact->country = sent.value("country", "");
    contact->prefix = sent.value("prefix", "");
    contact->email = sent.value("email", "");
    contact->sosPhoneNumber = sent.value("sosPhoneNumber", "");
    contact->sosUserName = sent.value("sosUserName", "");
    contact->sosid = sent.value("sosContactId", "");
    contact->isZuvo = AccountRequest::text(answer, "success").value_or("0");
    auto number = GuardianSettings::textOf(PeopleDic, "number");
    // A record without a row number gives -1, which fails the range check below; the list then
    // keeps its entries unchanged.
    int64_t index = number ? GuardianSettings::integerValue(*number) : -1;
    if (index < 0 || static_cast<size_t>(index) >= peopleArray.size()) {
      base::log("urgent contact: row ", index, " is not in the contact file (", peopleArray.size(),
                " contacts); the file is not changed");
    } else {
      // Replaced in place, so the other contacts keep their row numbers.
      peopleArray[index] = contact;
    }
  }
  addButton->setEnabled(true);
  // The whole list is written, not just the changed entry, and before the pop, so the screen
  // returned to can read the new contents.
  service->writeSOSData(peopleArray, SOSContactFile::kFileName);
  if (auto nav = navigationController()) nav->popViewController(true);
}
