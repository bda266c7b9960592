#pragma once

// The WeCare screen: two tabs, the people the user follows and the people who follow the
// user, each loaded from the app server when shown and whenever a list, the person screen or
// the find screen asks. The add button opens the find-a-person screen (at most 20 follows);
// a following row opens the person's data.

#include <memory>
#include <vector>

#include "app/core/DismissViewController.h"
#include "app/device/BatteryBarItem.h"
#include "app/wecare/FollowerView.h"
#include "app/wecare/FollowingView.h"
#include "app/wecare/WCUserInfo.h"
#include "app/wecare/WCUserInfoModel.h"
#include "app/wecare/WeCareListRecords.h"
#include "app/wecare/careFindController.h"
#include "platform/ui/Button.h"
#include "platform/ui/SegmentedControl.h"

class WeCareViewController : public DismissViewController,
                             public FollowingViewDelegate,
                             public FollowerViewDelegate,
                             public WCUserInfoDelegate,
                             public careFindControllerDelegate {
 public:
  static constexpr const char* kFollowingPath = "/friends/findfollowingbycondition.action";
  static constexpr const char* kFollowerPath = "/friends/findfollowerbycondition.action";
  static constexpr size_t kMaxFollowing = 20;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void CreateBaseView();
  void CreateFollowingView();
  void clickHandle(int segment);
  void NETWORKFOLLOWING();
  void NETWORKFOLLOWER();
  void addPeople();
  void UserInfoPushView(const std::shared_ptr<followingModel>& row) override;

  // Delegates of the lists, the person screen and the find screen.
  void HrefreshV() override { NETWORKFOLLOWING(); }
  void Hrefresh() override { NETWORKFOLLOWING(); }
  void refreshData() override { NETWORKFOLLOWING(); }
  void acceptWCUserInfo(const std::shared_ptr<followingModel>& row) override {
    UserInfoPushView(row);
  }
  void DeleteUserInFollower() override { NETWORKFOLLOWER(); }

  std::shared_ptr<ui::Button> addButton;
  std::vector<std::shared_ptr<followingModel>> followingData;
  std::vector<std::shared_ptr<followerModel>> followerData;
  std::vector<std::shared_ptr<WCUserInfoModel>> followingDetailData;
  std::vector<std::shared_ptr<ThreeDayInfo>> followerDetailData;
  std::shared_ptr<ui::SegmentedControl> sc;
  std::shared_ptr<FollowingView> followingV;
  std::shared_ptr<FollowerView> followerV;
  std::shared_ptr<WCUserInfo> v;
  double NavAndBar_Height = 64;
  double TitleView_Height = 50;
  std::shared_ptr<BatteryBarItem> batteryItem;

 private:
  void initData();
  void buildUI();
  void buildTopView();
  void createSegmentedControl();
  std::shared_ptr<WeCareViewController> self();
};
