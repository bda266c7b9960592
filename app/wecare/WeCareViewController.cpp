/*
 * Builds the WeCare screen and keeps its two lists in step with the server. Loading sets up the
 * title, the tabs and the following list, while the follower list is built on the first switch to
 * its tab. A tab switch or a delegate's refresh sends a request, whose successful reply replaces
 * followingData or followerData and is handed to the matching view. Callbacks hold the controller
 * weakly, so a reply that outlives it touches nothing but the progress overlay. A tapped following
 * row goes through UserInfoPushView, which opens the person only while that tap is still pending.
 */
#include "app/wecare/WeCareViewController.h"

#include "app/core/NavigationBarItems.h"
#include "app/core/NetworkService.h"
#include "app/wecare/WeCareFormat.h"
#include "app/wecare/WeCareHead.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"

// Needs a controller that is already owned by a shared_ptr, because shared_from_this has nothing
// to share before that; it cannot be used in a constructor.
std::shared_ptr<WeCareViewController> WeCareViewController::self() {
  return std::static_pointer_cast<WeCareViewController>(shared_from_this());
}

void WeCareViewController::viewDidLoad() {
  DismissViewController::viewDidLoad();
  setTitle(text::localized("fuc_menu_care"));
  // This already sends the following-list request, and its reply uses followingV and addButton
  // without testing them. CreateFollowingView therefore has to run in the same pass, before a
  // reply is handled.
  CreateBaseView();
  CreateFollowingView();
}

void WeCareViewController::viewWillAppear(bool animated) {
  DismissViewController::viewWillAppear(animated);
  // Drops a tap left pending from the last visit; UserInfoPushView compares this flag with the
  // list's row before it opens a person.
  if (followingV) followingV->selectFlag = -1;
}

void WeCareViewController::viewWillDisappear(bool animated) {
  DismissViewController::viewWillDisappear(animated);
  // A request may still be running here, and its progress overlay would otherwise stay up over the
  // next screen.
  ui::ProgressHUD::dismiss();
}

void WeCareViewController::CreateBaseView() {
  view()->setBackgroundColor(ui::Color::white());
  initData();
  buildUI();
  batteryItem = BatteryBarItem::attach(shared_from_this(),
                                       BatteryBarItem::optionsForScreen("WeCareViewController"));
  buildTopView();
  createSegmentedControl();
  auto line = std::make_shared<ui::View>(ui::Rect{0, 64, ui::Screen::width(), 1});
  line->setBackgroundColor(ui::Color::lightGray());
  view()->addSubview(line);
  NETWORKFOLLOWING();
}

void WeCareViewController::initData() {
  followingData.clear();
  followerData.clear();
  NavAndBar_Height = 64;
  TitleView_Height = 50;
}

void WeCareViewController::buildUI() {
  navigation_bar::setLogoTitle(*this);
}

void WeCareViewController::buildTopView() {
  WeCareHead::putTitleBand(*view());
}

void WeCareViewController::createSegmentedControl() {
  std::weak_ptr<WeCareViewController> weak = self();
  sc = WeCareHead::putTabs(*view(), [weak](int segment) {
    if (auto s = weak.lock()) s->clickHandle(segment);
  });
}

void WeCareViewController::CreateFollowingView() {
  const double w = ui::Screen::width(), h = ui::Screen::height();
  followingV = FollowingView::initWithFrame({0, 164, w, h - 164});
  followingV->delegate = self();
  view()->addSubview(followingV);
  // The offsets centre the 70-wide button at the bottom edge: in a list 375 wide, x is (375 - 50)
  // / 2 - 10 = 152.5, so its middle lies at 187.5, half the width.
  addButton = std::make_shared<ui::Button>(
      ui::Rect{(followingV->width() - 50) / 2 - 10, followingV->height() - 70, 70, 70});
  addButton->setImage(ui::imageNamed("Gruppo-10"));
  // The controller owns the button and the button keeps this callback, so a strong pointer here
  // would form a cycle and neither would be freed.
  std::weak_ptr<WeCareViewController> weak = self();
  addButton->addTarget([weak](ui::Control&) {
    if (auto s = weak.lock()) s->addPeople();
  });
  followingV->addSubview(addButton);
}

void WeCareViewController::clickHandle(int segment) {
  if (segment == 0) {
    followingV->setHidden(false);
    if (followerV) followerV->setHidden(true);
    NETWORKFOLLOWING();
    addButton->setHidden(false);
    return;
  }
  // The follower list is created once and then only hidden and shown, so its rows stay visible
  // while the new request runs. Until then followerV is null, which is why other code tests it.
  if (!followerV) {
    const double w = ui::Screen::width(), h = ui::Screen::height();
    followerV = FollowerView::initWithFrame({0, 164, w, h - 164});
    followerV->delegate = self();
    view()->addSubview(followerV);
  }
  followingV->setHidden(true);
  followerV->setHidden(false);
  NETWORKFOLLOWER();
  addButton->setHidden(true);
}

// Reloads the following list. A reply that reports failure leaves the old rows in place, but a
// successful one without an "info" list empties them. The page size is written out as 20 and
// equals kMaxFollowing, so a change to the limit has to touch both.
void WeCareViewController::NETWORKFOLLOWING() {
  ui::ProgressHUD::show();
  std::weak_ptr<WeCareViewController> weak = self();
  NetworkService::requestWithUrl(
      WeCareFormat::url(std::string(kFollowingPath) + "?timestamp=" + WeCareFormat::timestampNow()),
      "post", {{"userId", WeCareFormat::userId()}, {"pageSize", "20"}}, std::nullopt,
      [weak](const base::Value& reply) {
        // Comes before the checks, so that the overlay also goes away when the controller is gone
        // or the reply is unusable.
        ui::ProgressHUD::dismiss();
        auto s = weak.lock();
        if (!s || !reply.is_object()) return;
        if (!WeCareFormat::succeeded(reply)) {
          WeCareFormat::prompt("Refresh buddy failed!");
          return;
        }
        s->followingData.clear();
        auto info = reply.find("info");
        if (info != reply.end() && info->is_array()) {
          followingModel maker;
          for (const auto& row : *info)
            s->followingData.push_back(maker.DictionaryToFollowingModel(row, reply));
        } else {
          base::log("wecare: the following list reply has no list of rows");
        }
        // Dims the button from the 20th follow on: 19 rows give 1.0, 20 give 0.2. It is only a
        // hint, as the button still reacts and addPeople enforces the limit.
        s->addButton->setAlpha(s->followingData.size() > kMaxFollowing - 1 ? 0.2 : 1.0);
        s->followingV->arrayData = s->followingData;
        // The controller may go away before the queued block runs, so the block locks the weak
        // pointer again instead of keeping s.
        base::DispatchQueue::main().async([weak] {
          if (auto t = weak.lock()) t->followingV->tableView->reloadData();
        });
      },
      [](const net::NetError&) {
        ui::ProgressHUD::showErrorWithStatus(text::localized("wecare_No_Internet"));
      });
}

void WeCareViewController::NETWORKFOLLOWER() {
  ui::ProgressHUD::show();
  std::weak_ptr<WeCareViewController> weak = self();
  // The id goes once through the form encoding.
  NetworkService::requestWithUrl(
      WeCareFormat::url(kFollowerPath), "post", {{"userId", WeCareFormat::userId()}}, std::nullopt,
      [weak](const base::Value& reply) {
        ui::ProgressHUD::dismiss();
        auto s = weak.lock();
        if (!s || !reply.is_object()) return;
        if (!WeCareFormat::succeeded(reply)) {
          WeCareFormat::prompt("Refresh buddy failed!");
          return;
        }
        s->followerData.clear();
        auto info = reply.find("info");
        if (info != reply.end() && info->is_array()) {
          followerModel maker;
          for (const auto& row : *info) {
            auto status = row.is_object() && row.contains("appstatus")
                              ? WeCareFormat::integerOf(row["appstatus"])
                              : std::nullopt;
            // Refused requests are left out of the list. A row without a readable state is kept,
            // since only a known Refused value skips it.
            if (status && *status == static_cast<int>(FollowAppStatus::Refused)) continue;
            s->followerData.push_back(maker.DictionaryToFollowerModel(row, reply));
          }
        } else {
          base::log("wecare: the follower list reply has no list of rows");
        }
        if (s->followerV) s->followerV->setArrayData(s->followerData);
      },
      [](const net::NetError&) {
        ui::ProgressHUD::showErrorWithStatus(text::localized("wecare_No_Internet"));
      });
}

void WeCareViewController::addPeople() {
  if (NetworkService::shareServeUtil()->netType == 0) return;
  // Counts the rows of the last successful reply, so the limit is only as fresh as that list.
  if (followingData.size() >= kMaxFollowing) {
    ui::ProgressHUD::showWithStatus(text::localized("WeCareVC_OnlyTwentyFriends"));
    return;
  }
  auto find = std::make_shared<careFindController>();
  find->delegate = self();
  if (auto nav = navigationController()) nav->pushViewController(find, false);
}

void WeCareViewController::UserInfoPushView(const std::shared_ptr<followingModel>& row) {
  NETWORKFOLLOWING();
  ui::ProgressHUD::show();
  // Emptied before the request goes out, so that a failed or dropped reply does not leave the
  // previous person's data behind.
  followingDetailData.clear();
  followerDetailData.clear();
  if (!row) return;
  auto tableId = WeCareFormat::textOf(row->followerInfoDic, "friendsTableId");
  auto name = WeCareFormat::textOf(row->followerInfoDic, "name");
  std::weak_ptr<WeCareViewController> weak = self();
  NetworkService::requestWithUrl(
      WeCareFormat::detailURL(), "post",
      WeCareFormat::detailParameters(tableId ? *tableId : std::string("(null)")), std::nullopt,
      [weak, row, name](const base::Value& reply) {
        ui::ProgressHUD::dismiss();
        auto s = weak.lock();
        if (!s) return;
        // Only while the tap that asked for it is still pending.
        if (s->followingV->selectFlag != s->followingV->row) return;
        // Cleared before the detail is read, so the tap also ends when there is no detail to show.
        s->followingV->selectFlag = -1;
        auto detail = WeCareDetail::read(reply);
        if (!detail) {
          WeCareFormat::prompt("Waiting for the other party to agree!");
          return;
        }
        s->followingDetailData = detail->header;
        s->followerDetailData = detail->days;
        s->v = WCUserInfo::initWithData(s->followingDetailData, s->followerDetailData, row,
                                        s->followingData, name ? *name : "(null)");
        s->v->delegate = s;
        if (auto nav = s->navigationController()) nav->pushViewController(s->v, true);
      },
      [weak](const net::NetError&) {
        ui::ProgressHUD::showErrorWithStatus(text::localized("wecare_No_Internet"));
        if (auto s = weak.lock()) s->followingV->selectFlag = -1;
      });
}
