/*
 * Turns rows of pressure pairs into two lists of texts, one entry per bucket, and draws each list
 * as a dotted series. setNumber and setDataSource both refill the lists, so the bucket count and
 * the rows may come in either order. Drawing and touch read only these lists, where "0" stands for
 * no reading. yOf gives the height for the scale figures, the dots and the touch labels alike,
 * which keeps them in line with each other.
 */
#include "app/charts/BP_1_View.h"

#include "platform/text/Localization.h"

namespace {

// The first n characters of a UTF-8 text.
std::string firstLetters(const std::string& text, size_t n) {
  size_t at = 0;
  for (size_t seen = 0; at < text.size(); ++at) {
    // Bytes of the form 10xxxxxx continue a character and are not counted, so a cut never falls
    // inside one. For "sábado" and n = 3 the loop stops at byte 4, as the accented letter takes
    // two bytes, and gives "sáb".
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
    if (seen++ == n) break;
  }
  return text.substr(0, at);
}

}  // namespace

BP_1_View::BP_1_View(const ui::Rect& frame) : ReportChartView(frame) {
  yArray = {"200", "150", "100", "50", "0"};
}

void BP_1_View::setNumber(int64_t n) {
  // The base setter comes first because fillPairs works from the stored number.
  ReportChartView::setNumber(n);
  fillPairs();
}

void BP_1_View::setDataSource(const base::Value& source) {
  ReportChartView::setDataSource(source);
  fillPairs();
}

int64_t BP_1_View::get_week_count(const std::string& text) {
  return weekdayIndex(text).value_or(7);
}

std::optional<std::pair<std::string, std::string>> BP_1_View::splitReading(
    const std::string& data) {
  // Exactly one slash is required: "120" and "120/80/60" both give nothing.
  const auto slash = data.find('/');
  if (slash == std::string::npos || data.find('/', slash + 1) != std::string::npos)
    return std::nullopt;
  std::string a = data.substr(0, slash), b = data.substr(slash + 1);
  // Compared as numbers, since as texts "80" would sort above "120". So "80/120" comes back as
  // "120", "80".
  if (intValue(a) < intValue(b)) return std::make_pair(b, a);
  return std::make_pair(a, b);
}

void BP_1_View::fillPairs() {
  red_arr.clear();
  blue_arr.clear();
  // Both lists stay empty here; a negative count cast to size_t would ask for a huge list.
  if (number <= 0) return;
  red_arr.assign(static_cast<size_t>(number), "0");
  blue_arr.assign(static_cast<size_t>(number), "0");
  // With no rows the lists keep their zeros, so the chart has its buckets but no points.
  if (!dataSource.is_array()) return;
  const BucketRule rule = bucketRule();
  for (const auto& row : dataSource) {
    auto bucket = bucketOf(row, number, rule);
    if (!bucket) continue;
    auto it = row.find("measureData");
    // A row without measureData becomes an empty text, which has no slash and is skipped.
    auto pair = splitReading(it != row.end() ? valueText(*it) : std::string());
    if (!pair) continue;
    // Rows are taken in order, so a later reading in the same bucket replaces an earlier one.
    red_arr[static_cast<size_t>(*bucket)] = pair->first;
    blue_arr[static_cast<size_t>(*bucket)] = pair->second;
  }
}

double BP_1_View::yOf(const std::string& text) const {
  // On the scale of the labels: 0 on the baseline, the top figure 15 points below the view's
  // top, with room for its label centred on it and for a touch's value label above a dot there.
  const double base = height() - 30;
  // The top figure comes from yArray, which must not be empty. In a view 200 high the baseline is
  // at 170: "100" gives 170 - 0.5 * 155 = 92.5, and "200" gives 15.
  const float scale = static_cast<float>(intValue(text)) / floatValue(yArray.front());
  return base - static_cast<double>(scale) * (height() - 45);
}

void BP_1_View::addScaleLabels() {
  // The week's time axis names the days in the app's language.
  if (number == 7) {
    static const char* const kKeys[] = {"week_sun",  "week_mon", "week_tue", "week_wed",
                                        "week_thur", "week_fri", "week_sat"};
    const auto& labels = axisLabelViews();
    // Whole day names when each fits its label, else all of them shortened to their first
    // three letters.
    bool fit = true;
    for (size_t i = 0; i < labels.size() && i < 7; ++i) {
      labels[i]->setText(text::localized(kKeys[i]));
      // One name that is too wide clears fit for good, so the second loop shortens all the days
      // and the axis never mixes long and short names.
      fit = fit && labels[i]->sizeThatFits({}).width <= labels[i]->width();
    }
    for (size_t i = 0; i < labels.size() && i < 7 && !fit; ++i)
      labels[i]->setText(firstLetters(text::localized(kKeys[i]), 3));
  }
  // Set before the loop, because yOf divides by its first entry.
  yArray = {"200", "150", "100", "50", "0"};
  // Each figure centred at the height of its value.
  for (int i = 0; i < 5; ++i) {
    auto l = add_abscissa(yArray[static_cast<size_t>(i)],
                          {0, yOf(yArray[static_cast<size_t>(i)]) - 10, 40, 20});
    l->setFont(ui::Font::system(10));
    l->setTextAlignment(ui::TextAlign::Left);
  }
}

void BP_1_View::draw_Black_Ground_Line(ui::Canvas& c) {
  drawSlotLines(c);
}

void BP_1_View::drawSeries(ui::Canvas& c, const std::vector<std::string>& values, const char* line,
                           const ui::Color& fill) {
  // A bucket without a reading above 0 has no point.
  std::vector<ui::Point> points;
  points.reserve(values.size());
  // Empty buckets are left out rather than drawn at 0, so the points on either side of a gap
  // become neighbours in the series.
  for (size_t i = 0; i < values.size(); ++i)
    if (intValue(values[i]) > 0)
      points.push_back({slotCenter(static_cast<int64_t>(i)), yOf(values[i])});
  if (!points.empty()) drawDotSeries(c, points, colorFromHex(line), fill);
}

void BP_1_View::draw_Data(ui::Canvas& c) {
  // The lists are filled together, so checking the size of one covers both.
  if (number <= 0 || red_arr.size() != static_cast<size_t>(number)) return;
  c.save();
  // Red goes first, so blue lies on top where the two meet.
  drawSeries(c, red_arr, "e20019", ui::Color::rgb(226, 0, 25));
  drawSeries(c, blue_arr, "1c509b", ui::Color::rgb(28, 80, 155));
  c.restore();
}

ui::Rect BP_1_View::valueLabelFrame(int64_t bucket, const std::string& text) const {
  // Centred on the bucket, with its bottom 5 points above the dot. For "200" the dot is at 15, so
  // the label starts at 0, just inside the view.
  return {slotCenter(bucket) - 15, yOf(text) - 15, 30, 10};
}

std::shared_ptr<ui::Label> BP_1_View::valueLabel(int64_t bucket, const std::string& text,
                                                 const ui::Color& color) {
  return addValueLabel(valueLabelFrame(bucket, text), text, color);
}

void BP_1_View::touchesBegan(ui::Point p) {
  auto bucket = bucketAtX(p.x);
  // A touch outside the buckets leaves the labels of the last touch in place.
  if (!bucket) return;
  const auto i = static_cast<size_t>(*bucket);
  const std::string red = i < red_arr.size() && !dataSource.is_null() ? red_arr[i] : "";
  const std::string blue = i < blue_arr.size() && !dataSource.is_null() ? blue_arr[i] : "";
  // The old label goes even when the new bucket has no reading, so a touch on an empty bucket
  // clears both values.
  if (red_label) red_label->removeFromSuperview();
  red_label.reset();
  if (intValue(red) > 0) red_label = valueLabel(*bucket, red, ui::Color::rgb(226, 0, 25));
  if (blue_label) blue_label->removeFromSuperview();
  blue_label.reset();
  if (intValue(blue) > 0) blue_label = valueLabel(*bucket, blue, ui::Color::rgb(28, 80, 155));
}
