#pragma once

// The breathing-rate screen: one value in breaths per minute.

#include <memory>
#include <string>

#include "app/measurement/MeasurementBaseVC.h"
#include "platform/ui/ImageView.h"

class BRVC : public MeasurementBaseVC {
 public:
  // The handler of "breathe_rate_value_result".
  void bloodPressureDataRequest(const base::Notification& note);
  void mesurementOUT(const std::string& text);
  // The "isBind" observer of this screen's battery item.
  void bLEisConnectNotice(const base::Notification& note) { BLEisBindNotice(note); }

  double IMAGE_WIDTH = 0;
  std::shared_ptr<ui::ImageView> measeureImageView;
  std::shared_ptr<ui::Label> tipLabel1, tipLabel2;
  std::shared_ptr<ui::Label> valuelabel;

 protected:
  void buildMeasuringView() override;
  void registerResultObservers() override;
  void sendStartCommands() override;
  CharacteristicRef stopCharacteristic() const override;
  bool resultTest() const override { return !dataStr.empty(); }
  void buildResultView(bool withResult) override;
  void prepareRepeat() override;
  // The last tick ends the measurement even when the wearable has just gone.
  bool endTestBeforeConnectionTest() const override { return true; }
};
