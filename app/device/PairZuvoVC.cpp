/*
 * Shows the wearables registered to an account and lets the user add, rename and remove them.
 * viewDidLoad builds the page, takes the account from ZuvoDataDic into KzrModel, and then asks the
 * server for the list, which lands in ZuvoArray, the source of the table's rows. User actions go
 * through post, which holds a blocking overlay over the page while a request runs; a successful
 * add or rename fetches the list again, while a removal edits ZuvoArray directly. The wearable
 * bound to this phone is known by the stored IDENTIFIER setting together with the isBind flag of
 * ZuvoBLETool, and changes of that state arrive as notifications that redraw the rows.
 */
#include "app/device/PairZuvoVC.h"

#include "app/core/DeviceNotificationNames.h"
#include "app/core/KeyboardAvoidance.h"
#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/device/PairZuvoReturnScreen.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"

namespace {

// Both panels lie at the top of the page with this height and the table starts right below, so
// swapping one panel for the other leaves the table in place.
constexpr double kPanelHeight = 240;

std::string L(const char* key) {
  return text::localized(key);
}

std::string setting(const char* key) {
  return store::UserDefaults::standard().stringForKey(key);
}

void info(const char* key) {
  ui::ProgressHUD::setAnimationDuration(4);
  ui::ProgressHUD::showInfoWithStatus(L(key));
}

// The reply's "success" as a whole number; nothing when it is missing or not one.
std::optional<int64_t> successOf(const base::Value& reply) {
  if (!reply.is_object() || !reply.contains("success")) return std::nullopt;
  // An empty result equals none of the codes callers compare it with. An unreadable reply
  // therefore leaves the list alone in GetInfoZuvoKzrid, counts as a failure in DeleteZuvo, which
  // accepts only 1, and passes in EditZuvoKzr, which rejects only -1.
  return base::integerOf(reply["success"]);
}

// Joins three localized texts with single spaces and colours the middle one. With parts of 5, 2
// and 4 characters the colour starts at 5 + 1 = 6, past the first space, and runs for 2.
ui::AttributedString threeParts(const char* a, const char* b, const char* c, ui::Color middle) {
  std::string first = L(a), second = L(b), third = L(c);
  ui::AttributedString s(first + " " + second + " " + third);
  s.addFont(0, s.text.size(), ui::Font::system(17));
  s.addColor(first.size() + 1, second.size(), middle);
  return s;
}

}  // namespace

void PairZuvoVC::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  createNavBar();
  createBasePage();
  // Has to follow createBasePage, whose last step sets KzrModel from the account record and which
  // creates the table the reply reloads.
  GetInfoZuvoKzrid(KzrModel->userId);
}

void PairZuvoVC::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // Only the keyboard of this screen's own fields moves the page.
  keyboardObservations_ = KeyboardAvoidance::observe(
      std::static_pointer_cast<PairZuvoVC>(shared_from_this()), &PairZuvoVC::keyboardWillAppear,
      &PairZuvoVC::keyboardWillDisappear);
}

void PairZuvoVC::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  // Pairs with viewWillAppear, so the keyboard moves this page only while it is on show. The state
  // observations are kept, so the rows still follow the wearable while another screen covers this
  // one.
  keyboardObservations_.clear();
  // A request may still be running at this point; its overlay is taken down here so that it does
  // not stay over the next screen.
  QDBaseView::shareInstance()->HideWindow();
  ui::ProgressHUD::dismiss();
}

void PairZuvoVC::createNavBar() {
  view()->setBackgroundColor(ui::Color::white());
  auto logo = std::make_shared<ui::ImageView>(ui::Rect(0, 0, ui::Screen::width() / 4, 44));
  logo->setImage(ui::imageNamed("mainmenu1"));
  logo->setContentMode(ui::ContentMode::ScaleAspectFit);
  navigationItem().setTitleView(logo);
  auto holder = std::make_shared<ui::View>(ui::Rect(0, 0, 44, 44));
  auto back = std::make_shared<ui::Button>(ui::Rect(0, 7, 30, 30));
  back->setImage(ui::imageNamed("leftArrow"));
  // The handlers below are stored in objects this screen owns, so they hold it weakly; a strong
  // pointer would form a cycle and keep the screen alive.
  std::weak_ptr<PairZuvoVC> weak = std::static_pointer_cast<PairZuvoVC>(shared_from_this());
  back->addTarget([weak](ui::Control&) {
    if (auto self = weak.lock()) self->dismissblack();
  });
  holder->addSubview(back);
  navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(holder));
  auto options = BatteryBarItem::optionsForScreen("PairZuvoVC");
  options.refreshNames = {DeviceNotificationName::BLEisConnect, DeviceNotificationName::isBind};
  battery_ = BatteryBarItem::attach(shared_from_this(), options);
  // A change of the wearable's state also redraws the rows (the bound wearable's row is marked).
  auto& center = base::NotificationCenter::defaultCenter();
  // The table does not exist yet when these observers are added. reloadList only queues its work
  // on the main queue, so the block finds the table built once viewDidLoad has finished.
  for (const char* name : {DeviceNotificationName::BLEisConnect, DeviceNotificationName::isBind})
    stateObservations_.push_back(center.addObserver(name, [weak](const base::Notification&) {
      if (auto self = weak.lock()) self->reloadList();
    }));
}

void PairZuvoVC::createBasePage() {
  const double w = ui::Screen::width();
  std::weak_ptr<PairZuvoVC> weak = std::static_pointer_cast<PairZuvoVC>(shared_from_this());
  // The page covers the screen; its content starts under the bars.
  BaseScrollView = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, w, view()->height()));
  BaseScrollView->setBackgroundColor(ui::Color::white());
  BaseScrollView->setContentInset({statusBarHight, 0, 0, 0});
  BaseScrollView->addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->removeKeyBoard();
      }));
  view()->addSubview(BaseScrollView);

  // The pair panel.
  pairZuvoView = std::make_shared<ui::View>(ui::Rect(0, 0, w, kPanelHeight));
  pairZuvoView->setBackgroundColor(ui::Color::white());
  auto picture = std::make_shared<ui::ImageView>(ui::Rect(20, 10, 400.0 / 3, 400.0 / 3));
  picture->setImage(ui::imageNamed("RegisteringZuvo"));
  pairZuvoView->addSubview(picture);
  auto pairText = std::make_shared<ui::Label>(ui::Rect(170, 10, w - 180, 400.0 / 3));
  pairText->setNumberOfLines(0);
  pairText->setAttributedText(threeParts("Registering_message_1", "Registering_message_2",
                                         "Registering_message_3", ui::Color::rgb(227, 18, 61)));
  pairZuvoView->addSubview(pairText);
  pairButton = std::make_shared<ui::Button>(ui::Rect(w / 3, 170, w / 3, 44));
  pairButton->setBackgroundImage(ui::imageNamed("GreenButton"));
  pairButton->setTitle(L("Registering_pairButton"));
  pairButton->titleLabel()->setFont(ui::Font::system(13));
  pairButton->addTarget([weak](ui::Control&) {
    if (auto self = weak.lock()) self->pairButtonMethod();
  });
  pairZuvoView->addSubview(pairButton);
  BaseScrollView->addSubview(pairZuvoView);

  // The add panel, hidden at first.
  addZuvoView = std::make_shared<ui::View>(ui::Rect(0, 0, w, kPanelHeight));
  addZuvoView->setBackgroundColor(ui::Color::white());
  addZuvoView->setHidden(true);
  auto addText = std::make_shared<ui::Label>(ui::Rect(20, 10, w - 40, 70));
  addText->setNumberOfLines(0);
  addText->setAttributedText(threeParts("Registering_add_1", "Registering_add_2",
                                        "Registering_add_3", ui::Color::rgb(16, 175, 35)));
  addZuvoView->addSubview(addText);
  deviceID = std::make_shared<ui::Label>(ui::Rect(20, 85, w - 40, 24));
  deviceID->setTextAlignment(ui::TextAlign::Center);
  addZuvoView->addSubview(deviceID);
  insertTextField = std::make_shared<ui::TextField>(ui::Rect(w / 6, 120, w * 2 / 3, 36));
  insertTextField->setPlaceholder(L("Registering_add_5"));
  insertTextField->setBorderWidth(1);
  insertTextField->setBorderColor(ui::Color::gray());
  insertTextField->layer.cornerRadius = 5;
  // The text starts 8 in from the rounded border.
  insertTextField->leftView = std::make_shared<ui::View>(ui::Rect(0, 0, 8, 36));
  insertTextField->leftViewMode = ui::ViewMode::Always;
  addZuvoView->addSubview(insertTextField);
  addButton = std::make_shared<ui::Button>(ui::Rect(w / 3, 170, w / 3, 44));
  addButton->setBackgroundImage(ui::imageNamed("GreenButton"));
  addButton->setTitle(L("Registering_add_button"));
  addButton->titleLabel()->setFont(ui::Font::system(13));
  addButton->addTarget([weak](ui::Control&) {
    if (auto self = weak.lock()) self->AddButtonMethod();
  });
  addZuvoView->addSubview(addButton);
  BaseScrollView->addSubview(addZuvoView);

  // The top inset takes 64 points and the panel 240, so on a page 568 points high the table gets
  // 264 and ends at the bottom edge of the screen.
  ZuvoTableView = std::make_shared<ui::TableView>(
      ui::Rect(0, kPanelHeight, w, BaseScrollView->height() - statusBarHight - kPanelHeight));
  // tableView_heightForRowAtIndexPath in the header returns 80 too; change both together.
  ZuvoTableView->rowHeight = 80;
  ZuvoTableView->setDataSource(std::static_pointer_cast<PairZuvoVC>(shared_from_this()));
  ZuvoTableView->setDelegate(std::static_pointer_cast<PairZuvoVC>(shared_from_this()));
  BaseScrollView->addSubview(ZuvoTableView);

  buildKzrModel();
}

void PairZuvoVC::buildKzrModel() {
  // The record must hold "username" and at least one more entry describing the account, hence the
  // minimum of 2.
  if (!ZuvoDataDic.is_object() || ZuvoDataDic.size() < 2 || !ZuvoDataDic.contains("username")) {
    base::log("PairZuvoVC: the account record has no usable layout");
    return;
  }
  // Each entry but the name is tried as an account, and a later one that parses replaces an
  // earlier one. If none parses, KzrModel stays the default object created in the header, so
  // reading KzrModel->userId still has an object to read from.
  for (auto it = ZuvoDataDic.begin(); it != ZuvoDataDic.end(); ++it) {
    if (it.key() == "username") continue;
    if (auto model = ZuvoModel::fromDictionary(it.value())) KzrModel = model;
  }
}

void PairZuvoVC::reloadList() {
  std::weak_ptr<PairZuvoVC> weak = std::static_pointer_cast<PairZuvoVC>(shared_from_this());
  // Queued rather than run at once, so it can be asked for from within a table callback or a
  // notification. The rows are drawn from ZuvoArray as it stands when the block runs, not when it
  // was queued.
  base::DispatchQueue::main().async([weak] {
    if (auto self = weak.lock()) self->ZuvoTableView->reloadData();
  });
}

std::shared_ptr<ui::TableViewCell> PairZuvoVC::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& ip) {
  auto cell = ZuvoCell::cellWithTableView(table);
  cell->selectionStyle = ui::CellSelectionStyle::None;
  cell->delegate = std::static_pointer_cast<PairZuvoVC>(shared_from_this());
  // The tag is how editButtonMethod and delegeButtonMethod learn which row was tapped, so it has
  // to be set again each time a cell is handed out.
  cell->editButton->setTag(ip.row);
  cell->delegeButton->setTag(ip.row);
  // ZuvoArray can shrink before the queued reload makes the table count its rows again; a row past
  // the end then gets a cell that is not filled in.
  if (ip.row >= 0 && static_cast<size_t>(ip.row) < ZuvoArray.size())
    cell->cellForModel(*ZuvoArray[static_cast<size_t>(ip.row)]);
  return cell;
}

// Gives null when the table has no cell for the row or the cell is of another type, so callers
// have to test the result.
std::shared_ptr<ZuvoCell> PairZuvoVC::cellAt(long row) {
  return std::dynamic_pointer_cast<ZuvoCell>(
      ZuvoTableView->cellForRowAtIndexPath(ui::IndexPath{0, static_cast<int>(row)}));
}

// ---- requests ----

void PairZuvoVC::post(const std::string& action, base::Value fields,
                      std::function<void(const base::Value&)> onReply) {
  // These four fields go with each request and overwrite any of the same name passed by the
  // caller.
  fields["deviceid"] = setting(SettingsKey::uuid);
  fields["key_check"] = setting(SettingsKey::orig_token);
  fields["action"] = action;
  fields["UserIDZuvo"] = setting(SettingsKey::PlenzUserID);
  QDBaseView::shareInstance()->ShowWindow();
  ui::ProgressHUD::show();
  std::weak_ptr<PairZuvoVC> weak = std::static_pointer_cast<PairZuvoVC>(shared_from_this());
  NetworkService::requestWithUrl(
      setting(SettingsKey::ITALYURL), "POST", fields, std::nullopt,
      [weak, onReply](const base::Value& reply) {
        // The overlay is removed even if the screen is gone; only onReply depends on the screen
        // still existing. It comes down before onReply runs, because onReply may show a message or
        // start another request, and a later dismissal would remove that one's overlay.
        QDBaseView::shareInstance()->HideWindow();
        ui::ProgressHUD::dismiss();
        if (weak.lock()) onReply(reply);
      },
      [action](const net::NetError& error) {
        // A failed request ends here: onReply is not called, so ZuvoArray and the panels stay as
        // they were.
        base::log("device list: ", action, " failed (", error.reason, ")");
        QDBaseView::shareInstance()->HideWindow();
        ui::ProgressHUD::showErrorWithStatus("");
      });
}

void PairZuvoVC::GetInfoZuvoKzrid(const std::string& kzrid) {
  std::weak_ptr<PairZuvoVC> weak = std::static_pointer_cast<PairZuvoVC>(shared_from_this());
  post("get_info_deviceid", {{"kzrid", kzrid}}, [weak](const base::Value& reply) {
    auto self = weak.lock();
    if (!self) return;
    auto success = successOf(reply);
    // Code 0 means an empty list and 1 a new one. With another code, or none, the rows already
    // held are kept and merely redrawn.
    if (success == 0) {
      self->ZuvoArray.clear();
    } else if (success == 1) {
      self->ZuvoArray.clear();
      auto it = reply.find("devicelist");
      if (it != reply.end() && it->is_array()) {
        // Entries that do not parse are skipped, so no null pointer enters ZuvoArray; the cell and
        // delete code dereference its elements without testing them.
        for (const auto& entry : *it)
          if (auto m = ZuvoDeviceModel::fromDictionary(entry)) self->ZuvoArray.push_back(m);
      } else {
        base::log("device list: the reply has no list");
      }
    }
    self->reloadList();
  });
}

void PairZuvoVC::AddZuvoKzrid(const std::string& kzrid, const std::string& name) {
  std::weak_ptr<PairZuvoVC> weak = std::static_pointer_cast<PairZuvoVC>(shared_from_this());
  // The id sent is that of the wearable bound to this phone, read from the settings at the moment
  // of the call, while the name is the one typed by the user.
  post("add_deviceidinfo",
       {{"kzrid", kzrid}, {"nomedevice", name}, {"deviceIdZuvo", setting(SettingsKey::IDENTIFIER)}},
       [weak](const base::Value& reply) {
         auto self = weak.lock();
         if (!self) return;
         auto success = successOf(reply);
         // Both 1 and 2 lead to a fresh list from the server, which is how the new row appears;
         // nothing is inserted locally. Codes other than 0 to 3 produce no message.
         if (success == 1 || success == 2) {
           self->GetInfoZuvoKzrid(self->KzrModel->userId);
         } else if (success == 0) {
           ui::ProgressHUD::showErrorWithStatus(L("Register_devices_0"));
         } else if (success == 3) {
           ui::ProgressHUD::showErrorWithStatus(L("Register_devices_3"));
         }
       });
}

void PairZuvoVC::EditZuvoKzr(const std::string& kzrid, const std::string& name,
                             const std::string& deviceIdZuvo) {
  std::weak_ptr<PairZuvoVC> weak = std::static_pointer_cast<PairZuvoVC>(shared_from_this());
  post("update_info_deviceid",
       {{"kzrid", kzrid}, {"nomedevice", name}, {"deviceIdZuvo", deviceIdZuvo}},
       [weak](const base::Value& reply) {
         auto self = weak.lock();
         if (!self) return;
         // Only -1 is treated as a refusal. removeKeyBoard then also reloads the rows, which
         // brings them back to the names in ZuvoArray.
         if (successOf(reply) == -1) {
           ui::ProgressHUD::showErrorWithStatus("");
           self->removeKeyBoard();
           return;
         }
         self->GetInfoZuvoKzrid(self->KzrModel->userId);
       });
}

void PairZuvoVC::DeleteZuvo(const std::string& deviceIdZuvo, const std::string& kzrid) {
  std::weak_ptr<PairZuvoVC> weak = std::static_pointer_cast<PairZuvoVC>(shared_from_this());
  post("disassociate_info_deviceid", {{"kzrid", kzrid}, {"deviceIdZuvo", deviceIdZuvo}},
       [weak, deviceIdZuvo](const base::Value& reply) {
         auto self = weak.lock();
         if (!self) return;
         if (successOf(reply) != 1) {
           ui::ProgressHUD::showErrorWithStatus("");
           return;
         }
         // Matches by id and not by row, since the list may have changed while the request was
         // running. No new list is fetched.
         std::erase_if(self->ZuvoArray,
                       [&](const auto& m) { return m && m->deviceIdZuvo == deviceIdZuvo; });
         self->reloadList();
       });
}

// ---- add flow ----

void PairZuvoVC::pairButtonMethod() {
  if (!ZuvoBLETool::shareInstance()->isBind) {
    info("homeLeft_status");
    return;
  }
  // If the bound wearable is already in the list, the user is offered to unbind it; otherwise the
  // add panel opens to register it. Without a bound wearable only a message appears.
  std::string bound = setting(SettingsKey::IDENTIFIER);
  for (const auto& m : ZuvoArray) {
    if (m && m->deviceIdZuvo == bound) {
      // The dialogs' usual frame: side margins of 20 points on a 320-point screen, 150 high,
      // centred.
      const double W = ui::Screen::width(), H = ui::Screen::height(), m = W / 320 * 20;
      unbindDialog = CustomAlertView::initWithFrame_UnpairTitle(
          ui::Rect{m, (H - 150) / 2, W - 2 * m, 150}, L("set_cusTitle"), "shoubiao2",
          L("set_cusMessage"), std::static_pointer_cast<PairZuvoVC>(shared_from_this()));
      // customViewDidDismiss recognises the dialog by this tag before it unbinds anything.
      unbindDialog->setTag(kUnbindDialogTag);
      unbindDialog->show();
      return;
    }
  }
  showAddButton();
}

void PairZuvoVC::customViewDidDismiss(CustomAlertView& dialog, long index) {
  // Only button index 1 of the unbind dialog unbinds; any other way of closing just redraws the
  // rows.
  if (index == 1 && dialog.tag() == kUnbindDialogTag) {
    store::UserDefaults::standard().removeObjectForKey(SettingsKey::IDENTIFIER);
    auto tool = ZuvoBLETool::shareInstance();
    tool->unBindDeviceMethod();
    // Both flags are cleared before the notice goes out, so observers that read them in response
    // see the wearable as gone.
    tool->isConnected = false;
    tool->isBind = false;
    tool->sendNotice(DeviceNotificationName::BLEisConnect);
  }
  reloadList();
}

void PairZuvoVC::showAddButton() {
  pairZuvoView->setHidden(true);
  addZuvoView->setHidden(false);
  deviceID->setText(text::labelled(L("Registering_add_4"), setting(SettingsKey::IDENTIFIER)));
  ZuvoTableView->setY(addZuvoView->bottom());
}

void PairZuvoVC::showPairNewZuvoButton() {
  addZuvoView->setHidden(true);
  pairZuvoView->setHidden(false);
  ZuvoTableView->setY(pairZuvoView->bottom());
}

void PairZuvoVC::AddButtonMethod() {
  insertTextField->resignFirstResponder();
  // The checks of pairButtonMethod are repeated because the wearable may have been unbound, or the
  // list reloaded, while the add panel was open.
  if (!ZuvoBLETool::shareInstance()->isBind) {
    showPairNewZuvoButton();
    info("homeLeft_status");
    return;
  }
  std::string bound = setting(SettingsKey::IDENTIFIER);
  for (const auto& m : ZuvoArray) {
    if (m && m->deviceIdZuvo == bound) {
      info("RegisterZuvo_isExisting");
      return;
    }
  }
  if (insertTextField->text().empty()) {
    info("RegisterZuvo_DeviceName");
    return;
  }
  AddZuvoKzrid(KzrModel->userId, QDBaseView::replaceUnicode(insertTextField->text()));
  // The pair panel comes back at once, without waiting for the server's answer; a refusal shows up
  // later as a message.
  showPairNewZuvoButton();
}

// ---- rename and remove ----

void PairZuvoVC::editButtonMethod(ui::Button& button) {
  // Stored before the field takes the focus, because keyboardWillAppear uses it to find the row to
  // scroll into view.
  tableCount = button.tag();
  // One button serves both steps: the first tap selects it and opens the name for typing, the
  // second deselects it and sends the name.
  button.setSelected(!button.isSelected());
  auto cell = cellAt(tableCount);
  if (!cell) return;
  cell->nameTextField->setEnabled(button.isSelected());
  if (button.isSelected()) {
    cell->nameTextField->becomeFirstResponder();
    return;
  }
  std::string prefix = text::labelPrefix(L("Registering_cell"));
  std::string id = cell->IdLabel->text();
  // The id is read back from the label's text, so the caption in front of it has to go. With a
  // prefix of "ID: ", the text "ID: A1" becomes "A1"; a text that does not begin with the prefix
  // is sent whole.
  if (id.rfind(prefix, 0) == 0) id.erase(0, prefix.size());
  EditZuvoKzr(KzrModel->userId, QDBaseView::replaceUnicode(cell->nameTextField->text()), id);
}

void PairZuvoVC::delegeButtonMethod(ui::Button& button) {
  long row = button.tag();
  // The tag may point past a list that has shrunk since the row was drawn, and an entry without an
  // id cannot be named to the server; both end in the error message.
  if (row >= 0 && static_cast<size_t>(row) < ZuvoArray.size() &&
      !ZuvoArray[static_cast<size_t>(row)]->deviceIdZuvo.empty()) {
    removeKeyBoard();
    DeleteZuvo(ZuvoArray[static_cast<size_t>(row)]->deviceIdZuvo, KzrModel->userId);
  } else {
    ui::ProgressHUD::showErrorWithStatus("");
  }
}

void PairZuvoVC::removeKeyBoard() {
  if (insertTextField) insertTextField->resignFirstResponder();
  // A name field being edited sits in one of the visible cells. The reload afterwards draws the
  // rows from ZuvoArray, which a name not yet sent has not entered.
  for (const auto& cell : ZuvoTableView->visibleCells())
    if (auto z = std::dynamic_pointer_cast<ZuvoCell>(cell))
      z->nameTextField->resignFirstResponder();
  reloadList();
}

// ---- keyboard ----

double PairZuvoVC::keyboardEndingFrameHeight(const base::Value& userInfo) const {
  // The window and the page share one scale: the height is the same in both.
  return ui::Keyboard::frameEnd(userInfo).height;
}

void PairZuvoVC::keyboardWillAppear(const base::Notification& note) {
  ui::Rect row = ZuvoTableView->rectForRowAtIndexPath({0, static_cast<int>(tableCount)});
  // The row's top is converted from the table's coordinates to the page's, then moved down by the
  // 64-point bars and the 44 points kept free. With the table at 240 and unscrolled, row 2 starts
  // at 240 + 160 = 400, so 508 is compared with the keyboard. Without an overlap the page does not
  // move.
  double rowTop = ZuvoTableView->convertRect(row, ZuvoTableView->superviewPtr()).y;
  if (auto by = KeyboardAvoidance::overlap(rowTop + statusBarHight + TitleView_Height,
                                           keyboardEndingFrameHeight(note.userInfo)))
    BaseScrollView->setContentOffset({0, *by}, true);
}

void PairZuvoVC::keyboardWillDisappear(const base::Notification&) {
  // The page rests at minus the top inset; an offset of 0 would leave its first 64 points under
  // the bars.
  BaseScrollView->setContentOffset({0, -statusBarHight}, true);
}

void PairZuvoVC::dismissblack() {
  auto nav = navigationController();
  if (!nav) return;
  for (const auto& vc : nav->viewControllers()) {
    // The target is found by its interface, so this class needs no knowledge of the concrete
    // screen. The first match in the stack's list is taken, and without one the back button does
    // nothing.
    if (std::dynamic_pointer_cast<PairZuvoReturnScreen>(vc)) {
      nav->popToViewController(vc, true);
      return;
    }
  }
}
