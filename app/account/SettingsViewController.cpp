/*
 * Runs the settings list: a press on a row opens a screen, asks a question or queries the maker
 * account. Questions go through ask, which tags the dialog, and customViewDidDismiss acts on that
 * tag once the user agrees. Log-out is the long path: logOutConfirmed tries to send the queued
 * measurements, waitForUpload polls until that ends, and logOut wipes the account's data and puts
 * up the registration screen. selectFlag holds the row last acted on and keeps a late
 * maker-account reply from opening a screen after the user has moved on.
 */
#include "app/account/SettingsViewController.h"
#include "app/account/AccountScreens.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "app/account/AboutZuvoController.h"
#include "app/account/AccountRequest.h"
#include "app/account/CheckVersionController.h"
#include "app/account/KZRAcountvc.h"
#include "app/account/MakerAccount.h"
#include "app/account/PluginSearchVC.h"
#include "app/account/RegisterController.h"
#include "app/account/kzrUnlinkController.h"
#include "app/core/LoginSessions.h"
#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/device/DataSendPeripheral.h"
#include "app/device/LedSettingsVC.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/draw/Canvas.h"
#include "platform/draw/Text.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/Outbox.h"
#include "platform/system/PushClient.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"
#include "platform/ui/Window.h"

namespace {

constexpr double kTitleHeaderHeight = 44;

std::string L(const std::string& key) {
  return text::localized(key);
}

struct RowInfo {
  const char* title;
  const char* icon;
};
// The order is the contract: the row index picks title and icon here and the case in
// tableView_didSelectRowAtIndexPath, so a row moved or added here must move there too.
constexpr RowInfo kRows[] = {{"set_Zuvo_off", "power_button"},
                             {"set_check_updates", "undo"},
                             {"set_about_zuvo", "question"},
                             {"set_unpair_zuvo", "attachment_1"},
                             {"Led_Setting_title", "led_164"},
                             {"set_plugin", "download_1"},
                             {"set_reset", "file"},
                             {"kzr", "group"},
                             {"set_exit", "minus"}};
constexpr int kRowCount = static_cast<int>(std::size(kRows));

// The log-out question, with the number of queued measurements that would be lost.
std::string unsentText(size_t count) {
  std::string line = text::localizedCount("set_unsent_measurements", static_cast<long long>(count));
  if (auto at = line.find("%d"); at != std::string::npos)
    line.replace(at, 2, std::to_string(count));
  return line;
}

// A row's icon redrawn into a 30 by 30 point picture, aspect fit (the cell lays a picture out
// at its own size).
ui::Image rowIcon(const std::string& name) {
  ui::Image image = ui::imageNamed(name);
  const ui::Size side{30, 30};
  // An image without pixels goes back untouched, since its size may be 0 and is divided by below.
  if (!image.hasPixels()) return image;
  ui::Size s = image.size();
  // The smaller ratio lets both sides fit: a 60 by 40 picture gets k = min(0.5, 0.75) = 0.5 and is
  // drawn 30 by 20 at (0, 5).
  double k = std::min(side.width / s.width, side.height / s.height);
  ui::Rect fit{(side.width - s.width * k) / 2, (side.height - s.height * k) / 2, s.width * k,
               s.height * k};
  draw::ImageContext ctx(side, 2);
  ctx.canvas().drawImage(image, fit);
  return ctx.finish().withName(name);
}

size_t queuedMeasurements() {
  return NetworkService::shareServeUtil()->offLineDataArray().size();
}

// The wearable's sleep records still waiting for their upload batch join the queue now, so
// that log-out sends them with the rest or counts them as unsent.
void queueSleepBatch() {
  ZuvoBLETool::shareInstance()->UpLoadDataToServer();
}

}  // namespace

void SettingsViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = std::static_pointer_cast<SettingsViewController>(shared_from_this());
  buildUI();
  battery_ =
      BatteryBarItem::attach(self, BatteryBarItem::optionsForScreen("SettingsViewController"));
  initDataSource();
  double W = ui::Screen::width(), H = ui::Screen::height();
  tableView = std::make_shared<ui::TableView>(ui::Rect{0, 64, W, H - 64});
  tableView->setDataSource(self);
  tableView->setDelegate(self);
  tableView->bounces = false;
  tableView->separatorInset = {0, 0, 0, 0};
  tableView->setTableFooterView(std::make_shared<ui::View>());
  view()->addSubview(tableView);
  // The header of the second section is measured and filled from this text, so it has to be set
  // before the table asks for that header.
  string = L("set_string");
}

void SettingsViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // No row counts as chosen on return, so the maker-account row can be pressed again, and a reply
  // still due finds no matching row and opens nothing.
  selectFlag = -1;
}

void SettingsViewController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  ui::ProgressHUD::dismiss();
}

void SettingsViewController::buildUI() {
  view()->setBackgroundColor(ui::Color::white());
  // The screen is titled, but the bar shows the logo in the title's place (an empty title
  // view), not the title over it.
  setTitle(L("fuc_menu_set"));
  navigationItem().setTitleView(std::make_shared<ui::View>());
  auto back = std::make_shared<ui::Button>(ui::Rect{0, 0, 30, 30});
  back->setImage(ui::imageNamed("leftArrow"));
  back->addTarget(std::static_pointer_cast<SettingsViewController>(shared_from_this()),
                  &SettingsViewController::presentHomeViewController);
  navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));
  account_screens::addNavigationLogo(*this);
}

void SettingsViewController::presentHomeViewController() {
  // When this screen sits in a navigation controller that was itself presented, the whole stack is
  // dismissed; otherwise the screen dismisses itself.
  auto nav = navigationController();
  if (nav && nav->presentingViewController())
    nav->dismissViewController(true);
  else
    dismissViewController(true);
}

void SettingsViewController::initDataSource() {
  dataSource.clear();
  for (const auto& row : kRows) dataSource.push_back(L(row.title));
}

int SettingsViewController::tableView_numberOfRowsInSection(ui::TableView&, int section) {
  // Other sections have no rows; they exist for their header, which carries the note.
  return section == 0 ? static_cast<int>(dataSource.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> SettingsViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& ip) {
  auto cell = table.dequeueReusableCellWithIdentifier("cell");
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::CellStyle::Default, "cell");
  if (ip.row < 0 || ip.row >= kRowCount) return cell;
  cell->imageView()->setImage(rowIcon(kRows[ip.row].icon));
  cell->imageView()->setFrame({15, 12.5, 30, 30});
  cell->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
  cell->textLabel()->setText(dataSource[static_cast<size_t>(ip.row)]);
  cell->selectionStyle = ui::CellSelectionStyle::None;
  auto accessory = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 30, 30});
  accessory->setImage(ui::imageNamed("zuvo-detail"));
  cell->accessoryView = accessory;
  return cell;
}

double SettingsViewController::tableView_heightForHeaderInSection(ui::TableView&, int section) {
  // The title's header is as high as a bar (44): with 55 the nine rows of 55 leave the note
  // below them too little room, and its last line shows cut at the screen's bottom.
  if (section == 0) return kTitleHeaderHeight;
  double W = ui::Screen::width();
  // W - 40 is the width of the note's label, and the 10 points are its margins of 5 above and
  // below; a text 54 high gives a header of 64.
  return QDBaseView::FromStringToGetHeight(string, ui::Font::system(15), W - 40).height + 10;
}

std::shared_ptr<ui::View> SettingsViewController::tableView_viewForHeaderInSection(
    ui::TableView& table, int section) {
  double W = ui::Screen::width();
  if (section == 0) {
    const double h = kTitleHeaderHeight;
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, W, h});
    header->setBackgroundColor(ui::Color::white());
    auto label = std::make_shared<ui::Label>(ui::Rect{20, 0, W - 40, h});
    label->setText(L("set_header_label"));
    label->setFont(ui::Font::system(15));
    label->setTextAlignment(ui::TextAlign::Center);
    header->addSubview(label);
    auto line = std::make_shared<ui::View>(ui::Rect{0, h - 1, W, 1});
    line->setBackgroundColor(ui::Color::lightGray());
    header->addSubview(line);
    return header;
  }
  // Taken from the height method so both agree: the label gets h - 10, exactly the measured height
  // of the text.
  double h = tableView_heightForHeaderInSection(table, section);
  auto header = std::make_shared<ui::View>(ui::Rect{0, 0, W, h});
  header->setBackgroundColor(ui::Color::rgb(236, 236, 237));
  auto line = std::make_shared<ui::View>(ui::Rect{0, 1, W, 1});
  line->setBackgroundColor(ui::Color::lightGray());
  header->addSubview(line);
  auto note = std::make_shared<ui::Label>();
  QDBaseView::sharedInstance()->createNumberOfLineLabel(
      note, {20, 5, W - 40, h - 10}, ui::Color::black(), ui::Color::clear(), ui::Font::system(15),
      ui::TextAlign::Left, string, header);
  return header;
}

void SettingsViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                               const ui::IndexPath& ip) {
  table.deselectRowAtIndexPath(ip, false);
  if (ip.section != 0) return;
  auto tool = ZuvoBLETool::shareInstance();
  auto push = [this](std::shared_ptr<ui::ViewController> screen) {
    if (auto nav = navigationController()) nav->pushViewController(std::move(screen), true);
  };
  switch (ip.row) {
    case PowerOff:
      // Only a connected wearable can be switched off, so there is no question without one, and
      // selectFlag stays as it was.
      if (!tool->isConnected) {
        ui::ProgressHUD::showInfoWithStatus(L("set_svpStr"));
        return;
      }
      ask(kPowerOffTag);
      break;
    case Versions:
      push(std::make_shared<CheckVersionController>());
      break;
    case About:
      push(std::make_shared<AboutZuvoController>());
      break;
    case Unpair:
      ask(kUnpairTag);
      break;
    case Led:
      push(std::make_shared<LedSettingsVC>());
      break;
    case Plugin:
      push(std::make_shared<PluginSearchVC>());
      break;
    case Calibration:
      ask(kCalibrationTag);
      break;
    case MakerAccount:
      kzrNetworking(0, MakerAccount);
      break;
    case LogOut:
      ask(kLogOutTag);
      break;
    default:
      return;
  }
  // Set after the switch, since kzrNetworking returns at once when selectFlag already holds its
  // row. Choosing another row while a maker-account query is under way makes its reply open
  // nothing.
  selectFlag = ip.row;
}

void SettingsViewController::ask(int tag) {
  double W = ui::Screen::width(), H = ui::Screen::height();
  // The margin grows with the screen: 20 points at a width of 320, which leaves a dialog 280 wide,
  // and 40 at 640.
  double x = W * 20 / 320;
  ui::Rect frame{x, (H - 150) / 2, W - 2 * x, 150};
  std::weak_ptr<CustomViewDelegate> self =
      std::static_pointer_cast<SettingsViewController>(shared_from_this());
  switch (tag) {
    case kPowerOffTag:
      dialog = CustomAlertView::initWithFrame_title(frame, L("set_Zuvo_off"),
                                                    L("set_cusViewMessage"), self);
      break;
    case kUnpairTag:
      dialog = CustomAlertView::initWithFrame_UnpairTitle(frame, L("set_cusTitle"), "shoubiao2",
                                                          L("set_cusMessage"), self);
      break;
    case kCalibrationTag:
      dialog = CustomAlertView::initWithFrame_title(frame, L("set_cusViewSixTitle"),
                                                    L("set_cusViewSixMessage"), self);
      break;
    case kLogOutTag: {
      // Before the count below, so the waiting sleep records are part of the number in the
      // question.
      queueSleepBatch();
      std::string message = L("set_cusViewSevenMessage");
      // Offline, the queued measurements cannot be sent first: the question says so.
      size_t queued = queuedMeasurements();
      if (queued > 0 && NetworkService::shareServeUtil()->netType == 0)
        message += " " + unsentText(queued);
      dialog = CustomAlertView::initWithFrame_imgName(frame, "", L("set_cusViewSevenTitle"),
                                                      message, self);
      break;
    }
    case kUnsentTag:
      dialog = CustomAlertView::initWithFrame_imgName(frame, "", L("set_cusViewSevenTitle"),
                                                      unsentText(queuedMeasurements()), self);
      break;
    default:
      // Leaves before the lines below, which would otherwise retag and show the previous dialog,
      // or use an empty pointer.
      return;
  }
  // customViewDidDismiss sees only the dialog, so the tag is what tells it which question was
  // answered.
  dialog->setTag(tag);
  dialog->show();
}

void SettingsViewController::customViewDidDismiss(CustomAlertView& view, long index) {
  // Only button index 1 agrees; any other way of closing changes nothing.
  if (index != 1) return;
  switch (view.tag()) {
    case kPowerOffTag:
      powerOff();
      break;
    case kUnpairTag:
      unpair();
      break;
    case kCalibrationTag:
      resetCalibration();
      break;
    case kLogOutTag:
      logOutConfirmed();
      break;
    case kUnsentTag:
      logOut();
      break;
    default:
      break;
  }
}

void SettingsViewController::powerOff() {
  auto frame = DataSendPeripheral::shareInstance()->datarequestFuctionOperationMessageWithCMD(0x0E);
  auto tool = ZuvoBLETool::shareInstance();
  // The connection is tested again, because it can drop while the question is open; then nothing
  // is sent and the screen stays.
  if (frame.empty() || !tool->isConnected) return;
  tool->sendCode(frame, tool->characteristic_heartBeat);
  presentHomeViewController();
}

void SettingsViewController::unpair() {
  store::UserDefaults::standard().removeObjectForKey(SettingsKey::IDENTIFIER);
  auto tool = ZuvoBLETool::shareInstance();
  tool->unBindDeviceMethod();
  // Both flags go false before the "isBind" notice, so whoever reacts to it finds the unpaired
  // state.
  tool->isConnected = false;
  tool->isBind = false;
  tool->sendNotice("isBind");
  presentHomeViewController();
}

void SettingsViewController::resetCalibration() {
  // Both calibration keys go: the state and the values it was made with.
  auto& defaults = store::UserDefaults::standard();
  defaults.removeObjectForKey(SettingsKey::Calibration);
  defaults.removeObjectForKey(SettingsKey::CalibrationDict);
  auto tool = ZuvoBLETool::shareInstance();
  // The stored calibration is gone even with no wearable bound; only the 120/80 frame needs one.
  if (!tool->isBind) return;
  auto frame = QDBaseView::CalibrationData({{"Systolic", "120"}, {"Diastolic", "80"}});
  tool->sendCode(frame, tool->characteristic_bloodPressure);
}

// Asks the account server whether the maker account is linked and opens the unlink screen on
// result 1, the link screen on any other answer. A failed request opens neither.
void SettingsViewController::kzrNetworking(int opens, int row) {
  (void)opens;  // 0: the link or unlink screen, the only screens a reply opens
  // A second press while the query is under way stops here, since the first press left its row in
  // selectFlag.
  if (selectFlag == row) return;
  selectFlag = row;
  ui::ProgressHUD::show();
  std::weak_ptr<SettingsViewController> weak =
      std::static_pointer_cast<SettingsViewController>(shared_from_this());
  MakerAccount::post(
      MakerAccount::queryFields(),
      [weak, row](const base::Value& reply) {
        ui::ProgressHUD::dismiss();
        base::log("maker-account check: result ", MakerAccount::result(reply));
        auto self = weak.lock();
        // By now the user may have left, come back or chosen another row; each of the last two
        // changes selectFlag, and the reply is dropped.
        if (!self || self->selectFlag != row) return;
        if (MakerAccount::result(reply) == 1) {
          std::string name;
          auto data = reply.find("data");
          if (data != reply.end() && data->is_object())
            name = AccountRequest::text(*data, "username").value_or("");
          // Stored before the unlink screen opens; a reply without a data object or a username
          // stores an empty name, which also replaces an older one.
          store::UserDefaults::standard().setString(SettingsKey::kzrUnlinkUserName, name);
          // The screen is looked up again in the queued block, because it can be gone or out of
          // its navigation controller by the time the block runs.
          base::DispatchQueue::main().async([weak] {
            auto s = weak.lock();
            auto nav = s ? s->navigationController() : nullptr;
            if (nav) nav->pushViewController(std::make_shared<kzrUnlinkController>(), true);
          });
          return;
        }
        // Any other answer (0, none or another value) opens the link screen.
        base::DispatchQueue::main().async([weak] {
          auto s = weak.lock();
          auto nav = s ? s->navigationController() : nullptr;
          if (!nav) return;
          auto link = std::make_shared<KZRAcountvc>();
          link->setIsModal(false);
          nav->pushViewController(link, true);
        });
      },
      [weak](const net::NetError& error) {
        base::log("maker-account check failed: ", error.reason);
        ui::ProgressHUD::showErrorWithStatus(L("wecare_No_Internet"));
        // Without this the row would stay dead until the screen appears again, as its own number
        // would still be in selectFlag.
        if (auto self = weak.lock()) self->selectFlag = -1;
      });
}

void SettingsViewController::logOutConfirmed() {
  auto net = NetworkService::shareServeUtil();
  // Done again although the question did it already: records can have come in while the dialog was
  // open.
  queueSleepBatch();
  if (queuedMeasurements() == 0) {
    logOut();
    return;
  }
  if (net->netType == 0) {
    // The question already said how many measurements are lost.
    logOut();
    return;
  }
  ui::ProgressHUD::show();
  net->flushOffLineData();
  waitForUpload(0);
}

void SettingsViewController::waitForUpload(double waited) {
  auto net = NetworkService::shareServeUtil();
  // waited is a sum of the half-second steps, 0, 0.5, 1.0 and so on, not a clock reading. The wait
  // ends when sending stops, whether or not it succeeded, or when the sum reaches
  // kUploadWaitSeconds.
  if (net->isSendingOffLineData() && waited < kUploadWaitSeconds) {
    std::weak_ptr<SettingsViewController> weak =
        std::static_pointer_cast<SettingsViewController>(shared_from_this());
    uploadWait_ = base::Timer::once(base::seconds(0.5), [weak, waited] {
      if (auto self = weak.lock()) self->waitForUpload(waited + 0.5);
    });
    return;
  }
  ui::ProgressHUD::dismiss();
  queueSleepBatch();
  if (queuedMeasurements() == 0) {
    logOut();
    return;
  }
  base::log("log-out: ", queuedMeasurements(), " measurement(s) could not be sent");
  ask(kUnsentTag);
}

// Clears the account from the device and cannot be undone. The order matters: requests are
// cancelled first, the wearable is disconnected while its handle still exists, and the
// registration screen comes last. The queue is not looked at here, so callers settle the unsent
// measurements before.
void SettingsViewController::logOut() {
  // Nothing still on its way for this user may land after the account is gone.
  NetworkService::shareServeUtil()->cancelRequestsInFlight();
  // 1. Everything under Documents, at every depth.
  std::error_code ec;
  // Errors land in ec instead of throwing, so a missing folder or a file that cannot be removed
  // does not stop the log-out.
  for (const auto& entry : std::filesystem::directory_iterator(store::Sandbox::documents(), ec))
    std::filesystem::remove_all(entry.path(), ec);
  auto tool = ZuvoBLETool::shareInstance();
  if (tool->sleepValueArray.is_array() && !tool->sleepValueArray.empty())
    base::log("log-out: ", tool->sleepValueArray.size(),
              " sleep record(s) that came after the question are lost");
  if (tool->isBind && tool->m_manger && tool->m_peripheral)
    tool->m_manger->cancelPeripheralConnection(tool->m_peripheral);
  NetworkService::shareServeUtil()->initData();
  tool->initData();
  tool->exit = true;
  // What the wearable measured until now is this account's, whenever it arrives.
  LoginSessions::recordLogOut(static_cast<int64_t>(base::toSeconds(base::RunLoop::main().now())));
  // The settings domain goes, except the keys that outlive an account.
  auto& defaults = store::UserDefaults::standard();
  // Copied out before the whole domain is removed and written back after; a key with no value is
  // skipped, so it stays absent.
  std::vector<std::pair<std::string, base::Value>> kept;
  for (const char* key : SettingsKey::keptAtLogOut)
    if (defaults.has(key)) kept.emplace_back(key, defaults.objectForKey(key));
  defaults.removePersistentDomain();
  for (const auto& [key, value] : kept) defaults.setObject(key, value);
  MakerAccount::forgetSign();
  // The push service addresses this user's messages to the alias: nobody's from now on, until
  // the next user's home screen sets theirs.
  sys::PushClient::shared().setAlias("");
  // The record of the texts and mails this user sent (SOS texts carry positions).
  sys::Outbox::shared().clear();
  // Let go only here, because cancelPeripheralConnection above still needs it.
  tool->m_peripheral = nullptr;
  base::log("logged out");
  gotoRegisterVC();
}

std::function<void(const std::shared_ptr<RegisterController>&)>&
SettingsViewController::registerScreenShown() {
  // One hook for the whole app, empty until a caller assigns to the returned reference;
  // gotoRegisterVC skips it while it is empty.
  static std::function<void(const std::shared_ptr<RegisterController>&)> shown;
  return shown;
}

// Replaces the window's root, so the user cannot go back to the settings screen or the screens
// beneath it. Without a key window nothing is shown.
void SettingsViewController::gotoRegisterVC() {
  auto win = ui::Application::shared()->keyWindow();
  if (!win) return;
  auto reg = std::make_shared<RegisterController>();
  if (auto& shown = registerScreenShown()) shown(reg);
  win->setRootViewController(reg);
  win->makeKeyAndVisible();
}
