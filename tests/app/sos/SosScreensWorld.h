#pragma once

// The SOS screens' world: the app launched with the wearable out of range (no bind question),
// the home screen's start-up downloads done, and helpers to open the urgent-contact list and
// the guardian settings over the home screen, to read the contact file, the server's tables
// and the progress overlay, and to answer the account page's "we-care" look-up.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/NetworkService.h"
#include "app/sos/AddSosPeopleVC.h"
#include "app/sos/GuandianVC.h"
#include "app/sos/SOSViewController.h"
#include "platform/store/AtomicFile.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"
#include "sim/servers/SosContactEndpoints.h"
#include "sim/servers/SosEndpoints.h"
#include "tests/support/AppHarness.h"

namespace sos_screens_test {

using testing_support::AppHarness;

inline std::string L(const char* key) {
  return text::localized(key);
}

class SosScreensWorld : public testing_support::EnvTest {
 public:
  // The tests answer the "we-care" look-up from appUsers unless they use the account server's
  // own look-up.
  virtual bool fixedLookup() const { return true; }

  void SetUp() override {
    app.wearable().setInRange(false);
    if (!fixedLookup()) return;
    app.accountServer().action(
        "we-care", [this](const net::ServerRequest& req, sim::FakeAccountServer&) {
          std::string who = req.hasField("email") ? req.field("email")
                                                  : req.field("prefix") + " " + req.field("number");
          auto it = appUsers.find(who);
          base::Value reply = it == appUsers.end()
                                  ? base::Value{{"success", 0}}
                                  : base::Value{{"success", 1}, {"UserIDZuvo", it->second}};
          return sim::FakeAppServer::json(reply);
        });
  }

  // Launches the app and lets its start-up downloads end.
  void launch() {
    app.launch();
    env.advance(1);
    if (app.home()->dd && app.home()->dd->isShown()) app.driver().tap(L("btn_close"));
    env.advance(1);
    server().clearLog();
  }

  sim::FakeAppServer& server() { return app.server(); }
  ui::Driver& d() { return app.driver(); }
  std::string user() const { return AppHarness::kUserId; }

  int64_t addServerContact(const std::string& name, const std::string& phone,
                           const std::string& email, const std::string& prefix = "0039",
                           int isZuvo = 0) {
    return sim::SosEndpoints::addContact(server(), user(), name, phone, email, prefix, isZuvo);
  }
  base::Value serverContacts() { return sim::SosEndpoints::contacts(server(), user()); }

  std::filesystem::path contactPath() {
    return *NetworkService::perUserFilePath(SOSViewController::kFileName);
  }
  // The contact file as JSON; null when there is none.
  base::Value contactFile() {
    auto text = store::readFile(contactPath());
    return text ? base::Value::parse(*text, nullptr, false) : base::Value();
  }
  void writeContactFile(const base::Value& records) {
    NetworkService::shareServeUtil()->writeLocalfile(records, SOSViewController::kFileName);
  }
  static base::Value record(const std::string& name, const std::string& sosid,
                            const std::string& phone = "333", const std::string& email = "") {
    return {{"country", "Italy"},  {"email", email}, {"prefix", "0039"}, {"sosPhoneNumber", phone},
            {"sosUserName", name}, {"sosid", sosid}, {"isZuvo", "0"}};
  }
  std::vector<std::string> fileNames() {
    std::vector<std::string> out;
    base::Value f = contactFile();
    if (f.is_array())
      for (const auto& r : f) out.push_back(r.value("sosUserName", "?"));
    return out;
  }

  // Opens the list as the side menu does: the root of a navigation stack of its own.
  std::shared_ptr<SOSViewController> openList(bool settle = true) {
    auto vc = std::make_shared<SOSViewController>();
    app.home()->presentViewController(ui::NavigationController::make(vc), false);
    if (settle) env.advance(1);
    return vc;
  }
  std::shared_ptr<GuandianVC> openGuardian(bool settle = true) {
    auto vc = std::make_shared<GuandianVC>();
    app.home()->presentViewController(ui::NavigationController::make(vc), false);
    if (settle) env.advance(1);
    return vc;
  }
  // The form on top of the list's navigation stack, if any.
  std::shared_ptr<AddSosPeopleVC> form(const std::shared_ptr<SOSViewController>& list) {
    auto nav = list->navigationController();
    return nav ? std::dynamic_pointer_cast<AddSosPeopleVC>(nav->topViewController()) : nullptr;
  }
  std::vector<std::string> rowNames(const std::shared_ptr<SOSViewController>& list) {
    std::vector<std::string> out;
    for (const auto& c : list->tableArray) out.push_back(c->sosUserName.value_or("?"));
    return out;
  }

  // A finger on a view inside a table row (the driver reads rows as a whole).
  bool tapInRow(const std::shared_ptr<ui::View>& v) {
    if (!v || !v->superview()) return false;
    ui::Rect r = v->superview()->convertRect(v->frame(), nullptr);
    return d().tapAt({r.midX(), r.midY()});
  }

  std::string hudStatus() { return ui::ProgressHUD::status(); }
  ui::HUDKind hudKind() { return ui::ProgressHUD::kind(); }

  static bool hasField(const sim::RequestRecord& r, const std::string& name) {
    for (const auto& [k, v] : r.fields)
      if (k == name) return true;
    return false;
  }
  std::vector<sim::RequestRecord> sent(const std::string& path) {
    return server().requestsTo(path);
  }

  // Numbers ("0039 333") and addresses of registered app users, with their user ids.
  std::map<std::string, std::string> appUsers;
  AppHarness app{env};
};

}  // namespace sos_screens_test
