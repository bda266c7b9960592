#pragma once

// The urgent-contact form: adds a contact (no PeopleDic) or changes one (PeopleDic holds the
// contact's file record and "number", its index in the contact file). On submit it checks the
// fields, asks the maker's account page whether the phone number, or else the e-mail address,
// belongs to a registered app user, saves the contact on the app server with that answer,
// updates the contact file and goes back to the list.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/SOSUrgent.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Overlays.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

class BatteryBarItem;

class AddSosPeopleVC : public ui::ViewController,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate,
                       public ui::TextFieldDelegate,
                       public ui::GestureRecognizerDelegate {
 public:
  static constexpr const char* kAddPath = "addSosContact.do";
  static constexpr const char* kUpdatePath = "updateSosContact.do";
  static constexpr const char* kAddOREdit = "AddOREdit";
  static constexpr const char* kNoValue = "101";
  static constexpr size_t kMaxNameLength = 18;  // UTF-16 units
  static constexpr int kCountryTableTag = 10;
  // The two names that switch the one-minute timed measurement on and off.
  static constexpr const char* kOneMinuteOn = "红色小船慢慢走";
  static constexpr const char* kOneMinuteOff = "停止红色小船慢慢走";

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void createAddInterface(const base::Value& record, const SOSUrgentList& numberOfUrgent);
  void countryButtonMenth();
  void reKeyBoard();
  void textFiledDidChange();
  void keyboardWillAppear(const base::Notification& n);
  void keyboardWillDisappear(const base::Notification& n);
  void addButtonAction(ui::Control& sender);
  void AddOREdit(const base::Notification& n);
  void leftMethod();

  // The slot text for a number of contacts.
  static std::string slotText(size_t count);
  // The shown form of a stored dialling prefix ("0044" -> "+44") and the sent form of a shown
  // one ("+44" -> "0044").
  static std::string shownPrefix(const std::string& stored);
  static std::string sentPrefix(const std::string& shown);
  // The number of UTF-16 units of a UTF-8 text.
  static size_t utf16Length(const std::string& text);

  bool isEdit() const { return PeopleDic.is_object(); }

  base::Value PeopleDic;      // null: a new contact
  SOSUrgentList urgentArray;  // set by the list; the form works from peopleArray
  SOSUrgentList peopleArray;  // the contact file's list

  std::shared_ptr<ui::TextField> textFieldName;
  std::shared_ptr<ui::Button> counteyButton;
  std::shared_ptr<ui::TextField> textFieldprefix;
  std::shared_ptr<ui::TextField> textFieldphonenumber;
  std::shared_ptr<ui::TextField> textFieldemail;
  std::shared_ptr<ui::Button> addButton;
  std::shared_ptr<ui::ScrollView> addUserScrollerView;
  std::shared_ptr<ui::TableView> myTableView;
  std::shared_ptr<ui::Popover> popoverView;
  std::vector<std::string> tableArray;  // country names
  int flag = 0;
  std::string oldName;
  double offsetHight = 0;
  std::shared_ptr<BatteryBarItem> batteryItem;

  // Country list.
  int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
      ui::TableView& table, const ui::IndexPath& ip) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override;
  bool gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer&, ui::View& touched) override;
  void textFieldDidBeginEditing(ui::TextField& field) override;

 private:
  std::shared_ptr<AddSosPeopleVC> self();
  std::string countryPlaceholder() const;
  std::string prefixPlaceholder() const;
  // The chosen country ("" while the button shows its placeholder) and the prefix to send.
  std::string chosenCountry() const;
  std::string prefixToSend() const;
  void reject(const std::string& key);
  // Whether another contact of the list has this number with the chosen prefix.
  bool numberListed(const std::string& phone) const;
  void lookUp(const std::string& field, const std::string& value,
              std::function<void(const base::Value& reply)> then);
  void lookupFailed();
  void saveFailed(const std::string& key);
  void saved(const base::Value& reply, const base::Value& answer, bool edit,
             const base::Value& sent);

  std::vector<std::string> codes_;  // dialling codes of tableArray
  base::Observation addOrEditObservation_;
  std::vector<base::Observation> keyboardObservations_;
};
