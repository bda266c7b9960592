/*
 * Runs the registration form, from building its views to acting on the server's answer.
 * viewDidLoad creates the scroll view, createUI fills it with an e-mail block and a phone block in
 * the same space, and the selected tab decides which one is shown and sent. Leaving a field may
 * raise a hint, which pushes the register button down. registerAction checks the input and calls
 * sendRegistration, whose reply goes to registrationReplied: a new account opens the PIN screen,
 * an existing one passes through updateUserIDToService. request_ is held along that path and
 * blocks a second press.
 */
#include "app/account/RegisterController.h"

#include <algorithm>

#include "app/account/AccountScreens.h"
#include "app/account/SendMessageController.h"
#include "app/account/ServerEnvironment.h"
#include "app/core/AppConfig.h"
#include "app/core/DeviceNotificationNames.h"
#include "app/core/NSStringRegix.h"
#include "app/core/QDBaseView.h"
#include "app/core/ScreenLayout.h"
#include "app/core/SettingsKeys.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/Log.h"
#include "platform/draw/Text.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

namespace {

constexpr const char* kCountryFile = "country.plist";

using namespace screen_layout;
using account_screens::showError;

// The text of an XML element's content with the five predefined entities resolved.
std::string unescapeXml(std::string s) {
  // "&amp;" must stay last. With it first, "&amp;lt;" would become "&lt;" and then "<", resolving
  // the text twice; in this order it ends as "&lt;".
  static const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities) {
    std::string f = from;
    // The search resumes one character on because each replacement is a single character. The "&"
    // just written is therefore not read again as the start of another entity.
    for (size_t at = s.find(f); at != std::string::npos; at = s.find(f, at + 1))
      s.replace(at, f.size(), to);
  }
  return s;
}

// The contents of each <tag>...</tag> in the text, in order.
std::vector<std::string> elements(const std::string& text, const std::string& tag) {
  std::vector<std::string> out;
  std::string open = "<" + tag + ">", close = "</" + tag + ">";
  // This is a plain text scan, not an XML parser: an opening tag with attributes is not found, and
  // an element nested in one of the same name would end at the first closing tag.
  for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
    size_t start = at + open.size();
    size_t end = text.find(close, start);
    // An element without its closing tag ends the scan; those found before it are still returned.
    if (end == std::string::npos) break;
    out.push_back(text.substr(start, end - start));
    at = end + close.size();
  }
  return out;
}

// The empty 7-point left view keeps the text off the field's rounded edge.
std::shared_ptr<ui::TextField> emailField(const ui::Rect& frame, const std::string& placeholder) {
  auto tf = std::make_shared<ui::TextField>(frame);
  tf->setPlaceholder(L(placeholder));
  tf->setBackgroundColor(ui::Color::white());
  tf->layer.cornerRadius = 5;
  tf->background = ui::imageNamed("text-register");
  tf->keyboardType = ui::KeyboardType::EmailAddress;
  tf->leftView = std::make_shared<ui::View>(ui::Rect{0, 0, 7, frame.height});
  tf->leftViewMode = ui::ViewMode::Always;
  return tf;
}

}  // namespace

// ---- Country list ----

std::vector<RegisterController::Country> RegisterController::loadCountryList(
    const std::filesystem::path& file) {
  // Each <dict> is one country, with the name as its <key> and the dialling code as its <string>.
  // A file that can't be read gives an empty list, not an error.
  std::vector<Country> list;
  auto data = store::readFile(file);
  if (!data) {
    base::log("country list: cannot read ", file.filename().string());
    return list;
  }
  // Counts skipped entries too, so the number in the log is the zero-based position in the file,
  // not in the returned list.
  size_t index = 0;
  for (const auto& dict : elements(*data, "dict")) {
    auto keys = elements(dict, "key");
    auto values = elements(dict, "string");
    std::string code = values.size() == 1 ? unescapeXml(values[0]) : "";
    // dialCode cuts the text by bytes, so a code with multi-byte characters could be split inside
    // one. The cast is needed where char is signed: such bytes would be negative and pass the
    // comparison.
    bool ascii = std::all_of(code.begin(), code.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (keys.size() != 1 || values.size() != 1 || code.size() < 2 || !ascii) {
      base::log("country list: entry ", index, " is not one name with a dialling code; left out");
    } else {
      list.push_back({unescapeXml(keys[0]), code});
    }
    ++index;
  }
  return list;
}

std::string RegisterController::dialCode(const std::string& stored) {
  // "0039" gives "+39", while "7" gives "+7". The length test is required because substr(2) throws
  // on a text shorter than two characters; loaded entries already have at least two.
  return stored.size() < 2 ? "+" + stored : "+" + stored.substr(2);
}

const std::vector<RegisterController::Country>& RegisterController::countryList() {
  // The file is read on first use and the result is kept. An empty list counts as loaded too, so a
  // failed read is not repeated for this controller.
  if (!countries_) countries_ = loadCountryList(text::resourcesDir() / kCountryFile);
  return *countries_;
}

// ---- Building ----

void RegisterController::viewDidLoad() {
  SCBaseViewController::viewDidLoad();
  auto self = std::static_pointer_cast<RegisterController>(shared_from_this());
  view()->setBackgroundColor(ui::Color::white());

  // The table is not added to the screen here; selectCountry shows it inside a popover. The size
  // is provisional, as viewDidLayoutSubviews sets the width.
  tableView = std::make_shared<ui::TableView>(ui::Rect{0, 0, 200, 300});
  tableView->setDataSource(self);
  tableView->setDelegate(self);
  tableView->registerCell(
      kCellId, [] { return std::make_shared<ui::TableViewCell>(ui::CellStyle::Default, kCellId); });
  tableView->setBackgroundColor(ui::Color::white());

  scrollerView = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, W(), H()});
  scrollerView->setBackgroundColor(account_screens::kRegistrationBackground);
  view()->addSubview(scrollerView);
  // Needs scrollerView to exist, since the whole form is added to it.
  createUI();

  // The view keeps the recognizer and the recognizer keeps this handler, so a strong pointer to
  // the controller would form a cycle and it would never be freed.
  auto tap = std::make_shared<ui::GestureRecognizer>(
      [weak = std::weak_ptr<RegisterController>(self)](ui::GestureRecognizer& g) {
        if (auto s = weak.lock()) s->tapAction(g);
      });
  // As delegate, gestureRecognizer_shouldReceiveTouch can keep touches on country rows away from
  // this tap.
  tap->delegate = self;
  view()->addGestureRecognizer(tap);
  // Must come after createUI, because it dereferences bottomLabel and phoneView.
  viewDidLayoutSubviews();
}

void RegisterController::createUI() {
  auto self = std::static_pointer_cast<RegisterController>(shared_from_this());
  auto sv = scrollerView;

  const double headBottom = account_screens::addRegistrationHead(*sv);

  titleLabel = std::make_shared<ui::Label>(ui::Rect{30, headBottom + 10, 160, 45});
  titleLabel->setText(L("reg_registeration"));
  titleLabel->setTextColor(ui::Color::white());
  titleLabel->setFont(ui::Font::system(23));
  sv->addSubview(titleLabel);
  // The tabs are 26 high, so starting 13 above this middle centres them on the title.
  double titleMid = titleLabel->frame().midY();

  // Both tabs share typeAction, which tells them apart by tag. The lambda captures by reference
  // and is used only inside createUI.
  auto makeTab = [&](int tag, const std::string& key, double x) {
    auto b = std::make_shared<ui::Button>(ui::Rect{x, titleMid - 13, 58, 26});
    b->setTag(tag);
    b->setTitle(L(key));
    b->titleLabel()->setFont(ui::Font::system(15));
    // The tab holds its mark and a short word: the word shrinks to fit beside the mark.
    b->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    b->titleLabel()->setMinimumScaleFactor(0.7);
    b->setImage(ui::imageNamed("btn_unselect"), ui::Normal);
    b->setImage(ui::imageNamed("btn_selected"), ui::Selected);
    b->addTarget(self, &RegisterController::typeAction);
    sv->addSubview(b);
    return b;
  };
  // Tabs are placed from the right edge: at a width of 320 the phone tab starts at 320 - 30 - 58 =
  // 232 and the e-mail tab at 232 - 5 - 58 = 169.
  auto phoneTab = makeTab(kPhoneTab, "reg_phone", W() - 30 - 58);
  phoneTab->setSelected(true);
  makeTab(kEmailTab, "reg_email", phoneTab->left() - 5 - 58);

  // Hidden at first because the phone tab starts selected. Its bottom edge still sets the resting
  // place of the register button for both tabs.
  middleView = std::make_shared<ui::View>(ui::Rect{0, titleLabel->bottom() + 3, W(), 160});
  middleView->setHidden(true);
  sv->addSubview(middleView);
  emailTF = emailField({30, 30, W() - 60, 38}, "reg_email");
  emailTF->delegate = self;
  emailTF->setTag(kEmailFieldTag);
  middleView->addSubview(emailTF);
  repeatEmailTF = emailField({30, emailTF->bottom() + 18, W() - 60, 38}, "reg_com_email");
  repeatEmailTF->delegate = self;
  repeatEmailTF->setTag(kRepeatEmailFieldTag);
  middleView->addSubview(repeatEmailTF);

  // initWithFrame ignores its argument, so the real place and width are set on the next line.
  phoneView = RegisterPhoneView::initWithFrame({});
  phoneView->setFrame({30, titleLabel->bottom() + 10, W() - 60, RegisterPhoneView::kHeight});
  phoneView->setBackgroundColor(ui::Color::clear());
  phoneView->phoneNumberTF->delegate = self;
  phoneView->repeatPhoneTF->delegate = self;
  phoneView->phoneNumberTF->setTag(kPhoneFieldTag);
  phoneView->repeatPhoneTF->setTag(kRepeatPhoneFieldTag);
  phoneView->selectAction->addTarget(self, &RegisterController::selectCountry);
  sv->addSubview(phoneView);

  registerButton =
      std::make_shared<ui::Button>(ui::Rect{30, middleView->bottom() + 10, W() - 60, 48});
  registerButton->setBackgroundImage(ui::imageNamed("btn-register"));
  registerButton->setBackgroundColor(ui::Color::rgb(76, 175, 80));
  registerButton->layer.cornerRadius = 5;
  registerButton->setTitle(L("reg_pin"));
  registerButton->setTitleColor(ui::Color::white());
  registerButton->titleLabel()->setFont(ui::Font::system(22));
  registerButton->addTarget(self, &RegisterController::registerAction);
  // Placed behind phoneView, so that a hint hanging past the bottom of that block is drawn over
  // the button.
  sv->insertSubviewBelow(registerButton, phoneView.get());

  std::string legal = L("reg_legal");
  // Measured with the same font and width as the label below; changing one without the other would
  // cut the text or leave a gap.
  double legalHeight = draw::measureText(legal, ui::Font::system(14), W() - 60).height;
  bottomLabel = std::make_shared<ui::Label>(
      ui::Rect{30, registerButton->bottom() + 20, W() - 60, legalHeight + 18});
  bottomLabel->setText(legal);
  bottomLabel->setTextColor(ui::Color::lightGray());
  bottomLabel->setFont(ui::Font::system(14));
  bottomLabel->setNumberOfLines(0);
  sv->addSubview(bottomLabel);
}

void RegisterController::viewDidLayoutSubviews() {
  // The scrollable area ends 20 points under the last label, and makeRoomForHints repeats this sum
  // whenever that label moves.
  scrollerView->setContentSize({W(), bottomLabel->bottom() + 20});
  tableView->setFrame({0, 0, phoneView->selectAction->width(), 300});
}

// ---- Tabs ----

std::shared_ptr<ui::Button> RegisterController::tab(int tag) {
  // Gives null when no view has the tag or when the view is not a button, so callers check the
  // result.
  return std::dynamic_pointer_cast<ui::Button>(scrollerView->viewWithTag(tag));
}

// Resetting matters as much as dismissing: textFieldDidEndEditing raises a hint only while its
// pointer is null. A null hint is accepted.
void RegisterController::forget(std::shared_ptr<ui::Popover>& hint) {
  if (hint) hint->dismiss();
  hint.reset();
}

void RegisterController::typeAction(ui::Control& sender) {
  // Comes first because ending the edit can raise an e-mail hint through textFieldDidEndEditing;
  // the phone branch below then clears it.
  view()->endEditing(true);
  auto emailTab = tab(kEmailTab);
  auto phoneTab = tab(kPhoneTab);
  if (!emailTab || !phoneTab) return;
  ui::Animation cube;
  cube.keyPath = "cube";
  cube.duration = 0.5;
  if (sender.tag() == kEmailTab) {
    if (!emailTab->isSelected()) {
      emailTab->setSelected(true);
      phoneTab->setSelected(false);
      cube.subtype = "fromLeft";
      middleView->addAnimation("caAnimation", cube);
    }
  } else {
    // Only the e-mail hints are dropped on a switch. The phone hint stays in its hidden block,
    // where makeRoomForHints skips it, and counts again when that block returns.
    forget(popoverView);
    forget(popoverView1);
    if (!phoneTab->isSelected()) {
      cube.subtype = "fromRight";
      phoneView->addAnimation("caAnimation", cube);
      emailTab->setSelected(false);
      phoneTab->setSelected(true);
    }
  }
  // Visibility follows the selected flags, so pressing the tab that is already selected leaves the
  // same block on show and plays no animation.
  middleView->setHidden(!emailTab->isSelected());
  phoneView->setHidden(!phoneTab->isSelected());
  makeRoomForHints();
}

// ---- Country list ----

void RegisterController::selectCountry(ui::Control& sender) {
  view()->endEditing(true);
  // An open list is closed before its pointer is replaced; otherwise it would stay up with nothing
  // here able to dismiss it.
  if (cityPopoverView) cityPopoverView->dismiss();
  cityPopoverView = std::make_shared<ui::Popover>();
  // The button's frame is in phoneView's coordinates, while the popover is placed in the scroll
  // view. A button 260 wide ending at y 48 gives (130, 48); with phoneView at x 30 that becomes x
  // 160.
  ui::Point p{sender.frame().midX(), sender.bottom()};
  ui::Point inScroll = phoneView->convertPoint(p, scrollerView.get());
  tableView->reloadData();
  cityPopoverView->showAtPoint(inScroll, ui::PopoverPosition::Down, tableView, scrollerView);
  // Keeps the form still under the open list. gestureRecognizer_shouldReceiveTouch turns scrolling
  // on again at the next touch that is not on a row.
  scrollerView->scrollEnabled = false;
}

int RegisterController::tableView_numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(countryList().size());
}

std::shared_ptr<ui::TableViewCell> RegisterController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& ip) {
  auto cell = table.dequeueReusableCellWithIdentifier(kCellId);
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::CellStyle::Default, kCellId);
  cell->selectionStyle = ui::CellSelectionStyle::None;
  const auto& list = countryList();
  if (ip.row >= 0 && static_cast<size_t>(ip.row) < list.size())
    cell->textLabel()->setText(list[ip.row].name);
  return cell;
}

void RegisterController::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath& ip) {
  const auto& list = countryList();
  // The bounds check protects the index below, as the list may be empty when the file could not be
  // read.
  if (ip.row < 0 || static_cast<size_t>(ip.row) >= list.size()) return;
  const Country& entry = list[ip.row];
  phoneView->selectAction->setTitle(entry.name);
  // Both labels get the same code, but registerAction sends only the one in areaLabel; the other
  // is for display.
  std::string code = dialCode(entry.code);
  phoneView->areaLabel->setText(code);
  phoneView->repeatAreaLabel->setText(code);
  if (cityPopoverView) cityPopoverView->dismiss();
}

// The touched view may lie deep inside a cell, so the search climbs through its parents. Refusing
// the touch keeps tapAction from closing the list before the row is picked.
bool RegisterController::gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer&,
                                                              ui::View& touched) {
  // A touch on a row of the country list belongs to the list.
  for (ui::View* v = &touched; v; v = v->superviewPtr())
    if (v->kindName() == "TableViewCellContentView") return false;
  // This question also has a side effect: each accepted touch ends the scroll lock set by
  // selectCountry.
  scrollerView->scrollEnabled = true;
  return true;
}

void RegisterController::tapAction(ui::GestureRecognizer&) {
  if (cityPopoverView) cityPopoverView->dismiss();
  view()->endEditing(true);
}

// ---- Hints ----

std::shared_ptr<ui::Popover> RegisterController::showHint(const std::string& key,
                                                          const ui::TextField& field,
                                                          const std::shared_ptr<ui::View>& inView,
                                                          double width) {
  auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, width, 25});
  label->setTextAlignment(ui::TextAlign::Center);
  label->setFont(ui::Font::system(14));
  label->setAdjustsFontSizeToFitWidth(true);
  label->setMinimumScaleFactor(0.75);
  label->setText(L(key));
  auto hint = std::make_shared<ui::Popover>();
  // The tap that puts a hint away also reaches the field under it.
  hint->tapsPassThrough = true;
  // Anchors the hint 30 points in from the field's right end, at its bottom edge, converted from
  // the field's parent to inView. A field at x 30, y 30, 260 wide and 38 high gives (260, 68).
  ui::Point at =
      field.superviewPtr()->convertPoint({field.right() - 30, field.bottom()}, inView.get());
  hint->showAtPoint(at, ui::PopoverPosition::Down, label, inView);
  // The controller keeps the hint and the hint keeps its handler, so the handler must hold the
  // controller weakly.
  std::weak_ptr<RegisterController> weak =
      std::static_pointer_cast<RegisterController>(shared_from_this());
  // Lets the register button move back up when the user taps the hint away, with no field edit
  // involved.
  hint->didDismissHandler = [weak] {
    if (auto self = weak.lock()) self->makeRoomForHints();
  };
  return hint;
}

void RegisterController::makeRoomForHints() {
  // The resting position, the same as in createUI. Starting from it on each call is what brings
  // the button back when no hint is left.
  double top = middleView->bottom() + 10;
  for (const auto* hint : {&popoverView, &popoverView1, &popoverView2}) {
    if (!*hint || !(*hint)->isShown() || !(*hint)->superviewPtr()) continue;
    auto* in = (*hint)->superviewPtr();
    // A hint of the unselected tab still counts as shown, so the hidden state of its parent and
    // grandparent decides whether it takes up room.
    if (in->isHidden() || (in->superviewPtr() && in->superviewPtr()->isHidden())) continue;
    ui::Rect r = in->convertRect((*hint)->frame(), scrollerView.get());
    // The lowest hint wins. With a resting top of 310, a hint ending at 330 moves the button to
    // 340 and the text to 340 + 48 + 20 = 408; one ending at 290 changes nothing.
    top = std::max(top, r.maxY() + 10);
  }
  registerButton->setY(top);
  bottomLabel->setY(registerButton->bottom() + 20);
  scrollerView->setContentSize({W(), bottomLabel->bottom() + 20});
}

void RegisterController::textFieldDidEndEditing(ui::TextField& field) {
  if (&field == emailTF.get()) {
    // A valid address removes the hint. An invalid one raises it only if none is held, so repeated
    // edits don't stack popovers.
    if (NSStringRegix::isEmail(emailTF->text())) {
      forget(popoverView);
    } else if (!popoverView) {
      popoverView = showHint("reg_parame", *emailTF, middleView, 150);
    }
  } else if (&field == repeatEmailTF.get()) {
    const std::string& repeat = repeatEmailTF->text();
    // An empty repeat field is not judged yet: no hint is raised or removed.
    if (repeat.empty()) return;
    // When both texts match and are valid, the first field is valid as well, so both hints go.
    // popoverView1 carries either the format message or the mismatch message.
    if (repeat == emailTF->text()) {
      if (NSStringRegix::isEmail(repeat)) {
        forget(popoverView);
        forget(popoverView1);
      } else if (!popoverView1) {
        popoverView1 = showHint("reg_parame", *repeatEmailTF, middleView, 150);
      }
    } else if (!popoverView1) {
      popoverView1 = showHint("reg_rep_match", *repeatEmailTF, middleView, 150);
    }
  } else if (&field == phoneView->repeatPhoneTF.get()) {
    if (phoneView->repeatPhoneTF->text() == phoneView->phoneNumberTF->text()) {
      forget(popoverView2);
    } else if (!popoverView2) {
      popoverView2 = showHint("reg_rep_match", *phoneView->repeatPhoneTF, phoneView, 200);
    }
  } else if (&field == phoneView->phoneNumberTF.get()) {
    // The first number field can only clear the mismatch hint. Raising one here would complain
    // before the number has been repeated.
    if (phoneView->phoneNumberTF->text() == phoneView->repeatPhoneTF->text()) forget(popoverView2);
  }
  makeRoomForHints();
}

// ---- Environment chooser ----

void RegisterController::customViewDidDismiss(CustomAlertView&, long index) {
  // The fields still hold the access text that opened the chooser; left in place, the next press
  // would open it again. The picked name takes effect in registerAction.
  emailTF->setText("");
  repeatEmailTF->setText("");
  LoginString = ServerEnvironment::nameForChoice(index);
}

// ---- Register ----

void RegisterController::registerAction(ui::Control&) {
  view()->endEditing(true);
  // Drops a press while an earlier registration is still running, before the token or the defaults
  // are touched.
  if (!request_.idle()) return;
  AccountRequest::Identity identity = AccountRequest::storeRegistrationToken();
  auto& defaults = store::UserDefaults::standard();
  auto emailTab = tab(kEmailTab);

  if (emailTab && emailTab->isSelected()) {
    const std::string& email = emailTF->text();
    std::string access = AppConfig::shared()->environmentAccessText();
    // The empty test matters: without it, two blank fields would equal an unset access text and
    // open the chooser.
    if (!access.empty() && email == access && repeatEmailTF->text() == access) {
      // The side margin scales with the screen: 20 points at a width of 320, leaving 280 for the
      // box, and 40 at 640, leaving 560.
      double x = W() * 20 / 320;
      auto chooser = CustomAlertView::initWithFrame_Environmenttitle(
          {x, (H() - 150) / 2, W() - 2 * x, 230}, L("reg_choose_environment"),
          L("reg_select_environment"),
          std::static_pointer_cast<RegisterController>(shared_from_this()));
      chooser->show();
      return;
    }
    // Returns without a message of its own; the field hints are what tell the user. The separate
    // empty test rejects a blank address whatever isEmail says of it.
    if (email != repeatEmailTF->text() || !NSStringRegix::isEmail(email) || email.empty()) return;
    std::string page = ServerEnvironment::fix(LoginString);
    ui::ProgressHUD::show();
    defaults.removeObjectForKey(SettingsKey::registeredWith);
    defaults.setString(SettingsKey::registeredWith, email);
    base::log("RegisteredWith = ", defaults.stringForKey(SettingsKey::registeredWith),
              " , url = ", page);
    sendRegistration(page, AccountRequest::fields("regist_zuvo", identity, {{"email", email}}),
                     false);
    return;
  }

  const std::string& phone = phoneView->phoneNumberTF->text();
  // The format is checked before the repetition, so a malformed number typed twice gets the format
  // message.
  if (!NSStringRegix::isValidateMobile(phone)) {
    showError("reg_phone_p");
    return;
  }
  if (phone != phoneView->repeatPhoneTF->text()) {
    showError("reg_rep_match");
    return;
  }
  std::string page = ServerEnvironment::fix(LoginString);
  // A blank number that passed both checks stops here, before the progress overlay appears or the
  // defaults change.
  if (phone.empty()) return;
  ui::ProgressHUD::show();
  std::string prefix = phoneView->areaLabel->text();
  defaults.removeObjectForKey(SettingsKey::registeredWith);
  // Stored as one text, so "+39" and "12345" become "+3912345", but sent below as separate number
  // and prefix fields.
  defaults.setString(SettingsKey::registeredWith, prefix + phone);
  base::log("RegisteredWith = ", defaults.stringForKey(SettingsKey::registeredWith),
            " , url = ", page);
  sendRegistration(
      page,
      AccountRequest::fields("regist_zuvo", identity, {{"number", phone}, {"prefix", prefix}}),
      true);
}

void RegisterController::sendRegistration(const std::string& page, const base::Value& fields,
                                          bool byPhone) {
  // Held before posting, so that even an immediate callback finds the guard set. Each outcome must
  // end it, or later presses stay blocked.
  request_.hold();
  // The request may outlive the screen. Casting an expired pointer gives null, so both callbacks
  // test the result before using the controller.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  AccountRequest::post(
      page, fields,
      [weak, byPhone](const base::Value& reply) {
        auto self = std::static_pointer_cast<RegisterController>(weak.lock());
        if (self) self->registrationReplied(reply, byPhone);
      },
      [weak](const net::NetError&) {
        // The overlay and the error don't depend on the controller, so they are handled even if
        // the screen is gone.
        ui::ProgressHUD::dismiss();
        showError("net_faile");
        if (auto self = std::static_pointer_cast<RegisterController>(weak.lock()))
          self->request_.end();
      });
}

// Outcome "1" is a new account, "2" an existing one, and anything else a refusal. The overlay is
// dismissed before the branches, so none of them has to do it.
void RegisterController::registrationReplied(const base::Value& reply, bool byPhone) {
  std::string outcome = AccountRequest::outcome(reply);
  std::string update = AccountRequest::text(reply, "update").value_or("");
  auto makerId = AccountRequest::text(reply, "UserIDZuvo");
  ui::ProgressHUD::dismiss();
  if (byPhone)
    base::log("registration reply: ",
              reply.dump(-1, ' ', false, base::Value::error_handler_t::replace));
  if (outcome == "1") {
    request_.end();
    // A new account can go on without an id, since the PIN screen is given only the address and
    // the update text.
    if (makerId) {
      store::UserDefaults::standard().setString(SettingsKey::PlenzUserID, *makerId);
    } else {
      base::log("registration reply: no maker-account id (UserIDZuvo); none stored");
    }
    auto pin = std::make_shared<SendMessageController>();
    if (byPhone) {
      // Read from the fields at reply time, not from the values that were sent.
      pin->sendInfoStr = phoneView->phoneNumberTF->text();
      pin->prefixStr = phoneView->areaLabel->text();
    } else {
      pin->sendInfoStr = emailTF->text();
    }
    pin->updateStr = update;
    presentViewController(pin, true);
    return;
  }
  if (outcome == "2") {
    // Here the id is essential, as it is what the app server gets. Without it the attempt ends and
    // the button works again.
    if (!makerId) {
      base::log("registration reply: an existing account without its id (UserIDZuvo)");
      request_.end();
      showError("net_faile");
      return;
    }
    // request_ is deliberately not ended here: the second request continues the same registration,
    // and its callback releases it.
    updateUserIDToService(*makerId);
    return;
  }
  // The server answered, so the network worked: the registration itself was refused.
  base::log("registration refused: success = \"", outcome, "\"");
  request_.end();
  showError("reg_refused");
}

void RegisterController::updateUserIDToService(const std::string& userId) {
  // Holds the guard itself because the method is public and can be called without a registration
  // before it.
  request_.hold();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // The first callback releases the guard if the screen still exists. The second captures nothing,
  // so the notice that opens the home screen does not depend on this controller.
  AppUserRegistration::send(
      userId,
      [weak] {
        if (auto self = std::static_pointer_cast<RegisterController>(weak.lock()))
          self->request_.end();
      },
      [] { ZuvoBLETool::shareInstance()->sendNotice(DeviceNotificationName::loginHomePage); });
}
