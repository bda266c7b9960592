// The demo of a follow request answered on the phone: user 2 asks to follow user 1, the push
// shows the answer popup, user 1 shares heart rate, sleep and steps, and the WeCare screen
// opened from the side menu lists user 2 among the followers.
#include <string>

#include "app/core/NetworkService.h"
#include "app/dashboard/HomeViewController.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/ZuvoLeftViewController.h"
#include "app/wecare/WCCustomView.h"
#include "app/wecare/WeCareViewController.h"
#include "host/AccountCommands.h"
#include "host/DemoNarrator.h"
#include "host/FoundationCommands.h"
#include "host/HostCommands.h"
#include "platform/system/PushClient.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "sim/servers/FriendsManage.h"
#include "sim/servers/HomeRecords.h"
#include "sim/servers/People.h"

namespace host {
namespace {

// Plays one request from both ends, the fake server and the phone's screens. The relation id made
// by request links the stages: the push is built from it, and after the answer the server's record
// is read back by it. The steps must keep their order and their waits, since the popup and the
// WeCare screen are each looked for once, after time has passed. topPopup keeps the last match
// among the key window's subviews and returns null when there is none.
std::shared_ptr<WCCustomView> topPopup() {
  auto window = ui::Application::shared()->keyWindow();
  std::shared_ptr<WCCustomView> top;
  if (window)
    for (auto& v : window->subviews())
      if (auto p = std::dynamic_pointer_cast<WCCustomView>(v)) top = p;
  return top;
}

Registrar weCareScene("A follow request answered, and the WeCare lists", 78, [](HostContext& ctx) {
  static Demo d(ctx, "wecare-");
  auto app = fakeAppServer();
  auto delegate = AppDelegate::current();
  if (!app || !delegate || !delegate->home || !delegate->sideMenuViewController) {
    *ctx.out << "no fake app server or no home screen: skipped\n";
    return;
  }
  if (!sim::People::user(*app, 2))
    sim::People::addUser(*app, fakeAccountServer().get(),
                         {2, "Anna", "0039", "3331234567", "anna@zuvo.example", "2"});
  // A user 2 who was there before is left alone and may have another name, so the name is read
  // back from the server.
  std::string name = sim::People::user(*app, 2)->name;
  d.say(name + " (user 2) asks to follow the user (user 1); the push reaches the phone.");
  int64_t id = sim::FriendsManage::request(*app, 2, 1);
  sys::PushClient::shared().deliverCustomMessage(sim::FriendsManage::requestPush(*app, id));
  d.wait(1, "the answer popup is shown");
  auto popup = topPopup();
  if (!popup) {
    *ctx.out << "no answer popup: skipped\n";
    return;
  }
  d.shot("request");
  d.say("The user shares heart rate, sleep and steps, and accepts.");
  // The index picks the popup's switch and the text is the narrated label: 0 heart rate, 3 sleep,
  // 4 steps. Another index added here would be announced as steps.
  for (int index : {0, 3, 4})
    d.tapView(popup->toggle(index), text::localized(index == 0   ? "home_heart"
                                                    : index == 3 ? "warn_sleep"
                                                                 : "home_steps"));
  d.shot("chosen");
  d.tapView(popup->HBottomBtn, text::localized("warn_accept"));
  d.wait(1, "the answer reached the app server");
  // Read from the server, not from the popup, so the flags printed are the ones it holds after the
  // answer.
  if (auto r = sim::People::relation(*app, id))
    *ctx.out << "  the app server keeps relation " << r->id
             << " accepted: " << sim::People::careFlags(*r).dump() << "\n";

  d.say("The user opens WeCare from the side menu.");
  auto container = delegate->sideMenuViewController;
  if (!container->isLeftMenuVisible()) container->presentLeftMenuViewController();
  d.wait(1);
  auto menu =
      std::dynamic_pointer_cast<ZuvoLeftViewController>(container->leftMenuViewController());
  if (menu) menu->tableView->userSelectRow({1, 3});
  *ctx.out << "  > tap " << text::localized("fuc_menu_care") << "\n";
  d.wait(2, "the following list is loaded");
  auto nav =
      menu ? std::dynamic_pointer_cast<ui::NavigationController>(menu->presentedViewController())
           : nullptr;
  // A missing menu makes nav null, and that makes screen null, so the one test below covers all
  // three and menu can be used freely at the end.
  auto screen =
      nav ? std::dynamic_pointer_cast<WeCareViewController>(nav->viewControllers().front())
          : nullptr;
  if (!screen) {
    *ctx.out << "the WeCare screen did not open: skipped\n";
    return;
  }
  d.shot("following");
  d.tap(text::localized("weCare_follower"));
  d.wait(2, "the follower list is loaded");
  d.shot("followers");
  // Undone in reverse: first the screen the menu presented, then the menu itself.
  menu->dismissViewController(false);
  d.wait(1);
  container->hideMenuViewController();
  d.wait(1);
});

}  // namespace
}  // namespace host
