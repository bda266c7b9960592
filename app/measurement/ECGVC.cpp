/*
 * Lays out the ECG screen, turns streamed samples into a live trace and a result packet into a
 * verdict record. Each raw sample goes two ways: through the shared display filters into
 * orignal_array, which the view draws, and unchanged into ary, which goes into the stored record.
 * Both lists are emptied together, before a measurement and again on Repeat, so trace and record
 * cover the same run. A complete result packet fills emodel and dataStr, and a non-empty dataStr
 * is what counts as a result. buildMeasuringView has to run before mesurementOUT and
 * prepareRepeat, which move the waveform view it creates.
 */
#include "app/measurement/ECGVC.h"

#include <algorithm>
#include <cstdint>

#include "app/core/DeviceNotificationNames.h"
#include "app/core/EachModel.h"
#include "app/core/QDBaseView.h"
#include "app/device/ZuvoBLETool.h"
#include "app/measurement/DisplayFilters.h"
#include "app/measurement/RawSamplePacket.h"
#include "platform/base/Log.h"
#include "platform/text/Localization.h"

ECGVC::ECGVC() = default;

// ---- opening ----

void ECGVC::prepareMeasurement() {
  // A new ECG display starts with fresh filter histories (the scaling window carries on).
  DisplayFilters::shared()->resetEcgChain();
  orignal_array.clear();
  ary.clear();
}

// Stacks the views from top to bottom. Each one is placed from the bottom of the one before, so a
// label's height must be fitted before the next view is created.
void ECGVC::buildMeasuringView() {
  const double w = ui::Screen::width();
  const double h = ui::Screen::height();
  double top = buildTitleAndCountDown("Measurement_ECG");

  measeureImageView = std::make_shared<ui::ImageView>(ui::Rect{(w - 120) / 2, top, 120, 80});
  measeureImageView->setImage(ui::imageNamed("手手2"));
  measeureImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
  scrollView->addSubview(measeureImageView);

  // The height of 20 is provisional: the caller sets the text first and then fits the height to
  // it.
  auto tip = [&](double y) {
    auto l = std::make_shared<ui::Label>(ui::Rect{10, y, w - 20, 20});
    l->setTextColor(measuringRed());
    l->setFont(ui::Font::system(13));
    l->setTextAlignment(ui::TextAlign::Center);
    l->setNumberOfLines(0);
    scrollView->addSubview(l);
    return l;
  };
  oneLabel = tip(measeureImageView->bottom() + 5);
  oneLabel->setText(text::localized("Measurement_ECG_oneStr"));
  oneLabel->setHeight(oneLabel->sizeThatFits({w - 20, 0}).height);

  tipLabel = tip(oneLabel->bottom() + 2);
  std::string thr = text::localized("Measurement_ECG_thrStr");
  // The text's own length as index puts the picture after the last character.
  tipLabel->setAttributedText(stringWithUIImage(thr, thr.size()));
  tipLabel->setHeight(tipLabel->sizeThatFits({w - 20, 0}).height);

  fourLabel = tip(tipLabel->bottom() + 2);
  fourLabel->setText(text::localized("Measurement_ECG_fourStr"));
  fourLabel->setHeight(fourLabel->sizeThatFits({w - 20, 0}).height);

  // The waveform takes what the tips leave, but at least 200 points. With a screen height of 667
  // and tips ending at 300 it gets 667 - 300 - 64 = 303; with tips ending at 450 the remaining 153
  // is raised to 200, and the content size below lets the screen scroll to it.
  originalHeight = std::max(kMinimumWaveformHeight, h - fourLabel->bottom() - 64);
  originalView = ECGOriginalView::make({0, measuringWaveformTop(), w, originalHeight});
  scrollView->addSubview(originalView);
  scrollView->setContentSize({w, originalView->bottom()});
}

// Computed from the last tip label on each call, so prepareRepeat finds the same place again after
// the result view has moved the waveform.
double ECGVC::measuringWaveformTop() const {
  return fourLabel ? fourLabel->bottom() + 20 : 0;
}

draw::AttributedString ECGVC::stringWithUIImage(const std::string& text, std::size_t index,
                                                double side) {
  draw::AttributedString s(text);
  // Colour and font are set while the string holds the text alone, so their ranges need not allow
  // for the inserted picture.
  s.addColor(0, s.text.size(), measuringRed());
  s.addFont(0, s.text.size(), ui::Font::system(13));
  s.insertPicture(index, ui::imageNamed("zuvo-ECG22"), {side, side});
  return s;
}

void ECGVC::registerResultObservers() {
  observeResult(DeviceNotificationName::ecg_result, &ECGVC::ECGDataRequest);
  observeResult(DeviceNotificationName::ecg_original_result, &ECGVC::ECGOriginalDataRequest);
}

void ECGVC::sendStartCommands() {
  ZuvoBLETool::shareInstance()->requestECGOriginalDataMethod();
}

MeasurementBaseVC::CharacteristicRef ECGVC::stopCharacteristic() const {
  return ZuvoBLETool::shareInstance()->characteristic_ecg;
}

// ---- packets ----

void ECGVC::ECGOriginalDataRequest(const base::Notification& note) {
  RawSamplePacket samples(packetText(note), "ecg");
  auto filters = DisplayFilters::shared();
  for (uint32_t raw : samples.values) {
    // The filters take signed samples: a raw 0xFFFFFFFF enters as -1, while ary keeps it as
    // 4294967295. The biquad runs first and its output feeds the second stage. The filters carry
    // history, so samples must pass in arrival order.
    int32_t display =
        filters->ecgProcessSample(filters->ecgBiquadFilter(static_cast<int32_t>(raw)));
    // The 701st value pushes out the oldest; ary has no such cap and keeps the whole run.
    ECGOriginalView::insertNewest(orignal_array, display, kWaveformCap);
    ary.push_back(raw);
    // Samples are collected even when there is no view to draw them.
    if (originalView) {
      // A new view has a count of 0 and traces nothing until this is set.
      originalView->count = static_cast<int64_t>(kWaveformCap);
      originalView->isPPG = false;
      // Handing the list over after each sample, not once per packet, keeps successive lists one
      // sample apart, which the view can follow by scrolling its kept layers.
      originalView->setCunrrentPoint(orignal_array);
    }
  }
}

// Only 0 gives "Normal"; 1 and 255 alike give "Abnormal". The word is the fixed English one, which
// the caller stores and also translates for display.
std::string ECGVC::verdictWord(int64_t verdictByte) {
  return verdictByte == 0 ? "Normal" : "Abnormal";
}

void ECGVC::ECGDataRequest(const base::Notification& note) {
  std::string packet = packetText(note);
  auto verdict = QDBaseView::packetByte(packet, 9);
  std::string timeText;
  base::TimePoint date;
  // Everything is read into locals and checked before a member changes, so a short packet leaves
  // an earlier result as it was.
  if (!verdict || !payloadHolds(packet, 9) || !readPacketTime(packet, timeText, date)) {
    base::log("ecg: result packet too short, dropped");
    return;
  }
  timeString = timeText;
  timeDate = date;
  std::string word = verdictWord(*verdict);
  // The record takes the untranslated word, so what is stored does not depend on the display
  // language; only dataStr is localized.
  emodel = makeRecord(timeDate, EachModel::kECG, word);
  dataStr = QDBaseView::localizedSting(word);
}

// ---- end ----

void ECGVC::buildResultView(bool withResult) {
  mesurementOUT(withResult ? dataStr : "--");
}

// Rearranges the measuring screen into the result screen: the waveform moves up under the
// count-down, and a panel with the verdict ring and both buttons fills the height left below it.
void ECGVC::mesurementOUT(const std::string& text) {
  const double w = ui::Screen::width();
  const double h = ui::Screen::height();
  // The wearable stops streaming.
  writeStopFrame(ZuvoBLETool::shareInstance()->characteristic_bloodPressure);

  originalView->setFrame({0, countDownLbl->bottom(), w, originalHeight});
  // The waveform now lies over the instructions: they are put away until Repeat.
  showInstructions(false);
  // With a 375 by 667 screen, a count-down 60 high and a waveform of 303, g is 667 - 64 - 44 - 60
  // - 303 = 196. The ring is then min(130.7, 125) = 125 and a button min(98, 93.75) = 93.75. A
  // negative remainder becomes 0, so no size goes below zero.
  double g = std::max(0.0, h - 64 - 44 - countDownLbl->height() - originalHeight);
  double circle = std::min(g / 1.5, w / 3);
  double button = std::min(g / 2, w / 4);

  VIEW = std::make_shared<ui::View>(ui::Rect{0, originalView->bottom(), w, g});
  VIEW->setBackgroundColor(ui::Color::clear());
  scrollView->addSubview(VIEW);
  // On shorter screens the content grows to take in the panel; the max keeps it from shrinking.
  if (h < 667)
    scrollView->setContentSize({w, std::max(scrollView->contentSize().height, VIEW->bottom())});

  auto round = std::make_shared<ui::ImageView>(ui::Rect{(w - circle) / 2, 10, circle, circle});
  round->setImage(ui::imageNamed("redRound"));
  VIEW->addSubview(round);
  // The verdict inside the ring, shrunk to fit its width.
  auto value = std::make_shared<ui::Label>(round->frame().insetBy(circle * 0.12, circle * 0.12));
  // The label's frame is derived from the ring's frame, which is in VIEW's coordinates, so the
  // label is added to VIEW and not to the ring.
  value->setText(text);
  value->setTextColor(measuringRed());
  value->setFont(ui::Font::system(30));
  value->setTextAlignment(ui::TextAlign::Center);
  value->setAdjustsFontSizeToFitWidth(true);
  // The 30 point font may shrink to 9 points for a long translated verdict.
  value->setMinimumScaleFactor(0.3);
  VIEW->addSubview(value);

  // 10 points above the bottom: flush with it, the round buttons end on the screen's edge, where
  // the last half point of them is cut.
  auto repeatButton = makeRepeatButton({20, g - button - 10, button, button}, *VIEW);
  auto doneButton = makeDoneButton({w - 20 - button, g - button - 10, button, button}, *VIEW);
  repeatButton->titleLabel()->setFont(ui::Font::system(11));
  doneButton->titleLabel()->setFont(ui::Font::system(11));
}

// ---- Repeat, Done ----

void ECGVC::prepareRepeat() {
  ary.clear();
  orignal_array.clear();
  const double w = ui::Screen::width();
  // Undoes the move made for the result; the height was never changed, so only the position
  // differs.
  originalView->setFrame({0, measuringWaveformTop(), w, originalHeight});
  scrollView->setContentSize({w, originalView->y() + 200});
  showInstructions(true);
}

void ECGVC::showInstructions(bool shown) {
  // The casts give pictures and labels one common pointer type for the list; entries not built yet
  // are null and skipped.
  for (ui::View* v :
       {static_cast<ui::View*>(measeureImageView.get()), static_cast<ui::View*>(oneLabel.get()),
        static_cast<ui::View*>(tipLabel.get()), static_cast<ui::View*>(fourLabel.get())})
    if (v) v->setHidden(!shown);
}

std::vector<MeasurementBaseVC::StoredRecord> ECGVC::recordsToStore() const {
  auto records = MeasurementBaseVC::recordsToStore();
  // Each record from the base class gets the unfiltered samples, in arrival order.
  for (auto& r : records) r.ecgData = RawSamplePacket::numbers(ary);
  return records;
}
