/*
 * Builds the row for one measurement and fills it from a raw record. The factory constructs the
 * cell and then creates its views, so filling can rely on them. Filling first empties what a
 * reused cell may still show, then looks the type up in a fixed table that supplies the icon, the
 * unit and whether the value is a word to localize.
 */
#include "app/wecare/KTQUserCell.h"

#include "app/core/EachModel.h"
#include "app/core/QDBaseView.h"
#include "app/wecare/WeCareFormat.h"
#include "app/wecare/WecareRecordRules.h"
#include "platform/text/Localization.h"

std::shared_ptr<KTQUserCell> KTQUserCell::make(const std::string& reuseIdentifier) {
  auto cell = std::make_shared<KTQUserCell>(reuseIdentifier);
  cell->initCell();
  return cell;
}

void KTQUserCell::initCell() {
  imageType = std::make_shared<ui::ImageView>(ui::Rect{10, 15, 40, 40});
  typeLabel = std::make_shared<ui::Label>(ui::Rect{75, 15, 200, 20});
  typeLabel->setTextColor(ui::Color::gray());
  typeLabel->setFont(ui::Font::system(16));
  dataLabel = std::make_shared<ui::Label>(ui::Rect{75, 35, 200, 20});
  dateLabel = std::make_shared<ui::Label>(ui::Rect{ui::Screen::width() - 60, 25, 65, 20});
  dateLabel->setTextColor(ui::Color::gray());
  dateLabel->setFont(ui::Font::system(12));
  for (const std::shared_ptr<ui::View>& v :
       std::initializer_list<std::shared_ptr<ui::View>>{imageType, typeLabel, dataLabel, dateLabel})
    contentView()->addSubview(v);
}

void KTQUserCell::setCellWithInfo(const base::Value& row) {
  auto type = WeCareFormat::textOf(row, "measureType");
  auto data = WeCareFormat::textOf(row, "measureData");
  auto date = WeCareFormat::textOf(row, "measureDateUtcToLocalStr");
  if (date) date = WecareRecordRules::localDateTime(*date);
  typeLabel->setText(type ? *type : "");
  // Characters 10-15: a blank and the time of day; a shorter text shows what it has.
  dateLabel->setText(date && date->size() > 10 ? date->substr(10, 6) : "");
  // Cleared before the type is examined, so a row with no type, or one absent from the table
  // below, keeps no icon or value from the cell's previous record.
  imageType->setImage(ui::Image());
  dataLabel->setText("");
  if (!type) return;
  // A missing value is shown as "(null)"; the test of data further down keeps that text from being
  // looked up as a level word.
  const std::string value = data ? EachModel::plainMeasureData(*data) : "(null)";
  struct Kind {
    const char* type;
    const char* icon;
    const char* unit;  // nullptr: the value alone
    bool word;         // a level word, shown as every screen shows it
  };
  static const Kind kKinds[] = {
      {"Heart Rate", "zuvo-main-heart-rate", "measure_data_beats", false},
      {"Blood Pressure", "zuvo-main-blood-pressure", "measure_data_mmHg", false},
      {"Mood", "zuvo-main-mood", nullptr, true},
      {"ECG", "zuvo-main-egc", nullptr, true},
      {"Fatigue", "zuvo-main-fatigue", nullptr, true},
      {"Energy", "zuvo-main-fatigue", nullptr, true},
      {"Breath Rate", "zuvo-main-breathing", "measure_data_time", false},
      {"Steps", "icon_step", nullptr, false},
      {"Sleep", "zuvo-main-sleep", nullptr, false},
  };
  for (const auto& k : kKinds) {
    if (*type != k.type) continue;
    imageType->setImage(ui::imageNamed(k.icon));
    // Heart Rate with the value "72" becomes "72", a blank and the localized unit; a Mood value is
    // localized and stands alone.
    const std::string shown = k.word && data ? QDBaseView::localizedSting(value) : value;
    dataLabel->setText(k.unit ? shown + " " + text::localized(k.unit) : shown);
    return;
  }
}
