#pragma once

// The heart-rate screen: one start command, one result in beats per minute.

#include <functional>
#include <memory>
#include <string>

#include "app/measurement/MeasurementBaseVC.h"
#include "platform/ui/ImageView.h"

class HeartRateAnalysisVC : public MeasurementBaseVC {
 public:
  void heartRateDataRequest(const base::Notification& note);
  // The result view showing the text ("--" without a result).
  void mesurementOUT(const std::string& text);

  std::shared_ptr<ui::Label> valuelabel;
  std::shared_ptr<ui::Label> tipLabel1, tipLabel2;
  std::shared_ptr<ui::ImageView> measeureImageView;
  double IMAGE_WIDTH = 0;
  std::function<void()> successMeasure;  // declared; no flow sets or calls it

 protected:
  void buildMeasuringView() override;
  void registerResultObservers() override;
  void sendStartCommands() override;
  CharacteristicRef stopCharacteristic() const override;
  bool resultTest() const override { return !dataStr.empty(); }
  void buildResultView(bool withResult) override;
  void prepareRepeat() override;
};
