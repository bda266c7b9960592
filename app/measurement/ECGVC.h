#pragma once

// The electrocardiogram screen: the measurement frame with a live waveform in place of the
// measuring animation. Every raw ECG sample the wearable streams is filtered by the ECG display
// chain, drawn, and kept raw for the stored record; the result is a verdict, normal or
// abnormal.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/measurement/ECGOriginalView.h"
#include "app/measurement/MeasurementBaseVC.h"
#include "platform/draw/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class ECGVC : public MeasurementBaseVC {
 public:
  static constexpr std::size_t kWaveformCap = 700;
  static constexpr double kMinimumWaveformHeight = 200;

  ECGVC();

  // "ecg_original_result": a run of 4-byte little-endian raw samples.
  void ECGOriginalDataRequest(const base::Notification& note);
  // "ecg_result": the verdict at byte 9 (0 normal, anything else abnormal).
  void ECGDataRequest(const base::Notification& note);
  // The result view showing the text ("--" without a result).
  void mesurementOUT(const std::string& text);
  // The tip text in the accent red at 13 pt with the picture "zuvo-ECG22" (side × side points)
  // at the character index (at the end when the index is beyond the text).
  static draw::AttributedString stringWithUIImage(const std::string& text, std::size_t index,
                                                  double side = 15);

  std::vector<int64_t> orignal_array;  // display values, newest first, at most 700
  std::vector<uint32_t> ary;           // raw samples in arrival order
  std::shared_ptr<ECGOriginalView> originalView;
  double originalHeight = 0;
  std::shared_ptr<ui::Label> tipLabel;
  std::shared_ptr<ui::Label> oneLabel, fourLabel;
  std::shared_ptr<ui::ImageView> measeureImageView;

  // The verdict word of a verdict byte.
  static std::string verdictWord(int64_t verdictByte);

 protected:
  void prepareMeasurement() override;
  void buildMeasuringView() override;
  void registerResultObservers() override;
  void sendStartCommands() override;
  CharacteristicRef stopCharacteristic() const override;
  bool resultTest() const override { return !dataStr.empty(); }
  void buildResultView(bool withResult) override;
  void prepareRepeat() override;
  std::vector<StoredRecord> recordsToStore() const override;
  bool batteryFollowsConnection() const override { return true; }

 private:
  // Where the waveform stands while measuring: 20 pt under the last tip text.
  double measuringWaveformTop() const;
  // The hands picture and the three tip texts.
  void showInstructions(bool shown);
};
