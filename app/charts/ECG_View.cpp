/*
 * Draws a two-part ring from one share and shows the counts beneath it. The setters store their
 * value and run layoutTexts(), which builds the child labels on its first run and afterwards only
 * places and refills them. setPercent() also restarts the animation, while drawRect() reads the
 * stored share through normalArc() and abnormalArc() and paints the centre disc last. The empty
 * flag overrides the share: while it is set, both arcs report themselves absent and a plain ring
 * is stroked instead.
 */
#include "app/charts/ECG_View.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/text/Localization.h"
#include "platform/ui/Types.h"

namespace {

constexpr double kPi = std::numbers::pi;
const ui::Color kGreen = ui::Color::rgb(28, 226, 168);
const ui::Color kOrange{1.0, 0.5, 0.0, 1.0};
const ui::Color kCaption = ui::Color::rgb(197, 199, 200);
// The ring of a period without recordings.
const ui::Color kEmptyRing = ui::Color::rgb(235, 235, 236);

std::shared_ptr<ui::Label> makeLabel(const ui::Rect& r, double font, const ui::Color& color) {
  auto l = std::make_shared<ui::Label>(r);
  l->setFont(ui::Font::system(font));
  l->setTextColor(color);
  l->setTextAlignment(ui::TextAlign::Center);
  l->setUserInteractionEnabled(false);
  return l;
}

}  // namespace

ui::Color ECG_View::normalColor() {
  return kGreen;
}
ui::Color ECG_View::abnormalColor() {
  return kOrange;
}

ECG_View::ECG_View(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::rgb(128, 128, 128));
  layoutTexts();
}

// The count is compared as text, so exactly "1" picks form 1 and everything else, "0" included,
// picks form 0. An empty count gets the placeholder with no unit.
std::string ECG_View::countText(const std::string& count) const {
  if (count.empty()) return text::localized("Draw_Time");
  return count + " " + text::localizedCount("Draw_abTime", count == "1" ? 1 : 0);
}

// T is the bottom of a circle as wide as the view and centred in it, and the legend hangs from
// there. At 200 by 300, T is 250, the bars sit at 260, the captions at 265 and the counts at 275.
void ECG_View::layoutTexts() {
  double w = frameWidth(), h = height();
  double T = h / 2 + w / 2;
  // leftBar stands for the whole set of children. Without this test each setter call would add
  // another set of subviews.
  if (!leftBar) {
    leftBar = std::make_shared<ui::ImageView>();
    rightBar = std::make_shared<ui::ImageView>();
    leftBar->setImage(ui::imageNamed("icon_ecg_bin2.png"));
    rightBar->setImage(ui::imageNamed("icon_ecg_bin1.png"));
    leftCaption = makeLabel({}, 8, kCaption);
    rightCaption = makeLabel({}, 8, kCaption);
    leftCount = makeLabel({}, 14, ui::Color::rgb(87, 87, 89));
    rightCount = makeLabel({}, 14, ui::Color::rgb(87, 87, 89));
    leftCount->setBackgroundColor(ui::Color::white());
    rightCount->setBackgroundColor(ui::Color::white());
    centerCaption = makeLabel({}, 15, kCaption);
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>{
             leftBar, rightBar, leftCaption, rightCaption, leftCount, rightCount, centerCaption})
      addSubview(v);
  }
  leftBar->setFrame({0, T + 10, w / 2, 5});
  rightBar->setFrame({w / 2, T + 10, w / 2, 5});
  leftCaption->setFrame({0, T + 15, w / 2, 10});
  rightCaption->setFrame({w / 2, T + 15, w / 2, 10});
  leftCaption->setText(text::localized("Draw_Normal"));
  rightCaption->setText(text::localized("Draw_Abnormal"));
  leftCount->setFrame({0, T + 25, w / 2, 21});
  rightCount->setFrame({w / 2, T + 25, w / 2, 21});
  leftCount->setText(countText(normal_time));
  rightCount->setText(countText(Abnormal_time));
  addCenterLabel();
}

void ECG_View::setNormal_time(std::string t) {
  normal_time = std::move(t);
  layoutTexts();
}

void ECG_View::setAbnormal_time(std::string t) {
  Abnormal_time = std::move(t);
  layoutTexts();
}

// The share is kept as given; the arc methods limit it. Clearing empty is what brings the arcs
// back after setNoRecordings().
void ECG_View::setPercent(float p) {
  percent = p;
  empty = false;
  layoutTexts();
  beginAnimation();
}

void ECG_View::setNoRecordings() {
  percent = 0;
  empty = true;
  // The counts must be cleared before layoutTexts(), which copies them into the labels.
  normal_time.clear();
  Abnormal_time.clear();
  layoutTexts();
  removeAllAnimations();
}

ECG_View::Arc ECG_View::normalArc() const {
  double p = std::clamp(static_cast<double>(percent), 0.0, 1.0);
  // std::clamp lets NaN through, so it is turned into 0 here, which gives a full green ring.
  if (std::isnan(static_cast<double>(percent))) p = 0;
  Arc a;
  a.present = !empty && p < 1;
  a.start = kPi;
  // With percent 0.25 this ends at -0.5 pi, the top of the ring, after three quarters of a turn.
  // abnormalArc() ends at 1.5 pi, the same point, so the two arcs close the ring without overlap.
  a.end = kPi - (1 - p) * 2 * kPi;
  a.clockwise = false;
  return a;
}

ECG_View::Arc ECG_View::abnormalArc() const {
  double p = std::clamp(static_cast<double>(percent), 0.0, 1.0);
  if (std::isnan(static_cast<double>(percent))) p = 0;
  Arc a;
  // At a share of 0 the arc would have no length, so it is left out; normalArc() does the same at
  // 1.
  a.present = !empty && p > 0;
  a.start = kPi;
  a.end = kPi + p * 2 * kPi;
  a.clockwise = true;
  return a;
}

void ECG_View::beginAnimation() {
  removeAllAnimations();
  for (const char* key : {"shapeLayer1.strokeEnd", "shapeLayer2.strokeEnd"}) {
    ui::Animation a;
    a.keyPath = "strokeEnd";
    a.values = {0, 1};
    a.duration = 1.0;
    addAnimation(key, std::move(a));
  }
}

void ECG_View::drawRect(ui::Canvas& c, const ui::Rect&) {
  double w = frameWidth(), h = height();
  ui::Point center{w / 2, h / 2};
  // The ring: green first, orange above it.
  c.save();
  c.setLineWidth(ringLineWidth());
  // Butt caps stop each colour exactly at its end angle; longer caps would run into the other arc.
  c.setLineCap(draw::LineCap::Butt);
  if (empty) {
    c.beginPath();
    c.addArc(center.x, center.y, ringRadius(), 0, 2 * kPi, true);
    c.setStrokeColor(kEmptyRing);
    c.strokePath();
  }
  for (const auto& [arc, color] :
       {std::pair{normalArc(), kGreen}, std::pair{abnormalArc(), kOrange}}) {
    if (!arc.present) continue;
    c.beginPath();
    c.addArc(center.x, center.y, ringRadius(), arc.start, arc.end, arc.clockwise);
    c.setStrokeColor(color);
    c.strokePath();
  }
  c.restore();
  addCenterBack(c);
}

// Painted after the ring, so it covers whatever part of the stroke reaches inside its radius. At
// width 300 the stroke spans radii 110 to 160 and the disc has radius 115. A view no wider than
// twice the inset gets no disc.
void ECG_View::addCenterBack(ui::Canvas& c) {
  double w = frameWidth(), h = height();
  double r = w / 2 - inset();
  if (r <= 0) return;
  c.save();
  c.setFillColor(centerColor.value_or(ui::Color::white()));
  c.fillEllipse({w / 2 - r, h / 2 - r, 2 * r, 2 * r});
  c.restore();
}

void ECG_View::addCenterLabel() {
  double w = frameWidth(), h = height(), i = inset();
  centerCaption->setFrame({i, (h - 22) / 2, w - 2 * i, 22});
  centerCaption->setText(text::localized("Draw_scale_map"));
}

void ECG_View::addArcBackColor(ui::Canvas& c) {
  double w = frameWidth(), h = height();
  c.save();
  c.setFillColor(arcBackColor.value_or(ui::Color::rgb(170, 170, 170)));
  c.fillEllipse({0, h / 2 - w / 2, w, w});
  c.restore();
}

void ECG_View::drawArc(ui::Canvas& c) {
  double w = frameWidth(), h = height();
  // Uses the raw share, not the limited one, so values of 0 or less or above 1 draw nothing.
  if (percent <= 0 || percent > 1) return;
  c.save();
  if (percent == 1) {
    c.setFillColor(arcFinishColor.value_or(ui::Color::rgb(28, 226, 168)));
    c.fillEllipse({0, h / 2 - w / 2, w, w});
  } else {
    c.setFillColor(arcUnfinishColor.value_or(ui::Color::rgb(0, 0, 255)));
    c.beginPath();
    // Starting at the centre makes the path a sector rather than a segment. It opens at 3 o'clock,
    // and a share of 0.25 ends at 6 o'clock.
    c.moveTo(w / 2, h / 2);
    c.addArc(w / 2, h / 2, w / 2, 0, 2 * kPi * percent, true);
    c.closePath();
    c.fillPath();
  }
  c.restore();
}
