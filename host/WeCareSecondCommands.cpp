// The second WeCare screen set in the host: `open NewWeCare` presents the screen as the root
// of a navigation stack, `open NewDetailVC` shows the person screen with a sample person; the
// demo lists the fake server's follow relations there and opens a followed person.
#include <memory>
#include <string>

#include "app/wecare/NewDetailVC.h"
#include "app/wecare/NewWeCare.h"
#include "host/DemoNarrator.h"
#include "host/FoundationCommands.h"
#include "host/HostCommands.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "sim/servers/FriendsManage.h"
#include "sim/servers/HomeRecords.h"
#include "sim/servers/People.h"

namespace host {
namespace {

// A plain stack, as the side menu gives the WeCare screen (a stack with the app's back button
// would put a second logo on the bar over the screen's own).
std::shared_ptr<ui::NavigationController> newWeCareStack() {
  return std::make_shared<ui::NavigationController>(std::make_shared<NewWeCare>());
}

ScreenRegistrar secondWeCare("NewWeCare", [](HostContext&) { return newWeCareStack(); });

ScreenRegistrar secondPerson("NewDetailVC", [](HostContext&) {
  auto screen = std::make_shared<NewDetailVC>();
  base::Value day = base::Value::array({{{"measureType", "Heart Rate"},
                                         {"measureData", "68"},
                                         {"measureDateUtcToLocalStr", "2026-12-17 08:45:10"}},
                                        {{"measureType", "Blood Pressure"},
                                         {"measureData", "121/79"},
                                         {"measureDateUtcToLocalStr", "2026-12-17 09:10:00"}}});
  screen->DetailModel =
      FollowingDetailModel::dictionaryToModel({{"friendsTableId", 1},
                                               {"careHeartRate", "1"},
                                               {"careBloodPressure", 1},
                                               {"testDataUpdateTimeStr", "2026-12-17 09:10"},
                                               {"date1", day}});
  screen->FriendName = "Ann";
  for (const char* name : {"Ann", "Bob"})
    screen->friendArray.push_back(WecareFollowingFriendModel::dictionaryToModel(
        {{"friendsTableId", 1}, {"name", name}, {"appstatus", 1}}));
  return screen;
});

Registrar secondWeCareScene(
    "The second WeCare screen: follow relations and a followed person", 88, [](HostContext& ctx) {
      static Demo d(ctx, "wecare2-");
      auto app = fakeAppServer();
      auto window = ui::Application::shared()->keyWindow();
      auto front = window ? window->frontController() : nullptr;
      if (!app || !front) {
        *ctx.out << "no fake app server or no screen in front: skipped\n";
        return;
      }
      for (const sim::Person& p :
           {sim::Person{2, "Anna", "", "", "", "2"}, sim::Person{3, "Marco", "", "", "", "1"}})
        if (!sim::People::user(*app, p.id)) sim::People::addUser(*app, p);
      sim::HomeRecords::seed(*app, "2", 3, ctx.loop->now());
      sim::FriendsManage::follow(*app, 1, 2);
      sim::FriendsManage::request(*app, 1, 3);
      sim::FriendsManage::request(*app, 3, 1);
      d.say(
          "The user (user 1) follows Anna, waits for Marco's answer, and Marco asks to follow "
          "the user. The second WeCare screen is opened on its own.");
      auto nav = newWeCareStack();
      front->presentViewController(nav, false, nullptr);
      d.wait(2, "the following list is loaded");
      d.shot("following");
      d.say("The user opens Anna's data.");
      d.tap("Anna");
      d.wait(2, "Anna's last days are loaded");
      d.shot("person");
      d.say("Back to the lists; the user looks at the followers.");
      nav->popViewController(false);
      d.wait(1);
      d.tap(text::localized("weCare_follower"));
      d.wait(2, "the follower list is loaded");
      d.shot("followers");
      front->dismissViewController(false);
      d.wait(1);
    });

}  // namespace
}  // namespace host
