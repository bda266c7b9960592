#pragma once

// The whole app with three people on the fake app server (the harness user 1 "Ann", 2 "Bob",
// 3 "Cleo"), and the ways a person reaches the WeCare screens: the side menu, pushes of
// follow requests, the answer popups and the system alerts.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/NetworkService.h"
#include "app/shell/ZuvoLeftViewController.h"
#include "app/wecare/WCCustomView.h"
#include "app/wecare/WCUserInfo.h"
#include "app/wecare/WeCareViewController.h"
#include "platform/system/PushClient.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"
#include "sim/servers/FriendsManage.h"
#include "sim/servers/People.h"
#include "tests/support/AppHarness.h"

namespace wecare_test {

inline std::string L(const char* key) {
  return text::localized(key);
}

class WeCareWorld : public testing_support::EnvTest {
 protected:
  void SetUp() override {
    sim::People::addUser(app.server(), {1, "Ann", "", "", "ann@zuvo.example", "2"});
    sim::People::addUser(app.server(), {2, "Bob", "", "", "bob@zuvo.example", "1"});
    sim::People::addUser(app.server(), {3, "Cleo", "", "", "", "2"});
    app.launch();
    env.advance(2);
  }

  std::shared_ptr<ZuvoLeftViewController> menu() {
    return std::dynamic_pointer_cast<ZuvoLeftViewController>(
        app.app()->sideMenuViewController->leftMenuViewController());
  }
  // The WeCare screen as the side menu opens it, with its following list loaded.
  std::shared_ptr<WeCareViewController> openWeCare() {
    if (app.home()->dd && app.home()->dd->isShown()) app.driver().tap(L("btn_close"));
    // The menu stays open after a screen it presented was closed.
    if (!app.app()->sideMenuViewController->isLeftMenuVisible()) {
      EXPECT_TRUE(app.driver().tap("@mainMenu2")) << app.screen();
      env.advance(1);
    }
    EXPECT_TRUE(app.driver().selectRow(menu()->tableView, {1, 3}));
    env.advance(1);
    auto nav =
        std::dynamic_pointer_cast<ui::NavigationController>(menu()->presentedViewController());
    if (!nav) return nullptr;
    EXPECT_EQ(nav->modalTransitionStyle, ui::ModalTransitionStyle::CrossDissolve);
    return std::dynamic_pointer_cast<WeCareViewController>(nav->viewControllers().front());
  }
  void closeWeCare() {
    menu()->dismissViewController(false);
    env.advance(1);
  }

  void push(const base::Value& message) {
    sys::PushClient::shared().deliverCustomMessage(message);
    env.runUntilIdle();
  }
  // A follow request of `from` to user 1, pending on the server and pushed to the phone.
  int64_t pushRequest(int64_t from) {
    int64_t id = sim::FriendsManage::request(app.server(), from, 1);
    push(sim::FriendsManage::requestPush(app.server(), id));
    return id;
  }
  std::vector<std::shared_ptr<WCCustomView>> popups() {
    std::vector<std::shared_ptr<WCCustomView>> out;
    for (auto& v : app.app()->window->subviews())
      if (auto p = std::dynamic_pointer_cast<WCCustomView>(v)) out.push_back(p);
    return out;
  }
  bool dimShown() {
    auto dim = NetworkService::shareServeUtil()->We_CareBackView;
    return dim && dim->superview();
  }
  std::vector<base::Value>& queue() {
    return NetworkService::shareServeUtil()->wecareAddFriendArray;
  }
  void tapButton(const std::shared_ptr<ui::View>& popup, int tag) {
    auto b = popup->viewWithTag(tag);
    ASSERT_TRUE(b) << tag;
    ASSERT_TRUE(app.driver().tap(b)) << tag;
    env.runUntilIdle();
  }

  // A finger on the middle of a view that lies inside a table cell: true when the view
  // (or something inside it) took the tap.
  bool tapInCell(const std::shared_ptr<ui::View>& v) {
    auto window = app.app()->window;
    window->layoutIfNeeded();
    ui::Point middle = v->convertPoint({v->width() / 2, v->height() / 2}, nullptr);
    auto took = window->tapAt(middle);
    env.runUntilIdle();
    return took && (took == v || took->isDescendantOf(v.get()));
  }

  std::shared_ptr<ui::AlertController> alert() {
    return std::dynamic_pointer_cast<ui::AlertController>(app.app()->window->frontController());
  }
  void pressAlert(size_t index) {
    auto a = alert();
    ASSERT_TRUE(a) << app.screen();
    a->pressAction(index);
    env.advance(1);
  }

  // A relation of `from` to `to` in the given state (sim::FollowRelation's kPending, ...).
  int64_t relation(int64_t from, int64_t to, int status) {
    int64_t id = sim::FriendsManage::request(app.server(), from, to);
    auto r = *sim::People::relation(app.server(), id);
    r.appstatus = status;
    sim::People::updateRelation(app.server(), r);
    return id;
  }

  std::vector<sim::RequestRecord> requests(const char* path) {
    return app.server().requestsTo(path);
  }

  testing_support::AppHarness app{
      env, testing_support::AppHarness::Options{.registered = true, .wearable = false}};
};

}  // namespace wecare_test
