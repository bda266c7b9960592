/*
 * Searches for another user by phone number or e-mail address and sends that person a follow
 * request. clickFound checks the input and posts the look-up; lookupReply starts a second request
 * for the person's record and queues the result card; addfrinendPeople then sends the request with
 * the id from that record. The steps share searchNumber, which tells current replies from stale
 * ones, and userAryInfo, which carries the record from recordReply to the card and the add button.
 * Picking a country fills pickedPrefix, without which no number is looked up. The views exist only
 * after viewDidLoad, and the handlers use them without null checks.
 */
#include "app/wecare/careFindController.h"

#include <algorithm>
#include <cctype>

#include "app/core/KeyboardAvoidance.h"
#include "app/core/NSStringRegix.h"
#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/sos/SOSMessage.h"
#include "app/sos/followingInfoModel.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

namespace {

constexpr const char* kCountryFile = "country.plist";
constexpr const char* kCellId = "cell";

std::string L(const std::string& key) {
  return text::localized(key);
}

double W() {
  return ui::Screen::width();
}

// A reply value as text: texts as they are, numbers in decimal; anything else empty.
std::string textOf(const base::Value& v, const char* key) {
  // A reply that is not an object and a missing key both give an empty text, so callers need to
  // test only for emptiness.
  if (!v.is_object() || !v.contains(key)) return "";
  auto t = followingInfoModel::textForm(v[key]);
  // The literal text "<null>" counts as no value: a reply with "name": "<null>" gives "", and
  // lookupReply then falls back to the no-name text.
  return t && *t != "<null>" ? *t : "";
}

// Two addresses or numbers alike but for the case of their letters; an empty one matches none.
bool sameText(const std::string& a, const std::string& b) {
  // The sizes must be equal before std::equal runs, because it reads as many characters from b as
  // a has.
  if (a.empty() || a.size() != b.size()) return false;
  return std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

std::shared_ptr<ui::TextField> inputField(const ui::Rect& frame) {
  auto field = std::make_shared<ui::TextField>(frame);
  field->background = ui::imageNamed("输入框");
  // An empty view 10 wide at the left edge keeps the text off the border of the background image.
  field->leftView = std::make_shared<ui::View>(ui::Rect{0, 0, 10, frame.height});
  field->leftViewMode = ui::ViewMode::Always;
  return field;
}

}  // namespace

// Each value goes through textOf, so a missing key leaves its field empty instead of failing, and
// a "sex" sent as the number 1 or the text "1" gives the same "1" that fillResultCard compares
// with.
friendInfoModel friendInfoModel::fromDictionary(const base::Value& row) {
  friendInfoModel m;
  m.addFriendTime = textOf(row, "addFriendTime");
  m.appstatus = textOf(row, "appstatus");
  m.email = textOf(row, "email");
  m.friendId = textOf(row, "friendId");
  m.id = textOf(row, "id");
  m.phoneNumber = textOf(row, "phoneNumber");
  m.remarks = textOf(row, "remarks");
  m.sex = textOf(row, "sex");
  m.status = textOf(row, "status");
  m.userId = textOf(row, "userId");
  m.userName = textOf(row, "userName");
  return m;
}

searchModel searchModel::fromReply(const base::Value& reply) {
  searchModel s;
  s.statusCode = textOf(reply, "statusCode");
  // An "info" that is missing or not an array leaves the list empty, and elements that are not
  // objects are skipped. The status code is read either way, so a success with no records is
  // possible.
  if (reply.is_object() && reply.contains("info") && reply["info"].is_array())
    for (const auto& row : reply["info"])
      if (row.is_object()) s.info.push_back(friendInfoModel::fromDictionary(row));
  return s;
}

careFindController::careFindController() = default;
careFindController::~careFindController() = default;

// Works only while a shared_ptr owns the controller, so it must not be called from the
// constructor.
std::shared_ptr<careFindController> careFindController::self() {
  return std::static_pointer_cast<careFindController>(shared_from_this());
}

// The list is loaded on first use and kept as long as the controller. The table's names are copied
// from it in order, so a row number is also an index into this list.
const std::vector<RegisterController::Country>& careFindController::countries() {
  if (!countries_)
    countries_ = RegisterController::loadCountryList(text::resourcesDir() / kCountryFile);
  return *countries_;
}

// ---- load and appearing ----

void careFindController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::clear());
  buildUI();
  rightBarButton();
  // The sender's own name, or the no-name text: the request is sent in the user's name.
  userLName = SOSMessage::senderName(SOSMessage::profile());
}

void careFindController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // The handles are held from appearing to disappearing, so the keyboard moves this body only
  // while the screen is shown. Assigning replaces an earlier set instead of adding to it.
  keyboardObservations_ = KeyboardAvoidance::observe(
      self(), &careFindController::keyboardWillAppear, &careFindController::keyboardWillDisappear);
}

void careFindController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  // The progress display is reached through static calls and is not part of this view, so one left
  // up by a running search would stay over the next screen.
  ui::ProgressHUD::dismiss();
  keyboardObservations_.clear();
}

void careFindController::rightBarButton() {
  batteryItem =
      BatteryBarItem::attach(self(), BatteryBarItem::optionsForScreen("careFindController"));
}

void careFindController::buildUI() {
  auto back = std::make_shared<ui::Button>(ui::Rect{0, 0, 30, 30});
  back->setImage(ui::imageNamed("leftArrow"));
  back->addTarget(self(), &careFindController::presentHomeViewController);
  navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));
  auto logo = std::make_shared<ui::ImageView>(ui::Rect{0, 0, W() / 4, 44});
  logo->setImage(ui::imageNamed("mainmenu1"));
  logo->setContentMode(ui::ContentMode::ScaleAspectFit);
  navigationItem().setTitleView(logo);
  buildTopView();
}

void careFindController::buildTopView() {
  auto me = self();
  userScrollView = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, W(), ui::Screen::height()});
  userScrollView->setBackgroundColor(ui::Color::white());
  // With a top inset of 64 the body rests at offset -64, the value keyboardWillDisappear scrolls
  // back to.
  userScrollView->setContentInset({kBarHeight, 0, 0, 0});
  view()->addSubview(userScrollView);
  auto& sv = userScrollView;

  topView = std::make_shared<ui::View>(ui::Rect{0, 0, W(), 50});
  auto title = std::make_shared<ui::Label>(ui::Rect{W() / 4, 0, W() / 2, 50});
  title->setFont(ui::Font::system(20));
  title->setTextAlignment(ui::TextAlign::Center);
  title->setText(L("set_top_care"));
  topView->addSubview(title);
  sv->addSubview(topView);

  topTwoView = std::make_shared<ui::View>(ui::Rect{0, 50, W(), 50});
  topTwoView->setBackgroundColor(ui::Color::white());
  auto subtitle = std::make_shared<ui::Label>(ui::Rect{0, 0, W(), 50});
  subtitle->setFont(ui::Font::system(15));
  subtitle->setTextAlignment(ui::TextAlign::Center);
  subtitle->setText(L("set_top_add"));
  topTwoView->addSubview(subtitle);
  sv->addSubview(topTwoView);
  liView = std::make_shared<ui::View>(ui::Rect{0, 100, W(), 1});
  liView->setBackgroundColor(ui::Color::black());
  sv->addSubview(liView);

  // Ten points stay free at each side: at a width of 320 each half is 150, so the buttons cover 10
  // to 160 and 160 to 310 and meet in the middle.
  double half = (W() - 20) / 2;
  auto modeButton = [&](double x, const std::string& key, bool chosen,
                        void (careFindController::*action)()) {
    auto b = std::make_shared<ui::Button>(ui::Rect{x, 115, half, 20});
    b->setTitle(L(key));
    b->setTitleColor(ui::Color::black());
    b->setImage(ui::imageNamed(chosen ? "选中" : "未选中"));
    b->addTarget(me, action);
    sv->addSubview(b);
    return b;
  };
  // The screen starts in phone mode. The flag passed here only picks the button's image, so it has
  // to agree with the e-mail label and field being created hidden below.
  mailbutton = modeButton(10, "care_email", false, &careFindController::changEmailClick);
  phoneButton = modeButton(W() / 2, "care_phone", true, &careFindController::changPhoneClick);

  double row1 = 150;
  countryLabel = std::make_shared<ui::Label>(ui::Rect{0, row1, 80, 40});
  countryLabel->setFont(ui::Font::system(18));
  countryLabel->setTextAlignment(ui::TextAlign::Right);
  countryLabel->setText(L("set_urgent_information_country"));
  sv->addSubview(countryLabel);
  // The frame begins 5 points after the 80-wide label and ends 20 before the right edge: 85 to 300
  // at a width of 320. The country button, the country name and the e-mail field all use it.
  ui::Rect fieldFrame{85, row1, W() - 105, 40};
  counteyButton = std::make_shared<ui::Button>(fieldFrame);
  counteyButton->addTarget(me, &careFindController::countryButtonMenth);
  counteyButton->setTag(kCountryButtonTag);
  sv->addSubview(counteyButton);
  // The field only shows the name: a tap on it goes to the country button beneath.
  countTextFeild = inputField(fieldFrame);
  countTextFeild->setEnabled(false);
  countTextFeild->setUserInteractionEnabled(false);
  countTextFeild->setPlaceholder(L("but_select_country"));
  sv->addSubview(countTextFeild);

  double row2 = row1 + 50;
  prefix = std::make_shared<ui::Label>(ui::Rect{0, row2, 80, 40});
  prefix->setTextAlignment(ui::TextAlign::Right);
  prefix->setTextColor(ui::Color::gray());
  prefix->setText(L("btn_code_prefix"));
  sv->addSubview(prefix);
  searchPeople = inputField({85, row2, W() - 105, 40});
  searchPeople->keyboardType = ui::KeyboardType::NumberPad;
  // As the field's delegate the controller learns through textFieldDidBeginEditing which field the
  // keyboard must not cover.
  searchPeople->delegate = me;
  searchPeople->setTag(kNumberFieldTag);
  sv->addSubview(searchPeople);

  // The e-mail row lies in the same place as the country row. That works because each mode hides
  // the other's views.
  maileLable = std::make_shared<ui::Label>(ui::Rect{0, row1, 80, 40});
  maileLable->setTextAlignment(ui::TextAlign::Right);
  maileLable->setText(L("care_email"));
  maileLable->setHidden(true);
  sv->addSubview(maileLable);
  mailSearch = inputField(fieldFrame);
  mailSearch->keyboardType = ui::KeyboardType::EmailAddress;
  mailSearch->delegate = me;
  mailSearch->setTag(kMailFieldTag);
  mailSearch->setHidden(true);
  sv->addSubview(mailSearch);

  foundButton = std::make_shared<ui::Button>(ui::Rect{W() / 4, row2 + 80, W() / 2, 44});
  foundButton->setBackgroundImage(ui::imageNamed("btn-register"));
  foundButton->setTitle(L("set_find_user"));
  foundButton->addTarget(me, &careFindController::clickFound);
  sv->addSubview(foundButton);

  // With row1 at 150 and row2 at 200 the button sits at 280, so found is 330, 6 points below its
  // lower edge at 324. The heading, the results line and the card are all placed from this value.
  double found = foundButton->frame().y + 50;
  friendLabel = std::make_shared<ui::Label>(ui::Rect{0, found, W(), 50});
  friendLabel->setBackgroundColor(ui::Color::white());
  friendLabel->setTextAlignment(ui::TextAlign::Center);
  // The named font may be missing on the device, and the bold system font of the same size then
  // takes its place.
  friendLabel->setFont(
      ui::Font::named("Arial Rounded MT Bold", 18).value_or(ui::Font::boldSystem(18)));
  friendLabel->setText(L("set_user_find"));
  friendLabel->setHidden(true);
  sv->addSubview(friendLabel);

  resultsLable = std::make_shared<ui::Label>(ui::Rect{20, found + 70, W() - 40, 20});
  resultsLable->setFont(ui::Font::system(13));
  resultsLable->setText(L("results_str"));
  resultsLable->setHidden(true);
  sv->addSubview(resultsLable);
  lineView = std::make_shared<ui::View>(ui::Rect{0, found + 100, W(), 1});
  lineView->setBackgroundColor(ui::Color::black());
  lineView->setHidden(true);
  sv->addSubview(lineView);

  userView = std::make_shared<ui::View>(ui::Rect{0, found + 110, W(), 85});
  userView->setBackgroundColor(ui::Color::white());
  userView->setHidden(true);
  peopleImage = std::make_shared<ui::ImageView>(ui::Rect{20, 5, 50, 50});
  userView->addSubview(peopleImage);
  addButton = std::make_shared<ui::Button>(ui::Rect{W() - 70, 5, 50, 50});
  addButton->setImage(ui::imageNamed("zuvo-add-friend"));
  addButton->addTarget(me, &careFindController::addfrinendPeople);
  userView->addSubview(addButton);
  userName = std::make_shared<ui::Label>(ui::Rect{90, 5, W() - 170, 25});
  userName->setFont(ui::Font::system(20));
  userName->setTextColor(ui::Color::black());
  userName->setText(L("care_userName"));
  userView->addSubview(userName);
  userInfo = std::make_shared<ui::Label>(ui::Rect{90, 32, W() - 170, 20});
  userInfo->setFont(ui::Font::system(15));
  userInfo->setTextColor(ui::Color::gray());
  userView->addSubview(userInfo);
  auto bottom = std::make_shared<ui::View>(ui::Rect{0, 84, W(), 1});
  bottom->setBackgroundColor(ui::Color::black());
  userView->addSubview(bottom);
  sv->addSubview(userView);
  // The card's top is at 440 and its height 85, so the content ends at 525, and 100 points of room
  // below make the scrollable height 625.
  sv->setContentSize({W(), userView->bottom() + 100});

  // The recognizers belong to views that the controller owns, so their closures hold it weakly; a
  // strong pointer there would keep both alive forever.
  std::weak_ptr<careFindController> weak = me;
  auto bodyTap = std::make_shared<ui::GestureRecognizer>([weak](auto&) {
    if (auto s = weak.lock()) s->removeKeyBoard();
  });
  bodyTap->delegate = me;
  sv->addGestureRecognizer(bodyTap);
  auto viewTap = std::make_shared<ui::GestureRecognizer>([weak](auto&) {
    if (auto s = weak.lock()) s->endTopAction();
  });
  // Both recognizers ask gestureRecognizer_shouldReceiveTouch, so one touch on the body can run
  // that check twice. Its reset gives the same result when repeated.
  viewTap->delegate = me;
  view()->addGestureRecognizer(viewTap);
}

void careFindController::presentHomeViewController() {
  if (auto nav = navigationController()) nav->popToRootViewController(true);
}

// ---- modes ----

void careFindController::hideResult() {
  lineView->setHidden(true);
  resultsLable->setHidden(true);
  userView->setHidden(true);
}

void careFindController::changPhoneClick() {
  // clickFound decides by what the fields contain, not by the mode, so the field about to be
  // hidden is emptied. An address left in it could otherwise be searched for from the phone mode.
  mailSearch->setText("");
  countTextFeild->setHidden(false);
  view()->endEditing(true);
  searchPeople->keyboardType = ui::KeyboardType::NumberPad;
  phoneButton->setImage(ui::imageNamed("选中"));
  mailbutton->setImage(ui::imageNamed("未选中"));
  maileLable->setHidden(true);
  mailSearch->setHidden(true);
  for (auto v : std::initializer_list<std::shared_ptr<ui::View>>{countryLabel, counteyButton,
                                                                 prefix, searchPeople})
    v->setHidden(false);
  hideResult();
}

void careFindController::changEmailClick() {
  countTextFeild->setHidden(true);
  counteyButton->setTitle("");
  // The dialling code does not survive the e-mail mode: a number search needs a new pick.
  prefix->setText(L("btn_code_prefix"));
  pickedPrefix.clear();
  // The number is tried before the address in clickFound, so one left behind must not compete with
  // the address typed next.
  searchPeople->setText("");
  view()->endEditing(true);
  mailSearch->keyboardType = ui::KeyboardType::EmailAddress;
  mailbutton->setImage(ui::imageNamed("选中"));
  phoneButton->setImage(ui::imageNamed("未选中"));
  maileLable->setHidden(false);
  mailSearch->setHidden(false);
  for (auto v : std::initializer_list<std::shared_ptr<ui::View>>{countryLabel, counteyButton,
                                                                 prefix, searchPeople})
    v->setHidden(true);
  hideResult();
}

// ---- country list ----

void careFindController::countryButtonMenth() {
  // From here until a row is picked, a touch outside the rows makes
  // gestureRecognizer_shouldReceiveTouch reset the dialling code and the number.
  flag = 11;
  view()->endEditing(true);
  tableArray.clear();
  for (const auto& c : countries()) tableArray.push_back(c.name);
  ui::Rect f = counteyButton->frame();
  myTableView = std::make_shared<ui::TableView>(ui::Rect{f.x, f.maxY(), 200, 200});
  myTableView->setTag(kCountryTableTag);
  myTableView->setBackgroundColor(ui::Color::white());
  myTableView->registerCell(
      kCellId, [] { return std::make_shared<ui::TableViewCell>(ui::CellStyle::Default, kCellId); });
  myTableView->setDataSource(self());
  myTableView->setDelegate(self());
  // A second tap on the country button closes the earlier list first, since popoverView can hold
  // only one and the older could no longer be dismissed through it.
  if (popoverView) popoverView->dismiss();
  popoverView = std::make_shared<ui::Popover>();
  popoverView->showAtPoint({f.midX(), f.maxY()}, ui::PopoverPosition::Down, myTableView,
                           userScrollView);
}

int careFindController::tableView_numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(tableArray.size());
}

std::shared_ptr<ui::TableViewCell> careFindController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& ip) {
  auto cell = table.dequeueReusableCellWithIdentifier(kCellId);
  // The table may have no cell to reuse, so one of the same style is made here.
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::CellStyle::Default, kCellId);
  if (ip.row >= 0 && static_cast<size_t>(ip.row) < tableArray.size())
    cell->textLabel()->setText(tableArray[static_cast<size_t>(ip.row)]);
  return cell;
}

void careFindController::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath& ip) {
  const auto& list = countries();
  // The row is checked against the same list that filled the table; one outside it changes nothing
  // and leaves the list open.
  if (ip.row < 0 || static_cast<size_t>(ip.row) >= list.size()) return;
  const auto& country = list[static_cast<size_t>(ip.row)];
  countTextFeild->setText(country.name);
  prefix->setText(RegisterController::dialCode(country.code));
  // The look-up wants "00" where the label shows "+": "+39" loses its first character and becomes
  // "0039". The dialling code must not be empty, because substr(1) throws on an empty text.
  pickedPrefix = "00" + RegisterController::dialCode(country.code).substr(1);
  // The pick ends the state set by countryButtonMenth, so the next touch no longer wipes the code
  // just chosen.
  flag = 1;
  if (popoverView) popoverView->dismiss();
}

bool careFindController::gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer&,
                                                              ui::View& touched) {
  base::log("find: touch, country list state ", flag);
  // The touched view may be a label deep inside a row, so its parents are searched as well.
  // Returning false leaves the tap to the table, and returning before the reset below keeps a pick
  // from clearing what it is about to set.
  for (ui::View* v = &touched; v; v = v->superviewPtr())
    if (v->kindName() == "TableViewCellContentView") return false;
  // flag stays 11 after the reset, so later touches repeat it until a country is picked.
  if (flag == 11) {
    // The list was opened and left without a pick: the dialling code is gone with it.
    countryLabel->setText(L("set_urgent_information_country"));
    prefix->setText(L("set_urgent_information_prefix"));
    pickedPrefix.clear();
    counteyButton->setTitle("");
    searchPeople->setText("");
  }
  return true;
}

void careFindController::removeKeyBoard() {
  view()->endEditing(true);
  // The tap on the body also closes the country list, while the tap on the outer view handled by
  // endTopAction ends editing only.
  if (popoverView) popoverView->dismiss();
}

void careFindController::endTopAction() {
  view()->endEditing(true);
}

// ---- keyboard ----

void careFindController::textFieldDidBeginEditing(ui::TextField& field) {
  // Measured in the body's content: the number field ends at 240, which gives 320 with the margin
  // of 80, and the e-mail field ends at 190, which gives 270. Both keyboard handlers use the value
  // of the field edited last.
  offsetHight = field.frame().maxY() + kKeyboardMargin;
}

double careFindController::keyboardEndingFrameHeight(const base::Value& userInfo) const {
  // The window and the body share one scale: the height is the same in both.
  return ui::Keyboard::frameEnd(userInfo).height;
}

void careFindController::keyboardWillAppear(const base::Notification& note) {
  // No value means the keyboard does not reach the field, and the body then stays where it is.
  if (auto by = KeyboardAvoidance::overlap(offsetHight, keyboardEndingFrameHeight(note.userInfo)))
    userScrollView->setContentOffset({0, *by}, true);
}

void careFindController::keyboardWillDisappear(const base::Notification& note) {
  // The same test as on appearing, so a body that did not have to move keeps the position the user
  // scrolled it to.
  if (KeyboardAvoidance::overlap(offsetHight, keyboardEndingFrameHeight(note.userInfo)))
    userScrollView->setContentOffset({0, -kBarHeight}, true);
}

// ---- search ----

void careFindController::clickFound() {
  view()->endEditing(true);
  ui::ProgressHUD::show();
  // The records of the last search go before the new one starts, so the add button cannot ask for
  // the earlier person while the new record is still on its way.
  userAryInfo.clear();
  // Only one look-up runs at a time: the button stays off until the input is refused, the look-up
  // answers or it fails.
  foundButton->setEnabled(false);
  // The number rises before the input is checked, so even a refused input makes replies still
  // under way stale.
  const uint64_t search = ++searchNumber;
  const std::string number = searchPeople->text();
  const std::string mail = mailSearch->text();

  auto& defaults = store::UserDefaults::standard();
  base::Value params = {{"key_check", defaults.stringForKey(SettingsKey::orig_token)},
                        {"deviceid", defaults.stringForKey(SettingsKey::uuid)},
                        {"action", "we-care"}};
  // A valid number with a picked country wins over an address. A number without a country falls
  // through to the address test, and if the e-mail field is empty too, the search ends with the
  // input error.
  bool byMail = false;
  std::string shown;
  // A number is looked up only with the dialling code of a picked country.
  if (NSStringRegix::isValidateMobile(number) && !number.empty() && !pickedPrefix.empty()) {
    params["prefix"] = pickedPrefix;
    params["number"] = number;
    shown = number;
  } else if (NSStringRegix::isEmail(mail) && !mail.empty()) {
    params["email"] = mail;
    byMail = true;
    shown = mail;
  } else {
    foundButton->setEnabled(true);
    friendLabel->setText(L("set_user_find"));
    friendLabel->setHidden(true);
    ui::ProgressHUD::showErrorWithStatus(L("error_input"));
    return;
  }
  // One's own address or number is not looked up: nobody follows themselves.
  if (sameText(byMail ? mail : pickedPrefix + number,
               defaults.stringForKey(SettingsKey::registeredWith))) {
    // A number is compared together with its code: "0039" and "123" are joined to "0039123" and
    // must equal the whole registered text. This spares a request, and lookupReply checks again by
    // account id.
    base::log("find: the search is for the user's own account; nothing is sent");
    foundYourself();
    return;
  }
  searchByMail = byMail;
  std::string page = defaults.stringForKey(SettingsKey::ITALYURL);
  // The screen may be closed before the answer arrives. The weak pointer lets it go, and the reply
  // then does nothing.
  std::weak_ptr<careFindController> weak = self();
  base::DispatchQueue::global().async([weak, page, params, search, byMail, shown] {
    NetworkService::requestWithUrl(
        page, "post", params, std::nullopt,
        [weak, search, byMail, shown](const base::Value& reply) {
          if (auto s = weak.lock()) s->lookupReply(search, byMail, shown, reply);
        },
        [weak, search](const net::NetError&) {
          if (auto s = weak.lock()) s->lookupFailed(search);
        });
  });
}

void careFindController::lookupReply(uint64_t search, bool byMail, const std::string& shown,
                                     const base::Value& reply) {
  if (search != searchNumber) {
    base::log("find: the look-up answer of an earlier search is dropped");
    // The find button is left alone here, because its state belongs to the newer search.
    return;
  }
  std::string name = textOf(reply, "name");
  // Set before the outcome is known, so a failed look-up leaves the no-name text here.
  // addfrinendPeople recognises that text and does not send it as a name.
  friendName = name.empty() ? L("no_name") : name;
  std::string id = textOf(reply, "UserIDZuvo");
  // Success alone is not enough: without an account id there is nothing to ask the app server for.
  if (textOf(reply, "success") != "1" || id.empty()) {
    hideResult();
    friendLabel->setText(L("set_user_find"));
    friendLabel->setHidden(true);
    ui::ProgressHUD::showErrorWithStatus(L("alert_friend_failed"));
    foundButton->setEnabled(true);
    return;
  }
  // The earlier check compares only the address or number the user registered with. The id also
  // catches an own account found by another one.
  if (id == store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo)) {
    base::log("find: the account found is the user's own");
    foundYourself();
    return;
  }
  // The id is known to be non-empty here, so the reply is an object that holds "UserIDZuvo", and
  // reading the key again below is valid. It is passed on as received, a number staying a number.
  std::string url =
      store::UserDefaults::standard().stringForKey(SettingsKey::URL) + kFindUserInfoPath;
  std::weak_ptr<careFindController> weak = self();
  NetworkService::requestWithUrl(
      url, "post", {{"clientUserId", reply["UserIDZuvo"]}}, std::nullopt,
      [weak, search, byMail](const base::Value& r) {
        if (auto s = weak.lock()) s->recordReply(search, byMail, r);
      },
      [weak, search](const net::NetError&) {
        if (auto s = weak.lock()) s->recordFailed(search);
      });
  // The button comes back before the record has arrived, so a new search can overtake the record
  // request; the number check in recordReply is there for that case.
  foundButton->setEnabled(true);
  ui::ProgressHUD::showSuccessWithStatus(L("net_success"));
  base::DispatchQueue::main().async([weak, search, byMail, shown] {
    auto s = weak.lock();
    // A new search can start between queueing this block and running it, so the number is compared
    // once more before the card is shown.
    if (s && search == s->searchNumber) s->fillResultCard(byMail, shown);
  });
}

void careFindController::foundYourself() {
  // Reached before anything is sent or after the look-up has answered. In both cases clickFound
  // has left the button disabled, so it is enabled again here.
  hideResult();
  friendLabel->setText(L("set_user_find"));
  friendLabel->setHidden(true);
  ui::ProgressHUD::showInfoWithStatus(L("find_yourself"));
  foundButton->setEnabled(true);
}

void careFindController::lookupFailed(uint64_t search) {
  // A late failure of an older search stays silent, so that it does not replace the progress
  // display of the current one.
  if (search != searchNumber) return;
  friendLabel->setHidden(true);
  ui::ProgressHUD::showErrorWithStatus(L("alert_friend_failed"));
  foundButton->setEnabled(true);
}

void careFindController::recordReply(uint64_t search, bool byMail, const base::Value& reply) {
  // If the record of search 1 arrives while searchNumber is 2, adding it could make the wrong
  // person the last entry, the one the follow request is sent for.
  if (search != searchNumber) {
    base::log("find: the record of an earlier search is dropped");
    return;
  }
  searchModel model = searchModel::fromReply(reply);
  if (model.statusCode == "1") {
    // The order of the reply is kept, so the last element of "info" is the one the card and the
    // add button use.
    for (auto& record : model.info) userAryInfo.push_back(std::move(record));
    return;
  }
  ui::ProgressHUD::showErrorWithStatus(L("net_faile"));
  foundButton->setEnabled(true);
  if (byMail) {
    friendLabel->setText(L("set_user_find"));
    friendLabel->setHidden(true);
  }
}

void careFindController::recordFailed(uint64_t search) {
  if (search != searchNumber) return;
  // The card may already be on the screen. With no record stored, the add button finds no id and
  // shows the not-found alert instead of sending a request.
  ui::ProgressHUD::showErrorWithStatus(L("alert_friend_failed"));
  friendLabel->setHidden(true);
  foundButton->setEnabled(true);
}

void careFindController::fillResultCard(bool byMail, const std::string& shown) {
  // The card does not wait for the record: with none stored the sex is empty and the last of the
  // three pictures is used. Name and second line come from the look-up and the input, so they are
  // there in any case.
  std::string sex = userAryInfo.empty() ? "" : userAryInfo.back().sex;
  if (sex == "1") {
    peopleImage->setImage(ui::imageNamed("nan"));
  } else if (sex == "2") {
    peopleImage->setImage(ui::imageNamed("nv"));
  } else {
    peopleImage->setImage(ui::imageNamed("nan-hui"));
  }
  userName->setText(friendName);
  userInfo->setText(shown);
  (void)byMail;
  friendLabel->setText(L("ser_one_find"));
  friendLabel->setHidden(false);
  lineView->setHidden(false);
  resultsLable->setHidden(false);
  userView->setHidden(false);
  foundButton->setEnabled(true);
}

// ---- the follow request ----

void careFindController::addfrinendPeople() {
  // Turned off to keep a second tap from sending the request twice; each way out of this method
  // and its replies turns it on again.
  addButton->setEnabled(false);
  ui::ProgressHUD::show();
  if (userInfo->text().empty()) {
    ui::ProgressHUD::showErrorWithStatus(L("alert_failed"));
    addButton->setEnabled(true);
    return;
  }
  // The person is named by the record's own id, not by its friendId field, and taken from the last
  // record, as on the card.
  std::string friendId = userAryInfo.empty() ? "" : userAryInfo.back().id;
  // The no-name text is for display only, so an empty name is sent in its place. The comparison
  // relies on lookupReply having used the same localized text.
  if (friendName == L("no_name")) friendName.clear();
  if (friendId.empty()) {
    // The progress display started above has to go before the alert, or it would stay up with no
    // request running.
    ui::ProgressHUD::dismiss();
    auto alert = ui::AlertController::make(L("alert_prompt"), L("alert_not_found"));
    alert->addAction({L("alert_ok"), ui::AlertActionStyle::Cancel, nullptr});
    presentViewController(alert, true);
    addButton->setEnabled(true);
    return;
  }
  auto& defaults = store::UserDefaults::standard();
  base::Value params = {{"friendId", friendId},
                        {"appstatus", "0"},
                        {"userId", defaults.stringForKey(SettingsKey::UserIDZuvo)},
                        {"name", friendName},
                        {"msgContent", QDBaseView::replaceUnicode(userLName) + L("msgContent")},
                        {"userName", userLName}};
  base::log("find: follow request ", base::toJsonText(params));
  std::weak_ptr<careFindController> weak = self();
  // A copy of the weak delegate goes into the reply handlers, so the opener can still be told to
  // reload when this controller no longer exists.
  auto opener = delegate;
  NetworkService::requestWithUrl(
      defaults.stringForKey(SettingsKey::URL) + kSaveRequestPath, "post", params, std::nullopt,
      [weak, opener](const base::Value& reply) {
        // The controller may be gone by now. The rest of the handler uses it only behind a check,
        // so the outcome is still reported.
        auto s = weak.lock();
        if (s) s->addButton->setEnabled(true);
        // Only a statusCode of 1 counts as sent. The key is tested first because reading a missing
        // one from a constant reply is not valid.
        bool ok = reply.is_object() && reply.contains("statusCode") &&
                  base::integerOf(reply["statusCode"]) == 1;
        base::log("find: ", textOf(reply, "msgContent"));
        if (!ok) {
          ui::ProgressHUD::showErrorWithStatus(L("alert_failed"));
          return;
        }
        ui::ProgressHUD::showSuccessWithStatus(L("alert_succeed"));
        // The second of delay lets the success message be read before the screen goes. The pop
        // depends on the controller still existing, while the opener's reload comes after it and
        // does not.
        base::DispatchQueue::main().after(base::seconds(kLeaveDelay), [weak, opener] {
          if (auto s = weak.lock())
            if (auto nav = s->navigationController()) nav->popViewController(true);
          if (auto d = opener.lock()) d->Hrefresh();
        });
      },
      [weak](const net::NetError&) {
        // After a failed request the card stays and the button works again, so the user can try
        // once more without a new search.
        if (auto s = weak.lock()) s->addButton->setEnabled(true);
        ui::ProgressHUD::showErrorWithStatus(L("alert_failed"));
      });
}
