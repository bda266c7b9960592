#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/account/UserInfoModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Overlays.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

// The profile form: names, birth date, gender, weight and height with their units,
// handedness, country, phone prefix and number, e-mail, blood group and the blood-pressure
// reference. It shows the stored profile (or loads it from the account server when none is
// stored), edits it with fields, switch pairs and pick lists, and saves it: the reference goes
// to a bound wearable as a calibration frame, the record to the account server.
class UserInfoView : public ui::View,
                     public ui::TableViewDataSource,
                     public ui::TableViewDelegate,
                     public ui::TextFieldDelegate {
 public:
  // Tags of the switch buttons and the selectors.
  enum Tag {
    kMale = 9,
    kFemale = 10,
    kKg = 11,
    kLb = 12,
    kCm = 13,
    kFt = 14,
    kLeft = 15,
    kRight = 16,
    kCountry = 20,
    kOrientation = 21,
    kPrefix = 22,
    kBloodGroup = 23,
    kSysMax = 24,
    kDiaMin = 25,
  };
  static constexpr const char* kFromMenu = "COMEFROMUSERINFO";
  static constexpr const char* kCloseNotification = "JUNPLEFTCONTROL";
  static constexpr const char* kCountryFile = "countrys.plist";
  static constexpr const char* kPrefixFile = "country.plist";

  // Unit factors.
  static constexpr double kPoundsPerKilogram = 2.2046226;
  static constexpr double kKilogramsPerPound = 0.4535924;
  static constexpr double kInchesPerCentimetre = 0.3937008;
  static constexpr double kCentimetresPerInch = 2.54;

  // The text read as a decimal number ("70.9" 70.9; leading blanks skipped; reading stops at
  // the first character that cannot continue the number; none, or not finite, gives 0).
  static double decimalValue(const std::string& text);
  // The leading whole number of the text, its fraction dropped.
  static int64_t integerValue(const std::string& text);
  // A number as the form shows a converted value: single precision, two decimals.
  static std::string unitText(double value);
  // The decimal texts of low, low + step, ... while not above high.
  static std::vector<std::string> GetGuardianArray(long low, long high, long step);
  // The entries of "countrys.plist" (texts) and the names of "country.plist", in order.
  static std::vector<std::string> countryNames();
  static std::vector<std::string> prefixNames();

  // Builds the form with the frame and shows the stored profile, or asks the server for it.
  static std::shared_ptr<UserInfoView> initWithFrame(const ui::Rect& frame);
  explicit UserInfoView(const ui::Rect& frame);

  // The load request; its success shows the record.
  void reviewData();
  // Shows a record.
  void updateBottonWithUserInfo(const UserInfoModel& model);

  void genderAction(ui::Control& sender);
  void handAction(ui::Control& sender);
  void weightAction(ui::Control& sender);
  void heightAction(ui::Control& sender);
  void countryAction(ui::Control& sender);
  void prefixAction(ui::Control& sender);
  void selectBloodGroup(ui::Control& sender);
  void sysMaxButtonMethod(ui::Control& sender);
  void diaminButtonMethod(ui::Control& sender);
  void brithAction();
  // Whether a systolic over a diastolic reference may be picked (an error message if not).
  bool judgeSYSandDIA(const std::string& sys, const std::string& dia);
  // Every field filled, an e-mail address, a weight and a height a person can have in the
  // units shown, a birth date from 1900 to today; the first fault is told in the error overlay.
  bool verifyInput();
  void scrollerViewCanScroll(bool can);
  // The save: only a form that passes verifyInput() is sent.
  void commpletedAction(ui::Control& sender);
  // The values the save derives from the selectors' titles.
  std::string bloodGroupToSave() const;
  std::string systolicToSave() const;
  std::string diastolicToSave() const;
  // The save request's fields (the stored identity, the form's values).
  base::Value saveFields() const;
  // True while a save request is under way; taps on save meanwhile send nothing.
  bool isSaving() const { return saving_; }

  // Pick table.
  int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
      ui::TableView&, const ui::IndexPath& ip) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override;

  bool textFieldShouldBeginEditing(ui::TextField& field) override;
  bool textFieldShouldReturn(ui::TextField& field) override;
  void touchesBegan(ui::Point p) override;
  std::string kindName() const override { return "UserInfoView"; }

  // The button with the tag among the form's controls.
  std::shared_ptr<ui::Button> buttonWithTag(int tag) const;

  std::shared_ptr<ui::TextField> userNameTF, surNameTF, brithdayTF, emailTF, phoneNumTF;
  std::shared_ptr<ui::TextField> weightNumber, heightNumber;
  std::shared_ptr<ui::Label> weightLabel, heightLabel;
  std::shared_ptr<ui::Button> maleBtn, femaleBtn, kgBtn, lbBtn, cmBtn, ftBtn, leftBtn, rightBtn;
  std::shared_ptr<ui::Button> countryButton, orientationButton, prefixButton;
  std::shared_ptr<ui::Button> groupButton, sysmaxButton, diaminButton;
  std::shared_ptr<ui::Label> boolGroup, giveLabel, receiveLabel, bpLabel, bpDetailLabel;
  std::shared_ptr<ui::Label> give, receive;
  std::shared_ptr<ui::Button> completedButton;

  std::string genderStr;
  std::string handStr;
  std::string orientationStr = "0";
  std::string countryID = "0";
  std::string prefix = "1";
  // The race the profile holds; sent back unchanged ("white" until a record gives one that is
  // not empty).
  std::string raceStr = "white";
  int btnTag = 0;
  std::vector<std::string> countryList;
  std::shared_ptr<ui::TableView> tableView;
  std::shared_ptr<ui::Popover> popoverView;
  std::vector<std::string> bloodTypeArray, bloodGiveArray, bloodReceiveArray;
  std::vector<std::string> sysmaxArray, diaArray;
  std::weak_ptr<ui::ScrollView> scrollerView;
  std::function<void()> dismissBlock;
  std::string flg;

 private:
  // A number field with its unit: the value in the metric unit is kept, so switching units
  // back and forth converts from it rather than from a rounded conversion.
  struct Measure {
    std::optional<double> metric;  // kilograms or centimetres
    std::string shown;             // the text the form last wrote into the field
  };
  void build();
  void convert(ui::TextField& field, Measure& measure, bool toMetric, double toImperial,
               double toMetricFactor);
  void openList(ui::Control& sender, std::vector<std::string> list, bool below);
  void setBloodTexts(size_t row);
  void updateSelectors(const UserInfoModel& model);
  void saveReplied(const base::Value& reply, const base::Value& sent);

  Measure weight_, height_;
  std::vector<std::string> countries_, prefixes_;
  bool saving_ = false;
};
