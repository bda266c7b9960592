// The timeline row of each kind of record (icon, name, value text, colour), a reused row, and
// the following strip's row.
#include <gtest/gtest.h>

#include "app/wecare/HomeTableViewCell.h"
#include "app/wecare/TimeLineCell.h"
#include "platform/text/Localization.h"
#include "tests/support/TestEnv.h"

namespace {

std::string L(const char* key) {
  return text::localized(key);
}

struct CellCase {
  const char* name;
  const char* type;
  const char* value;
  const char* icon;
  // Title and text own their characters because they are built from temporary strings such as "72
  // " plus a unit. A plain pointer into such a temporary would dangle before the test ran.
  std::string title;
  std::string text;
  const char* colour;
};

class TimelineCell : public testing::TestWithParam<CellCase> {
 protected:
  // As a member the environment exists before the test body builds its cell and outlives it.
  testing_support::TestEnv env;
};

TEST_P(TimelineCell, IconNameValueAndColour) {
  const auto& c = GetParam();
  HomeTableViewCell cell;
  EachModel m;
  m.measuretype = c.type;
  m.measureData = c.value;
  m.measuredate = "2016-05-07 08:30:00";
  cell.reloadCellInfoWithModel(m);
  EXPECT_EQ(cell.imageType->image().name(), c.icon);
  EXPECT_EQ(cell.typeLabel->text(), c.title);
  EXPECT_EQ(cell.DataLabel->text(), c.text);
  EXPECT_EQ(cell.DataLabel->textColor(), ui::Color::fromHex(c.colour));
  // The time of a sleep row carries a leading space that no other kind in the table has. The date
  // itself is left out for every kind.
  EXPECT_EQ(cell.dateLabel->text(), std::string(c.type) == "Sleep" ? " 08:30" : "08:30");
  // The time keeps one colour for every kind, while the value's colour changes with the kind.
  EXPECT_EQ(cell.dateLabel->textColor(), ui::Color::fromHex("707072"));
}

// Known mood, ECG and fatigue words are replaced by localized ones, the Chinese fatigue words
// included, while an ECG word without a translation is shown as stored. Fatigue and Energy are two
// names for one kind and share icon, title and colour. A unit follows only heart rate, blood
// pressure and breath rate; steps and sleep show the bare value.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TimelineCell,
    testing::Values(
        CellCase{"heart rate", "Heart Rate", "72", "zuvo-main-heart-rate", L("home_heart"),
                 "72 " + L("measure_data_beats"), "E60012"},
        CellCase{"blood pressure", "Blood Pressure", "120/80", "zuvo-main-blood-pressure",
                 L("home_blood"), "120/80 " + L("measure_data_mmHg"), "BD1237"},
        CellCase{"mood excited", "Mood", "Excitement", "zuvo-main-mood", L("home_mood"),
                 L("home_excitement"), "94C112"},
        CellCase{"mood calm", "Mood", "Calm", "zuvo-main-mood", L("home_mood"), L("home_calm"),
                 "94C112"},
        CellCase{"mood other word", "Mood", "Depression", "zuvo-main-mood", L("home_mood"),
                 L("home_depressed"), "94C112"},
        CellCase{"ecg normal", "ECG", "Normal", "zuvo-main-egc", L("home_ecg"), L("home_normal"),
                 "FF833C"},
        CellCase{"ecg abnormal", "ECG", "Abnormal", "zuvo-main-egc", L("home_ecg"),
                 L("home_abnormal"), "FF833C"},
        CellCase{"ecg other word", "ECG", "Unclear", "zuvo-main-egc", L("home_ecg"), "Unclear",
                 "FF833C"},
        CellCase{"fatigue tired", "Fatigue", "累", "zuvo-main-fatigue", L("home_fatigue"),
                 L("home_tired"), "DD0075"},
        CellCase{"energy very tired", "Energy", "Very tired", "zuvo-main-fatigue",
                 L("home_fatigue"), L("home_very_tired"), "DD0075"},
        CellCase{"fatigue normal", "Fatigue", "正常", "zuvo-main-fatigue", L("home_fatigue"),
                 L("home_normal"), "DD0075"},
        CellCase{"breath rate", "Breath Rate", "15", "zuvo-main-breathing", L("home_breath"),
                 "15 " + L("measure_data_time"), "3099D2"},
        CellCase{"steps", "Steps", "5320", "icon_step", L("home_steps"), "5320", "10AF23"},
        CellCase{"sleep", "Sleep", "07:30", "zuvo-main-sleep", L("home_sleep"), "07:30", "172A88"}),
    [](const auto& info) { return testing_support::paramName(info.param.name); });

// A cell reused for a record of an unknown kind, or with values missing, shows nothing of the
// record it showed before.
TEST(TimelineCellReuse, UnknownKindAndMissingValuesClearTheCell) {
  testing_support::TestEnv env;
  HomeTableViewCell cell;
  EachModel hr;
  hr.measuretype = "Heart Rate";
  hr.measureData = "72";
  hr.measuredate = "2016-05-07 08:30:00";
  cell.reloadCellInfoWithModel(hr);

  EachModel unknown;
  // The type begins with a known one, "Energy", but is not equal to it. Kinds must match as a
  // whole, or this row would get the fatigue icon and title.
  unknown.measuretype = "Energy Level";
  unknown.measureData = "5";
  unknown.measuredate = "2016-05-07 09:00:00";
  cell.reloadCellInfoWithModel(unknown);
  EXPECT_TRUE(cell.imageType->image().isNull());
  // An unknown kind falls back to its raw type as title and its raw value in black, so the record
  // stays readable.
  EXPECT_EQ(cell.typeLabel->text(), "Energy Level");
  EXPECT_EQ(cell.DataLabel->text(), "5");
  EXPECT_EQ(cell.DataLabel->textColor(), ui::Color::black());
  EXPECT_EQ(cell.dateLabel->text(), "09:00");

  // The heart rate record is shown again first. Straight after the unknown kind the icon would
  // already be empty, and the check below would prove nothing about clearing it.
  cell.reloadCellInfoWithModel(hr);
  cell.reloadCellInfoWithModel(EachModel{});
  EXPECT_TRUE(cell.imageType->image().isNull());
  EXPECT_EQ(cell.typeLabel->text(), "");
  EXPECT_EQ(cell.DataLabel->text(), "");
  // An empty date gives an empty label, not a placeholder time.
  EXPECT_EQ(cell.dateLabel->text(), "");
}

TEST(StripCell, IconLineAndName) {
  testing_support::TestEnv env;
  ui::TableView table({0, 0, 200, 300});
  auto cell = TimeLineCell::cellWithTableView(table);
  // The test has to stop here when no cell is returned, because every later line dereferences it.
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->reuseIdentifier(), "TimeLineCell");
  EXPECT_EQ(cell->imageview->image().name(), "myTimelineHome");
  // The extra parentheses keep the macro from splitting the braced rectangle at its commas.
  EXPECT_EQ(cell->imageview->frame(), (ui::Rect{10, 0, 30, 30}));
  // The label starts at 60 and ends at the middle of the screen. Its width comes from the screen
  // and not from the table, which is 200 wide here.
  EXPECT_EQ(cell->label->frame(), (ui::Rect{60, 0, ui::Screen::width() / 2 - 60, 30}));
  EXPECT_EQ(cell->label->textColor(), ui::Color::black());
}

}  // namespace
