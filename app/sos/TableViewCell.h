#pragma once

// One row of the urgent-contact list: the contact's picture, name, phone number, e-mail
// address, the badge of a registered app user, and its edit and delete buttons (their tags
// hold the row index). Edit asks the list to open the form; delete asks for confirmation,
// then deletes the contact on the app server and in the contact file.

#include <memory>
#include <string>

#include "app/core/CustomAlertView.h"
#include "app/core/SOSUrgent.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class TableViewCell : public ui::TableViewCell, public CustomViewDelegate {
 public:
  static constexpr int kDeleteDialogTag = 2987;

  // A row laid out for the screen's width.
  static std::shared_ptr<TableViewCell> make(const std::string& reuseIdentifier);
  explicit TableViewCell(const std::string& reuseIdentifier);

  void readDataCell(const SOSUrgent& record, long index);
  void editButtonAction(ui::Control& sender);
  void deleteButtonAction(ui::Control& sender);
  // Deletes the contact of row `tagger` on the server, then in the contact file.
  void deleteSOS();
  void customViewDidDismiss(CustomAlertView& view, long index) override;

  std::shared_ptr<ui::ImageView> titleImageView;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::Label> phoneNembelLabel;
  std::shared_ptr<ui::Label> emailLabel;
  std::shared_ptr<ui::ImageView> haveZuvo;
  std::shared_ptr<ui::Button> editButton;
  std::shared_ptr<ui::Button> deleteButton;
  long tagger = -1;

 private:
  void build();
};
