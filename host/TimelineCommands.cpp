// The home timeline's people and pictures in the host: the find-a-person screen and the share
// panel by name, and the demo of a follow request and a shared day-detail picture.
#include <string>

#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "app/dashboard/HomeDetailVC.h"
#include "app/dashboard/HomeViewController.h"
#include "app/dashboard/ShareView.h"
#include "app/shell/AppDelegate.h"
#include "app/wecare/careFindController.h"
#include "host/AccountCommands.h"
#include "host/DemoNarrator.h"
#include "host/FoundationCommands.h"
#include "host/HostCommands.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/Outbox.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "sim/servers/People.h"

namespace host {
namespace {

ScreenRegistrar findScreen("careFindController", [](HostContext&) {
  auto find = std::make_shared<careFindController>();
  if (auto delegate = AppDelegate::current())
    if (delegate->home) find->delegate = delegate->home;
  return find;
});

ViewRegistrar shareView("ShareView", [](HostContext&) -> std::shared_ptr<ui::View> {
  // The panel sits on the bottom edge: on a screen 480 high, a panel of 200 would start at 280.
  return ShareView::initWithFrame(
      {0, ui::Screen::height() - ShareView::kHeight, ui::Screen::width(), ShareView::kHeight});
});

Registrar followScene("Following a person and sharing a day's picture", 76, [](HostContext& ctx) {
  static Demo d(ctx, "follow-");
  auto app = fakeAppServer();
  auto delegate = AppDelegate::current();
  auto home = delegate ? delegate->home : nullptr;
  if (!app || !home || !home->navigationController()) {
    *ctx.out << "no fake app server or no home screen: skipped\n";
    return;
  }
  d.say("Another user of the app, Anna (user 2), exists on both servers.");
  // Anna has to exist before the search, which looks for her account and then her record. The
  // account server's shared pointer is a temporary that lives until the call ends, so the raw
  // pointer taken from it holds for the whole call.
  sim::People::addUser(*app, fakeAccountServer().get(),
                       {2, "Anna", "0039", "3331234567", "anna@zuvo.example", "2"});
  NetworkService::shareServeUtil()->netType = 1;
  d.say("The user opens the find-a-person screen from the home screen's add button.");
  d.tapView(home->addFriendButton, "the add-person button");
  d.wait(1);
  auto find = std::dynamic_pointer_cast<careFindController>(
      home->navigationController()->topViewController());
  // The find screen is pushed on the home screen's own stack, so it is looked for at the top
  // there. Without it there are no fields to fill, and the rest of the scene is left out.
  if (!find) {
    *ctx.out << "the find screen did not open: skipped\n";
    return;
  }
  // The mode is switched before typing because the address goes into the search field for mail,
  // not the one for a phone number.
  d.tapView(find->mailbutton, "the e-mail mode");
  ui::Driver().typeInto(find->mailSearch, "anna@zuvo.example");
  *ctx.out << "  > type anna@zuvo.example\n";
  d.tapView(find->foundButton, "search");
  d.wait(2, "the account and the person's record were found");
  d.shot("found");
  d.tapView(find->addButton, "the add button");
  d.wait(2, "the request was sent; the screen went back home");
  // The request is read from the server's table for user 2, who receives it, which shows that it
  // arrived and waits for her answer.
  for (const auto& r : sim::People::pendingRequests(*app, 2))
    *ctx.out << "  the app server keeps a pending request from user " << r.userId << " to user "
             << r.friendId << " (relation " << r.id << ")\n";

  // The timeline is a list of groups of records. Both levels are tested before [0][0] is read, as
  // a first group may exist and be empty.
  if (home->DataSourceArray.empty() || home->DataSourceArray[0].empty()) {
    *ctx.out << "no record on the timeline to share: the picture is skipped\n";
    return;
  }
  d.say("The user opens the newest record's day detail and shares it by mail.");
  auto detail = std::make_shared<HomeDetailVC>();
  // The model and `isSelf` are set before the screen is presented, so it finds both when it builds
  // its views.
  detail->setModel(home->DataSourceArray[0][0]);
  detail->isSelf = true;
  home->presentViewController(detail, true);
  d.wait(1);
  d.tapView(detail->shareButton, "share");
  d.wait(1);
  d.shot("share-panel");
  d.tapView(detail->v ? detail->v->viewWithTag(674) : nullptr, "E-mail");
  d.wait(1);
  auto entries = sys::Outbox::shared().entries();
  if (!entries.empty()) {
    // The last entry is taken as the mail just shared. Its attachments are listed with type and
    // size, so a picture that is missing or empty shows in the output.
    const auto& last = entries.back();
    *ctx.out << "  outbox: " << last.message.kind;
    for (const auto& f : last.attachments)
      *ctx.out << " with " << f.name << " (" << f.type << ", " << f.size << " bytes)";
    *ctx.out << "\n";
  }
  d.shot("shared");
  // What the detail screen presented is dismissed before the screen itself, from the top down, so
  // nothing is left lying over the home screen.
  if (auto alert = detail->presentedViewController()) alert->dismissViewController(false);
  detail->dismissViewController(false);
  d.wait(1);
});

}  // namespace
}  // namespace host
