/*
 * Runs the life cycle common to the gauges and reads numbers out of value texts. The first layout
 * or drawing calls rebuild(), which clears the old child views and lets the subclass's build() add
 * new ones through the create helpers. Drawing then strokes whatever bars() returns at that
 * moment. After a property change the bars can therefore be newer than the labels until rebuild()
 * is called.
 */
#include "app/dashboard/GaugeView.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/core/QDBaseView.h"

double GaugeView::W() {
  return ui::Screen::width();
}

void GaugeView::layoutSubviews() {
  if (!built_) rebuild();
}

void GaugeView::drawRect(ui::Canvas& canvas, const ui::Rect&) {
  draw_Black_Ground_Line(canvas);
}

void GaugeView::draw_Black_Ground_Line(ui::Canvas& canvas) {
  // Drawing may come before the first layout, so the child views are made here too.
  if (!built_) rebuild();
  canvas.save();
  // Butt caps end the stroke exactly at base and top; other caps would make the bar overshoot its
  // value.
  canvas.setLineCap(draw::LineCap::Butt);
  for (const Bar& b : bars()) {
    canvas.setStrokeColor(b.color);
    canvas.setLineWidth(b.width);
    canvas.beginPath();
    canvas.moveTo(b.x, b.base);
    canvas.lineTo(b.x, b.top);
    canvas.strokePath();
  }
  canvas.restore();
}

void GaugeView::rebuild() {
  // Only views recorded in made_ are removed, so subviews added by other means survive a rebuild.
  for (auto& v : made_) v->removeFromSuperview();
  made_.clear();
  rules_.clear();
  arr.clear();
  built_ = true;
  build();
  // Labels added after a rule would cover it with their background, so the rules are raised once
  // all views exist.
  for (auto& r : rules_) bringSubviewToFront(r.get());
}

void GaugeView::create_line_view(const ui::Rect& rect, const ui::Color& color) {
  auto v = std::make_shared<ui::View>(rect);
  v->setBackgroundColor(color);
  addSubview(v);
  made_.push_back(v);
  // Listed twice: made_ for removal at the next rebuild, rules_ for raising above the labels.
  rules_.push_back(v);
}

std::shared_ptr<ui::Label> GaugeView::createLabel(const ui::Rect& rect, const ui::Color& color,
                                                  const ui::Font& font, const std::string& title) {
  return createLabel(rect, color, font, title, ui::Color::clear());
}

std::shared_ptr<ui::Label> GaugeView::createLabel(const ui::Rect& rect, const ui::Color& color,
                                                  const ui::Font& font, const std::string& title,
                                                  const ui::Color& background) {
  auto l = std::make_shared<ui::Label>(rect);
  l->setTextColor(color);
  l->setFont(font);
  l->setText(title);
  l->setTextAlignment(ui::TextAlign::Center);
  l->setBackgroundColor(background);
  addSubview(l);
  made_.push_back(l);
  return l;
}

int64_t GaugeView::intValue(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const int64_t limit = std::numeric_limits<int64_t>::max();
  int64_t v = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    int d = text[i] - '0';
    // Tests before multiplying, so nothing overflows; once at the limit, further digits keep it
    // there. Negative texts saturate at minus the limit, one above the type's minimum.
    v = v > (limit - d) / 10 ? limit : v * 10 + d;
  }
  return negative ? -v : v;
}

// Accepts "-5" but not "--", whose second dash is no digit. Call it before intValue where 0 and
// "no number" must differ.
bool GaugeView::hasNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
}

// An empty text counts as missing; "--/--" does not, because of its slash.
bool GaugeView::isMissing(const std::string& text) {
  for (char c : text)
    if (c != '-' && !std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

float GaugeView::floatValue(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++digits;
  }
  // A lone sign or point holds no digits and reads as 0.
  if (digits == 0) return 0;
  // Only sign, digits and fraction reach strtof: no exponents, infinities or hex forms.
  float v = std::strtof(text.substr(start, i - start).c_str(), nullptr);
  // Too many digits make strtof return infinity; the largest finite float with the same sign
  // replaces it, so later arithmetic stays finite.
  if (std::isinf(v)) v = std::copysign(std::numeric_limits<float>::max(), v);
  return v;
}

ui::Color GaugeView::hexColor(const std::string& hex) {
  return ui::Color::fromHex(hex);
}
