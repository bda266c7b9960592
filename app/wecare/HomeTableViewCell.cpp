/*
 * Draws one measurement as a row with an icon, a time, a kind, a coloured value and an arrow.
 * reloadCellInfoWithModel() cuts the time out of the record's date text and asks lookOf() for
 * everything that depends on the kind of measurement. The constructor only creates the views;
 * layoutSubviews() places them, since their widths depend on the row's current width.
 */
#include "app/wecare/HomeTableViewCell.h"

#include "platform/text/Localization.h"
#include "platform/ui/Types.h"

namespace {

const char* kGrey = "707072";

// Falls back to the system font of the same size when the named face cannot be loaded.
ui::Font roboto(const char* face, double size) {
  return ui::Font::named(face, size).value_or(ui::Font::system(size));
}

}  // namespace

HomeTableViewCell::HomeTableViewCell()
    : ui::TableViewCell(ui::CellStyle::Default, kReuseIdentifier) {
  auto content = contentView();
  imageType = std::make_shared<ui::ImageView>();
  imageType->setContentMode(ui::ContentMode::ScaleAspectFit);
  dateLabel = std::make_shared<ui::Label>();
  typeLabel = std::make_shared<ui::Label>();
  DataLabel = std::make_shared<ui::Label>();
  DataLabel->setAdjustsFontSizeToFitWidth(true);
  imageViewqw = std::make_shared<ui::ImageView>();
  imageViewqw->setImage(ui::imageNamed("home_cell_arrow"));
  imageViewqw->setContentMode(ui::ContentMode::ScaleAspectFit);
  // The list's type is spelled out because images and labels have different pointer types and need
  // the common View pointer to share one list.
  for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
           imageType, dateLabel, typeLabel, DataLabel, imageViewqw})
    content->addSubview(v);
}

void HomeTableViewCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  double w = bounds().width;
  imageType->setFrame({20, 17, 50, 50});
  dateLabel->setFrame({84, 8, 80, 32});
  // The 36 kept free on the right leaves room for the arrow: at a width of 320 this label runs
  // from 164 to 284 and the arrow from 290 to 306.
  typeLabel->setFrame({164, 8, w - 164 - 36, 32});
  DataLabel->setFrame({84, 42, w - 84 - 36, 32});
  imageViewqw->setFrame({w - 30, 34, 16, 16});
}

// Maps a kind of measurement to its icon, name, shown value and hex colour, in that order. Number
// kinds get a localized unit after a blank, and word kinds have their known words translated.
HomeTableViewCell::Look HomeTableViewCell::lookOf(const EachModel& m) {
  const std::string& t = m.measuretype;
  const std::string& v = m.measureData;
  auto L = [](const char* key) { return text::localized(key); };
  if (t == EachModel::kHeartRate)
    return {"zuvo-main-heart-rate", L("home_heart"), v + " " + L("measure_data_beats"), "E60012"};
  if (t == EachModel::kBloodPressure)
    return {"zuvo-main-blood-pressure", L("home_blood"), v + " " + L("measure_data_mmHg"),
            "BD1237"};
  if (t == EachModel::kMood) {
    // Any word other than the two tested is shown as depressed, unlike the ECG and fatigue
    // branches, which show an unknown word as it came.
    const char* word = v == "Excitement" ? "home_excitement"
                       : v == "Calm"     ? "home_calm"
                                         : "home_depressed";
    return {"zuvo-main-mood", L("home_mood"), L(word), "94C112"};
  }
  if (t == EachModel::kECG) {
    std::string word = v == "Normal" ? L("home_normal") : v == "Abnormal" ? L("home_abnormal") : v;
    return {"zuvo-main-egc", L("home_ecg"), word, "FF833C"};
  }
  // "Energy" records share the fatigue look, and the words are matched in English and in Chinese.
  if (t == EachModel::kFatigue || t == "Energy") {
    std::string word = (v == "Tired" || v == "累")            ? L("home_tired")
                       : (v == "Very tired" || v == "很疲惫") ? L("home_very_tired")
                       : (v == "Normal" || v == "正常")       ? L("home_normal")
                                                              : v;
    return {"zuvo-main-fatigue", L("home_fatigue"), word, "DD0075"};
  }
  if (t == EachModel::kBreathRate)
    return {"zuvo-main-breathing", L("home_breath"), v + " " + L("measure_data_time"), "3099D2"};
  if (t == EachModel::kSteps) return {"icon_step", L("home_steps"), v, "10AF23"};
  if (t == EachModel::kSleep) return {"zuvo-main-sleep", L("home_sleep"), v, "172A88"};
  // An unknown kind shows its raw name and value; the empty icon and colour tell the caller to use
  // a blank image and black text.
  return {"", t, v, ""};
}

void HomeTableViewCell::reloadCellInfoWithModel(const EachModel& m) {
  const bool sleep = m.measuretype == EachModel::kSleep;
  // "HH:mm"; a sleep record keeps the blank before its time.
  const std::string& d = m.measuredate;
  // In "2020-05-01 08:30:00" the blank is at index 10 and the hour starts at 11, so the result is
  // "08:30", or " 08:30" for sleep. The size checks turn a text without a time part into an empty
  // label and keep substr() from throwing on a short one.
  std::string time =
      sleep ? (d.size() > 10 ? d.substr(10, 6) : "") : (d.size() > 11 ? d.substr(11, 5) : "");
  dateLabel->setText(time);
  dateLabel->setFont(roboto("Roboto-LightItalic", 18));
  dateLabel->setTextColor(ui::Color::fromHex(kGrey));

  Look look = lookOf(m);
  typeLabel->setText(look.name);
  typeLabel->setFont(roboto("Roboto-LightItalic", 20));
  typeLabel->setTextColor(ui::Color::fromHex(kGrey));
  // The image is set even when there is no icon, so a reused cell does not keep the picture of its
  // previous record; the colour below follows the same rule.
  imageType->setImage(look.icon.empty() ? ui::Image() : ui::imageNamed(look.icon));
  DataLabel->setText(look.value);
  DataLabel->setTextColor(look.colour.empty() ? ui::Color::black()
                                              : ui::Color::fromHex(look.colour));
  DataLabel->setFont(roboto("Roboto-BoldItalic", 20));
  setNeedsLayout();
}
