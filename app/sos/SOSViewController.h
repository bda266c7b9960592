#pragma once

// The urgent contacts: the list of at most three people whom an SOS alerts. It shows the
// contacts of the per-user contact file at once, downloads the list from the app server and
// rewrites the file from the reply, deletes a contact from its row and opens the contact form
// to add or edit one.

#include <memory>
#include <string>

#include "app/core/DismissViewController.h"
#include "app/core/SOSUrgent.h"
#include "app/sos/SOSContactFile.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

class BatteryBarItem;

class SOSViewController : public DismissViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate {
 public:
  static constexpr const char* kFileName = SOSContactFile::kFileName;
  static constexpr const char* kGetPath = "getSosContact.do";
  static constexpr const char* kDeletePath = SOSContactFile::kDeletePath;
  static constexpr const char* kCellId = "SOScell";
  static constexpr const char* kReloadTableView = SOSContactFile::kReloadTableView;
  static constexpr const char* kJumpToAddSosPeopleVC = SOSContactFile::kJumpToAddSosPeopleVC;
  static constexpr size_t kMaxContacts = SOSContactFile::kMaxContacts;
  static constexpr int kTableTag = 9;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // A new content area with the cached list, then the download.
  void createSOSFunction();
  // Rebuilds the content area for the list (none: as for no contacts).
  void createUrgentPeople(const SOSUrgentList* list);
  void addPeopleButtonAction();

  void reloadTableView(const base::Notification& n);
  void jumpToAddSosPeopleVC(const base::Notification& n);

  // The free-slot text for a number of contacts held.
  static std::string freeSlotText(size_t count);
  // The free-place line for a number of contacts; the add button only while a place is free.
  void showFreePlaces(size_t count);
  // The per-user file name of the contact file ("<UserIDZuvo>-ZuvoUrgentPerson").
  static std::string contactFileName();

  int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
      ui::TableView& table, const ui::IndexPath& ip) override;

  SOSUrgentList urgentArray;
  SOSUrgentList tableArray;
  std::shared_ptr<ui::ScrollView> userScrollerView;
  std::shared_ptr<ui::TableView> myTableView;
  std::shared_ptr<ui::Label> moreLabel;
  std::shared_ptr<ui::Button> addPeopleButton;
  std::shared_ptr<BatteryBarItem> batteryItem;

 private:
  void downloadReplied(const base::Value& reply);
  void downloadFailed();
  // Holds the list and refreshes the free-slot text and the table on the main queue.
  void showContacts(const SOSUrgentList& list);
  std::shared_ptr<SOSViewController> self();

  base::Observation reloadObservation_;
  base::Observation jumpObservation_;
};
