#pragma once

// The guardian settings: the alarm limits of the timed measurements (systolic and diastolic
// blood pressure, heart rate, breathing rate; a lower and an upper limit each, picked from
// lists of allowed values) and who is alerted (the own phone, the urgent contacts, followers
// chosen as guardians). The stored settings are downloaded when the screen loads; a save sends
// the limits, then the followers' guardian flags, and stores the settings only when the server
// has taken both.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/sos/GuandianAlermView.h"
#include "platform/base/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

class BatteryBarItem;

class GuandianVC : public ui::ViewController,
                   public GuandianAlermViewDelegate,
                   public ui::TextFieldDelegate,
                   public ui::TableViewDataSource,
                   public ui::TableViewDelegate,
                   public ui::GestureRecognizerDelegate {
 public:
  static constexpr const char* kFindPath = "findGuardian.do";
  static constexpr const char* kSavePath = "saveGuardian.do";
  static constexpr const char* kSaveFollowersPath = "saveWeCareGuardian.do";
  static constexpr int kListTag = 100;  // the value list carries 100 + the field's tag

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  void InitData();
  static std::vector<std::string> GetGuardianArray(int64_t start, int64_t end, int64_t step);
  void DownLoadGuardian();
  void showData(const base::Value& reply);
  void SetDefaultData();
  void showTableView(ui::TextField& field);
  void removeKeyBoard();
  void buttonMethod(ui::Control& sender);
  void AddButtonMethod();
  // Checks one pair and shows its message; false when it fails.
  bool judgeTextField(const std::string& lower, const std::string& upper, int64_t lo, int64_t hi,
                      size_t count);
  // False (with the message) when all eight fields are empty.
  bool judgeAllTextField();
  void presentHomeViewController();

  void GuandianAlermViewDidDissMiss(GuandianAlermView& view, const base::Value& array) override;
  void textFieldDidBeginEditing(ui::TextField& field) override;
  int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
      ui::TableView& table, const ui::IndexPath& ip) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override;
  bool gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer&, ui::View& touched) override;

  // The field of a tag (0 to 3 the lower limits of systolic, diastolic, heart rate, breathing
  // rate; 4 to 7 their upper limits), its settings key and its value list.
  std::shared_ptr<ui::TextField> fieldForTag(int tag) const;
  static const char* keyForTag(int tag);
  const std::vector<std::string>& listForTag(int tag) const;

  std::shared_ptr<ui::TextField> tf_2_0, tf_2_1, tf_1_0, tf_1_1, tf_3_0, tf_3_1, tf_4_0, tf_4_1;
  std::vector<std::string> array_1_0, array_1_1, array_2_0, array_2_1, array_3_0, array_3_1,
      array_4_0, array_4_1;
  int64_t lower_1 = 0, heigher_1 = 0, lower_2 = 0, heigher_2 = 0, lower_3 = 0, heigher_3 = 0,
          lower_4 = 0, heigher_4 = 0;
  std::vector<std::string> TypeArray;
  std::shared_ptr<ui::Button> button1, button2, button3, saveButton;
  std::optional<base::Value> followersArray;  // absent until the chooser first closes
  base::Value m_dictionary;
  std::shared_ptr<ui::TableView> tableview;
  std::vector<std::string> tableArray;
  std::shared_ptr<ui::ScrollView> scrollView;
  std::shared_ptr<GuandianAlermView> chooser;
  std::shared_ptr<BatteryBarItem> batteryItem;

 private:
  std::shared_ptr<GuandianVC> self();
  void buildContent();
  void setTarget(ui::Button& box, bool on);
  bool allFieldsEmpty() const;
  std::array<std::shared_ptr<ui::TextField>, 8> fields() const;
};
