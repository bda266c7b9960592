// Every report chart read as a person reads it: the drawn bars and dots of known values give
// the chart's scale in drawn pixels; each scale label's ink must be centred at the height of its
// value on that scale, and the label a touch shows must stand just above the touched value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/charts/BP_1_View.h"
#include "app/charts/BR_View.h"
#include "app/charts/HRV_View.h"
#include "app/charts/HR_View.h"
#include "app/charts/SLEEP_View.h"
#include "app/charts/STEP_View.h"
#include "platform/draw/RecordingCanvas.h"
#include "tests/support/TestEnv.h"

namespace {

using testing_support::EnvTest;

constexpr double kScreenWidth = 375;  // the screen's width in the tests

// A recording that keeps the texts too.
class TextRecording : public draw::RecordingCanvas {
 public:
  using draw::RecordingCanvas::RecordingCanvas;
  void drewText(const draw::TextRecord& r) override { texts.push_back(r); }
  std::vector<draw::TextRecord> texts;
};

// One value as the chart drew it: the centre of its dot, or the top of its bar.
struct Drawn {
  double x, y;
};

// The values drawn in one colour, left to right: a dot (a closed path about 6 points across)
// stands for its centre, a bar (a vertical stroke longer than a tick) for its top.
std::vector<Drawn> drawnValues(const TextRecording& rec, const ui::Color& color) {
  std::vector<Drawn> out;
  auto add = [&out](Drawn d) {
    for (const auto& o : out)
      if (std::abs(o.x - d.x) < 0.01) return;
    out.push_back(d);
  };
  for (const auto& r : rec.records()) {
    if (r.color != color) continue;
    for (size_t k = 0; k < r.starts.size(); ++k) {
      const size_t from = r.starts[k];
      const size_t to = k + 1 < r.starts.size() ? r.starts[k + 1] : r.points.size();
      if (to <= from) continue;
      double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
      for (size_t i = from; i < to; ++i) {
        x0 = std::min(x0, r.points[i].x), x1 = std::max(x1, r.points[i].x);
        y0 = std::min(y0, r.points[i].y), y1 = std::max(y1, r.points[i].y);
      }
      const bool dot = std::abs(x1 - x0 - 6) < 0.5 && std::abs(y1 - y0 - 6) < 0.5;
      const bool bar = r.kind == draw::PaintRecord::Kind::Stroke && to - from == 2 &&
                       x1 - x0 < 0.01 && y1 - y0 > 1.5;
      if (dot) add({(x0 + x1) / 2, (y0 + y1) / 2});
      if (bar) add({x0, y0});
    }
  }
  std::sort(out.begin(), out.end(), [](const Drawn& a, const Drawn& b) { return a.x < b.x; });
  return out;
}

std::unique_ptr<TextRecording> drawing(ui::View& v) {
  auto rec = std::make_unique<TextRecording>(ui::Size{v.width(), v.height()});
  v.render(rec->canvas());
  return rec;
}

// The leftmost text drawn with these words: the scale stands left of the plot, so a time-axis
// label of the same words lies to its right.
const draw::TextRecord* scaleText(const TextRecording& rec, const std::string& text) {
  const draw::TextRecord* best = nullptr;
  for (const auto& t : rec.texts)
    if (t.text == text && (!best || t.ink.x < best->ink.x)) best = &t;
  return best;
}

struct ScaleCase {
  std::string name;
  std::function<std::shared_ptr<ReportChartView>(double height)> make;
  ui::Color color;                      // the series whose drawn values give the scale
  std::vector<double> values;           // its values, left to right
  std::vector<std::string> touchTexts;  // what a touch on each shows
  std::vector<std::pair<std::string, double>> scale;  // scale label texts and their values
};

base::Value dayRows(const char* key, const std::vector<base::Value>& values,
                    const std::vector<int>& hours) {
  base::Value rows = base::Value::array();
  for (size_t i = 0; i < values.size(); ++i) {
    char date[32];
    std::snprintf(date, sizeof date, "2026-12-17 %02d:10:00", hours[i]);
    rows.push_back({{key, values[i]}, {"measuredate", date}});
  }
  return rows;
}

base::Value monthRows(const char* key, const std::vector<base::Value>& values) {
  base::Value rows = base::Value::array();
  for (size_t i = 0; i < values.size(); ++i) {
    char date[32];
    std::snprintf(date, sizeof date, "2026-12-%02d", static_cast<int>(3 * i + 2));
    rows.push_back({{key, values[i]}, {"date", date}});
  }
  return rows;
}

// A chart of kind V with `number` buckets, handed `source`.
template <class V>
std::function<std::shared_ptr<ReportChartView>(double)> fed(int64_t number, base::Value source) {
  return [number, source](double h) {
    auto v = std::make_shared<V>(ui::Rect{0, 0, kScreenWidth, h});
    v->setNumber(number);
    v->setDataSource(source);
    return v;
  };
}

base::Value datedRows(const char* key,
                      const std::vector<std::pair<base::Value, const char*>>& rows) {
  base::Value out = base::Value::array();
  for (const auto& [value, date] : rows) out.push_back({{key, value}, {"date", date}});
  return out;
}

// Texts of whole values, as the touch labels show them.
std::vector<std::string> texts(const std::vector<double>& values) {
  std::vector<std::string> out;
  for (double v : values) out.push_back(std::to_string(static_cast<int64_t>(v)));
  return out;
}

std::vector<ScaleCase> scaleCases() {
  const std::vector<std::pair<std::string, double>> rates = {
      {"200", 200}, {"150", 150}, {"100", 100}, {"50", 50}, {"0", 0}};
  const std::vector<std::pair<std::string, double>> breaths = {{"75", 75}, {"60", 60}, {"45", 45},
                                                               {"30", 30}, {"15", 15}, {"0", 0}};
  const auto heart = ui::Color::fromHex("1c509b"), breath = ui::Color::fromHex("e3116f");
  std::vector<ScaleCase> out;
  out.push_back(
      {"heart rate, a day",
       fed<HR_View>(24, {{"info", dayRows("avgHr", {50, 100, 150, 200}, {3, 8, 13, 18})}}),
       heart,
       {50, 100, 150, 200},
       texts({50, 100, 150, 200}),
       rates});
  out.push_back(
      {"heart rate, a week",
       fed<HR_View>(7, {{"info", datedRows("avgHr", {{62, "2026-12-13"}, {185, "2026-12-16"}})}}),
       heart,
       {62, 185},
       texts({62, 185}),
       rates});
  out.push_back(
      {"breath rate, a day",
       fed<BR_View>(24, dayRows("avgBr", {15, 18, 30, 45, 60, 75}, {2, 6, 9, 12, 16, 20})),
       breath,
       {15, 18, 30, 45, 60, 75},
       texts({15, 18, 30, 45, 60, 75}),
       breaths});
  out.push_back({"breath rate, a month",
                 fed<BR_View>(31, monthRows("avgBr", {12, 25, 40})),
                 breath,
                 {12, 25, 40},
                 texts({12, 25, 40}),
                 breaths});
  out.push_back({"blood pressure, a week",
                 fed<BP_1_View>(7, datedRows("measureData", {{"200/40", "2026-12-13"},
                                                             {"124/84", "2026-12-15"},
                                                             {"90/60", "2026-12-18"}})),
                 ui::Color::rgb(226, 0, 25),
                 {200, 124, 90},
                 texts({200, 124, 90}),
                 rates});
  out.push_back(
      {"mood and fatigue, a week",
       [](double h) {
         auto v = std::make_shared<HRV_View>(ui::Rect{0, 0, kScreenWidth, h});
         v->setNumber(7);
         base::Value group = base::Value::array();
         group.push_back({{"measureData", "Depression"}, {"data", 1}, {"date", "2026-12-13"}});
         group.push_back({{"measureData", "Calm"}, {"data", 1}, {"date", "2026-12-15"}});
         group.push_back({{"measureData", "Excitement"}, {"data", 1}, {"date", "2026-12-18"}});
         v->setMood_arr(base::Value::array({group}));
         v->setFatigue_arr(base::Value::array());
         return v;
       },
       ui::Color::fromHex("1de2a8"),
       {25, 50, 75},
       texts({25, 50, 75}),
       {{"100", 100}, {"75", 75}, {"50", 50}, {"25", 25}, {"0", 0}}});
  out.push_back(
      {"steps, a month",
       fed<STEP_View>(31, monthRows("measureData", {1000, 2500, 5000})),
       ui::Color::fromHex("37a962"),
       {1000, 2500, 5000},
       texts({1000, 2500, 5000}),
       {{"5000", 5000}, {"4000", 4000}, {"3000", 3000}, {"2000", 2000}, {"1000", 1000}, {"0", 0}}});
  // Sleep: the light sleep of nights on a week's and a month's scale of 0 to 12 hours.
  struct Nights {
    const char* name;
    int64_t number;
    std::vector<std::pair<const char*, const char*>> deepAndLight;
    int firstDay, step;
    std::vector<double> minutes;
    std::vector<std::string> texts;
  };
  const Nights nights[] = {
      {"sleep, a week",
       7,
       {{"1:0", "3:0"}, {"2:0", "6:14"}, {"1:30", "11:0"}},
       13,
       2,
       {180, 374, 660},
       {"3:0", "6:14", "11:0"}},
      {"sleep, a month",
       31,
       {{"1:0", "4:0"}, {"2:0", "6:14"}, {"1:30", "9:0"}},
       2,
       5,
       {240, 374, 540},
       {"4:0", "6:14", "9:0"}},
  };
  for (const auto& n : nights) {
    base::Value rows = base::Value::array();
    int day = n.firstDay;
    for (const auto& [deep, light] : n.deepAndLight) {
      char stop[32];
      std::snprintf(stop, sizeof stop, "2026-12-%02d 06:30:00", day);
      rows.push_back({{"deepSleepTime", deep},
                      {"lightSleepTime", light},
                      {"measureData", "0:00"},
                      {"stopSleepTime", stop}});
      day += n.step;
    }
    out.push_back({n.name,
                   fed<SLEEP_View>(n.number, {{"statusCode", 1}, {"info", rows}}),
                   ui::Color::fromHex("9cd0ee"),
                   n.minutes,
                   n.texts,
                   {{"12", 720}, {"9", 540}, {"6", 360}, {"3", 180}, {"0", 0}}});
  }
  return out;
}

using ChartScales = EnvTest;

TEST_F(ChartScales, EveryLabelStandsAtTheHeightOfItsValue) {
  constexpr double kCentre = 1.5;  // a scale label's ink centre from its value's height
  for (const auto& c : scaleCases()) {
    for (double h : {200.0, 262.0}) {
      SCOPED_TRACE(c.name + ", " + std::to_string(static_cast<int>(h)) + " points high");
      auto v = c.make(h);
      const auto rec = drawing(*v);
      const auto drawn = drawnValues(*rec, c.color);
      ASSERT_EQ(drawn.size(), c.values.size());
      // The scale as drawn: the line through the lowest and the highest value.
      const double v0 = c.values.front(), v1 = c.values.back();
      const double perUnit = (drawn.back().y - drawn.front().y) / (v1 - v0);
      auto heightOf = [&](double value) { return drawn.front().y + (value - v0) * perUnit; };
      for (size_t i = 0; i < drawn.size(); ++i)
        EXPECT_NEAR(drawn[i].y, heightOf(c.values[i]), 0.5) << "drawn value " << c.values[i];
      for (const auto& [text, value] : c.scale) {
        const auto* t = scaleText(*rec, text);
        ASSERT_NE(t, nullptr) << "scale label " << text;
        EXPECT_NEAR(t->ink.midY(), heightOf(value), kCentre)
            << "scale label " << text << " centred at " << t->ink.midY() << ", its value at "
            << heightOf(value);
        EXPECT_GE(t->ink.y, 0) << "scale label " << text << " runs past the chart's top";
      }
      // A touch on each value shows it just above its dot or bar.
      for (size_t i = 0; i < drawn.size(); ++i) {
        v->touchesBegan({drawn[i].x, drawn[i].y});
        const auto after = drawing(*v);
        const draw::TextRecord* label = nullptr;
        for (const auto& t : after->texts)
          if (t.text == c.touchTexts[i] && t.ink.x < drawn[i].x && drawn[i].x < t.ink.maxX() &&
              t.ink.maxY() < h - 30)
            label = &t;
        ASSERT_NE(label, nullptr) << "no touch label " << c.touchTexts[i] << " over its value";
        EXPECT_GE(label->ink.y, 0) << "touch label " << c.touchTexts[i] << " runs past the top";
        const double gap = drawn[i].y - label->ink.maxY();
        EXPECT_TRUE(gap >= 1 && gap <= 10)
            << "touch label " << c.touchTexts[i] << " ends " << gap << " above its value";
      }
    }
  }
}

}  // namespace
