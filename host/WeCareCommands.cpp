// The WeCare relations of the fake servers in the host: `server follow A B` makes user A
// follow user B with every sharing flag on; `server ask-follow A B` leaves A's request to B
// pending and prints the push B's phone gets for it (give it to `push`). The WeCare screens
// are reachable by `open`.
#include <string>
#include <vector>

#include "app/wecare/CarePeople.h"
#include "app/wecare/FollowerView.h"
#include "app/wecare/FollowingView.h"
#include "app/wecare/WCCustomView.h"
#include "app/wecare/WCUserInfo.h"
#include "app/wecare/WeCareViewController.h"
#include "host/FoundationCommands.h"
#include "host/HostCommands.h"
#include "platform/base/Json.h"
#include "sim/servers/FriendsManage.h"
#include "sim/servers/People.h"

namespace host {
namespace {

// Puts the follow relations and the WeCare views within reach of typed commands. The two server
// commands share one path: find the fake server, let twoIds check the ids, change the relation
// through FriendsManage and print its id. The list and person entries build their models from the
// sample rows and hand back the finished object. twoIds wants exactly two different positive
// numbers and writes a and b only when both pass, so "5 5" or "0 3" leaves them untouched.
bool twoIds(const std::vector<std::string>& args, int64_t& a, int64_t& b) {
  if (args.size() != 2) return false;
  auto x = base::integerOfText(args[0]), y = base::integerOfText(args[1]);
  if (!x || !y || *x <= 0 || *y <= 0 || *x == *y) return false;
  a = *x;
  b = *y;
  return true;
}

Registrar followCmd("server", "follow",
                    "server follow A B     user A follows user B, sharing every kind of data",
                    [](HostContext& ctx, const std::vector<std::string>& args) {
                      auto app = fakeAppServer();
                      // Placeholders: twoIds fills them before the last branch reads them. The
                      // server is looked for first, so a session without one says so even when the
                      // ids are wrong too.
                      int64_t a = 0, b = 0;
                      if (!app) {
                        *ctx.out << "no fake app server in this session (--server)\n";
                      } else if (!twoIds(args, a, b)) {
                        *ctx.out << "usage: server follow A B  (two different user ids)\n";
                      } else {
                        // The order of the ids carries the direction: the first is the follower,
                        // the second the person followed.
                        int64_t id = sim::FriendsManage::follow(*app, a, b);
                        *ctx.out << "user " << a << " follows user " << b << " (relation " << id
                                 << ", every kind shared)\n";
                      }
                    });

Registrar askFollowCmd(
    "server", "ask-follow",
    "server ask-follow A B   user A asks to follow user B; prints the push B's phone gets",
    [](HostContext& ctx, const std::vector<std::string>& args) {
      auto app = fakeAppServer();
      int64_t a = 0, b = 0;
      if (!app) {
        *ctx.out << "no fake app server in this session (--server)\n";
      } else if (!twoIds(args, a, b)) {
        *ctx.out << "usage: server ask-follow A B  (two different user ids)\n";
      } else {
        // The returned id ties the two calls together: request makes the pending relation, and
        // requestPush builds from that id the push printed on its own line.
        int64_t id = sim::FriendsManage::request(*app, a, b);
        *ctx.out << "user " << a << " asks to follow user " << b << " (relation " << id
                 << ", pending)\npush " << sim::FriendsManage::requestPush(*app, id).dump() << "\n";
      }
    });

// Sample rows for the lists and the person screen opened on their own.
base::Value sampleFollowing() {
  return {{"friendsTableId", 1},
          {"name", "Ann"},
          {"remarks", "Mum"},
          {"sex", "2"},
          {"readStatus", "0"},
          {"appstatus", 1},
          {"testDataUpdateTimeStr", "2026-12-17 08:30"}};
}

// Heart rate and steps are on and sleep is off, so this one row holds both states of a flag.
base::Value sampleFollower() {
  return {{"friendsTableId", 2}, {"name", "Bob"},          {"sex", "1"},
          {"appstatus", 0},      {"friendsId", 2},         {"careHeartRate", "1"},
          {"careSteps", "1"},    {"careSleepQuality", "0"}};
}

ScreenRegistrar weCareScreen("WeCareViewController",
                             [](HostContext&) { return std::make_shared<WeCareViewController>(); });

ScreenRegistrar personScreen("WCUserInfo", [](HostContext&) {
  auto row = followingModel().DictionaryToFollowingModel(sampleFollowing(), nullptr);
  base::Value day = base::Value::array({{{"measureType", "Heart Rate"},
                                         {"measureData", "68"},
                                         {"measureDateUtcToLocalStr", "2026-12-17 08:45:10"},
                                         {"dateUtcToLocalStr", "2026-12-17"}}});
  // A literal reply with one person and one day. It has to stay a reply that read accepts, because
  // detail is dereferenced right below.
  auto detail = WeCareDetail::read(
      {{"statusCode", 1},
       {"info", base::Value::array({{{"friendsTableId", 1},
                                     {"careHeartRate", "1"},
                                     {"testDataUpdateTimeStr", "2026-12-17 08:45"},
                                     {"date1", day}}})}});
  return WCUserInfo::initWithData(detail->header, detail->days, row, {row}, "Ann");
});

ViewRegistrar answerPopup("WCCustomView", [](HostContext&) {
  // The popup takes the full width and the middle half of the height: on a screen 800 high it runs
  // from 200 to 600.
  const double w = ui::Screen::width(), h = ui::Screen::height();
  return WCCustomView::initWithFrame({0, h / 4, w, h / 2}, "0", "Ann", "0");
});

ViewRegistrar followingList("FollowingView", [](HostContext&) {
  // Starting 164 down, the height gives up the same 164, so the list ends at the screen's bottom
  // edge: a height of 800 leaves 636.
  auto v = FollowingView::initWithFrame({0, 164, ui::Screen::width(), ui::Screen::height() - 164});
  v->arrayData = {followingModel().DictionaryToFollowingModel(sampleFollowing(), nullptr)};
  v->tableView->reloadData();
  return v;
});

ViewRegistrar followerList("FollowerView", [](HostContext&) {
  auto v = FollowerView::initWithFrame({0, 164, ui::Screen::width(), ui::Screen::height() - 164});
  v->setArrayData({followerModel().DictionaryToFollowerModel(sampleFollower(), nullptr)});
  return v;
});

ViewRegistrar switcher("CarePeople", [](HostContext&) {
  // 40 on the left and 80 off the width leave equal margins: a screen 320 wide gives a view of
  // 240. The last argument is the sample's remark, not its name.
  return CarePeople::initWithFrame(
      {40, 100, ui::Screen::width() - 80, 130},
      {followingModel().DictionaryToFollowingModel(sampleFollowing(), nullptr)}, "Mum");
});

}  // namespace
}  // namespace host
