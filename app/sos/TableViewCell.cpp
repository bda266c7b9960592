/*
 * Shows one urgent contact in a table row and handles its edit and delete buttons. The row keeps
 * no record: readDataCell() puts the row number in the button tags, and each action reads the
 * contact file again and looks the record up by that number. Edit passes the record on in a
 * notice. Delete stores the row in tagger, asks in a dialog, and after the confirmation deletes on
 * the server first, then in the file, and last sends the reload notice.
 */
#include "app/sos/TableViewCell.h"

#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/device/ZuvoBLETool.h"
#include "app/sos/GuardianSettings.h"
#include "app/sos/SOSContactFile.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Overlays.h"

namespace {

std::string L(const std::string& key) {
  return text::localized(key);
}

std::shared_ptr<ui::Label> rowLabel(const ui::Rect& frame, double size, const ui::Color& colour) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setFont(ui::Font::system(size));
  l->setTextColor(colour);
  return l;
}

std::shared_ptr<ui::Button> rowButton(const ui::Rect& frame, const char* image) {
  auto b = std::make_shared<ui::Button>(frame);
  b->setImage(ui::imageNamed(image));
  return b;
}

// The contact file's record of a row, or nothing (with a log line) when the row is not in it.
SOSUrgentPtr recordAt(const SOSUrgentList& list, long row, const char* what) {
  // The bounds are tested before the element is touched, and an empty pointer counts as missing.
  // With two contacts, rows 0 and 1 are found and row 2 gives a null result that callers must
  // check.
  if (row < 0 || static_cast<size_t>(row) >= list.size() || !list[row]) {
    base::log("urgent contacts: ", what, " of row ", row, " ignored; the contact file holds ",
              list.size(), " contacts");
    return nullptr;
  }
  return list[row];
}

}  // namespace

// build() calls shared_from_this(), which works only once a shared pointer owns the cell, so it
// cannot run in the constructor. Create cells here, or they stay without subviews.
std::shared_ptr<TableViewCell> TableViewCell::make(const std::string& reuseIdentifier) {
  auto cell = std::make_shared<TableViewCell>(reuseIdentifier);
  cell->build();
  return cell;
}

TableViewCell::TableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::CellStyle::Default, reuseIdentifier) {}

void TableViewCell::build() {
  double w = ui::Screen::width();
  setFrame({0, 0, w, 95});
  auto content = contentView();
  const ui::Color grey = ui::Color::rgb(123, 124, 127);
  titleImageView = std::make_shared<ui::ImageView>(ui::Rect{15, 17.5, 60, 60});
  titleImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
  content->addSubview(titleImageView);
  // The texts start at 85 and end 100 before the right edge, where the badge and buttons begin. On
  // a width of 320 that leaves 135, so the texts end at 220.
  double textWidth = w - 85 - 100;
  nameLabel = rowLabel({85, 8, textWidth, 26}, 17, ui::Color::black());
  phoneNembelLabel = rowLabel({85, 36, textWidth, 22}, 14, grey);
  emailLabel = rowLabel({85, 60, textWidth, 22}, 14, grey);
  for (const auto& l : {nameLabel, phoneNembelLabel, emailLabel}) content->addSubview(l);
  haveZuvo = std::make_shared<ui::ImageView>(ui::Rect{w - 100, 10, 24, 24});
  haveZuvo->setImage(ui::imageNamed("sos_app_user"));
  content->addSubview(haveZuvo);

  // The button actions hold the cell weakly; a strong pointer would make the cell's own buttons
  // keep it alive.
  std::weak_ptr<TableViewCell> weak = std::static_pointer_cast<TableViewCell>(shared_from_this());
  editButton = rowButton({w - 90, 32, 30, 30}, "sos_edit");
  editButton->addTarget([weak](ui::Control& sender) {
    if (auto s = weak.lock()) s->editButtonAction(sender);
  });
  deleteButton = rowButton({w - 45, 32, 30, 30}, "sos_delete");
  deleteButton->addTarget([weak](ui::Control& sender) {
    if (auto s = weak.lock()) s->deleteButtonAction(sender);
  });
  content->addSubview(editButton);
  content->addSubview(deleteButton);
}

// Sets every field that varies, with empty text for a missing value, so a reused cell shows
// nothing of its previous contact. The index must be the record's position in the contact file,
// since both buttons look it up there.
void TableViewCell::readDataCell(const SOSUrgent& record, long index) {
  titleImageView->setImage(ui::imageNamed("Oggetto-vettoriale-avan"));
  nameLabel->setText(QDBaseView::replaceUnicode(record.sosUserName.value_or("")));
  phoneNembelLabel->setText(record.sosPhoneNumber.value_or(""));
  emailLabel->setText(record.email.value_or(""));
  haveZuvo->setHidden(GuardianSettings::integerValue(record.isZuvo.value_or("")) != 1);
  editButton->setTag(static_cast<int>(index));
  deleteButton->setTag(static_cast<int>(index));
}

void TableViewCell::editButtonAction(ui::Control& sender) {
  SOSUrgentList list =
      NetworkService::shareServeUtil()->readSOSDataWithfileName(SOSContactFile::kFileName);
  auto record = recordAt(list, sender.tag(), "the edit");
  if (!record) return;
  // The record comes from the file and not from the labels, which show a converted name and do not
  // hold the contact's id. "number" carries the row as text, "1" for the second row.
  base::Value dict = SOSUrgent::setSOSUrgentToDictionary(*record);
  dict["number"] = std::to_string(sender.tag());
  ZuvoBLETool::shareInstance()->sendNotice(SOSContactFile::kJumpToAddSosPeopleVC, dict);
}

void TableViewCell::deleteButtonAction(ui::Control& sender) {
  // The dialog is answered later and reports no row, so the row is kept here for deleteSOS().
  tagger = sender.tag();
  double w = ui::Screen::width(), h = ui::Screen::height();
  // The margin is 20 on a width of 320 and grows in proportion: on 375 it is 23.4375, which leaves
  // a dialog 328.125 wide.
  double inset = w / 320 * 20;
  std::weak_ptr<TableViewCell> weak = std::static_pointer_cast<TableViewCell>(shared_from_this());
  auto dialog = CustomAlertView::initWithFrame_title({inset, (h - 150) / 2, w - 2 * inset, 150},
                                                     L("set_deletesos_title"),
                                                     L("set_deletesos_message"), weak);
  dialog->setTag(kDeleteDialogTag);
  base::DispatchQueue::main().async([dialog] { dialog->show(); });
}

void TableViewCell::customViewDidDismiss(CustomAlertView& view, long index) {
  // Only button index 1 of the delete dialog confirms; any other dismissal leaves the contact
  // alone.
  if (index == 1 && view.tag() == kDeleteDialogTag) deleteSOS();
}

void TableViewCell::deleteSOS() {
  auto service = NetworkService::shareServeUtil();
  SOSUrgentList list = service->readSOSDataWithfileName(SOSContactFile::kFileName);
  // The file may have changed while the dialog was open, so the row is checked again before
  // anything is sent.
  auto record = recordAt(list, tagger, "the delete");
  if (!record) {
    ui::ProgressHUD::showInfoWithStatus(L("sos_deleurgent_error"));
    return;
  }
  ui::ProgressHUD::show();
  // The id is copied for the reply, because row numbers can shift while the request is under way.
  // The callbacks use no member of the cell, so they still work if it is reused or gone.
  std::string sosid = record->sosid.value_or("");
  NetworkService::requestWithUrl(
      store::UserDefaults::standard().stringForKey(SettingsKey::URL) + SOSContactFile::kDeletePath,
      "POST", {{"sosContactId", sosid}}, std::nullopt,
      [sosid](const base::Value& reply) {
        ui::ProgressHUD::dismiss();
        auto code = GuardianSettings::textOf(reply, "statusCode");
        // Without the server's agreement the file stays unchanged and no reload notice is sent.
        if (!code || GuardianSettings::integerValue(*code) != 1) {
          ui::ProgressHUD::showInfoWithStatus(L("sos_deleurgent_error"));
          return;
        }
        // The deleted contact leaves the file as it is now, found by its id.
        auto svc = NetworkService::shareServeUtil();
        // Reading again keeps changes made during the request. With ids 11, 12 and 13, deleting 12
        // writes back 11 and 13; if the id is already gone, the list is written as read.
        SOSUrgentList now = svc->readSOSDataWithfileName(SOSContactFile::kFileName);
        for (auto it = now.begin(); it != now.end(); ++it) {
          if (*it && (*it)->sosid.value_or("") == sosid) {
            // The loop must stop here, since erasing invalidates the iterator.
            now.erase(it);
            break;
          }
        }
        // The last contact takes the file with it, so an empty list is not written.
        if (now.empty())
          svc->deleteFile(SOSContactFile::contactFileName());
        else
          svc->writeSOSData(now, SOSContactFile::kFileName);
        // Sent after the file is updated, so a receiver that reads it finds the contact gone.
        ZuvoBLETool::shareInstance()->sendNotice(SOSContactFile::kReloadTableView, "dele");
      },
      [](const net::NetError& error) {
        base::log("urgent contacts: the delete failed (", error.reason, ")");
        ui::ProgressHUD::dismiss();
        ui::ProgressHUD::showInfoWithStatus(L("sos_deleurgent_error"));
      });
}
