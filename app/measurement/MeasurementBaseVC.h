#pragma once

// The life cycle that every on-demand measurement screen shares: opening, the one-second
// count-down, the end step with the result view or the failure overlay, Repeat, Done, the
// rating answer that stores the records, the leaving step with its stop frame, the
// lost-wearable rule and the screen's copy of the battery item. A screen states only its
// differences through the hooks below.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/DismissViewController.h"
#include "app/core/EachModel.h"
#include "app/measurement/FailView.h"
#include "app/measurement/StartsView.h"
#include "platform/base/Clock.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace ble {
class Characteristic;
}
class BatteryBarItem;
class CustomAnimationView;

class MeasurementBaseVC : public DismissViewController,
                          public StartsViewDelegate,
                          public FailViewDelegate {
 public:
  using CharacteristicRef = std::shared_ptr<ble::Characteristic>;

  // A record that the rating answer hands to the measurement store, with its sample lists.
  struct StoredRecord {
    EachModelPtr model;
    std::vector<double> ecgData;
    std::vector<double> ppgArray;
  };

  // Where the screen is in its life cycle.
  enum class Phase { Measuring, EndedWithResult, EndedWithoutResult, Rating, Closed };

  static constexpr int kDefaultLength = 40;
  static ui::Color measuringRed() { return ui::Color::rgb(227, 18, 61); }
  static ui::Color successGreen() { return ui::Color::rgb(16, 175, 35); }
  static ui::Color backgroundGrey() { return ui::Color::rgb(236, 236, 237); }
  static ui::Color titleGrey() { return ui::Color::rgb(197, 199, 200); }
  static ui::Color lineGrey() { return ui::Color::rgb(123, 124, 127); }

  MeasurementBaseVC();
  ~MeasurementBaseVC() override;

  // ---- life cycle ----
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  // Starts the count-down: first tick at once, then one a second.
  void bulidCountDownLabelwithTimeLine(int seconds);
  // Back to measuring: the result view goes, the records of the earlier run are dropped and
  // the start commands go out again with a new count-down. sender may be null.
  virtual void repeat(ui::Control* sender);
  // Rates and stores the run's records, or rebuilds the root when there are none.
  virtual void done(ui::Control& sender);
  void StartsViewDidSelectedButtonAtIndex(int64_t index, int64_t starts) override;
  void CloseFailView() override;

  // ---- the battery item copy ----
  void rightBarButton();
  void parsingBatteryStateData(const base::Notification& note);
  void BLEisBindNotice(const base::Notification& note);

  // ---- state shared by every screen ----
  EachModelPtr emodel;     // the last record built from a result packet of this run
  std::string dataStr;     // the shown result text; empty: no result
  std::string timeString;  // working field of the packet-time parse
  base::TimePoint timeDate{};
  std::shared_ptr<FailView> failview;
  std::shared_ptr<ui::Label> countDownLbl;
  std::shared_ptr<ui::View> VIEW;  // the result view
  std::shared_ptr<CustomAnimationView> cuView;
  std::shared_ptr<ui::ScrollView> scrollView;
  std::shared_ptr<StartsView> startsView;

  Phase phase() const { return phase_; }
  bool isCountingDown() const { return _timer.isValid(); }
  // Seconds left as the count-down holds them.
  int counter() const { return counter_; }
  int measurementLength() const { return length_; }

 protected:
  // ---- what each screen states ----
  // Screen length in seconds (40 for most screens).
  void setMeasurementLength(int seconds) { length_ = seconds; }
  // Before the battery item: resets of the screen's lists and filters.
  virtual void prepareMeasurement() {}
  // Builds the measuring view (title, count-down label, animation, pictures, tips).
  virtual void buildMeasuringView() = 0;
  // Registers the screen's result observers (with observeResult).
  virtual void registerResultObservers() = 0;
  // Writes the start command(s) to the wearable.
  virtual void sendStartCommands() = 0;
  // Where the stop frame goes when the screen is left.
  virtual CharacteristicRef stopCharacteristic() const = 0;
  // The end step's test: whether this run has a result.
  virtual bool resultTest() const = 0;
  // Builds the result view with the result, or with the placeholders when there is none.
  virtual void buildResultView(bool withResult) = 0;
  // Drops what the earlier run measured (records, values, shown text).
  virtual void clearResults();
  // Restores the measuring view for a new run (tips, pictures) and resets sample lists.
  virtual void prepareRepeat() {}
  // The records Done rates and stores; empty when the run has none that passed the test.
  virtual std::vector<StoredRecord> recordsToStore() const;
  // Called by Done just before the rating dialog shows.
  virtual void willShowRating() {}
  // Tick particulars: the counter seen at the start of every tick; whether the end test
  // comes before the connection test; the label text for a counter.
  virtual void countDownWillTick(int counter) { (void)counter; }
  virtual bool endTestBeforeConnectionTest() const { return false; }
  virtual void showCountDown(int counter);
  // The end step (the default is the frame's).
  virtual void endStep();
  // Part of leaving after the stop frame (the default keeps every observer until the screen
  // goes away).
  virtual void didLeave() {}
  // Whether the battery icon follows the connection rather than the binding.
  virtual bool batteryFollowsConnection() const { return false; }

  // ---- helpers for the screens ----
  // Observes a result notification with a handler of the screen until the screen goes (or
  // removeResultObservers runs).
  template <class T>
  void observeResult(const std::string& name, void (T::*handler)(const base::Notification&)) {
    std::weak_ptr<MeasurementBaseVC> weak = self();
    resultObservers_.push_back(base::NotificationCenter::defaultCenter().addObserver(
        name, [weak, handler](const base::Notification& n) {
          if (auto s = weak.lock()) (static_cast<T*>(s.get())->*handler)(n);
        }));
  }
  void removeResultObservers() { resultObservers_.clear(); }
  // The stop frame (command 0x0F) on a characteristic, when both exist.
  static void writeStopFrame(const CharacteristicRef& characteristic);
  // The packet text of a device notification.
  static std::string packetText(const base::Notification& note);
  // Whether a result frame carries byte `last` in its payload (before the sum and trailer).
  // The length byte is not consulted, so a wearable that fills it differently loses no result.
  static bool payloadHolds(const std::string& packet, size_t last);
  // Reads the packet time (bytes 5-8) into timeString and timeDate; false when the packet is
  // too short.
  bool readPacketTime(const std::string& packet, std::string& timeText,
                      base::TimePoint& date) const;
  // A new record of the given type and value, dated from a packet time.
  static EachModelPtr makeRecord(base::TimePoint date, const std::string& type,
                                 const std::string& value);
  // The screen's title, grey ground and logo, the scroll container under the bars and the
  // title strip (44 high) at its top.
  void buildTitleStrip(const std::string& titleKey);
  // That, a rule under the strip and the count-down label of the measuring view; returns the
  // bottom of the count-down label.
  double buildTitleAndCountDown(const std::string& titleKey, double labelHeight = 64);
  // The round Repeat and Done buttons of the result views.
  // White title sized to the round button.
  static void styleRoundButton(ui::Button& button);
  std::shared_ptr<ui::Button> makeRepeatButton(const ui::Rect& frame, ui::View& parent);
  std::shared_ptr<ui::Button> makeDoneButton(const ui::Rect& frame, ui::View& parent);
  // The pulsing animation (a square of the given side, centred), the picture under it and the
  // two tip lines of the heart-rate and breathing-rate screens.
  struct PulseParts {
    std::shared_ptr<ui::ImageView> picture;
    std::shared_ptr<ui::Label> tip1, tip2;
  };
  PulseParts buildPulseAndTips(double top, double side, const std::string& pictureName);
  // The two red tips under the measuring picture, from y down; sets the scroll extent.
  void addMeasuringTips(double y, std::shared_ptr<ui::Label>& tip1,
                        std::shared_ptr<ui::Label>& tip2);
  // The result view of a single value: a red circle with the value and its unit, Repeat and
  // Done; `height` high, directly under `top`. Sets VIEW; returns the value label.
  std::shared_ptr<ui::Label> buildValueCircle(double top, double height, const std::string& value,
                                              const std::string& unitKey);
  // The measuring animation (the pulsing picture; screens with other animations override).
  virtual void startMeasuringAnimation();
  virtual void stopMeasuringAnimation();
  // Builds the battery item and lets it follow the wearable (part of the opening, for screens
  // that open in their own order).
  void attachBatteryItem();
  std::shared_ptr<MeasurementBaseVC> self();

  Phase phase_ = Phase::Measuring;

 private:
  void countDownTick();
  void lostWearable();
  void showFailView();

  int length_ = kDefaultLength;
  int counter_ = 0;
  base::Timer _timer;
  bool left_ = false;
  std::shared_ptr<BatteryBarItem> batteryItem_;
  std::vector<base::Observation> resultObservers_;
};
