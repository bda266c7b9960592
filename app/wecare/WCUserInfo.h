#pragma once

// The screen of one followed person: the display name (which the user may change as a
// remark), the kinds of data the person shares, the last update, and the person's last three
// days, one folding section per day. From here the user renames or unfollows the person,
// switches to another followed person, or returns to the own timeline.

#include <memory>
#include <string>
#include <vector>

#include "app/device/BatteryBarItem.h"
#include "app/wecare/CarePeople.h"
#include "app/wecare/WCUserInfoModel.h"
#include "app/wecare/WeCareListRecords.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

class WCUserInfoDelegate {
 public:
  virtual ~WCUserInfoDelegate() = default;
  virtual void acceptWCUserInfo(const std::shared_ptr<followingModel>&) {}
  virtual void refreshData() {}
};

class WCUserInfo : public ui::ViewController,
                   public ui::TableViewDataSource,
                   public ui::TableViewDelegate,
                   public CarePeopleDelegate {
 public:
  static constexpr const char* kRemarkPath =
      "/friends/updatefriendrequestremarksbycondition.action";
  static constexpr const char* kUnfollowPath = "/friends/deletefollowinginfobycondition.action";
  static constexpr const char* kFollowingPath = "/friends/findfollowingbycondition.action";
  static constexpr size_t kMaxRemark = 12;  // UTF-16 units

  // A day of the table: its rows newest first and whether it is expanded.
  struct DaySection {
    std::shared_ptr<ThreeDayInfo> dayData;
    int isOpen = 0;
  };

  static std::shared_ptr<WCUserInfo> initWithData(
      const std::vector<std::shared_ptr<WCUserInfoModel>>& data,
      const std::vector<std::shared_ptr<ThreeDayInfo>>& dataSource,
      const std::shared_ptr<followingModel>& info,
      const std::vector<std::shared_ptr<followingModel>>& peopleCare, const std::string& nameStr);

  void loadView() override;
  void viewDidLoad() override;

  void presentHomeViewController();
  void CreateArray();
  // The rows of a day sorted by time of day, latest first; equal times keep their order.
  static base::Value sorting(const base::Value& rows);
  // The shared-kinds line of a header record.
  static std::string ShareString(const WCUserInfoModel& model);
  // "<weekday>  <day of month>" of a "yyyy-MM-dd..." text; empty when it is not a date.
  static std::string weekdayStringFromDateStr(const std::string& date);
  void adjustUsername();
  void btnClicked();
  void textFiledDidChange();
  void upNameBtnClicked();
  void deleBtnClicked();
  void alertView_clickedButtonAtIndex(int index);
  void friendBtnClicked();
  void reloadTableView(const std::shared_ptr<followingModel>& row);
  void NETWORKFOLLOWING();
  void expandButtonClicked(int section);
  void touchesBegan();

  // CarePeopleDelegate
  void acceptCarePelpleInfo(const std::shared_ptr<followingModel>& row) override;
  void myZuvoPush() override;

  // Table
  int numberOfSectionsInTableView(ui::TableView&) override;
  int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
      ui::TableView&, const ui::IndexPath& ip) override;
  double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
    return 70;
  }
  double tableView_heightForHeaderInSection(ui::TableView&, int) override { return 55; }
  double tableView_heightForFooterInSection(ui::TableView&, int) override { return 0.1; }
  std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView&, int section) override;
  std::shared_ptr<ui::View> tableView_viewForFooterInSection(ui::TableView&, int) override;
  void tableView_willDisplayCell_forRowAtIndexPath(ui::TableView&, ui::TableViewCell& cell,
                                                   const ui::IndexPath&) override;

  std::shared_ptr<ui::ImageView> topView;
  std::shared_ptr<ui::Button> friendBtn;
  bool isExpand = true;
  std::shared_ptr<ui::TableView> tableView;
  std::vector<std::shared_ptr<WCUserInfoModel>> arrayData;
  std::vector<std::shared_ptr<followingModel>> arrayData1;
  std::vector<std::shared_ptr<ThreeDayInfo>> arrayData2;
  std::vector<DaySection> arrayData3;
  std::shared_ptr<ui::Label> nameU;
  std::shared_ptr<ui::View> headV;
  std::shared_ptr<ui::ImageView> sexI;
  std::shared_ptr<ui::Button> btn;
  std::shared_ptr<ui::TextField> nameTextF;
  std::shared_ptr<followingModel> HInfo;
  std::shared_ptr<CarePeople> v;
  std::vector<std::shared_ptr<followingModel>> peopleAry;
  std::shared_ptr<ui::Button> upName;
  std::string Hremarks;
  std::string nameStr;
  std::weak_ptr<WCUserInfoDelegate> delegate;
  std::string oldName;
  std::shared_ptr<ui::Label> lastT;
  std::shared_ptr<ui::Label> contentL;
  std::shared_ptr<ui::Button> deleteButton;
  std::shared_ptr<BatteryBarItem> batteryItem;

 private:
  void buildUI();
  void buildTopView();
  void setSwitcherTitle(const std::string& name, double extra);
  void sendRemark(const std::string& remark, const std::string& previous);
  std::string switcherName_;
  std::shared_ptr<WCUserInfoModel> header() const {
    return arrayData.empty() ? nullptr : arrayData.back();
  }
};
