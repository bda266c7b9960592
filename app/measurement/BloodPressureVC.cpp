/*
 * Measures blood pressure and, until a stored flag ends the offer, lets the user calibrate the
 * wearable. A run sends two commands, collects one pulse-wave mean per usable packet in bpArray,
 * and takes the systolic and diastolic values from the result packet. DiaValue doubles as the sign
 * that a result exists: it decides what is stored, and storable records in turn decide whether
 * calibration is offered. Confirming the calibration dialog saves and sends the chosen values,
 * then starts another measurement through repeat().
 */
#include "app/measurement/BloodPressureVC.h"

#include <algorithm>

#include "app/core/DeviceNotificationNames.h"
#include "app/core/QDBaseView.h"
#include "app/device/ZuvoBLETool.h"
#include "app/measurement/CustomAnimationView.h"
#include "platform/base/Log.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"

namespace {
// The first key holds a flag whose mere presence ends the calibration offer; the second holds the
// bytes of the last calibration frame sent.
constexpr const char* kCalibrationKey = "Calibration";
constexpr const char* kCalibrationDictKey = "CalibrationDict";
// The design's screen height; vertical metrics scale with the real one.
double scaled(double designPoints) {
  // On a screen 667 high a value stays as it is; at 736, 120 becomes about 132.4.
  return designPoints * ui::Screen::height() / 667;
}
}  // namespace

BloodPressureVC::BloodPressureVC() = default;

void BloodPressureVC::initData() {
  TimeNumber = 40;
  setMeasurementLength(TimeNumber);
  SysValue = 0;
  DiaValue = 0;
  currentSYS = "120";
  currentDIA = "80";
  bpArray.clear();
  // Three colours and three fonts, one for each text piece styled in valueCircle; that loop
  // indexes both arrays from 0 to 2.
  ColorArray = {measuringRed(), measuringRed(), measuringRed()};
  FontArray = {ui::Font::system(30), ui::Font::system(15), ui::Font::system(15)};
}

void BloodPressureVC::buildMeasuringView() {
  double w = ui::Screen::width();
  double top = buildTitleAndCountDown("Measurement_BPStr", scaled(64));
  double minHeight = ui::Screen::height() * 339 / 667;

  measureView = std::make_shared<ui::View>(ui::Rect{0, top, w, minHeight});
  scrollView->addSubview(measureView);
  double side = scaled(156);
  cuView = CustomAnimationView::make({(w - side) / 2, 0, side, side});
  measureView->addSubview(cuView);
  auto picture =
      std::make_shared<ui::ImageView>(ui::Rect{(w - scaled(54)) / 2, side, scaled(54), scaled(54)});
  picture->setImage(ui::imageNamed("zuvo-blood-pressure"));
  picture->setContentMode(ui::ContentMode::ScaleAspectFit);
  measureView->addSubview(picture);

  TipLabel =
      std::make_shared<ui::Label>(ui::Rect{0, picture->bottom() + scaled(10), w, scaled(60)});
  TipLabel->setText(text::localized("Measurement_BP_tipOne") + "\n" +
                    text::localized("Measurement_BP_tipTwo"));
  TipLabel->setNumberOfLines(2);
  TipLabel->setTextColor(measuringRed());
  TipLabel->setFont(ui::Font::system(20));
  TipLabel->setTextAlignment(ui::TextAlign::Center);
  TipLabel->setAdjustsFontSizeToFitWidth(true);
  measureView->addSubview(TipLabel);

  auto band =
      std::make_shared<ui::View>(ui::Rect{0, TipLabel->bottom() + scaled(20), w, scaled(120)});
  band->setBackgroundColor(measuringRed());
  measureView->addSubview(band);
  auto prompt = std::make_shared<ui::ImageView>(ui::Rect{10, (band->height() - 80) / 2, 80, 80});
  prompt->setImage(ui::imageNamed("prompt"));
  prompt->setContentMode(ui::ContentMode::ScaleAspectFit);
  band->addSubview(prompt);
  auto bandText = std::make_shared<ui::Label>(ui::Rect{100, 0, w - 110, band->height()});
  bandText->setText(text::localized("Measurement_BP_Three_1"));
  bandText->setTextColor(ui::Color::white());
  bandText->setFont(ui::Font::system(11));
  bandText->setNumberOfLines(0);
  band->addSubview(bandText);

  // The contents can outgrow the minimum: at a height of 667 they add up to 156 + 54 + 10 + 60 +
  // 20 + 120 = 420 against 339. The view therefore follows the band's lower edge, and the scroll
  // area follows the view.
  measureView->setHeight(std::max(minHeight, band->bottom()));
  scrollView->setContentSize({w, std::max(scrollView->height(), measureView->bottom())});
  cuView->showAnimation();
}

void BloodPressureVC::registerResultObservers() {
  observeResult(DeviceNotificationName::blood_pressure_result,
                &BloodPressureVC::bloodPressureDataRequest);
  observeResult(DeviceNotificationName::pulse_wave_result, &BloodPressureVC::PulseWaveResultData);
}

void BloodPressureVC::sendStartCommands() {
  auto tool = ZuvoBLETool::shareInstance();
  tool->requestBloodPressureMethod();
  // The wearable takes the second command a moment after the first.
  std::weak_ptr<MeasurementBaseVC> weak = self();
  // The weak reference keeps a pending timer from prolonging the screen's life, and holding the
  // timer in a member lets didLeave() cancel it.
  pulseWaveRequest_ = base::Timer::once(base::millis(10), [weak] {
    if (weak.lock()) ZuvoBLETool::shareInstance()->requestPulseWaveDataMethod();
  });
}

MeasurementBaseVC::CharacteristicRef BloodPressureVC::stopCharacteristic() const {
  return ZuvoBLETool::shareInstance()->characteristic_bloodPressure;
}

void BloodPressureVC::bloodPressureDataRequest(const base::Notification& note) {
  std::string packet = packetText(note);
  base::TimePoint date;
  std::string timeText;
  auto a = QDBaseView::packetByte(packet, 9);
  auto b = QDBaseView::packetByte(packet, 10);
  // Both value bytes, the payload length and the time must be good before any field changes, so a
  // short packet cannot leave half a reading behind.
  if (!a || !b || !payloadHolds(packet, 10) || !readPacketTime(packet, timeText, date)) {
    base::log("blood pressure: result packet too short, dropped");
    return;
  }
  timeString = timeText;
  timeDate = date;
  // The larger byte is taken as systolic whatever the order in the packet: 80 and 120 in either
  // order give "120/80".
  int64_t sys = std::max(*a, *b);
  int64_t dia = std::min(*a, *b);
  SysValue = sys;
  DiaValue = dia;
  emodel = makeRecord(timeDate, EachModel::kBloodPressure,
                      std::to_string(sys) + "/" + std::to_string(dia));
}

std::optional<int64_t> BloodPressureVC::pulseWaveMean(const std::string& packet) {
  // The packet is hex text: five samples of 4 bytes at two characters per byte make 40 characters.
  // Anything beyond those is ignored.
  if (packet.size() < 40) return std::nullopt;
  int64_t sum = 0;
  for (size_t g = 0; g < 5; ++g) {
    std::string group = packet.substr(g * 8, 8);
    // Swaps the byte pairs of a little-endian sample into reading order: "10270000" becomes
    // "00002710", which is 10000.
    std::string reversed =
        group.substr(6, 2) + group.substr(4, 2) + group.substr(2, 2) + group.substr(0, 2);
    // The cast takes each sample as unsigned 32 bits, and five of those cannot overflow the 64-bit
    // sum.
    sum += static_cast<uint32_t>(QDBaseView::hexStr(reversed));
  }
  // Integer division drops the fraction, so a sum of 12 gives 2.
  return sum / 5;
}

void BloodPressureVC::PulseWaveResultData(const base::Notification& note) {
  // Packets too short for a mean add nothing, so bpArray can hold fewer entries than packets
  // received.
  if (auto mean = pulseWaveMean(packetText(note))) bpArray.push_back(std::to_string(*mean));
}

void BloodPressureVC::buildResultView(bool withResult) {
  // Without a result both values go in as 0, which valueCircle turns into "--".
  CreateAfterViewWithSys(withResult ? SysValue : 0, withResult ? DiaValue : 0);
}

std::shared_ptr<ui::Button> BloodPressureVC::valueCircle(const ui::Rect& frame, int64_t value) {
  std::string number = value == 0 ? "--" : std::to_string(value);
  std::string unit = text::localized("measure_data_mmHg");
  auto circle = std::make_shared<ui::Button>(frame);
  circle->setBackgroundImage(ui::imageNamed("redRound"));
  circle->setTitle(number + "\n" + unit);
  auto title = circle->titleLabel();
  title->setNumberOfLines(0);
  title->setTextAlignment(ui::TextAlign::Center);
  ui::AttributedString styled(number + "\n" + unit);
  // Start and length of the number, the line break and the unit. For "120" and "mmHg" these are
  // {0, 3}, {3, 1} and {4, 4}.
  size_t pieces[3][2] = {{0, number.size()}, {number.size(), 1}, {number.size() + 1, unit.size()}};
  for (int i = 0; i < 3; ++i) {
    styled.addColor(pieces[i][0], pieces[i][1], ColorArray[i]);
    styled.addFont(pieces[i][0], pieces[i][1], FontArray[i]);
  }
  title->setAttributedText(styled);
  // The button serves here only as a picture with a text on it, so it must not react to presses.
  circle->setUserInteractionEnabled(false);
  return circle;
}

void BloodPressureVC::CreateAfterViewWithSys(int64_t sys, int64_t dia) {
  double w = ui::Screen::width();
  // Only hidden, not removed: prepareRepeat() shows it again, and its position sets where the
  // result view starts.
  measureView->setHidden(true);
  stopMeasuringAnimation();
  // A repeated measurement builds a fresh result view, so the earlier one has to go first or the
  // two would overlap.
  if (VIEW) VIEW->removeFromSuperview();
  double top = measureView->y();
  VIEW = std::make_shared<ui::View>(ui::Rect{0, top, w, ui::Screen::height() * 339 / 667});
  scrollView->addSubview(VIEW);

  // Asked once and used for both the prompt and the button, so the two appear or stay away
  // together.
  bool offer = calibrationOffered();
  promptBox = std::make_shared<ui::View>(ui::Rect{20, scaled(10), w - 40, scaled(40)});
  promptBox->setBorderWidth(1);
  promptBox->setBorderColor(ui::Color::rgb(197, 199, 200));
  auto promptText = std::make_shared<ui::Label>(ui::Rect{5, 0, w - 50, promptBox->height()});
  promptText->setText(text::localized("Measurement_BP_Three"));
  promptText->setTextColor(measuringRed());
  promptText->setFont(ui::Font::system(13));
  promptText->setNumberOfLines(2);
  promptText->setAdjustsFontSizeToFitWidth(true);
  promptBox->addSubview(promptText);
  promptBox->setHidden(!offer);
  VIEW->addSubview(promptBox);

  double labelsY = scaled(60);
  const char* captions[2] = {"Measurement_BP_systolic", "Measurement_BP_diastolic"};
  for (int i = 0; i < 2; ++i) {
    auto caption = std::make_shared<ui::Label>(ui::Rect{w / 2 * i, labelsY, w / 2, 20});
    caption->setText(text::localized(captions[i]));
    caption->setTextColor(measuringRed());
    caption->setFont(ui::Font::system(14));
    caption->setTextAlignment(ui::TextAlign::Center);
    VIEW->addSubview(caption);
  }
  double side = scaled(120);
  double circlesY = labelsY + 30;
  sysButton = valueCircle({w / 4 - side / 2, circlesY, side, side}, sys);
  diaButton = valueCircle({w * 3 / 4 - side / 2, circlesY, side, side}, dia);
  VIEW->addSubview(sysButton);
  VIEW->addSubview(diaButton);
  auto picture =
      std::make_shared<ui::ImageView>(ui::Rect{(w - 40) / 2, circlesY + (side - 40) / 2, 40, 40});
  picture->setImage(ui::imageNamed("zuvo-blood-pressure"));
  picture->setContentMode(ui::ContentMode::ScaleAspectFit);
  VIEW->addSubview(picture);

  // Three equal slots, with the middle one left empty when calibration is not offered, so Repeat
  // and Done keep their places.
  double slot = w / 3;
  double b = scaled(80);
  double buttonsY = circlesY + side + scaled(20);
  makeRepeatButton({(slot - b) / 2, buttonsY, b, b}, *VIEW);
  calibrationButton.reset();
  if (offer) {
    calibrationButton =
        std::make_shared<ui::Button>(ui::Rect{slot + (slot - b) / 2, buttonsY, b, b});
    calibrationButton->setBackgroundImage(ui::imageNamed("CALIBRATION1"));
    calibrationButton->setTitle(text::localized("button_calibration"));
    styleRoundButton(*calibrationButton);
    // The screen owns the button and the button owns this closure; a strong reference would form a
    // cycle and keep the screen alive.
    std::weak_ptr<MeasurementBaseVC> weak = self();
    calibrationButton->addTarget([weak](ui::Control& sender) {
      if (auto s = weak.lock()) static_cast<BloodPressureVC*>(s.get())->calibrate(&sender);
    });
    VIEW->addSubview(calibrationButton);
  }
  makeDoneButton({2 * slot + (slot - b) / 2, buttonsY, b, b}, *VIEW);
  // Grows the view when the buttons reach below its starting height, so that the scroll area
  // computed next includes them.
  VIEW->setHeight(std::max(VIEW->height(), buttonsY + b + 10));
  scrollView->setContentSize({w, std::max(scrollView->height(), VIEW->bottom())});
}

bool BloodPressureVC::calibrationOffered() const {
  // Needs both an unset flag and a storable reading, so a run that ended without values does not
  // offer calibration.
  return store::UserDefaults::standard().objectForKey(kCalibrationKey).is_null() &&
         !recordsToStore().empty();
}

void BloodPressureVC::calibrate(ui::Control* sender) {
  (void)sender;
  double w = ui::Screen::width();
  // The delegate interface is a separate base class, unrelated to the base class self() points to,
  // so the cast across has to be dynamic.
  std::weak_ptr<AlertViewDelegate> delegate = std::dynamic_pointer_cast<AlertViewDelegate>(self());
  alertView =
      AlertView::initWithFrame({0, 0, w / 1.5, 260}, text::localized("Measurement_BP_alertTitle"),
                               text::localized("Measurement_BP_alertMessage"), delegate);
  alertView->setCenter(view()->bounds().center());
  // The remembered values replace the dialog's built-in starting texts before it becomes visible,
  // so reopening it begins from the last confirmed choice.
  alertView->setCurrentSys(currentSYS);
  alertView->setCurrentDia(currentDIA);
  alertView->show();
}

void BloodPressureVC::alertView_clickedButtonAtIndex(AlertView& alert, int64_t index,
                                                     const base::Value& dictionary) {
  (void)alert;
  // Dropping the screen's reference is fine even though the dialog is the caller, because its
  // button handler still holds it.
  alertView.reset();
  if (index != 1 || !dictionary.is_object()) return;
  auto text = [&](const char* key, const std::string& fallback) {
    // A missing or non-text entry leaves the remembered value unchanged.
    auto it = dictionary.find(key);
    return it != dictionary.end() && it->is_string() ? it->get<std::string>() : fallback;
  };
  currentSYS = text("Systolic", currentSYS);
  currentDIA = text("Diastolic", currentDIA);
  CalibrationDict = dictionary;
  // One frame is built, stored and sent, so the saved bytes match what the wearable was given. It
  // goes out before repeat(), which puts the calibration ahead of the next measurement's commands.
  auto frame = QDBaseView::CalibrationData(CalibrationDict);
  store::UserDefaults::standard().setBytes(kCalibrationDictKey, frame);
  ZuvoBLETool::shareInstance()->sendCode(
      frame, ZuvoBLETool::shareInstance()->characteristic_bloodPressure);
  repeat(nullptr);
}

void BloodPressureVC::repeat(ui::Control* sender) {
  bpArray.clear();
  // timerNumber follows countDownWillTick(), so the shared repeat is reached only when the last
  // reported count was zero or none has been reported.
  if (timerNumber > 0) return;  // a count-down is running
  MeasurementBaseVC::repeat(sender);
}

void BloodPressureVC::clearResults() {
  MeasurementBaseVC::clearResults();
  // Zeroing DiaValue makes resultTest() false again, so the old reading cannot pass for a result
  // of the new run.
  SysValue = 0;
  DiaValue = 0;
}

void BloodPressureVC::prepareRepeat() {
  measureView->setHidden(false);
}

std::vector<MeasurementBaseVC::StoredRecord> BloodPressureVC::recordsToStore() const {
  if (!emodel || !resultTest()) return {};
  std::vector<double> means;
  // The texts were written by std::to_string from the computed means, so parsing them back cannot
  // fail.
  for (const auto& m : bpArray) means.push_back(static_cast<double>(std::stoll(m)));
  // The means go into the record's last list; the middle one stays empty because this screen
  // collects no such samples.
  return {StoredRecord{emodel, {}, means}};
}

void BloodPressureVC::willShowRating() {
  // Any non-null value will do: calibrationOffered() tests only whether the key is present.
  store::UserDefaults::standard().setObject(kCalibrationKey, "1");
}

void BloodPressureVC::didLeave() {
  // Stops the delayed pulse-wave command from going out if the screen is left within the 10 ms
  // after the start.
  pulseWaveRequest_.cancel();
  removeResultObservers();
}
