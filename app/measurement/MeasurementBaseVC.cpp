/*
 * Drives a measurement screen through its phases, with a one-second timer as the motor. Opening
 * builds the view, registers observers, sends the start commands and starts the count; each tick
 * either closes the screen because the wearable is gone, shows the next number or queues endStep.
 * That step asks the derived screen for its result and builds the result view, from which Repeat
 * leads back to measuring and Done leads through the rating to the store. Derived screens fill
 * emodel and dataStr from packets, and the tests and records are read from that state. Once left_
 * is set, a queued end step or a Repeat does nothing.
 */
#include "app/measurement/MeasurementBaseVC.h"

#include <algorithm>
#include <cstdio>

#include "app/core/DeviceNotificationNames.h"
#include "app/core/QDBaseView.h"
#include "app/device/BatteryBarItem.h"
#include "app/device/DataSendPeripheral.h"
#include "app/device/DeviceCommand.h"
#include "app/device/ZuvoBLETool.h"
#include "app/measurement/CustomAnimationView.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/text/Localization.h"
#include "platform/ui/ImageView.h"

namespace {
constexpr const char* kLoginHomePage = "loginHomePage";
}

MeasurementBaseVC::MeasurementBaseVC() = default;
MeasurementBaseVC::~MeasurementBaseVC() = default;

// Works only while a shared_ptr owns the screen, so neither a constructor nor a destructor may
// call it or the helpers that use it.
std::shared_ptr<MeasurementBaseVC> MeasurementBaseVC::self() {
  return std::static_pointer_cast<MeasurementBaseVC>(shared_from_this());
}

// ---- opening ----

void MeasurementBaseVC::viewDidLoad() {
  DismissViewController::viewDidLoad();
  prepareMeasurement();

  attachBatteryItem();

  buildMeasuringView();
  // Observers go in before the start command, so no result can be missed.
  registerResultObservers();
  phase_ = Phase::Measuring;
  sendStartCommands();
  // length_ is read here and earlier, for the label's first text in buildTitleAndCountDown, so a
  // screen with another length has to set it before its view is built.
  bulidCountDownLabelwithTimeLine(length_);
}

// ---- count-down ----

void MeasurementBaseVC::bulidCountDownLabelwithTimeLine(int seconds) {
  counter_ = seconds;
  // The screen owns the timer, so the callback holds the screen weakly; a strong reference would
  // keep a closed screen alive and ticking.
  std::weak_ptr<MeasurementBaseVC> weak = self();
  _timer = base::Timer::repeating(
      base::seconds(1),
      [weak] {
        if (auto s = weak.lock()) s->countDownTick();
      },
      /*fireNow=*/true);
}

// A count of 40 shows 40 at once and 1 after 39 seconds; the tick at 40 seconds finds 0 and ends
// the run without showing it. The connection is tested on both sides of the end test because a
// hook picks the order. If the wearable is gone at the tick that finds 0, the default closes the
// screen, while a screen that puts the end test first still gets its end step. Above 0 a lost
// connection closes the screen in either case.
void MeasurementBaseVC::countDownTick() {
  int counter = counter_;
  countDownWillTick(counter);
  bool connected = ZuvoBLETool::shareInstance()->isConnected;
  if (!endTestBeforeConnectionTest() && !connected) {
    lostWearable();
    return;
  }
  if (counter <= 0) {
    _timer.cancel();
    std::weak_ptr<MeasurementBaseVC> weak = self();
    // The end step runs in a later turn of the main queue, and the screen may be left in between;
    // the left_ test then stops it from building a result view on a screen that is going away.
    base::DispatchQueue::main().async([weak] {
      if (auto s = weak.lock(); s && !s->left_) s->endStep();
    });
    return;
  }
  if (!connected) {
    lostWearable();
    return;
  }
  showCountDown(counter);
  counter_ = counter - 1;
}

void MeasurementBaseVC::showCountDown(int counter) {
  char text[16];
  // Only the seconds within a minute are shown: 40 gives "40'", 5 gives "05'" and 75 gives "15'".
  // A screen that needs another form overrides this hook.
  std::snprintf(text, sizeof text, "%02d'", counter % 60);
  if (countDownLbl) countDownLbl->setText(text);
}

void MeasurementBaseVC::lostWearable() {
  // Cancelled first so that no further tick asks for the dismissal again; the stop frame is left
  // to viewWillDisappear.
  _timer.cancel();
  base::log("measurement: wearable lost, closing the screen");
  dismissViewController(true);
}

// ---- end step ----

void MeasurementBaseVC::endStep() {
  stopMeasuringAnimation();
  // Asked once and kept, so the label, the result view and the phase agree even if the state
  // behind the test changes meanwhile.
  bool ok = resultTest();
  if (countDownLbl) {
    countDownLbl->setText(text::localized(ok ? "Measurement_OK" : "Measurement_Fail"));
    countDownLbl->setTextColor(ok ? successGreen() : measuringRed());
  }
  // buildResultView sets a new VIEW; an old one left in place would stay visible beneath it with
  // nothing pointing to it.
  if (VIEW) {
    VIEW->removeFromSuperview();
    VIEW.reset();
  }
  // Runs after a failed run too, with placeholders, so there is a view under the failure overlay.
  // phase_ changes only afterwards, so the hook still sees the earlier phase.
  buildResultView(ok);
  phase_ = ok ? Phase::EndedWithResult : Phase::EndedWithoutResult;
  if (!ok) showFailView();
}

void MeasurementBaseVC::showFailView() {
  double w = ui::Screen::width();
  double h = ui::Screen::height();
  std::weak_ptr<FailViewDelegate> delegate = std::static_pointer_cast<FailViewDelegate>(self());
  // 108.5 is the scroll view's top at 64 plus the 44-point title strip and the 0.5-point rule: the
  // title stays visible and the overlay covers everything below it.
  failview = FailView::make({0, 108.5, w, h - 108.5}, delegate);
  failview->show(*view());
}

// ---- Repeat ----

void MeasurementBaseVC::clearResults() {
  // Both go together: a test that looks at dataStr would otherwise pass on the old text when a new
  // run brings no packet. A screen with further records or values extends this.
  emodel.reset();
  dataStr.clear();
}

void MeasurementBaseVC::repeat(ui::Control* sender) {
  (void)sender;
  if (left_) return;
  if (failview) {
    failview->hide();
    failview.reset();
  }
  // Old results are dropped before the start commands go out, so nothing from the new run can be
  // erased. The observers from the opening are still in place; registering them again would handle
  // each packet twice.
  clearResults();
  prepareRepeat();
  if (VIEW) {
    VIEW->removeFromSuperview();
    VIEW.reset();
  }
  startMeasuringAnimation();
  // After a successful run endStep left the label green.
  if (countDownLbl) countDownLbl->setTextColor(measuringRed());
  phase_ = Phase::Measuring;
  sendStartCommands();
  bulidCountDownLabelwithTimeLine(length_);
}

void MeasurementBaseVC::CloseFailView() {
  // The overlay is already closing itself here; letting go of it first makes repeat skip its own
  // hide().
  failview.reset();
  repeat(nullptr);
}

// ---- Done and the rating ----

std::vector<MeasurementBaseVC::StoredRecord> MeasurementBaseVC::recordsToStore() const {
  // The model alone is not enough: a run whose test fails stores nothing even if a packet has
  // built a record. The two sample lists stay empty here; a screen that collects samples overrides
  // this.
  if (!emodel || !resultTest()) return {};
  return {StoredRecord{emodel, {}, {}}};
}

void MeasurementBaseVC::done(ui::Control& sender) {
  // A second tap would otherwise open a second rating dialog. buildValueCircle makes a new,
  // enabled button for the next result.
  sender.setEnabled(false);
  if (recordsToStore().empty()) {
    ZuvoBLETool::shareInstance()->sendNotice(kLoginHomePage, nullptr);
    return;
  }
  willShowRating();
  double w = ui::Screen::width();
  double h = ui::Screen::height();
  startsView = StartsView::initWithStartsFrame({20, h / 4, w - 40, h / 2});
  startsView->setDelegate(std::static_pointer_cast<StartsViewDelegate>(self()));
  phase_ = Phase::Rating;
  startsView->showStartsView();
}

// Index 0 stores the chosen number, so 4 becomes "4"; index 1 stores "100" whatever starts holds;
// another index stores nothing. The screen closes in all three cases. The records are collected
// afresh here, not kept from done(), so they must stay unchanged while the dialog is up.
void MeasurementBaseVC::StartsViewDidSelectedButtonAtIndex(int64_t index, int64_t starts) {
  startsView.reset();
  if (index == 0 || index == 1) {
    std::string starText = index == 0 ? std::to_string(starts) : "100";
    auto store = QDBaseView::shareInstance();
    for (auto& r : recordsToStore())
      store->uploadDataInFileAndSverice(r.model, starText, 0, r.ecgData, r.ppgArray, false);
  }
  dismissViewController(true);
}

// ---- leaving ----

void MeasurementBaseVC::viewWillDisappear(bool animated) {
  DismissViewController::viewWillDisappear(animated);
  // A disappearance counts as leaving for good, since left_ is not set back. The test keeps a
  // second call from sending another stop frame or running didLeave again, while the base class
  // still hears of each call.
  if (left_) return;
  left_ = true;
  phase_ = Phase::Closed;
  _timer.cancel();
  stopMeasuringAnimation();
  writeStopFrame(stopCharacteristic());
  didLeave();
}

void MeasurementBaseVC::writeStopFrame(const CharacteristicRef& characteristic) {
  auto frame = DataSendPeripheral::shareInstance()->datarequestFuctionOperationMessageWithCMD(
      DeviceCommand::StopMeasurement);
  if (frame.empty() || !characteristic) return;
  ZuvoBLETool::shareInstance()->sendCode(frame, characteristic);
}

// ---- battery item ----

void MeasurementBaseVC::attachBatteryItem() {
  // The item follows "battery_state_result" and "isBind" for as long as the screen keeps it.
  BatteryBarItem::Options options;
  options.source = batteryFollowsConnection() ? BatteryBarItem::StateSource::Connected
                                              : BatteryBarItem::StateSource::Bound;
  options.refreshNames = {"isBind"};
  batteryItem_ = BatteryBarItem::attach(self(), options);
}

// Before attachBatteryItem has run there is no item, and this call and the two below do nothing.
void MeasurementBaseVC::rightBarButton() {
  if (batteryItem_) batteryItem_->rightBarButton();
}

void MeasurementBaseVC::parsingBatteryStateData(const base::Notification& note) {
  if (batteryItem_) batteryItem_->parsingBatteryStateData(note);
}

void MeasurementBaseVC::BLEisBindNotice(const base::Notification& note) {
  if (batteryItem_) batteryItem_->BLEisBindNotice(note);
}

// ---- helpers ----

std::string MeasurementBaseVC::packetText(const base::Notification& note) {
  // A string payload is passed on as it is and a null one becomes empty text, which payloadHolds
  // turns down; other JSON is handed over in its text form.
  if (note.userInfo.is_string()) return note.userInfo.get<std::string>();
  if (note.userInfo.is_null()) return "";
  return base::toJsonText(note.userInfo);
}

bool MeasurementBaseVC::payloadHolds(const std::string& packet, size_t last) {
  // Fields are read by their offsets, as the wearable sends them; its length byte is not
  // consulted, only the bytes that are there: the payload ends before the 4-byte sum and the
  // 2-byte trailer.
  size_t bytes = packet.size() / 2;
  // The packet is hex text, two characters to a byte. With 32 characters there are 16 bytes: the
  // sum takes 10 to 13, the trailer 14 and 15, so last may be 5 to 9. The bytes >= 7 test has to
  // come before the subtraction, which would wrap round to a huge unsigned number on a shorter
  // packet.
  return last >= 5 && bytes >= 7 && last <= bytes - 7 && QDBaseView::packetByte(packet, last);
}

bool MeasurementBaseVC::readPacketTime(const std::string& packet, std::string& timeText,
                                       base::TimePoint& date) const {
  // This check comes first because substr throws when its start lies beyond the end of the text.
  // On failure both outputs keep their old values.
  auto seconds = QDBaseView::packetTime(packet, 5);
  if (!seconds) return false;
  // Bytes 5 to 8 are characters 10 to 17 and are joined last byte first: "78563412" in the packet
  // becomes "12345678". The results go to the caller's variables, so a screen with two records can
  // keep two times.
  timeText =
      packet.substr(16, 2) + packet.substr(14, 2) + packet.substr(12, 2) + packet.substr(10, 2);
  date = base::fromSeconds(static_cast<double>(*seconds));
  return true;
}

EachModelPtr MeasurementBaseVC::makeRecord(base::TimePoint date, const std::string& type,
                                           const std::string& value) {
  auto m = std::make_shared<EachModel>();
  m->measuredate = QDBaseView::changeCustomDate(date);
  m->measuretype = type;
  m->measureData = value;
  return m;
}

void MeasurementBaseVC::buildTitleStrip(const std::string& titleKey) {
  double w = ui::Screen::width();
  double h = ui::Screen::height();
  setTitle(text::localized(titleKey));
  view()->setBackgroundColor(backgroundGrey());

  auto logo = std::make_shared<ui::ImageView>(ui::imageNamed("mainmenu1"));
  logo->setFrame({0, 0, w / 4, 27});
  logo->setContentMode(ui::ContentMode::ScaleAspectFit);
  navigationItem().setTitleView(logo);

  // Everything added to this container is placed from its own top, 64 points below that of the
  // screen's view. The other builders add to it, so this method has to run before them.
  scrollView = std::make_shared<ui::ScrollView>(ui::Rect{0, 64, w, h - 64});
  scrollView->setBackgroundColor(backgroundGrey());
  view()->addSubview(scrollView);

  auto title = std::make_shared<ui::Label>(ui::Rect{0, 0, w, 44});
  title->setText(text::localized(titleKey));
  title->setFont(ui::Font::system(22));
  // The strip's light grey title could not be read on the strip: the darker grey of the
  // other screens' titles.
  title->setTextColor(ui::Color::rgb(123, 124, 127));
  title->setTextAlignment(ui::TextAlign::Center);
  scrollView->addSubview(title);
}

double MeasurementBaseVC::buildTitleAndCountDown(const std::string& titleKey, double labelHeight) {
  double w = ui::Screen::width();
  buildTitleStrip(titleKey);
  auto line = std::make_shared<ui::View>(ui::Rect{0, 44, w, 0.5});
  line->setBackgroundColor(lineGrey());
  scrollView->addSubview(line);

  // Inset from the sides: the outcome text shrinks to fit within them, not to the screen's edges.
  countDownLbl = std::make_shared<ui::Label>(ui::Rect{15, 44.5, w - 30, labelHeight});
  // Stands only until the first tick replaces it with the formatted count.
  countDownLbl->setText(std::to_string(length_));
  countDownLbl->setFont(ui::Font::system(50));
  countDownLbl->setTextColor(measuringRed());
  countDownLbl->setTextAlignment(ui::TextAlign::Center);
  countDownLbl->setAdjustsFontSizeToFitWidth(true);
  scrollView->addSubview(countDownLbl);
  // Measured inside the scroll view: the default height gives 44.5 + 64 = 108.5, which is 172.5 in
  // the screen's view.
  return countDownLbl->bottom();
}

void MeasurementBaseVC::styleRoundButton(ui::Button& button) {
  button.setTitleColor(ui::Color::white());
  auto title = button.titleLabel();
  // The size follows the width, so the button needs its frame before this call: 60 points wide
  // gives 12-point type, and from 85 upwards it stays at 17.
  title->setFont(ui::Font::system(std::min(17.0, button.width() / 5)));
  title->setAdjustsFontSizeToFitWidth(true);
  title->setMinimumScaleFactor(0.5);
}

std::shared_ptr<ui::Button> MeasurementBaseVC::makeRepeatButton(const ui::Rect& frame,
                                                                ui::View& parent) {
  auto b = std::make_shared<ui::Button>(frame);
  b->setBackgroundImage(ui::imageNamed("repeat1"));
  styleRoundButton(*b);
  b->setTitle(text::localized("button_repeat"));
  b->setTitleColor(ui::Color::white());
  // The button sits in the screen's own view tree, so a strong capture would tie the two together
  // in a cycle.
  std::weak_ptr<MeasurementBaseVC> weak = self();
  b->addTarget([weak](ui::Control& sender) {
    if (auto s = weak.lock()) s->repeat(&sender);
  });
  parent.addSubview(b);
  return b;
}

std::shared_ptr<ui::Button> MeasurementBaseVC::makeDoneButton(const ui::Rect& frame,
                                                              ui::View& parent) {
  auto b = std::make_shared<ui::Button>(frame);
  b->setBackgroundImage(ui::imageNamed("done1"));
  styleRoundButton(*b);
  b->setTitle(text::localized("button_done"));
  b->setTitleColor(ui::Color::white());
  std::weak_ptr<MeasurementBaseVC> weak = self();
  b->addTarget([weak](ui::Control& sender) {
    if (auto s = weak.lock()) s->done(sender);
  });
  parent.addSubview(b);
  return b;
}

void MeasurementBaseVC::startMeasuringAnimation() {
  // A screen without this animation leaves cuView null, and starting or stopping it then has no
  // effect.
  if (cuView) cuView->showAnimation();
}

void MeasurementBaseVC::stopMeasuringAnimation() {
  if (cuView) cuView->stopAnimation();
}

void MeasurementBaseVC::addMeasuringTips(double y, std::shared_ptr<ui::Label>& tip1,
                                         std::shared_ptr<ui::Label>& tip2) {
  double w = ui::Screen::width();
  // Both labels must come in empty: the first tip goes to tip1 only while that is null, and the
  // second then goes to tip2. From y 300 the tips stand at 300 and 340, and y ends at 380.
  for (auto* key : {"Measurement_MPStr", "Measurement_shake"}) {
    auto tip = std::make_shared<ui::Label>(ui::Rect{0, y, w, 30});
    tip->setText(text::localized(key));
    tip->setTextColor(measuringRed());
    tip->setFont(ui::Font::system(20));
    tip->setTextAlignment(ui::TextAlign::Center);
    tip->setAdjustsFontSizeToFitWidth(true);
    scrollView->addSubview(tip);
    (tip1 ? tip2 : tip1) = tip;
    y = tip->bottom() + 10;
  }
  // The extent is never less than the visible height, so short content does not shrink the scroll
  // area.
  scrollView->setContentSize({w, std::max(scrollView->height(), y)});
}

MeasurementBaseVC::PulseParts MeasurementBaseVC::buildPulseAndTips(double top, double side,
                                                                   const std::string& pictureName) {
  double w = ui::Screen::width();
  // Each part hangs from the one above: with top 110 and side 120 the animation ends at 230, the
  // picture fills 230 to 310 and the tips start at 320 and 360.
  cuView = CustomAnimationView::make({(w - side) / 2, top, side, side});
  scrollView->addSubview(cuView);
  PulseParts parts;
  parts.picture = std::make_shared<ui::ImageView>(ui::Rect{(w - 80) / 2, cuView->bottom(), 80, 80});
  parts.picture->setImage(ui::imageNamed(pictureName));
  parts.picture->setContentMode(ui::ContentMode::ScaleAspectFit);
  scrollView->addSubview(parts.picture);
  addMeasuringTips(parts.picture->bottom() + 10, parts.tip1, parts.tip2);
  return parts;
}

std::shared_ptr<ui::Label> MeasurementBaseVC::buildValueCircle(double top, double height,
                                                               const std::string& value,
                                                               const std::string& unitKey) {
  double w = ui::Screen::width();
  bool small = ui::Screen::height() <= 480;
  VIEW = std::make_shared<ui::View>(ui::Rect{0, top, w, height});
  scrollView->addSubview(VIEW);
  // The other sizes follow from the height. At 180 the circle is 120 across, the value spans 30 to
  // 90, the unit starts at 80, and the two buttons are 90 square and fill the lower half.
  double side = height / 1.5;
  auto circle = std::make_shared<ui::ImageView>(ui::Rect{(w - side) / 2, 0, side, side});
  circle->setImage(ui::imageNamed("redRound"));
  VIEW->addSubview(circle);
  auto valueLabel = std::make_shared<ui::Label>(ui::Rect{(w - side) / 2, side / 4, side, side / 2});
  valueLabel->setText(value);
  valueLabel->setTextColor(measuringRed());
  valueLabel->setFont(ui::Font::system(small ? 40 : 50));
  valueLabel->setTextAlignment(ui::TextAlign::Center);
  valueLabel->setAdjustsFontSizeToFitWidth(true);
  VIEW->addSubview(valueLabel);
  // Inside the ring (0.6 of its side across, clear of the ring at this height: a longer unit such
  // as "breaths/min" shrinks to fit) and tall enough for the descenders of its 20-point type.
  auto unit = std::make_shared<ui::Label>(
      ui::Rect{(w - side * 0.6) / 2, side * 3 / 4 - 10, side * 0.6, 24});
  unit->setText(text::localized(unitKey));
  unit->setTextColor(measuringRed());
  unit->setFont(ui::Font::system(small ? 10 : 20));
  unit->setTextAlignment(ui::TextAlign::Center);
  unit->setAdjustsFontSizeToFitWidth(true);
  VIEW->addSubview(unit);
  double b = height / 2;
  makeRepeatButton({20, height - b, b, b}, *VIEW);
  makeDoneButton({w - 20 - b, height - b, b, b}, *VIEW);
  // On these shorter screens the result may reach below the visible part. The extent only grows,
  // so room already made for the tips is kept.
  if (ui::Screen::height() < 667)
    scrollView->setContentSize({w, std::max(scrollView->contentSize().height, VIEW->bottom())});
  return valueLabel;
}
