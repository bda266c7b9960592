/*
 * Measures mood and fatigue together: two packets, in either order, become two records and one
 * "mood/fatigue" text. Both notifications reach one handler, which sorts the packets by their code
 * byte. Mood fills emodel and the first time fields, fatigue their _2 counterparts, and after each
 * the shown text is formed anew. Fatigue is the deciding half: without it there is neither text
 * nor anything to store, while a missing mood shows as "--". The result view splits the text at
 * the slash again to fill its two columns.
 */
#include "app/measurement/MFVC.h"

#include <algorithm>

#include "app/core/DeviceNotificationNames.h"
#include "app/core/QDBaseView.h"
#include "app/device/DeviceResponseCode.h"
#include "app/device/ZuvoBLETool.h"
#include "app/measurement/CustomAnimationView.h"
#include "platform/base/Log.h"
#include "platform/text/Localization.h"

// Codes other than 0 and 2, so 1 as well as unknown ones, read as Calm. The word goes into the
// record, the key selects the translated text for the screen.
MFVC::Level MFVC::moodLevel(int64_t code) {
  if (code == 0) return {"Depression", "Mood_Depressed"};
  if (code == 2) return {"Excitement", "Mood_Excitement"};
  return {"Calm", "Mood_Calm"};
}

// Code 0 and unknown codes fall through to Normal.
MFVC::Level MFVC::fatigueLevel(int64_t code) {
  if (code == 1) return {"Tired", "Fatigue_tired"};
  if (code == 2) return {"Very tired", "Fatigue_verytired"};
  return {"Normal", "Fatigue_normal"};
}

void MFVC::buildMeasuringView() {
  double w = ui::Screen::width();
  double top = buildTitleAndCountDown("Measurement_MF");
  cuView = CustomAnimationView::make({w / 4, top, w / 2, w / 2});
  scrollView->addSubview(cuView);
  double y = cuView->bottom();
  struct Column {
    const char* picture;
    const char* caption;
    double centre;
  };
  // The centres lie at a quarter and three quarters of the width. For w = 400 they are 100 and
  // 300, so the pictures start at 60 and 260 and the captions fill 0 to 200 and 200 to 400.
  const Column columns[] = {{"zuvo-main-mood", "Measurement_MOOD", w / 4},
                            {"zuvo-main-fatigue", "Measurement_FATIGUE", w * 3 / 4}};
  for (const auto& c : columns) {
    auto picture = std::make_shared<ui::ImageView>(ui::Rect{c.centre - 40, y, 80, 80});
    picture->setImage(ui::imageNamed(c.picture));
    picture->setContentMode(ui::ContentMode::ScaleAspectFit);
    scrollView->addSubview(picture);
    auto caption = std::make_shared<ui::Label>(ui::Rect{c.centre - w / 4, y + 80, w / 2, 30});
    caption->setText(text::localized(c.caption));
    caption->setTextColor(lineGrey());
    caption->setFont(ui::Font::system(15));
    caption->setTextAlignment(ui::TextAlign::Center);
    scrollView->addSubview(caption);
    // An empty measeureImageView marks the first pass, so the mood column must come first and the
    // pointer must be empty when the loop starts.
    if (!measeureImageView) {
      measeureImageView = picture;
      label = caption;
    } else {
      label2 = caption;
    }
  }
  // The result panel later starts here, in the place of the captions and tips that are hidden for
  // it.
  picturesBottom_ = y + 80;
  addMeasuringTips(label->bottom() + 10, tipLabel1, tipLabel2);
  cuView->showAnimation();
}

void MFVC::registerResultObservers() {
  observeResult(DeviceNotificationName::mood_value_result, &MFVC::heartRateDataRequest);
  observeResult(DeviceNotificationName::fatigue_value_result, &MFVC::heartRateDataRequest);
}

void MFVC::sendStartCommands() {
  ZuvoBLETool::shareInstance()->requestUltravioletRayResultMethod();
}

MeasurementBaseVC::CharacteristicRef MFVC::stopCharacteristic() const {
  return ZuvoBLETool::shareInstance()->characteristic_hrv;
}

void MFVC::heartRateDataRequest(const base::Notification& note) {
  std::string packet = packetText(note);
  auto code = QDBaseView::packetByte(packet, 3);
  // A packet without a code byte is dropped, and one with a code other than the two below is
  // ignored.
  if (!code) return;
  if (*code == DeviceResponseCode::FatigueResult)
    analyzingFatigue(packet);
  else if (*code == DeviceResponseCode::MoodResult)
    analyzingMood(packet);
}

void MFVC::analyzingMood(const std::string& packet) {
  base::TimePoint date;
  std::string timeText;
  auto value = QDBaseView::packetByte(packet, 9);
  // The level sits in byte 9. All reads go to locals first, so a short packet leaves the earlier
  // mood, time and text untouched.
  if (!value || !payloadHolds(packet, 9) || !readPacketTime(packet, timeText, date)) {
    base::log("mood: result packet too short, dropped");
    return;
  }
  timeString = timeText;
  timeDate = date;
  Level level = moodLevel(*value);
  emodel = makeRecord(timeDate, EachModel::kMood, level.word);
  moodString = text::localized(level.key);
  formResultText();
}

void MFVC::analyzingFatigue(const std::string& packet) {
  base::TimePoint date;
  std::string timeText;
  auto value = QDBaseView::packetByte(packet, 9);
  if (!value || !payloadHolds(packet, 9) || !readPacketTime(packet, timeText, date)) {
    base::log("fatigue: result packet too short, dropped");
    return;
  }
  // The separate _2 fields keep a fatigue packet from overwriting the time and record of the mood
  // packet.
  timeString_2 = timeText;
  timeDate_2 = date;
  Level level = fatigueLevel(*value);
  emodel_2 = makeRecord(timeDate_2, EachModel::kFatigue, level.word);
  fatigueString = text::localized(level.key);
  formResultText();
}

// The shown text needs the fatigue level; the mood word joins it whichever packet came first.
void MFVC::formResultText() {
  // A mood packet alone leaves dataStr as it is. If fatigue comes first, the text starts as "--/"
  // plus the fatigue word, and the mood packet then replaces the dashes.
  if (!emodel_2) return;
  dataStr = (emodel ? moodString : std::string("--")) + "/" + fatigueString;
}

void MFVC::buildResultView(bool withResult) {
  // The placeholder keeps the slash, so both columns get their own dashes.
  mesurementOUT(withResult ? dataStr : "--/--");
}

void MFVC::mesurementOUT(const std::string& text) {
  for (auto& l : {tipLabel1, tipLabel2, label, label2}) l->setHidden(true);
  double w = ui::Screen::width();
  double a = w / 5;
  auto slash = text.find('/');
  // Without a slash, substr(0, npos) puts the whole text in the mood column and the fatigue column
  // stays blank.
  std::string parts[2] = {text.substr(0, slash),
                          slash == std::string::npos ? "" : text.substr(slash + 1)};
  // The height stays 0 until the buttons are placed. For w = 400, a is 80, the buttons start at x
  // = 60 and 260, and the panel ends up 90 + 80 = 170 high.
  VIEW = std::make_shared<ui::View>(ui::Rect{0, picturesBottom_, w, 0});
  scrollView->addSubview(VIEW);
  const char* headings[2] = {"Measurement_MOOD", "Measurement_FATIGUE"};
  for (int i = 0; i < 2; ++i) {
    auto heading = std::make_shared<ui::Label>(ui::Rect{w / 2 * i, 10, w / 2, 30});
    heading->setText(text::localized(headings[i]));
    heading->setTextColor(lineGrey());
    heading->setFont(ui::Font::system(20));
    heading->setTextAlignment(ui::TextAlign::Center);
    VIEW->addSubview(heading);
    auto value = std::make_shared<ui::Label>(ui::Rect{w / 2 * i, 50, w / 2, 30});
    value->setText(parts[i]);
    value->setTextColor(measuringRed());
    value->setFont(ui::Font::system(25));
    value->setTextAlignment(ui::TextAlign::Center);
    value->setAdjustsFontSizeToFitWidth(true);
    VIEW->addSubview(value);
    (i == 0 ? moodValueLabel : fatigueValueLabel) = value;
  }
  makeRepeatButton({w / 4 - a / 2, 90, a, a}, *VIEW);
  makeDoneButton({w * 3 / 4 - a / 2, 90, a, a}, *VIEW);
  VIEW->setHeight(90 + a);
  // The content size follows the panel's final height, so it has to be set after that height.
  scrollView->setContentSize({w, VIEW->bottom() + 20});
}

void MFVC::clearResults() {
  MeasurementBaseVC::clearResults();
  // A fatigue record left over would let the next mood packet form a text with the old fatigue
  // level.
  emodel_2.reset();
  moodString.clear();
  fatigueString.clear();
}

void MFVC::prepareRepeat() {
  // Brings back the four labels mesurementOUT hid; the pictures stayed visible throughout.
  for (auto& l : {tipLabel1, tipLabel2, label, label2}) l->setHidden(false);
}

// The result rests on the fatigue record: what was measured is stored, mood first, so that a
// fatigue result reported as complete never ends with nothing stored.
std::vector<MeasurementBaseVC::StoredRecord> MFVC::recordsToStore() const {
  // A mood record without fatigue is not stored, whereas fatigue without mood gives a single
  // record.
  if (!emodel_2 || !resultTest()) return {};
  std::vector<StoredRecord> out;
  if (emodel) out.push_back(StoredRecord{emodel, {}, {}});
  out.push_back(StoredRecord{emodel_2, {}, {}});
  return out;
}
