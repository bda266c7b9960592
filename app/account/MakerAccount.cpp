/*
 * Turns the maker account's credentials into request fields, posts them and reads the replies. A
 * link runs through sign, storeAttempt, linkFields and post, then result on the reply; a retry
 * takes storedUserName and storedSign instead, so the password is not needed again. The class has
 * no data of its own: what lasts between calls is in the user defaults and the secure store.
 */
#include "app/account/MakerAccount.h"

#include "app/account/AccountRequest.h"
#include "app/core/AppConfig.h"
#include "app/core/SettingsKeys.h"
#include "platform/base/Log.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/SecureStore.h"
#include "platform/text/Digest.h"
#include "platform/ui/Application.h"

std::string MakerAccount::sign(const std::string& name, const std::string& password,
                               const std::string& salt) {
  // Name "a", salt "s" and password "p" hash the text "a:s:p"; another order or separator would
  // give a different sign.
  return text::md5Hex(name + ":" + salt + ":" + password);
}

std::string MakerAccount::sign(const std::string& name, const std::string& password) {
  return sign(name, password, AppConfig::shared()->makerSignSalt());
}

base::Value MakerAccount::linkFields(const std::string& task, const std::string& username,
                                     const std::string& sign) {
  auto& defaults = store::UserDefaults::standard();
  return AccountRequest::fields(kAction,
                                {{"task", task},
                                 {"username", username},
                                 {"UserIDZuvo", defaults.stringForKey(SettingsKey::PlenzUserID)},
                                 {"sign", sign},
                                 {"note", kNote}});
}

base::Value MakerAccount::queryFields() {
  auto& defaults = store::UserDefaults::standard();
  return AccountRequest::fields(
      kAction,
      {{"task", kQueryTask}, {"UserIDZuvo", defaults.stringForKey(SettingsKey::PlenzUserID)}});
}

std::shared_ptr<net::HttpTask> MakerAccount::post(const base::Value& fields,
                                                  NetworkService::Success success,
                                                  NetworkService::Failure failure) {
  // Read at each call, so a changed page address takes effect with the next request.
  std::string page = store::UserDefaults::standard().stringForKey(SettingsKey::ITALYURL);
  return AccountRequest::post(page, fields, std::move(success), std::move(failure));
}

void MakerAccount::storeAttempt(const std::string& email, const std::string& sign) {
  store::UserDefaults::standard().setString(SettingsKey::kzrUserName, email);
  // A sign that could not be kept is just logged: the link under way goes on with the copy its
  // caller holds.
  if (!sys::SecureStore::shared().set(SettingsKey::kzrSign, sign))
    base::log("maker account: the sign could not be kept in the secure store");
}

std::string MakerAccount::storedUserName() {
  return store::UserDefaults::standard().stringForKey(SettingsKey::kzrUserName);
}

std::string MakerAccount::storedSign() {
  return sys::SecureStore::shared().get(SettingsKey::kzrSign).value_or("");
}

void MakerAccount::forgetSign() {
  // The e-mail stays in the settings; just the sign is removed.
  sys::SecureStore::shared().remove(SettingsKey::kzrSign);
}

int64_t MakerAccount::result(const base::Value& reply) {
  // A reply that is no object, such as an array or null, also gives 0, so callers cannot tell it
  // from a 0 sent by the server.
  if (!reply.is_object()) return 0;
  auto it = reply.find("result");
  return it == reply.end() ? 0 : AccountRequest::intValue(*it);
}

std::string MakerAccount::message(const base::Value& reply) {
  return AccountRequest::text(reply, "message").value_or("");
}

void MakerAccount::openLostPasswordPage() {
  ui::Application::shared()->openURL(AppConfig::shared()->lostPasswordURL());
}
