#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/account/RegisterController.h"
#include "app/device/BatteryBarItem.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Overlays.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

// The screen that opened the find screen: told to reload after a follow request was sent.
class careFindControllerDelegate {
 public:
  virtual ~careFindControllerDelegate() = default;
  virtual void Hrefresh() = 0;
};

// One person as the app server's user record gives it.
struct friendInfoModel {
  std::string addFriendTime;
  std::string appstatus;
  std::string email;
  std::string friendId;
  std::string id;
  std::string phoneNumber;
  std::string remarks;
  std::string sex;
  std::string status;
  std::string userId;
  std::string userName;

  // The record of one element of the reply's "info" (texts and numbers as text; others empty).
  static friendInfoModel fromDictionary(const base::Value& row);
};

// The user record reply: "statusCode" and the records of "info".
struct searchModel {
  std::string statusCode;
  std::vector<friendInfoModel> info;
  static searchModel fromReply(const base::Value& reply);
};

// Finding another user by mobile number (with a picked country) or e-mail address, and asking
// to follow that person. A search asks the account server whether the account exists, then
// the app server for the person's record; the add button sends the follow request, and after
// it the screen pops itself and tells its delegate to reload.
//
// Each search is numbered: a reply that belongs to an earlier search is dropped, so that the
// add button always asks for the person of the search shown.
class careFindController : public ui::ViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public ui::TextFieldDelegate,
                           public ui::GestureRecognizerDelegate {
 public:
  static constexpr const char* kFindUserInfoPath = "/friends/finduserinfobyclientuserid.action";
  static constexpr const char* kSaveRequestPath = "/friends/saveuserrequestinfo.action";
  static constexpr int kCountryTableTag = 10;
  // Tags of the two fields and the country button, so that they can be found and tapped.
  static constexpr int kNumberFieldTag = 5110;
  static constexpr int kMailFieldTag = 5111;
  static constexpr int kCountryButtonTag = 5112;
  static constexpr double kLeaveDelay = 1.0;
  // The navigation bar over the body: its top inset, and its offset at rest.
  static constexpr double kBarHeight = 64;
  // Room kept between the bottom of the field being edited and the keyboard.
  static constexpr double kKeyboardMargin = 80;

  careFindController();
  ~careFindController() override;

  std::weak_ptr<careFindControllerDelegate> delegate;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void buildUI();
  void buildTopView();
  void presentHomeViewController();
  void changPhoneClick();
  void changEmailClick();
  void countryButtonMenth();
  void removeKeyBoard();
  void endTopAction();
  void clickFound();
  void addfrinendPeople();
  void rightBarButton();
  void textFieldDidBeginEditing(ui::TextField& field) override;
  // The keyboard's height in the body's coordinates.
  double keyboardEndingFrameHeight(const base::Value& userInfo) const;
  void keyboardWillAppear(const base::Notification& note);
  void keyboardWillDisappear(const base::Notification& note);
  // Both tap recognizers: a touch on a row of the country list goes to the list; any other
  // touch, while the list was opened and nothing picked since, resets the dialling code, the
  // number and the country captions.
  bool gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                            ui::View& touched) override;

  int tableView_numberOfRowsInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
      ui::TableView& table, const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                         const ui::IndexPath& indexPath) override;

  // ---- views ----
  std::shared_ptr<ui::View> topView, topTwoView;
  std::shared_ptr<ui::TextField> searchPeople;    // the mobile number
  std::shared_ptr<ui::TextField> countTextFeild;  // the picked country's name
  std::shared_ptr<ui::Button> foundButton;
  std::shared_ptr<ui::Label> friendLabel;
  std::shared_ptr<ui::Label> userName;  // first line of the result card
  std::shared_ptr<ui::Label> userInfo;  // second line: the searched number or address
  std::shared_ptr<ui::View> userView;   // the result card
  std::shared_ptr<ui::ImageView> peopleImage;
  std::shared_ptr<ui::Button> addButton;
  std::shared_ptr<ui::ScrollView> userScrollView;
  std::shared_ptr<ui::View> liView, lineView;
  std::shared_ptr<ui::Label> countryLabel;
  std::shared_ptr<ui::Label> prefix;  // the dialling code shown, "+39" once a country is picked
  std::shared_ptr<ui::Label> maileLable;
  std::shared_ptr<ui::TextField> mailSearch;
  std::shared_ptr<ui::Button> counteyButton;
  std::shared_ptr<ui::Button> mailbutton, phoneButton;
  std::shared_ptr<ui::Label> resultsLable;
  std::shared_ptr<ui::Popover> popoverView;
  std::shared_ptr<ui::TableView> myTableView;
  std::shared_ptr<BatteryBarItem> batteryItem;

  // ---- state ----
  // The records of the current search; the last one is the person the add button asks for.
  std::vector<friendInfoModel> userAryInfo;
  std::string friendName;  // display name of the account found
  // 0 from load, 11 while the country list is open without a pick, 1 after a pick.
  int flag = 0;
  double offsetHight = 0;
  std::vector<std::string> tableArray;  // the country names in list order
  std::string userLName;                // the user's own name from the profile
  // The dialling code of the picked country as the look-up sends it ("0039"); empty until a
  // country is picked and again after a switch to the e-mail mode.
  std::string pickedPrefix;
  // The number of the latest search; replies of earlier ones are dropped.
  uint64_t searchNumber = 0;
  bool searchByMail = false;

 private:
  std::shared_ptr<careFindController> self();
  void lookupReply(uint64_t search, bool byMail, const std::string& shown,
                   const base::Value& reply);
  void lookupFailed(uint64_t search);
  void recordReply(uint64_t search, bool byMail, const base::Value& reply);
  void recordFailed(uint64_t search);
  void fillResultCard(bool byMail, const std::string& shown);
  void hideResult();
  // The search named the user's own account: says so and shows no card.
  void foundYourself();
  const std::vector<RegisterController::Country>& countries();
  std::optional<std::vector<RegisterController::Country>> countries_;
  std::vector<base::Observation> observations_;
  std::vector<base::Observation> keyboardObservations_;
};
