/*
 * Builds and fills a table row for one device: a picture, a name field, an identifier line and two
 * buttons. cellWithTableView hands out a reused row or a newly built one, and cellForModel then
 * loads a model into it and resets what an earlier use left behind. Button presses are passed to
 * the delegate, which decides what editing or deleting means; the row itself changes no stored
 * data.
 */
#include "app/device/ZuvoCell.h"

#include "app/core/SettingsKeys.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/ImageView.h"

ZuvoCell::ZuvoCell() : ui::TableViewCell(ui::CellStyle::Default, kIdentifier) {}

std::shared_ptr<ZuvoCell> ZuvoCell::cellWithTableView(ui::TableView& table) {
  auto reused =
      std::dynamic_pointer_cast<ZuvoCell>(table.dequeueReusableCellWithIdentifier(kIdentifier));
  if (reused) return reused;
  auto cell = std::make_shared<ZuvoCell>();
  // Runs after make_shared because build() calls shared_from_this, which needs an owning
  // shared_ptr and so cannot work in the constructor.
  cell->build();
  return cell;
}

void ZuvoCell::build() {
  // cellForModel calls build() again on each use; without this guard the row would gain a second
  // set of views and button handlers.
  if (built_) return;
  built_ = true;
  const double w = ui::Screen::width();
  auto content = contentView();
  auto picture = std::make_shared<ui::ImageView>(ui::Rect(15, 20, 40, 40));
  picture->setImage(ui::imageNamed("OpenBLE"));
  content->addSubview(picture);
  // On a screen 375 wide the field spans 65 to 280, just short of the edit button at 285.
  nameTextField = std::make_shared<ui::TextField>(ui::Rect(65, 12, w - 160, 30));
  nameTextField->setEnabled(false);
  content->addSubview(nameTextField);
  IdLabel = std::make_shared<ui::Label>(ui::Rect(65, 44, w - 160, 24));
  IdLabel->setTextColor(ui::Color::gray());
  IdLabel->setFont(ui::Font::system(14));
  content->addSubview(IdLabel);
  editButton = std::make_shared<ui::Button>(ui::Rect(w - 90, 25, 30, 30));
  editButton->setBackgroundImage(ui::imageNamed("edit46"));
  // Selected, the pencil gives way to a readable "Done": a second press saves the name.
  editButton->setBackgroundImage(ui::Image(), ui::Selected);
  editButton->setTitle(text::localized("button_done"), ui::Selected);
  editButton->setTitleColor(ui::Color::rgb(9, 113, 183), ui::Selected);
  editButton->titleLabel()->setFont(ui::Font::system(11));
  content->addSubview(editButton);
  delegeButton = std::make_shared<ui::Button>(ui::Rect(w - 50, 25, 30, 30));
  delegeButton->setImage(ui::imageNamed("trash"));
  content->addSubview(delegeButton);
  // The buttons belong to the cell, so a strong capture in their handlers would form a cycle and
  // keep it alive.
  std::weak_ptr<ZuvoCell> weak = std::static_pointer_cast<ZuvoCell>(shared_from_this());
  editButton->addTarget([weak](ui::Control& sender) {
    auto self = weak.lock();
    if (!self) return;
    if (auto d = self->delegate.lock()) d->editButtonMethod(static_cast<ui::Button&>(sender));
  });
  delegeButton->addTarget([weak](ui::Control& sender) {
    auto self = weak.lock();
    if (!self) return;
    if (auto d = self->delegate.lock()) d->delegeButtonMethod(static_cast<ui::Button&>(sender));
  });
}

void ZuvoCell::cellForModel(const ZuvoDeviceModel& model) {
  build();
  nameTextField->setText(model.nomedevice);
  // Ends any edit still open from the row's previous use.
  nameTextField->resignFirstResponder();
  nameTextField->setEnabled(false);
  editButton->setSelected(false);
  IdLabel->setText(text::labelled(text::localized("Registering_cell"), model.deviceIdZuvo));
  bool bound =
      model.deviceIdZuvo == store::UserDefaults::standard().stringForKey(SettingsKey::IDENTIFIER);
  // Clear is set explicitly, or a reused row would keep the bound device's tint.
  setBackgroundColor(bound ? ui::Color::rgb(240, 255, 214) : ui::Color::clear());
}
