#pragma once

// The blood-pressure screen: two start commands, the systolic and diastolic reading, the means
// of the pulse wave collected while the wearable measures, and the one-time offer to calibrate
// the wearable's estimate.

#include <memory>
#include <string>
#include <vector>

#include "app/measurement/AlertView.h"
#include "app/measurement/MeasurementBaseVC.h"
#include "platform/base/Timer.h"
#include "platform/ui/ImageView.h"

class BloodPressureVC : public MeasurementBaseVC, public AlertViewDelegate {
 public:
  BloodPressureVC();

  void initData();
  void bloodPressureDataRequest(const base::Notification& note);
  void PulseWaveResultData(const base::Notification& note);
  // The result view of the two values ("--" for a 0).
  void CreateAfterViewWithSys(int64_t sys, int64_t dia);
  void calibrate(ui::Control* sender);
  void alertView_clickedButtonAtIndex(AlertView& alert, int64_t index,
                                      const base::Value& dictionary) override;
  void repeat(ui::Control* sender) override;

  // Whether the result view offers the calibration (never once a measured record reached Done).
  bool calibrationOffered() const;
  // The pulse-wave mean of one packet of samples: the first five 4-byte little-endian samples,
  // averaged; nothing when the packet holds fewer than five.
  static std::optional<int64_t> pulseWaveMean(const std::string& packet);

  int TimeNumber = 40;
  int timerNumber = 0;
  int64_t SysValue = 0;
  int64_t DiaValue = 0;
  std::string currentSYS = "120";
  std::string currentDIA = "80";
  base::Value CalibrationDict;
  std::vector<std::string> bpArray;
  std::vector<ui::Color> ColorArray;
  std::vector<ui::Font> FontArray;

  std::shared_ptr<ui::View> measureView;
  std::shared_ptr<ui::Label> TipLabel;
  std::shared_ptr<ui::Button> sysButton, diaButton, calibrationButton;
  std::shared_ptr<ui::View> promptBox;
  std::shared_ptr<AlertView> alertView;
  // This screen's names of the frame's views.
  std::shared_ptr<ui::Label>& countdownLabel = countDownLbl;
  std::shared_ptr<ui::View>& afterView = VIEW;
  std::shared_ptr<CustomAnimationView>& animationView = cuView;
  std::shared_ptr<ui::ScrollView>& scrollview = scrollView;

 protected:
  void prepareMeasurement() override { initData(); }
  void buildMeasuringView() override;
  void registerResultObservers() override;
  void sendStartCommands() override;
  CharacteristicRef stopCharacteristic() const override;
  bool resultTest() const override { return DiaValue != 0; }
  void buildResultView(bool withResult) override;
  void clearResults() override;
  void prepareRepeat() override;
  std::vector<StoredRecord> recordsToStore() const override;
  void willShowRating() override;
  void countDownWillTick(int counter) override { timerNumber = counter; }
  void didLeave() override;

 private:
  std::shared_ptr<ui::Button> valueCircle(const ui::Rect& frame, int64_t value);
  base::Timer pulseWaveRequest_;
};
