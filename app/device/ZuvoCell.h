#pragma once

#include <memory>
#include <string>

#include "app/device/ZuvoDeviceModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

class ZuvoCellDelegate {
 public:
  virtual ~ZuvoCellDelegate() = default;
  // Each given the pressed button, whose tag is the row.
  virtual void editButtonMethod(ui::Button& button) = 0;
  virtual void delegeButtonMethod(ui::Button& button) = 0;
};

// One wearable of the device list: its name (editable while the edit button is selected),
// its identity, and the edit and delete buttons.
class ZuvoCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "ZuvoCell";
  static std::shared_ptr<ZuvoCell> cellWithTableView(ui::TableView& table);
  ZuvoCell();

  // Shows the entry: its name (not editable), "Registering_cell: <id>", the edit button
  // deselected, and a light green row for the wearable bound to this phone.
  void cellForModel(const ZuvoDeviceModel& model);

  std::shared_ptr<ui::TextField> nameTextField;
  std::shared_ptr<ui::Label> IdLabel;
  std::shared_ptr<ui::Button> editButton;
  std::shared_ptr<ui::Button> delegeButton;
  std::weak_ptr<ZuvoCellDelegate> delegate;

  bool dumpsSubviews() const override { return true; }
  std::string kindName() const override { return "ZuvoCell"; }

 private:
  void build();
  bool built_ = false;
};
