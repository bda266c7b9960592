// The SOS and guardian-alert steps the BLE manager runs for the SOS service.
#include "app/device/DeviceNotificationNames.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/Log.h"

void ZuvoBLETool::ZuvoSOS() {
  SendSOSSuccess = 0;
  SendSOSFailure = 0;
  base::log("BLE: SOS from the wearable");
  sendNotice(DeviceNotificationName::ZuvoSOS);
}

void ZuvoBLETool::bulidCountDownLabelwithTimeLine(int64_t seconds) {
  canReceiveAutoData = false;
  guardianCount_ = seconds;
  guardianMessageTimer_ = base::Timer::once(
      base::seconds(4), [] { base::log("BLE: guardian alert window: message due"); });
  std::weak_ptr<ZuvoBLETool> weak = weak_from_this();
  guardianTimer_ = base::Timer::repeating(
      base::seconds(1),
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (self->guardianCount_ <= 0) {
          self->guardianTimer_.cancel();
          self->canReceiveAutoData = true;
          self->autoMeasurementAlermArray.clear();
          self->autoArray_bp.clear();
          self->autoArray_hr.clear();
          self->autoArray_br.clear();
          return;
        }
        --self->guardianCount_;
      },
      /*fireNow=*/true);
}
