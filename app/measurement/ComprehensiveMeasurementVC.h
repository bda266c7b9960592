#pragma once

// The combined measurement: one 125-second run that yields a heart rate and a blood pressure
// during a 45-second pulse-wave phase, then an ECG verdict during an 80-second ECG phase. The
// live waveform shows whichever stream runs; each value shows as soon as its packet arrives;
// Done stores three records: heart rate (with the raw pulse-wave samples), blood pressure, and
// ECG (with the raw ECG samples).
//
// On the measurement frame, with these differences: the count-down shows the plain seconds
// left and acts at 85 (the prompt to touch the ring) and 80 (the switch to the raw ECG
// stream); a heart-rate line icon cycles every 0.6 s while measuring; the end step stops the
// wearable, rebuilds the status area and has all three records as its result test; leaving
// removes the five result observers.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/measurement/ECGOriginalView.h"
#include "app/measurement/MeasurementBaseVC.h"
#include "platform/base/Timer.h"
#include "platform/draw/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class ComprehensiveMeasurementVC : public MeasurementBaseVC {
 public:
  static constexpr int kLength = 125;
  static constexpr int kPromptAt = 85;  // seconds left
  static constexpr int kSwitchAt = 80;  // seconds left
  static constexpr std::size_t kPulseWaveCap = 800;
  static constexpr std::size_t kEcgCap = 700;
  static constexpr double kIconInterval = 0.6;

  ComprehensiveMeasurementVC();

  // ---- packets ----
  void PulseWaveResultData(const base::Notification& note);
  void ECGOriginalDataRequest(const base::Notification& note);
  void heartRateDataRequest(const base::Notification& note);
  void bloodPressureDataRequest(const base::Notification& note);
  void ECGDataRequest(const base::Notification& note);

  // ---- screen parts ----
  // The icon timer's action: the next heart-rate line frame (02, 03, 04, 05, 01, ...).
  void playImage();
  // A fresh status area for a run: the hand picture and an empty count-down label.
  void createTimeAndImageView();
  // The end view: completion line, outcome word, Repeat and Done.
  void createOKview();
  // The instruction with the ring picture at the character index (at the end when beyond).
  static draw::AttributedString stringWithUIImage(const std::string& text, std::size_t index);

  // Whether the run has all three results (the outcome test and Done's condition).
  bool hasAllRecords() const { return emodel_1 && emodel_2 && emodel_3; }
  bool iconCycling() const { return ImageTimer.isValid(); }

  int64_t ImageCount = 1;
  std::vector<int64_t> orignal_array;  // display values, newest first
  std::vector<uint32_t> ppgAry;        // raw pulse-wave samples in arrival order
  std::vector<uint32_t> ary;           // raw ECG samples in arrival order
  std::string hrString, bpString, ecgString;
  EachModelPtr emodel_1, emodel_2, emodel_3;  // heart rate, blood pressure, ECG
  std::string timeString_1, timeString_2, timeString_3;
  base::TimePoint timeDate_1{}, timeDate_2{}, timeDate_3{};

  std::shared_ptr<ECGOriginalView> originalView;
  std::shared_ptr<ui::Label> tipLabel;
  std::shared_ptr<ui::Label> hrDataLbl, bpDataLbl, ECGDataLbl;
  std::shared_ptr<ui::ImageView> heartRateLine;
  std::shared_ptr<ui::View> ShowView;
  std::shared_ptr<ui::Label> showLab;

 protected:
  void prepareMeasurement() override;
  void buildMeasuringView() override;
  void registerResultObservers() override;
  void sendStartCommands() override;
  CharacteristicRef stopCharacteristic() const override;
  bool resultTest() const override { return hasAllRecords(); }
  void buildResultView(bool withResult) override;
  void clearResults() override;
  void prepareRepeat() override;
  std::vector<StoredRecord> recordsToStore() const override;
  void showCountDown(int counter) override;
  void endStep() override;
  void didLeave() override;
  // The heart-rate line icon cycles while measuring and stops on its frame at the end.
  void startMeasuringAnimation() override { setIconCycling(true); }
  void stopMeasuringAnimation() override { setIconCycling(false); }

 private:
  void showPrompt();
  void switchToEcg();
  void showInstruction();
  void showPlaceholders();
  void setIconCycling(bool on);
  void addSamples(const std::string& packet, bool ecg);

  base::Timer ImageTimer;
  ui::Rect statusFrame_;
};
