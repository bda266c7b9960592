#pragma once

// The mood and fatigue screen: the wearable reports two levels, each in its own packet; the
// screen shows both words and stores two records.

#include <memory>
#include <string>

#include "app/measurement/MeasurementBaseVC.h"
#include "platform/ui/ImageView.h"

class MFVC : public MeasurementBaseVC {
 public:
  // The one handler of "mood_value_result" and "fatigue_value_result"; dispatches on the
  // packet's command byte.
  void heartRateDataRequest(const base::Notification& note);
  void analyzingMood(const std::string& packet);
  void analyzingFatigue(const std::string& packet);
  // The result view; the text is the mood word, "/", the fatigue word.
  void mesurementOUT(const std::string& text);

  // Words of the level codes: the record's value and the key of the shown text.
  struct Level {
    const char* word;
    const char* key;
  };
  static Level moodLevel(int64_t code);
  static Level fatigueLevel(int64_t code);

  EachModelPtr emodel_2;  // the fatigue record; emodel is the mood record
  std::string timeString_2;
  base::TimePoint timeDate_2{};
  std::string moodString;     // the shown mood word of the last mood packet
  std::string fatigueString;  // the shown fatigue word of the last fatigue packet
  std::shared_ptr<ui::ImageView> measeureImageView;
  std::shared_ptr<ui::Label> label, label2;
  std::shared_ptr<ui::Label> tipLabel1, tipLabel2;
  std::shared_ptr<ui::Label> moodValueLabel, fatigueValueLabel;

 protected:
  void buildMeasuringView() override;
  void registerResultObservers() override;
  void sendStartCommands() override;
  CharacteristicRef stopCharacteristic() const override;
  bool resultTest() const override { return !dataStr.empty(); }
  void buildResultView(bool withResult) override;
  void clearResults() override;
  void prepareRepeat() override;
  std::vector<StoredRecord> recordsToStore() const override;

 private:
  void formResultText();
  double picturesBottom_ = 0;
};
