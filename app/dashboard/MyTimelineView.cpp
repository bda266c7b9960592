/*
 * Builds eight tiles and fills them from records grouped by day. The factory creates the labels
 * first, then readArray sorts the records by kind into the m_ lists and queues updateTiles, which
 * writes the labels from those lists. A tile's tag, 0 to 7, ties together its place in the grid,
 * its labels and the record posted on a tap, since recordForTag reads the same lists. The view
 * must be owned by a shared_ptr before its tiles are built or reloaded, because both steps call
 * shared_from_this.
 */
#include "app/dashboard/MyTimelineView.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/core/DeviceNotificationNames.h"
#include "app/core/HomeTimeline.h"
#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/core/SleepTotals.h"
#include "app/core/StepDistance.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/NotificationCenter.h"
#include "platform/text/Localization.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Types.h"

namespace {

constexpr double kSmallFont = 12;
constexpr double kValueFont = 30;
constexpr const char* kEmptyDate = "00/00 00:00";

std::string L(const std::string& key) {
  return text::localized(key);
}

// Leading blanks, an optional sign and the digits up to the first other character; 0 when
// there are none.
long long leadingInt(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  long long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    // Checked before the multiplication, so v never passes 1000000000009 and cannot overflow; the
    // digits after that point are dropped.
    if (v > 100000000000LL) break;
    v = v * 10 + (s[i] - '0');
  }
  return neg ? -v : v;
}

// The same with a decimal point and fraction.
double leadingNumber(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  size_t start = i;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  }
  std::string part = s.substr(start, i - start);
  // Only the scanned prefix reaches strtod, so "1e5" gives 1, and an empty or sign-only prefix
  // gives 0. A digit run too long for a double comes back infinite and is turned into 0 below.
  double v = std::strtod(part.c_str(), nullptr);
  return std::isfinite(v) ? v : 0;
}

// Keeps empty pieces and returns at least one, even for an empty text, so callers may use
// parts[0], front() and back() unchecked. "120/80" at '/' gives "120" and "80".
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return out;
}

// Stands in for a real record when a list is empty, so that a tap on an empty tile still has a
// record to post.
EachModelPtr placeholder(const char* type, const char* value) {
  auto m = std::make_shared<EachModel>();
  m->measuretype = type;
  m->measuredate = kEmptyDate;
  m->measureData = value;
  return m;
}

}  // namespace

MyTimelineView::MyTimelineView() {
  // Three entries to go with the three pieces of titleArray_1 and titleArray_2: the number in the
  // large font, then the blank and the unit in the small one.
  colorArray = {ui::Color::white(), ui::Color::white(), ui::Color::white()};
  fontArray = {ui::Font::system(kValueFont), ui::Font::system(kSmallFont),
               ui::Font::system(kSmallFont)};
}

std::shared_ptr<MyTimelineView> MyTimelineView::initWithFrame(
    const ui::Rect& frame, const std::vector<EachModelList>& array) {
  // The tiles are built here and not in the constructor, because shared_from_this needs an owning
  // shared_ptr. The frame comes first since createBaseView reads its width, and the labels must
  // exist before the records are shown.
  auto v = std::make_shared<MyTimelineView>();
  v->setFrame(frame);
  v->setBackgroundColor(ui::Color::white());
  v->createBaseView();
  v->readArray(array);
  return v;
}

// ---- layout ----

std::shared_ptr<ui::Label> MyTimelineView::createLabel(const ui::Rect& frame,
                                                       const std::string& title,
                                                       const ui::Font& font,
                                                       const std::shared_ptr<ui::View>& to) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setText(title);
  label->setFont(font);
  label->setTextColor(ui::Color::white());
  label->setBackgroundColor(ui::Color::clear());
  label->setTextAlignment(ui::TextAlign::Center);
  label->setAdjustsFontSizeToFitWidth(true);
  to->addSubview(label);
  return label;
}

// Lays the image, the title in the top eighth and the time in the bottom eighth, then lets the tag
// choose the value labels between them. These are kept in members so that updateTiles can rewrite
// them later. In a tile 100 high, the title ends at 12.5 and the time starts at 87.5.
void MyTimelineView::createTile(int tag, const ui::Rect& f, const std::string& titleKey,
                                const std::string& imageName) {
  double w = f.width, h = f.height;
  auto tile = std::make_shared<ui::View>(f);
  tile->setBackgroundColor(ui::Color::clear());
  auto image = std::make_shared<ui::ImageView>(ui::Rect{0, 0, w, h});
  image->setImage(ui::imageNamed(imageName));
  image->setContentMode(ui::ContentMode::ScaleAspectFit);
  tile->addSubview(image);

  auto small = ui::Font::system(kSmallFont);
  auto big = ui::Font::system(kValueFont);
  createLabel({0, 0, w, h / 8}, L(titleKey), small, tile);
  auto time = createLabel({0, h - h / 8, w, h / 8}, timeStr, small, tile);
  switch (tag) {
    case 0: {
      bp_time = time;
      bp_sys = createLabel({0, h / 3, w / 2, h / 4}, "--", big, tile);
      bp_dia = createLabel({w / 2, h / 3, w / 2, h / 4}, "--", big, tile);
      createLabel({0, h / 3 + h / 4, w / 2, h / 8}, L("Measurement_BP_systolic"), small, tile);
      createLabel({w / 2, h / 3 + h / 4, w / 2, h / 8}, L("Measurement_BP_diastolic"), small, tile);
      break;
    }
    case 1:
    case 2:
    case 6: {
      const char* unit = tag == 1   ? "measure_data_beats"
                         : tag == 2 ? "measure_data_time"
                                    : "home_steps";
      auto value = createLabel({0, h / 3, w, h / 4}, valueStr, big, tile);
      createLabel({0, h / 3 + h / 4, w, h / 8}, L(unit), small, tile);
      (tag == 1 ? hr : tag == 2 ? br : step) = value;
      (tag == 1 ? hr_time : tag == 2 ? br_time : step_time) = time;
      break;
    }
    case 3:
    case 4: {
      // The value is a word here and has no unit line, so it takes the whole band between title
      // and time: 12.5 to 87.5 in a tile 100 high.
      auto value = createLabel({0, h / 8, w, h - 2 * h / 8}, valueStr, big, tile);
      (tag == 3 ? mood : energy) = value;
      (tag == 3 ? mood_time : energy_time) = time;
      break;
    }
    case 5:
      sleep_time = time;
      sleep = createLabel({0, h / 3, w, h / 4}, valueStr, big, tile);
      sleep_detail = createLabel({0, h / 3 + h / 4, w, h / 8},
                                 "--:-- " + L("mytimeline_sleepDetail"), small, tile);
      break;
    case 7:
      distance_time = time;
      distance = createLabel({0, h / 4, w, h / 4}, valueStr, big, tile);
      distance_detail = createLabel({0, 2 * h / 4, w, h / 4}, "", small, tile);
      // Starting texts until the first update; applyDistance needs both labels and both arrays set
      // before it runs.
      titleArray_1 = {valueStr, " ", L("step_km")};
      titleArray_2 = {valueStr, " ", L("step_miles")};
      applyDistance();
      break;
    default:
      break;
  }
  // Added last, so the clear button lies over the image and labels and covers the whole tile. Its
  // tag is what buttonMethod passes to recordForTag.
  auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, w, h});
  button->setBackgroundColor(ui::Color::clear());
  button->setTag(tag);
  button->addTarget(std::static_pointer_cast<MyTimelineView>(shared_from_this()),
                    &MyTimelineView::buttonMethod);
  tile->addSubview(button);
  addSubview(tile);
}

void MyTimelineView::createBaseView() {
  double W = frame().width;
  double E = (W - 40) / 3;
  struct Spec {
    const char* title;
    const char* image;
  };
  static const Spec kTiles[8] = {
      {"Measurement_BPStr", "myTimelineBP"},       {"Measurement_HR", "myTimelineHR"},
      {"Measurement_BR", "myTimelineBR"},          {"measuretype_Mood", "myTimelineMOOD"},
      {"measuretype_fatige", "myTimelineFATIGUE"}, {"home_sleep", "myTimelineSLEEP"},
      {"mytimeline_step", "myTimelineSTEP"},       {"Distance_str", "myTimelineDISTANCE"}};
  // Six square tiles fill two rows of three, and the last two share the third row. With W = 340, E
  // is 100: tiles 0 to 5 stand at x 10, 120 and 230, tiles 6 and 7 are 155 wide at x 10 and 175,
  // and the rows start at y 10, 120 and 230.
  for (int i = 0; i < 8; ++i) {
    double w = i < 6 ? E : (W - 30) / 2;
    double x = 10 + (i % 3) * (w + 10);
    double y = 10 + (i / 3) * (E + 10);
    createTile(i, {x, y, w, E}, kTiles[i].title, kTiles[i].image);
  }
  ui::Rect f = frame();
  // The height given by the caller is replaced by that of three rows and four gaps of 10, 340 in
  // the same example.
  setFrame({f.x, f.y, W, 3 * E + 40});
}

// ---- records ----

void MyTimelineView::readArray(const std::vector<EachModelList>& array) {
  m_bp.clear(), m_hr.clear(), m_br.clear(), m_mood.clear(), m_fatigue.clear(), m_sleep.clear(),
      m_step.clear();
  // Reading stops once each of the seven kinds has a record, so the lists hold what was met up to
  // then, not the full history. With the newest day first, older days are read only while some
  // kind is still lacking.
  auto complete = [this] {
    return !m_bp.empty() && !m_hr.empty() && !m_br.empty() && !m_mood.empty() &&
           !m_fatigue.empty() && !m_sleep.empty() && !m_step.empty();
  };
  for (const auto& day : array) {
    for (const auto& r : day) {
      if (complete()) break;
      if (!r) continue;
      const std::string& t = r->measuretype;
      if (t == EachModel::kBloodPressure)
        m_bp.push_back(r);
      else if (t == EachModel::kHeartRate)
        m_hr.push_back(r);
      else if (t == EachModel::kBreathRate)
        m_br.push_back(r);
      else if (t == EachModel::kMood)
        m_mood.push_back(r);
      else if (t == EachModel::kFatigue)
        m_fatigue.push_back(r);
      else if (t == EachModel::kSteps)
        m_step.push_back(r);
      else if (t == EachModel::kSleep)
        m_sleep.push_back(r);
    }
    // The break inside the inner loop leaves just that day; this one ends the walk over the days.
    if (complete()) break;
  }
  reloadData();
}

void MyTimelineView::reloadData() {
  // The queued task holds a weak pointer, so it neither keeps the view alive nor touches one that
  // is gone.
  std::weak_ptr<MyTimelineView> weak = std::static_pointer_cast<MyTimelineView>(shared_from_this());
  base::DispatchQueue::main().async([weak] {
    if (auto s = weak.lock()) s->updateTiles();
  });
}

// "1:30" gives 90 and "45" gives 45. Parts after the second are ignored, so seconds do not count,
// and a part without digits counts as 0.
int MyTimelineView::minutesOf(const std::string& duration) {
  auto parts = split(duration, ':');
  if (parts.size() == 1) return static_cast<int>(leadingInt(parts[0]));
  return static_cast<int>(leadingInt(parts[0]) * 60 + leadingInt(parts[1]));
}

// The record's own figure wins, and details is not looked at then. "2:05" gives 125 minutes, which
// sleepWordKey rates as "sleep_good".
int MyTimelineView::deepSleepMinutes(const EachModel& r, const EachModelList& details) {
  if (!r.deepSleepTime.empty()) return minutesOf(r.deepSleepTime);
  return static_cast<int>(
      SleepTotals::of(SleepTotals::nightOf(details, r.measuredate, false)).deep);
}

std::string MyTimelineView::sleepWordKey(int minutes) {
  if (minutes < 0) return {};
  // Each upper bound is exclusive: 59 is still "sleep_not_sufficent", while 60, 120 and 180 each
  // start the next word.
  if (minutes < 60) return "sleep_not_sufficent";
  if (minutes < 120) return "sleep_sufficient";
  if (minutes < 180) return "sleep_good";
  return "sleep_excellent";
}

MyTimelineView::Distance MyTimelineView::distanceOf(const std::string& steps) {
  const StepDistance d = StepDistance::of(leadingNumber(steps));
  return {d.metric, d.metricUnit, d.imperial, d.imperialUnit};
}

// "2024-03-05 07:45:10" becomes "05/03|07:45". A day with fewer than three parts, or a time
// without a colon, is kept as it stands.
std::string MyTimelineView::ModelDateToNewDate(const std::string& date) {
  size_t blank = date.find(' ');
  std::string day = blank == std::string::npos ? date : date.substr(0, blank);
  std::string time = blank == std::string::npos ? date : date.substr(blank + 1);
  auto d = split(day, '-');
  std::string dayText = d.size() >= 3 ? d[2] + "/" + d[1] : day;
  auto t = split(time, ':');
  std::string timeText = t.size() >= 2 ? t[0] + ":" + t[1] : t[0];
  return dayText + "|" + timeText;
}

void MyTimelineView::applyDistance() {
  auto q = QDBaseView::sharedInstance();
  q->createMutableLabel(distance, colorArray, titleArray_1, fontArray, ui::TextAlign::Center,
                        ui::Color::clear());
  q->createMutableLabel(distance_detail, colorArray, titleArray_2, fontArray, ui::TextAlign::Center,
                        ui::Color::clear());
}

void MyTimelineView::updateTiles() {
  // The tiles are built together, so one missing label shows that createBaseView has not run and
  // there is nothing to write to.
  if (!bp_sys) return;
  auto dateOf = [](const EachModelPtr& r) { return ModelDateToNewDate(r->measuredate); };
  auto simple = [&](const EachModelList& list, const std::shared_ptr<ui::Label>& value,
                    const std::shared_ptr<ui::Label>& time, bool localise) {
    // An empty list resets both labels, so a value from an earlier reading does not stay on the
    // tile.
    if (list.empty()) {
      value->setText(valueStr);
      time->setText(kEmptyDate);
      return;
    }
    const auto& r = list.front();
    value->setText(localise ? QDBaseView::localizedSting(r->measureData) : r->measureData);
    time->setText(dateOf(r));
  };

  if (m_bp.empty()) {
    bp_sys->setText(valueStr);
    bp_dia->setText(valueStr);
    bp_time->setText(kEmptyDate);
  } else {
    // "120/80" fills the two labels with 120 and 80; a text without a slash puts the same text in
    // both.
    auto parts = split(m_bp.front()->measureData, '/');
    bp_sys->setText(parts.front());
    bp_dia->setText(parts.back());
    bp_time->setText(dateOf(m_bp.front()));
  }
  simple(m_hr, hr, hr_time, false);
  simple(m_br, br, br_time, false);
  simple(m_mood, mood, mood_time, true);
  simple(m_fatigue, energy, energy_time, true);

  if (m_sleep.empty()) {
    sleep->setText(valueStr);
    sleep_detail->setText(valueStr + " " + L("mytimeline_sleepDetail"));
    sleep_time->setText(kEmptyDate);
  } else {
    // Sorts m_sleep in place, and the last record after the sort is the one shown. recordForTag
    // also takes the back of this list, so the tile and its tap agree. The last index is size - 1,
    // which is valid because the empty case was handled above.
    QDBaseView::sharedInstance()->quickUpSortWithArray(m_sleep, 0,
                                                       static_cast<long>(m_sleep.size()) - 1);
    const auto& r = m_sleep.back();
    // ownRecords is read when the update runs, not when the records are collected. The detail file
    // is read just for an own night that lacks a deep-sleep figure.
    if (ownRecords || !r->deepSleepTime.empty()) {
      int deep = deepSleepMinutes(
          *r, r->deepSleepTime.empty()
                  ? NetworkService::shareServeUtil()->readDataWithfileName(UserFile::HomeDetailFile)
                  : EachModelList{});
      std::string key = sleepWordKey(deep);
      if (!key.empty()) sleep->setText(L(key));
    } else {
      // A followed person's night without its deep sleep is not rated.
      sleep->setText(valueStr);
    }
    sleep_time->setText(dateOf(r));
    // Cuts "07:35:00" to "07:35"; a text of up to five characters stays whole.
    std::string total = r->measureData.size() > 4 ? r->measureData.substr(0, 5) : r->measureData;
    sleep_detail->setText(total + " " + L("mytimeline_sleepDetail"));
  }

  // The distance tile has no records of its own: its numbers and its time come from the step
  // record, so both tiles change together.
  if (m_step.empty()) {
    step->setText(valueStr);
    step_time->setText(kEmptyDate);
    distance_time->setText(kEmptyDate);
    titleArray_1 = {valueStr, " ", L("step_m")};
    titleArray_2 = {valueStr, " ", L("step_ft")};
  } else {
    const auto& r = m_step.front();
    step->setText(r->measureData);
    step_time->setText(dateOf(r));
    distance_time->setText(dateOf(r));
    Distance d = distanceOf(r->measureData);
    titleArray_1 = {d.metric, " ", L(d.metricUnit)};
    titleArray_2 = {d.imperial, " ", L(d.imperialUnit)};
  }
  // Must follow the branches above, since the new titles reach the two distance labels only
  // through this call.
  applyDistance();
}

// Sleep takes the back of its list because updateTiles sorts it, while the other kinds take the
// front, the first record met. Tags 6 and 7 share the step record. A found record is returned as
// the shared object itself, not a copy.
EachModelPtr MyTimelineView::recordForTag(int tag) const {
  switch (tag) {
    case 0:
      return m_bp.empty() ? placeholder(EachModel::kBloodPressure, "--/--") : m_bp.front();
    case 1:
      return m_hr.empty() ? placeholder(EachModel::kHeartRate, "--") : m_hr.front();
    case 2:
      return m_br.empty() ? placeholder(EachModel::kBreathRate, "--") : m_br.front();
    case 3:
      return m_mood.empty() ? placeholder(EachModel::kMood, "--") : m_mood.front();
    case 4:
      return m_fatigue.empty() ? placeholder(EachModel::kFatigue, "--") : m_fatigue.front();
    case 5:
      return m_sleep.empty() ? placeholder(EachModel::kSleep, "--") : m_sleep.back();
    case 6:
    case 7:
      return m_step.empty() ? placeholder(EachModel::kSteps, "--") : m_step.front();
    default:
      return nullptr;
  }
}

void MyTimelineView::buttonMethod(ui::Control& sender) {
  auto r = recordForTag(sender.tag());
  // A tag outside 0 to 7 has no record, so nothing is posted.
  if (!r) return;
  base::NotificationCenter::defaultCenter().post(
      DeviceNotificationName::MyTimelineSelectedNotification,
      EachModel::setEachModelToDictionary(*r));
}
