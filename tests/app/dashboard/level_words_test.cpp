// One word for one level on every screen: a mood or fatigue reading reads the same on the home
// tile, the day detail, the second person screen's row and the WeCare person screen's row.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/core/SettingsKeys.h"
#include "app/dashboard/HomeDetailVC.h"
#include "app/dashboard/MyTimelineView.h"
#include "app/wecare/HomeTableViewCell.h"
#include "app/wecare/KTQUserCell.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "tests/support/TestEnv.h"

namespace {

class LevelWords : public testing_support::EnvTest {};

TEST_F(LevelWords, EveryScreenShowsALevelWithTheSameWord) {
  store::UserDefaults::standard().setString(SettingsKey::UserIDZuvo, "7");
  auto tiles = MyTimelineView::initWithFrame({0, 0, 375, 500}, {});
  env.runUntilIdle();
  const struct {
    const char* type;
    const char* stored;  // as the server or the wearable gives it
    const char* key;     // the word every screen shows
  } cases[] = {
      {"Mood", "Depression", "Mood_Depressed"},  {"Mood", "\bLow", "Mood_Depressed"},
      {"Mood", "Excitement", "Mood_Excitement"}, {"Mood", "Calm", "Mood_Calm"},
      {"Fatigue", "Tired", "Fatigue_tired"},     {"Fatigue", "Very tired", "Fatigue_verytired"},
      {"Fatigue", "Normal", "Fatigue_normal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.stored);
    const std::string word = text::localized(c.key);
    auto record = std::make_shared<EachModel>();
    record->measuretype = c.type;
    record->measureData = c.stored;
    record->measuredate = "2026-12-17 10:00:00";
    tiles->readArray({{record}});
    env.runUntilIdle();
    const bool mood = std::string(c.type) == "Mood";
    EXPECT_EQ((mood ? tiles->mood : tiles->energy)->text(), word) << "home tile";
    EXPECT_EQ(HomeDetailVC::valueText(*record), word) << "day detail";
    EXPECT_EQ(HomeTableViewCell::lookOf(*record).value, word) << "second person screen";
    auto row = KTQUserCell::make("myCell");
    row->setCellWithInfo({{"measureType", c.type},
                          {"measureData", c.stored},
                          {"measureDateUtcToLocalStr", "2026-12-17 10:00:00"}});
    EXPECT_EQ(row->dataLabel->text(), word) << "WeCare person screen";
  }
}

}  // namespace
