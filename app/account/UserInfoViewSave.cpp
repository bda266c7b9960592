// The profile form's save: the checks of the fields and of the blood-pressure pair, the fields
// the server takes and the save itself, which also calibrates a bound wearable.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/account/AccountRequest.h"
#include "app/account/UserInfoView.h"
#include "app/core/DeviceNotificationNames.h"
#include "app/core/NSStringRegix.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Localization.h"

namespace {

std::string L(const std::string& key) {
  return text::localized(key);
}

// A text that is one decimal number above 0 and at most `most` (blanks around it allowed).
bool numberUpTo(const std::string& text, double most) {
  // strtod skips leading blanks and leaves end at the first character it could not use. "70.5 "
  // gives 70.5, the loop passes the trailing blank and the text is accepted; "70kg" stops at the k
  // and is refused.
  const char* s = text.c_str();
  char* end = nullptr;
  const double v = std::strtod(s, &end);
  if (end == s) return false;
  while (*end == ' ') ++end;
  // The isfinite test is needed because strtod also reads "inf" and "nan" as numbers.
  return *end == '\0' && std::isfinite(v) && v > 0 && v <= most;
}

// A "yyyy-MM-dd" date from 1900 to today.
bool birthDate(const std::string& text) {
  const auto t = text::parseDate("yyyy-MM-dd", text);
  // Formatting the parsed date back must give the same text, so a day written without its zeros,
  // such as "1990-2-3", is refused even if the parser takes it.
  if (!t || text::formatDate("yyyy-MM-dd", *t) != text) return false;
  // Plain text comparison orders the dates correctly because the check above fixed the
  // zero-padded, year-first form; without it "1990-2-3" would sort after "1990-12-01".
  return text >= "1900-01-01" &&
         text <= text::formatDate("yyyy-MM-dd", base::RunLoop::main().now());
}

}  // namespace

// ---- Checks ----

bool UserInfoView::verifyInput() {
  const std::pair<const ui::TextField*, const char*> fields[] = {
      {userNameTF.get(), "error_name"},     {surNameTF.get(), "error_surname"},
      {weightNumber.get(), "error_weight"}, {heightNumber.get(), "error_height"},
      {brithdayTF.get(), "error_brithday"}, {emailTF.get(), "error_email"},
      {phoneNumTF.get(), "error_number"}};
  for (const auto& [field, name] : fields) {
    std::string t = field->text();
    // Blanks are removed from a copy, so a field holding nothing but blanks counts as empty while
    // the field itself keeps what was typed.
    t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
    if (t.empty()) {
      ui::ProgressHUD::showErrorWithStatus(L("not_null") + " " + L(name));
      return false;
    }
  }
  if (!NSStringRegix::isEmail(emailTF->text())) {
    ui::ProgressHUD::showErrorWithStatus(L("error_show_emailInfo"));
    return false;
  }
  // What a person can weigh and measure, in the unit the label shows.
  const bool pounds = weightLabel->text() == L("info_lb"),
             inches = heightLabel->text() == L("info_ft");
  // The limits are the same in both units: 700 kg * 2.2046 is about 1543 lb, and 300 cm * 0.3937
  // is about 118. The info_ft unit is therefore counted in inches, as in the height conversion.
  // All three checks run here; the loop then reports the first that failed.
  const std::pair<bool, const char*> checks[] = {
      {numberUpTo(weightNumber->text(), pounds ? 1543 : 700), "error_show_weightInfo"},
      {numberUpTo(heightNumber->text(), inches ? 118 : 300), "error_show_heightInfo"},
      {birthDate(brithdayTF->text()), "error_show_birthInfo"}};
  for (const auto& [fine, message] : checks) {
    if (fine) continue;
    ui::ProgressHUD::showErrorWithStatus(L(message));
    return false;
  }
  return true;
}

bool UserInfoView::judgeSYSandDIA(const std::string& sys, const std::string& dia) {
  int64_t s = integerValue(sys), d = integerValue(dia);
  // A 0 on either side switches the comparison off, and equal values pass. 80 over 90 is refused,
  // 120 over 80 is accepted.
  if (s < d && s != 0 && d != 0) {
    ui::ProgressHUD::showErrorWithStatus(L("judgeSYSandDIA"));
    return false;
  }
  return true;
}

// ---- Save ----

std::string UserInfoView::bloodGroupToSave() const {
  // The button's title is the stored choice. The prompt text, compared in the current language,
  // means nothing was picked and is saved as an empty group.
  std::string t = groupButton->titleForState(ui::Normal);
  return t.empty() || t == L("selectbloodgroup") ? "" : t;
}

// An unpicked reference becomes "120". The calibration frame and the saved record both take it
// from here, so they carry the same value.
std::string UserInfoView::systolicToSave() const {
  std::string t = sysmaxButton->titleForState(ui::Normal);
  return t.empty() || t == L("sysmax") ? "120" : t;
}

std::string UserInfoView::diastolicToSave() const {
  std::string t = diaminButton->titleForState(ui::Normal);
  return t.empty() || t == L("dismin") ? "80" : t;
}

base::Value UserInfoView::saveFields() const {
  auto& defaults = store::UserDefaults::standard();
  base::Value f = base::Value::object();
  f["key_check"] = defaults.stringForKey(SettingsKey::orig_token);
  f["deviceid"] = defaults.stringForKey(SettingsKey::uuid);
  f["action"] = "personal_info";
  f["UserIDZuvo"] = defaults.stringForKey(SettingsKey::PlenzUserID);
  f["name"] = userNameTF->text();
  f["surname"] = surNameTF->text();
  f["datebirth"] = brithdayTF->text();
  f["weight"] = weightNumber->text();
  // The unit goes out as the label's localized text, next to the number exactly as the field shows
  // it.
  f["um_weight"] = weightLabel->text();
  f["height"] = heightNumber->text();
  f["um_height"] = heightLabel->text();
  f["country"] = countryID;
  f["race"] = raceStr;
  f["gender"] = genderStr;
  f["orientation"] = orientationStr;
  f["hand"] = handStr;
  f["email"] = emailTF->text();
  f["intPhonePrefix"] = prefix;
  f["phoneNumber"] = phoneNumTF->text();
  f["bloodGroup"] = bloodGroupToSave();
  f["bloodPressureMax"] = systolicToSave();
  f["bloodPressureMin"] = diastolicToSave();
  return f;
}

void UserInfoView::commpletedAction(ui::Control&) {
  if (saving_) {
    base::log("profile: a save is under way; the tap sends nothing");
    return;
  }
  endEditing(true);
  if (!verifyInput()) {
    base::log("profile: the form is not complete or holds what no person has; nothing is saved");
    return;
  }
  auto& defaults = store::UserDefaults::standard();
  // Tested before the calibration below, so a save that cannot be sent leaves the wearable
  // untouched.
  if (!defaults.has(SettingsKey::PlenzUserID)) {
    base::log("profile: no maker-account id is stored; nothing is saved");
    ui::ProgressHUD::showErrorWithStatus(L("net_faile"));
    return;
  }
  auto tool = ZuvoBLETool::shareInstance();
  // Calibration does not wait for the server: the frame is stored and sent even if the save is
  // refused afterwards.
  if (tool->isBind) {
    auto frame = QDBaseView::CalibrationData(
        {{"Systolic", systolicToSave()}, {"Diastolic", diastolicToSave()}});
    defaults.setBytes(SettingsKey::CalibrationDict, frame);
    defaults.setString(SettingsKey::Calibration, "1");
    tool->sendCode(frame, tool->characteristic_bloodPressure);
  }
  // One snapshot serves both the request and the phone's copy, so edits made while the request
  // runs do not reach that copy.
  base::Value fields = saveFields();
  saving_ = true;
  ui::ProgressHUD::show();
  // The callbacks hold the form weakly, so a request under way does not keep a closed form alive.
  std::weak_ptr<UserInfoView> weak = std::static_pointer_cast<UserInfoView>(shared_from_this());
  UserInfoModel::save(
      fields,
      [weak, fields](const base::Value& reply) {
        ui::ProgressHUD::dismiss();
        // The locked pointer keeps the form alive to the end of this callback, even if
        // dismissBlock releases its last other owner.
        auto self = weak.lock();
        // Cleared before the outcome is examined, so a refused save can be tried again.
        if (self) self->saving_ = false;
        if (!AccountRequest::succeeded(reply)) {
          base::log("profile: save refused (success = \"", AccountRequest::outcome(reply), "\")");
          ui::ProgressHUD::showErrorWithStatus(L("net_faile"));
          return;
        }
        // The server holds the record now, whether or not the form is still open.
        if (self && self->dismissBlock) self->dismissBlock();
        // A failed local write shows a message but does not stop the notice below, as the server
        // has already accepted the record.
        if (!store::UserDefaults::standard().setObject(SettingsKey::PersonInfomation, fields)) {
          base::log("profile: saved on the server; the phone's copy could not be written yet");
          ui::ProgressHUD::showErrorWithStatus(L("store_profile_not_saved"));
        }
        if (!self) return;
        ZuvoBLETool::shareInstance()->sendNotice(
            self->flg == kFromMenu ? kCloseNotification : DeviceNotificationName::loginHomePage);
      },
      [weak](const net::NetError& error) {
        ui::ProgressHUD::dismiss();
        if (auto self = weak.lock()) self->saving_ = false;
        base::log("profile: save failed: ", error.reason);
        ui::ProgressHUD::showErrorWithStatus(L("net_faile"));
      });
}
