/*
 * Runs a combined measurement in two stages on one count-down: pulse wave first, then ECG from a
 * fixed count on. Raw samples of each signal are kept whole for storage, while a filtered and
 * capped copy in orignal_array feeds the single waveform view. Heart rate, blood pressure and the
 * ECG verdict arrive as separate packets, each producing its own record. The run succeeds only
 * when hasAllRecords() holds, and that one test decides the outcome shown, the phase and whether
 * anything is stored. Repeating clears records, samples and texts before the first stage begins
 * again.
 */
#include "app/measurement/ComprehensiveMeasurementVC.h"

#include <algorithm>

#include "app/core/DeviceNotificationNames.h"
#include "app/core/EachModel.h"
#include "app/core/MeasurementRanges.h"
#include "app/core/QDBaseView.h"
#include "app/device/ZuvoBLETool.h"
#include "app/measurement/DisplayFilters.h"
#include "app/measurement/ECGVC.h"
#include "app/measurement/FailView.h"
#include "app/measurement/RawSamplePacket.h"
#include "platform/base/Log.h"
#include "platform/text/Localization.h"
#include "platform/ui/Button.h"

namespace {

ui::Color outcomeGreen() {
  return ui::Color::rgb(55, 169, 98);
}

std::string secondsText(int counter) {
  return std::to_string(counter) + "'";
}

}  // namespace

ComprehensiveMeasurementVC::ComprehensiveMeasurementVC() {
  setMeasurementLength(kLength);
}

// ---- opening ----

void ComprehensiveMeasurementVC::prepareMeasurement() {
  ary.clear();
  ppgAry.clear();
  orignal_array.clear();
  ImageCount = 1;
  // Both displays start with fresh filter histories: pulse wave first, ECG after the switch.
  auto filters = DisplayFilters::shared();
  filters->resetPpgChain();
  filters->resetEcgChain();
  // These texts start as placeholders and are overwritten by arriving results; endStep() writes
  // them back to the labels, so a value that never came still shows its placeholder.
  hrString = text::localized("HR_str");
  bpString = text::localized("bp_str");
  ecgString = text::localized("ecg_str");
}

void ComprehensiveMeasurementVC::buildMeasuringView() {
  const double w = ui::Screen::width();
  buildTitleStrip("Measurement_HC");

  // Left half: the instruction and the three values.
  const double half = w / 2;
  // Created with no height; showInstruction() measures the text and sets it, and must run before
  // the rows below are placed from the label's bottom.
  tipLabel = std::make_shared<ui::Label>(ui::Rect{10, 50, half - 15, 0});
  tipLabel->setNumberOfLines(0);
  scrollView->addSubview(tipLabel);
  showInstruction();

  // The label pointer says which member receives the new label, so the loop also fills hrDataLbl,
  // bpDataLbl and ECGDataLbl for the packet handlers.
  struct Row {
    const char* icon;
    std::shared_ptr<ui::Label>* label;
  };
  const Row rows[] = {{"zuvo-main-heart-rate", &hrDataLbl},
                      {"zuvo-main-blood-pressure", &bpDataLbl},
                      {"PinkHC", &ECGDataLbl}};
  double y = tipLabel->bottom() + 10;
  for (const auto& row : rows) {
    auto icon = std::make_shared<ui::ImageView>(ui::Rect{10, y, 40, 40});
    icon->setImage(ui::imageNamed(row.icon));
    icon->setContentMode(ui::ContentMode::ScaleAspectFit);
    scrollView->addSubview(icon);
    auto label = std::make_shared<ui::Label>(ui::Rect{52, y, half - 52 - 36, 40});
    label->setFont(ui::Font::system(11));
    label->setTextAlignment(ui::TextAlign::Center);
    label->setAdjustsFontSizeToFitWidth(true);
    scrollView->addSubview(label);
    *row.label = label;
    y += 50;
  }
  // Fits the gap of 36 points left beside the row labels; the 10 point offset centres the 20 point
  // icon in the 40 point row.
  heartRateLine = std::make_shared<ui::ImageView>(ui::Rect{half - 34, hrDataLbl->y() + 10, 30, 20});
  heartRateLine->setImage(ui::imageNamed("icon_hrline_00"));
  scrollView->addSubview(heartRateLine);
  showPlaceholders();
  setIconCycling(true);

  // Right half: the status area.
  statusFrame_ = {half, 50, half, std::max(120.0, y - 10 - 50)};
  createTimeAndImageView();

  // The waveform fills the rest of the screen below both halves.
  double top = std::max(y, statusFrame_.y + statusFrame_.height) + 10;
  // The waveform gets at least 200 points; on a short screen it runs past the visible area, and
  // the content size set below makes it reachable by scrolling.
  double height = std::max(200.0, scrollView->height() - top);
  originalView = ECGOriginalView::make({0, top, w, height});
  scrollView->addSubview(originalView);
  scrollView->setContentSize({w, originalView->bottom()});
}

void ComprehensiveMeasurementVC::showInstruction() {
  // This text is used for its length alone, which becomes the index handed over for the picture
  // inside the second text.
  std::string one = text::localized("Measurement_HC_oneStr");
  tipLabel->setAttributedText(
      stringWithUIImage(text::localized("Measurement_HC_twoStr"), one.size()));
  tipLabel->setHeight(tipLabel->sizeThatFits({tipLabel->width(), 0}).height);
}

void ComprehensiveMeasurementVC::showPlaceholders() {
  hrDataLbl->setText(text::localized("HR_str"));
  bpDataLbl->setText(text::localized("bp_str"));
  ECGDataLbl->setText(text::localized("ecg_str"));
}

draw::AttributedString ComprehensiveMeasurementVC::stringWithUIImage(const std::string& text,
                                                                     std::size_t index) {
  return ECGVC::stringWithUIImage(text, index, 20);
}

void ComprehensiveMeasurementVC::createTimeAndImageView() {
  // Replacing the whole area discards whatever picture, count or buttons it held, which is how a
  // repeat gets rid of the outcome. The count-down label is remade with it, so countDownLbl refers
  // to the visible one.
  if (ShowView) ShowView->removeFromSuperview();
  ShowView = std::make_shared<ui::View>(statusFrame_);
  ShowView->setBackgroundColor(ui::Color::clear());
  scrollView->addSubview(ShowView);
  auto hand =
      std::make_shared<ui::ImageView>(ui::Rect{0, 0, statusFrame_.width, statusFrame_.height - 50});
  hand->setImage(ui::imageNamed("手2"));
  hand->setContentMode(ui::ContentMode::ScaleAspectFit);
  ShowView->addSubview(hand);
  countDownLbl =
      std::make_shared<ui::Label>(ui::Rect{0, statusFrame_.height - 50, statusFrame_.width, 50});
  countDownLbl->setTextAlignment(ui::TextAlign::Center);
  countDownLbl->setTextColor(ui::Color::red());
  countDownLbl->setFont(ui::Font::system(40));
  ShowView->addSubview(countDownLbl);
}

void ComprehensiveMeasurementVC::setIconCycling(bool on) {
  if (!on) {
    ImageTimer.cancel();  // the icon stays on its current frame
    return;
  }
  // A second call while the icon is already cycling keeps the running timer, so its rhythm is not
  // disturbed.
  if (ImageTimer.isValid()) return;
  // The timer belongs to the screen, so its closure holds the screen only weakly; otherwise the
  // two would keep each other alive.
  std::weak_ptr<MeasurementBaseVC> weak = self();
  ImageTimer = base::Timer::repeating(
      base::millis(static_cast<int64_t>(kIconInterval * 1000)),
      [weak] {
        if (auto s = weak.lock()) static_cast<ComprehensiveMeasurementVC*>(s.get())->playImage();
      },
      /*fireNow=*/true);
}

void ComprehensiveMeasurementVC::playImage() {
  // Cycles 1 to 5: 4 becomes 5, and 5 goes back to 1. Starting from 1, the first tick shows frame
  // 2; frame 0 appears only until then.
  ImageCount = ImageCount <= 4 ? ImageCount + 1 : 1;
  if (heartRateLine)
    heartRateLine->setImage(ui::imageNamed("icon_hrline_0" + std::to_string(ImageCount)));
}

void ComprehensiveMeasurementVC::registerResultObservers() {
  using T = ComprehensiveMeasurementVC;
  // All five handlers are registered up front, so none has to be added when the run changes to
  // ECG.
  observeResult(DeviceNotificationName::ecg_original_result, &T::ECGOriginalDataRequest);
  observeResult(DeviceNotificationName::pulse_wave_result, &T::PulseWaveResultData);
  observeResult(DeviceNotificationName::heart_rate_result, &T::heartRateDataRequest);
  observeResult(DeviceNotificationName::blood_pressure_result, &T::bloodPressureDataRequest);
  observeResult(DeviceNotificationName::ecg_result, &T::ECGDataRequest);
}

void ComprehensiveMeasurementVC::sendStartCommands() {
  // Only the pulse wave is requested here; the ECG request follows from showCountDown() at
  // kSwitchAt.
  ZuvoBLETool::shareInstance()->requestPulseWaveDataMethod();
}

MeasurementBaseVC::CharacteristicRef ComprehensiveMeasurementVC::stopCharacteristic() const {
  return ZuvoBLETool::shareInstance()->characteristic_ecg;
}

// ---- count-down ----

void ComprehensiveMeasurementVC::showCountDown(int counter) {
  // Both steps depend on an exact count. A count-down that skipped kSwitchAt would never request
  // the ECG samples, so the measurement length and tick step must pass through both values.
  if (counter == kSwitchAt) switchToEcg();
  if (countDownLbl) countDownLbl->setText(secondsText(counter));
  if (counter == kPromptAt) showPrompt();
}

void ComprehensiveMeasurementVC::showPrompt() {
  // Laid over the earlier hand picture in the same frame. It belongs to ShowView, so it disappears
  // when that area is replaced.
  auto touch =
      std::make_shared<ui::ImageView>(ui::Rect{0, 0, statusFrame_.width, statusFrame_.height - 50});
  touch->setImage(ui::imageNamed("手"));
  touch->setContentMode(ui::ContentMode::ScaleAspectFit);
  ShowView->addSubview(touch);

  // Created once and reused in later runs, because it hangs on the screen's own view and is not
  // discarded with ShowView.
  if (!showLab) {
    showLab = std::make_shared<ui::Label>();
    showLab->layer.cornerRadius = 5;
    showLab->setFont(ui::Font::system(13));
    showLab->setTextAlignment(ui::TextAlign::Center);
    showLab->setBackgroundColor(ui::Color::clear());
  }
  showLab->setText(text::localized("add_second_prompt"));
  // The label's parent is the screen's view while ShowView sits inside the scroll view, so the
  // area is converted first; the label then goes just under its lower edge, even when scrolled.
  ui::Rect area = ShowView->convertRect(ShowView->bounds(), view().get());
  showLab->setFrame({(ui::Screen::width() - 200) / 2, area.y + area.height, 200, 30});
  showLab->setHidden(false);
  view()->addSubview(showLab);
}

void ComprehensiveMeasurementVC::switchToEcg() {
  if (showLab) {
    showLab->setHidden(true);
    showLab->removeFromSuperview();
  }
  // The waveform keeps its last picture until the first ECG sample redraws it.
  orignal_array.clear();
  // The stop frame goes out ahead of the ECG request; in the reverse order it would follow the
  // start of the new signal.
  writeStopFrame(ZuvoBLETool::shareInstance()->characteristic_ecg);
  ZuvoBLETool::shareInstance()->requestECGOriginalDataMethod();
}

// ---- packets ----

void ComprehensiveMeasurementVC::addSamples(const std::string& packet, bool ecg) {
  RawSamplePacket samples(packet, ecg ? "ecg" : "pulse wave");
  // A packet that yields no samples leaves the waveform and the stored data as they were.
  if (samples.values.empty()) return;
  auto filters = DisplayFilters::shared();
  // The cap bounds only the display buffer. The raw list chosen next grows for the whole run,
  // since it is what gets stored.
  const std::size_t cap = ecg ? kEcgCap : kPulseWaveCap;
  auto& raws = ecg ? ary : ppgAry;
  for (uint32_t raw : samples.values) {
    // Reads the same 32 bits as signed, so 0xFFFFFFFF becomes -1 for the filters, while the
    // unsigned value is what is kept.
    auto sample = static_cast<int32_t>(raw);
    // The filters carry history from sample to sample, so each sample must pass exactly once and
    // in order of arrival. ECG takes two stages, the biquad first; the pulse wave takes one.
    int32_t display = ecg ? filters->ecgProcessSample(filters->ecgBiquadFilter(sample))
                          : filters->ppgProcessSample(sample);
    // Both signals share this buffer, which is why switchToEcg() empties it: otherwise pulse-wave
    // points would be drawn as part of the ECG.
    ECGOriginalView::insertNewest(orignal_array, display, cap);
    raws.push_back(raw);
    if (originalView) {
      // The point count and signal kind are set before the points, so the first ECG sample is not
      // handed over with pulse-wave settings.
      originalView->count = static_cast<int64_t>(cap);
      originalView->isPPG = !ecg;
      originalView->setCunrrentPoint(orignal_array);
    }
  }
}

void ComprehensiveMeasurementVC::PulseWaveResultData(const base::Notification& note) {
  addSamples(packetText(note), false);
}

void ComprehensiveMeasurementVC::ECGOriginalDataRequest(const base::Notification& note) {
  addSamples(packetText(note), true);
}

void ComprehensiveMeasurementVC::heartRateDataRequest(const base::Notification& note) {
  std::string packet = packetText(note);
  // The value takes four bytes from index 9, so the payload must reach index 12, as checked below.
  auto value = QDBaseView::packetUnsigned(packet, 9, 4);
  std::string timeText;
  base::TimePoint date;
  if (!value || !payloadHolds(packet, 12) || !readPacketTime(packet, timeText, date)) {
    base::log("combined: heart-rate packet too short, dropped");
    return;
  }
  const std::string bpm = std::to_string(static_cast<uint32_t>(*value));
  // Rejected before any field is assigned, so an implausible rate leaves an earlier good reading
  // and its record in place.
  if (!MeasurementRanges::fromWearable(EachModel::kHeartRate, bpm)) return;
  timeString_1 = timeText;
  timeDate_1 = date;
  // The unit is part of the displayed text only; the record gets the bare number.
  hrString = bpm + "  bpm";
  hrDataLbl->setText(hrString);
  emodel_1 = makeRecord(timeDate_1, EachModel::kHeartRate, bpm);
}

void ComprehensiveMeasurementVC::bloodPressureDataRequest(const base::Notification& note) {
  std::string packet = packetText(note);
  auto a = QDBaseView::packetByte(packet, 9);
  auto b = QDBaseView::packetByte(packet, 10);
  std::string timeText;
  base::TimePoint date;
  if (!a || !b || !payloadHolds(packet, 10) || !readPacketTime(packet, timeText, date)) {
    base::log("combined: blood-pressure packet too short, dropped");
    return;
  }
  timeString_2 = timeText;
  timeDate_2 = date;
  // The packet's order does not matter: 80 and 120 either way show as "120 / 80" with the unit and
  // are recorded as "120/80".
  int64_t sys = std::max(*a, *b);
  int64_t dia = std::min(*a, *b);
  bpString = std::to_string(sys) + " / " + std::to_string(dia) + "  " +
             text::localized("Measurement_BP_mmHg");
  bpDataLbl->setText(bpString);
  emodel_2 = makeRecord(timeDate_2, EachModel::kBloodPressure,
                        std::to_string(sys) + "/" + std::to_string(dia));
}

void ComprehensiveMeasurementVC::ECGDataRequest(const base::Notification& note) {
  std::string packet = packetText(note);
  auto verdict = QDBaseView::packetByte(packet, 9);
  std::string timeText;
  base::TimePoint date;
  if (!verdict || !payloadHolds(packet, 9) || !readPacketTime(packet, timeText, date)) {
    base::log("combined: ecg packet too short, dropped");
    return;
  }
  timeString_3 = timeText;
  timeDate_3 = date;
  // The record and ecgString keep the untranslated word, and translation happens only when the
  // label is set, so stored data does not depend on the display language.
  std::string word = ECGVC::verdictWord(*verdict);
  emodel_3 = makeRecord(timeDate_3, EachModel::kECG, word);
  ecgString = word;
  ECGDataLbl->setText(QDBaseView::localizedSting(word));
}

// ---- end ----

void ComprehensiveMeasurementVC::endStep() {
  // The animation and the wearable are stopped before the outcome is built, and the labels are
  // refreshed from the latest texts so they agree with it.
  stopMeasuringAnimation();
  ZuvoBLETool::shareInstance()->stopMeasurement();
  hrDataLbl->setText(hrString);
  bpDataLbl->setText(bpString);
  ECGDataLbl->setText(QDBaseView::localizedSting(ecgString));
  createOKview();
}

void ComprehensiveMeasurementVC::buildResultView(bool withResult) {
  (void)withResult;
  createOKview();
}

void ComprehensiveMeasurementVC::createOKview() {
  tipLabel->setText(text::localized("ECG_Mesurement_completed_lab"));
  tipLabel->setTextColor(measuringRed());
  tipLabel->setFont(ui::Font::system(13));

  // Same frame as the running status area, so the outcome appears where the count was; the hand
  // pictures go with the old view.
  if (ShowView) ShowView->removeFromSuperview();
  ShowView = std::make_shared<ui::View>(statusFrame_);
  ShowView->setBackgroundColor(ui::Color::clear());
  scrollView->addSubview(ShowView);
  countDownLbl =
      std::make_shared<ui::Label>(ui::Rect{0, 0, statusFrame_.width, statusFrame_.height / 2});
  countDownLbl->setTextAlignment(ui::TextAlign::Center);
  countDownLbl->setFont(ui::Font::system(40));
  countDownLbl->setAdjustsFontSizeToFitWidth(true);
  ShowView->addSubview(countDownLbl);

  // The outcome: every one of the three records must have arrived.
  const bool ok = hasAllRecords();
  if (ok) {
    countDownLbl->setText(text::localized("Measurement_OK"));
    countDownLbl->setTextColor(outcomeGreen());
    phase_ = Phase::EndedWithResult;
  } else {
    countDownLbl->setText(text::localized("Measurement_Fail"));
    countDownLbl->setTextColor(measuringRed());
    phase_ = Phase::EndedWithoutResult;
  }

  // The side is limited by half the height and by half the width less 10, so the two square
  // buttons never touch. For an area of 187.5 by 210 it is 83.75: the left button ends at 88.75
  // and the right one starts at 98.75.
  const double side = std::min(statusFrame_.height / 2, statusFrame_.width / 2 - 10);
  const double top = statusFrame_.height - side;
  auto repeatButton = makeRepeatButton({5, top, side, side}, *ShowView);
  auto doneButton = makeDoneButton({statusFrame_.width - 5 - side, top, side, side}, *ShowView);
  repeatButton->titleLabel()->setFont(ui::Font::system(10));
  doneButton->titleLabel()->setFont(ui::Font::system(10));

  // The outcome area with both buttons is built on failure too; the failure view comes in addition
  // to it.
  if (!ok) {
    const double w = ui::Screen::width();
    const double h = ui::Screen::height();
    failview = FailView::make({0, 108.5, w, h - 108.5},
                              std::static_pointer_cast<FailViewDelegate>(self()));
    failview->show(*view());
  }
}

// ---- Repeat, Done, leaving ----

void ComprehensiveMeasurementVC::clearResults() {
  // The shared results are cleared by the base class; the three records and texts below exist only
  // here and must be reset along with them.
  MeasurementBaseVC::clearResults();
  // A new run starts without the values of the earlier one, so a run that delivers nothing
  // fails and Done cannot store the earlier records a second time.
  emodel_1.reset();
  emodel_2.reset();
  emodel_3.reset();
  hrString = text::localized("HR_str");
  bpString = text::localized("bp_str");
  ecgString = text::localized("ecg_str");
}

void ComprehensiveMeasurementVC::prepareRepeat() {
  showPlaceholders();
  // createOKview() replaced the instruction with the completion text, so it has to be set and
  // measured again.
  showInstruction();
  ary.clear();
  ppgAry.clear();
  orignal_array.clear();
  // Ends what may still be running from the last run before the status area is rebuilt for the
  // next one.
  writeStopFrame(ZuvoBLETool::shareInstance()->characteristic_ecg);
  createTimeAndImageView();
}

std::vector<MeasurementBaseVC::StoredRecord> ComprehensiveMeasurementVC::recordsToStore() const {
  // All or nothing: with one record missing, the other two are not stored either. On success the
  // raw pulse wave travels with the heart rate and the raw ECG with the verdict, while blood
  // pressure carries no samples.
  if (!hasAllRecords()) return {};
  return {
      StoredRecord{emodel_1, {}, RawSamplePacket::numbers(ppgAry)},
      StoredRecord{emodel_2, {}, {}},
      StoredRecord{emodel_3, RawSamplePacket::numbers(ary), {}},
  };
}

void ComprehensiveMeasurementVC::didLeave() {
  // Observers go first, so no further packet reaches the handlers while the screen is being wound
  // down.
  removeResultObservers();
  stopMeasuringAnimation();
}
