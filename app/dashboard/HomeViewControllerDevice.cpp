// The home screen's answers to the wearable's events: the scan timer, the Bluetooth and
// connection state, the bind handshake with the user's consent, the battery and the SOS button.
#include "app/core/DeviceNotificationNames.h"
#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/dashboard/HomeViewController.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"

namespace N = DeviceNotificationName;

namespace {

// The packet text of a device notification, or nothing.
std::string packetOf(const base::Notification& note) {
  // A payload of any other type gives an empty text, so the handlers need one path for both cases:
  // the byte lookup or the length check that follows.
  return note.userInfo.is_string() ? note.userInfo.get<std::string>() : std::string();
}

// A profile number (a number or a decimal text); 0, as if absent, when it is neither or is
// out of range.
int64_t wholeNumber(const base::Value& v) {
  // The zero returned for unusable input is the same zero sendCalibrationData starts with for an
  // absent figure, so a malformed blood pressure postpones the calibration instead of sending a
  // made-up one.
  auto n = base::integerOf(v);
  if (!n) base::log("home: a profile value is not a whole number; ignored");
  return n.value_or(0);
}

}  // namespace

// The label follows a fixed priority: bound first, then Bluetooth switched off, then an open bind
// question, and searching when none of these holds. The order matters because several can be true
// at once.
void HomeViewController::scanZuvo() {
  auto tool = ZuvoBLETool::shareInstance();
  if (tool->isBind) {
    topViewLbl->setText(text::localized("ble_connected"));
  } else if (tool->m_manger && tool->m_manger->state() == ble::ManagerState::PoweredOff) {
    topViewLbl->setText(text::localized("ble_new"));
  } else if (tool->isShowBindAlert) {
    // A wristband was found and waits for the answer to its bind question.
    topViewLbl->setText(text::localized("ble_bind_question"));
  } else {
    topViewLbl->setText(text::localized("ble_search_zuvo"));
  }
  // Whether to scan is decided apart from the label: an unbound tool whose exit flag is clear gets
  // startScan in the other label states too, including while a bind question waits.
  if (!tool->isBind && !tool->exit) tool->startScan();
}

// Handles only the off and on states; any other manager state leaves the screen and the flags as
// they are.
void HomeViewController::BLEstates(const base::Notification&) {
  auto tool = ZuvoBLETool::shareInstance();
  if (!tool->m_manger) return;
  auto state = tool->m_manger->state();
  if (state == ble::ManagerState::PoweredOff) {
    topViewLbl->setText(text::localized("ble_new"));
    // Switching Bluetooth off ends whatever firmware step was under way, so both flags are cleared
    // and the open dialogs are hidden. Left set, they would carry the old session's state into the
    // next connection.
    tool->SendFirewareFileOver = false;
    tool->haveShowFirewareUpdateAlerm = false;
    if (tool->customAlertView) tool->customAlertView->hide();
    if (tool->FirewareProgressAlerm) tool->FirewareProgressAlerm->hide();
  } else if (state == ble::ManagerState::PoweredOn) {
    // The waiting dialog comes back while the home screen is in front; the next match reply
    // or bind request hides it.
    if (IsSelfController == "2" && dd) dd->show();
  }
}

// While connected this only refreshes the bar button. The rest is the clean-up after a lost
// connection.
void HomeViewController::BLEisConnected(const base::Notification&) {
  rightBarButton();
  auto tool = ZuvoBLETool::shareInstance();
  if (tool->isConnected) return;
  if (alerview) alerview->hide();
  // parsing_Request_Binding_Data puts up no new question while this flag is set, so it has to be
  // cleared together with hiding the dialog. Otherwise a reconnecting wearable could not ask
  // again.
  tool->isShowBindAlert = false;
  tool->haveShowFirewareUpdateAlerm = false;
}

// The label is chosen from isConnected, not from isBind, so code that sends the bind notice must
// have updated isConnected before.
void HomeViewController::BLEisBindNotice(const base::Notification&) {
  rightBarButton();
  auto tool = ZuvoBLETool::shareInstance();
  if (tool->isConnected) {
    topViewLbl->setText(text::localized("home_top_isBindLbl"));
  } else {
    topViewLbl->setText(text::localized("home_top_notifLbl"));
    if (tool->customAlertView) tool->customAlertView->hide();
    tool->isShowBindAlert = false;
  }
}

void HomeViewController::theDeviceIsNotMobilePhoneBindingEquipment() {
  topViewLbl->setText(text::localized("ble_search_new"));
}

// A bind request ends in one of three ways: silent acceptance of the wearable whose identifier is
// stored, a question to the user, or no answer because one was given or is still pending.
void HomeViewController::parsing_Request_Binding_Data(const base::Notification&) {
  if (dd) dd->hide();
  auto tool = ZuvoBLETool::shareInstance();
  auto& defaults = store::UserDefaults::standard();
  // isSendBindMessage is set with each acceptance and cleared by the timer below, so a request
  // repeated in between is not answered twice.
  if (!tool->isSendBindMessage && !tool->isBind) {
    if (defaults.has(SettingsKey::IDENTIFIER) &&
        defaults.stringForKey(SettingsKey::IDENTIFIER) == tool->ZuvoUINTIdentify) {
      // This phone bound this wearable before: accept at once.
      tool->matchDeviceUser(1);
      // The flags are set before the notice goes out, so that an observer reading the tool sees
      // the bound state. customViewDidDismiss keeps the same order.
      tool->isConnected = true;
      tool->isBind = true;
      tool->isSendBindMessage = true;
      tool->sendNotice(N::isBind);
    } else if (!tool->alreaddBind && !tool->isShowBindAlert) {
      tool->isBind = false;
      alerview = CustomAlertView::initWithFrame_Bindtitle(
          dialogFrame(), text::localized("alerView_Bindtitle"),
          text::localized("alerView_Bindmessage"), self());
      // customViewDidDismiss ignores dialogs without this tag, so without it the user's answer
      // would be lost.
      alerview->setTag(kBindDialogTag);
      tool->isShowBindAlert = true;
      topViewLbl->setText(text::localized("ble_bind_question"));
      alerview->show();
    }
  }
  // alreaddBind suppresses the question for a single request: it is cleared here whichever branch
  // ran, so the next request from an unknown wearable asks again.
  tool->alreaddBind = false;
  // The answer window closes 5 seconds after each bind request.
  std::weak_ptr<ZuvoBLETool> weakTool = tool;
  // The timer holds the tool weakly, so a pending timer does not keep it alive.
  base::DispatchQueue::main().after(base::seconds(5), [weakTool] {
    if (auto t = weakTool.lock()) t->isSendBindMessage = false;
  });
}

// Receives the answer to the bind question. Index 1 is consent; every other index takes the
// refusal path at the end.
void HomeViewController::customViewDidDismiss(CustomAlertView& dialog, long index) {
  if (dialog.tag() != kBindDialogTag) return;
  auto tool = ZuvoBLETool::shareInstance();
  auto& defaults = store::UserDefaults::standard();
  if (index == 1) {
    // Storing the identifier is what lets the next bind request from this wearable be accepted
    // without a question.
    defaults.setString(SettingsKey::IDENTIFIER, tool->ZuvoUINTIdentify);
    tool->matchDeviceUser(1);
    tool->isShowBindAlert = false;
    tool->isConnected = true;
    tool->isBind = true;
    tool->isSendBindMessage = true;
    tool->sendNotice(N::isBind);
    // The follow-up frames, each after a short pause: the app version, the stored
    // calibration frame (when there is one), then the calibration of the profile.
    std::weak_ptr<HomeViewController> weak = self();
    // With a stored calibration frame the sequence is: the version after one pause, the stored
    // frame after two, and the profile calibration directly behind it. Without one, the profile
    // calibration follows the version directly.
    base::DispatchQueue::main().after(HomePublicMethod::kFramePause, [weak] {
      auto t = ZuvoBLETool::shareInstance();
      t->sendAPPVersion(HomePublicMethod::appVersionValue());
      auto stored = store::UserDefaults::standard().bytesForKey(SettingsKey::CalibrationDict);
      if (stored && !stored->empty()) {
        // The frame is copied into the closure because the local stored is gone by the time the
        // pause ends.
        base::DispatchQueue::main().after(HomePublicMethod::kFramePause, [weak, frame = *stored] {
          auto t2 = ZuvoBLETool::shareInstance();
          t2->sendCode(frame, t2->characteristic_bloodPressure);
          // Only this last step needs the screen. If it has been closed, the version and the
          // stored frame are still sent, and the profile calibration is skipped.
          if (auto s = weak.lock()) s->sendCalibrationData();
        });
        return;
      }
      if (auto s = weak.lock()) s->sendCalibrationData();
    });
    return;
  }
  // Refusal undoes the whole binding: the found peripherals and the stored identifier go, so the
  // wearable cannot be accepted silently next time.
  tool->peripheralArray.clear();
  defaults.removeObjectForKey(SettingsKey::IDENTIFIER);
  // The refusal is handed over before the wearable is dropped, and the flags are reset before the
  // notice so that observers see the unbound state.
  tool->matchDeviceUser(0);
  HomePublicMethod::dropWearableAndScan();
  tool->isConnected = false;
  tool->isBind = false;
  tool->isShowBindAlert = false;
  tool->isSendBindMessage = false;
  tool->sendNotice(N::isBind);
}

// Sends the profile's upper and lower blood pressure as one calibration frame, or remembers that
// this is still to be done.
void HomeViewController::sendCalibrationData() {
  auto profile = store::UserDefaults::standard().objectForKey(SettingsKey::PersonInfomation);
  int64_t max = 0, min = 0;
  if (profile.is_object()) {
    if (profile.contains("bloodPressureMax")) max = wholeNumber(profile["bloodPressureMax"]);
    if (profile.contains("bloodPressureMin")) min = wholeNumber(profile["bloodPressureMin"]);
  }
  // Both figures are needed, and zero counts as missing: a profile with 120 as the upper value and
  // no lower one gives max 120 and min 0, so nothing is sent and isSendCalibration is set.
  if (max == 0 || min == 0) {
    isSendCalibration = true;  // sent when the profile arrives
    return;
  }
  isSendCalibration = false;
  auto tool = ZuvoBLETool::shareInstance();
  tool->sendCode(QDBaseView::CalibrationData({{"Systolic", max}, {"Diastolic", min}}),
                 tool->characteristic_bloodPressure);
}

void HomeViewController::parsing_Match_Information_Data(const base::Notification& note) {
  std::string packet = packetOf(note);
  auto byte = QDBaseView::packetByte(packet, 5);
  if (!byte) {
    base::log("home: match reply too short, dropped");
    return;
  }
  // Only the lowest bit of byte 5 decides: 1 and 3 both count as a match, 0 and 2 do not.
  if (*byte & 0x01) {
    if (dd) dd->hide();
  } else if (dd) {
    // On a mismatch the waiting dialog first shows the reason in red and is hidden one second
    // later, so the user has time to read it.
    if (dd->closeBlock) dd->closeBlock(text::localized("hoem_ddStr"), ui::Color::rgb(227, 18, 61));
    // The delayed step holds this particular dialog weakly: it does not keep the dialog alive, and
    // it does not touch another one that dd may point to by then.
    std::weak_ptr<CustomAlertView> weakDialog = dd;
    base::DispatchQueue::main().after(base::seconds(1), [weakDialog] {
      if (auto d = weakDialog.lock()) d->hide();
    });
  }
  // The packet is passed on for a match and a mismatch alike; only a packet without a byte 5 stops
  // earlier.
  publicMethod->parsing_Match_Information_Data(packet);
}

void HomeViewController::parsing_unbundling_Data(const base::Notification& note) {
  publicMethod->parsing_unbundling_Data(packetOf(note));
}

void HomeViewController::parsingBatteryStateData(const base::Notification& note) {
  auto level = QDBaseView::packetByte(packetOf(note), 5);
  if (!level) {
    base::log("home: battery packet too short, dropped");
    return;
  }
  // A level of 0 is still reported here, although the bar below ignores it.
  publicMethod->batteryNotify(*level);
  // A level of 80 shows as "80%". A level of 0 leaves the last shown figure in place.
  if (*level != 0) {
    BatteryBarItem::setBattery(std::to_string(*level) + "%");
    rightBarButton();
  }
}
