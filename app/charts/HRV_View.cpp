/*
 * Reduces two lists of grouped rows to one level per bucket and plots them as two dotted lines.
 * Each list setter folds its own list with the current number, and setNumber() folds both again,
 * so the lists and the number may arrive in either order. Drawing and touch handling read only the
 * folded arrays, in which levels are "%f" texts and 0 means that the bucket has nothing to show.
 */
#include "app/charts/HRV_View.h"

#include <cmath>
#include <cstdio>

#include "app/core/EachModel.h"

namespace {

// Six decimals, so each pass through text rounds: a third becomes "0.333333". The largest float
// needs 46 characters, which fits the buffer.
std::string f(float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", static_cast<double>(v));
  return buf;
}

std::string wordOf(const base::Value& row) {
  if (!row.is_object()) return {};
  auto it = row.find("measureData");
  return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The row's "data": its whole-number and its numeric value.
float dataOf(const base::Value& row, bool whole) {
  if (!row.is_object()) return 0;
  auto it = row.find("data");
  if (it == row.end()) return 0;
  const std::string text = ReportChartView::valueText(*it);
  return whole ? static_cast<float>(ReportChartView::intValue(text))
               : ReportChartView::floatValue(text);
}

}  // namespace

HRV_View::HRV_View(const ui::Rect& frame) : ReportChartView(frame) {}

void HRV_View::setFatigue_arr(const base::Value& list) {
  fatigue_arr = list;
  blue_1_arr = foldLevels(fatigue_arr, number, &fatigueLevel);
}

void HRV_View::setMood_arr(const base::Value& list) {
  mood_arr = list;
  green_1_arr = foldLevels(mood_arr, number, &moodLevel);
}

// The base call comes first because fold() sizes both arrays by number.
void HRV_View::setNumber(int64_t n) {
  ReportChartView::setNumber(n);
  fold();
}

// Matches are exact and case-sensitive. An unknown word scores 0 but its row's data still counts
// in the divisor of foldLevels(), pulling the mean down.
float HRV_View::fatigueLevel(const std::string& w) {
  if (w == "Normal") return 0.25f;
  if (w == "Tired") return 0.5f;
  if (w == "Very tired") return 0.75f;
  return 0;
}

float HRV_View::moodLevel(const std::string& word) {
  const std::string w = EachModel::plainMeasureData(word);
  if (w == "Low" || w == "Depression") return 0.25f;
  if (w == "Calm") return 0.5f;
  if (w == "Excitement") return 0.75f;
  return 0;
}

// Returns n entries even when groups is not an array, or an empty list when n is 0 or less. In a
// first group, "Normal" with data 3 and "Very tired" with data 1 in one bucket give A = 0.25 * 3 +
// 0.75 * 1 = 1.5 and C = 4, so the level is 0.375.
std::vector<std::string> HRV_View::foldLevels(const base::Value& groups, int64_t n,
                                              float (*level)(const std::string&)) {
  std::vector<std::string> out;
  if (n <= 0) return out;
  out.assign(static_cast<size_t>(n), f(0));
  if (!groups.is_array()) return out;
  // Holds the same values as bucketRule(), which a static function cannot call; the two must
  // change together.
  const BucketRule rule{"measureData", WeekDate::First10, false};
  for (const auto& group : groups) {
    if (!group.is_array()) continue;
    std::vector<std::string> A = out, C = out;
    // Only the buckets the group's rows reach change: elsewhere A and C hold the level, which is
    // below 1, so the division by 1 gives it back.
    std::vector<bool> touched(out.size(), false);
    for (const auto& row : group) {
      auto b = bucketOf(row, n, rule);
      if (!b) continue;
      touched[static_cast<size_t>(*b)] = true;
      auto& a = A[static_cast<size_t>(*b)];
      a = f(floatValue(a) + level(wordOf(row)) * dataOf(row, true));
      auto& c = C[static_cast<size_t>(*b)];
      c = f(floatValue(c) + dataOf(row, false));
    }
    for (size_t k = 0; k < out.size(); ++k) {
      if (!touched[k]) continue;
      // C starts from the level left by earlier groups, and truncating drops that fraction: 0.375
      // plus a count of 2 divides as 2.
      float d = std::trunc(floatValue(C[k]));
      // Rows whose data adds up to less than 1 would otherwise divide by zero.
      if (d == 0) d = 1;
      out[k] = f(floatValue(A[k]) / d);
    }
  }
  return out;
}

void HRV_View::fold() {
  blue_1_arr = foldLevels(fatigue_arr, number, &fatigueLevel);
  green_1_arr = foldLevels(mood_arr, number, &moodLevel);
}

// Based on the screen's width, not the view's, with 10 points left free at each side. On a screen
// 320 wide, 24 buckets get 12.5 each and the first centre lies at 16.25.
double HRV_View::zoneWidth() const {
  if (number <= 0) return 0;
  return (ui::Screen::width() - 20) / static_cast<double>(number);
}

double HRV_View::zoneCenter(int64_t i) const {
  const double s = zoneWidth();
  return 10 + static_cast<double>(i) * s + s / 2;
}

void HRV_View::addScaleLabels() {
  // Month days as two digits.
  if (number != 7 && number != 24) {
    // Rewrites the text already in each label, so "3" becomes "03".
    for (const auto& l : axisLabelViews()) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%.2lld", static_cast<long long>(intValue(l->text())));
      l->setText(buf);
    }
  }
  // Top to bottom, in step with 1 - 0.25 * k below. In a view 240 high, "75" belongs to y = 210 -
  // 0.75 * 200 = 60, so its frame starts at 52.5.
  static const char* const kLevels[] = {"100", "75", "50", "25", "0"};
  for (int k = 0; k < 5; ++k) {
    // Centred at the height of its level.
    auto l = add_abscissa(kLevels[k], {0, yOfLevel(1 - 0.25 * k) - 7.5, 30, 15});
    l->setTextAlignment(ui::TextAlign::Left);
  }
}

// The grid is drawn even before a list has been set.
void HRV_View::drawRect(ui::Canvas& canvas, const ui::Rect&) {
  draw_Black_Ground_Line(canvas);
  if (hasLists()) draw_Data(canvas);
}

void HRV_View::draw_Black_Ground_Line(ui::Canvas& c) {
  drawSlotLines(c);
}

void HRV_View::draw_Data(ui::Canvas& c) {
  if (number <= 0) return;
  auto series = [&](const std::vector<std::string>& levels, const char* line,
                    const ui::Color& fill) {
    // The loop indexes levels by bucket, so an array of another length is not drawn.
    if (levels.size() != static_cast<size_t>(number)) return;
    // A bucket without a level (no row, or none of the known words) has no point.
    std::vector<ui::Point> points;
    for (int64_t i = 0; i < number; ++i) {
      const float level = floatValue(levels[static_cast<size_t>(i)]);
      if (level > 0) points.push_back({slotCenter(i), yOfLevel(level)});
    }
    if (!points.empty()) drawDotSeries(c, points, colorFromHex(line), fill);
  };
  c.save();
  // Mood goes first, so fatigue lies on top where the lines cross.
  series(green_1_arr, "1de2a8", ui::Color::rgb(29, 226, 168));
  series(blue_1_arr, "1c509b", ui::Color::rgb(28, 80, 155));
  c.restore();
}

ui::Rect HRV_View::valueLabelFrame(int64_t bucket, const std::string& text) const {
  return {zoneCenter(bucket) - 15, yOfLevel(floatValue(text)) - 15, 30, 10};
}

// y is passed separately from level so that the caller can limit it; a level of 0.5 reads "50".
std::shared_ptr<ui::Label> HRV_View::levelLabel(int64_t bucket, double y, double level,
                                                const ui::Color& color) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", level * 100);
  return addValueLabel({zoneCenter(bucket) - 15, y - 15, 30, 10}, buf, color);
}

// A touch outside the zones leaves the current labels alone. Inside one, both old labels go before
// the levels are tested, so a bucket without a level clears them. The label names run opposite to
// the arrays: blue_1_label shows green_1_arr, and green_1_label shows blue_1_arr.
void HRV_View::touchesBegan(ui::Point p) {
  auto bucket = bucketAtX(p.x);
  if (!bucket) return;
  const auto i = static_cast<size_t>(*bucket);
  const double mood = i < green_1_arr.size() ? floatValue(green_1_arr[i]) : 0;
  const double fatigue = i < blue_1_arr.size() ? floatValue(blue_1_arr[i]) : 0;
  if (blue_1_label) blue_1_label->removeFromSuperview();
  blue_1_label.reset();
  if (mood > 0)
    blue_1_label =
        levelLabel(*bucket, std::max(yOfLevel(mood), 0.0), mood, ui::Color::rgb(29, 226, 168));
  if (green_1_label) green_1_label->removeFromSuperview();
  green_1_label.reset();
  if (fatigue > 0)
    green_1_label = levelLabel(*bucket, yOfLevel(fatigue), fatigue, ui::Color::rgb(28, 80, 155));
}
