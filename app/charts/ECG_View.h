#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// How the ECG records of a report period divide into normal and abnormal: a two-colour ring
// (green normal, orange abnormal) that grows from 9 o'clock in one second, a centre disc with
// a caption, and under the ring a legend with the two counts.
class ECG_View : public ui::View {
 public:
  explicit ECG_View(const ui::Rect& frame = {});

  // The colour of each verdict on the ring; other screens show a verdict in the same colour.
  static ui::Color normalColor();
  static ui::Color abnormalColor();

  float percent = 0;  // the abnormal share, 0 to 1
  std::string normal_time;
  std::string Abnormal_time;
  float width = 0;  // inset of the centre disc and caption; 0 means 35
  std::optional<ui::Color> centerColor;
  std::optional<ui::Color> arcBackColor;
  std::optional<ui::Color> arcFinishColor;
  std::optional<ui::Color> arcUnfinishColor;

  // Stores the share and replays the ring's growth.
  void setPercent(float p);
  // A period without recordings: a grey ring with no share drawn, and "--" for both counts.
  // setPercent() draws a share again.
  void setNoRecordings();
  bool noRecordings() const { return empty; }
  // The count texts appear at the next drawing pass: set them before setPercent().
  void setNormal_time(std::string t);
  void setAbnormal_time(std::string t);

  // The ring: where each arc starts and ends (radians, y downwards, clockwise increasing).
  struct Arc {
    double start = 0;
    double end = 0;
    bool clockwise = false;
    bool present = false;
  };
  Arc normalArc() const;    // green, counterclockwise from 9 o'clock
  Arc abnormalArc() const;  // orange, clockwise from 9 o'clock
  double ringRadius() const { return frameWidth() / 2 - 15; }
  double ringLineWidth() const { return frameWidth() / 6; }
  double inset() const { return width == 0 ? 35.0 : static_cast<double>(width); }

  void drawRect(ui::Canvas& canvas, const ui::Rect& rect) override;
  void addCenterBack(ui::Canvas& canvas);
  void addCenterLabel();
  // Optional pictures the drawing pass does not use.
  void addArcBackColor(ui::Canvas& canvas);
  void drawArc(ui::Canvas& canvas);
  void beginAnimation();

  // The legend's and caption's labels as they stand.
  std::shared_ptr<ui::Label> leftCount, rightCount, leftCaption, rightCaption, centerCaption;
  std::shared_ptr<ui::ImageView> leftBar, rightBar;

  std::string kindName() const override { return "ECG_View"; }

 private:
  bool empty = false;
  double frameWidth() const { return ui::View::width(); }
  void layoutTexts();
  std::string countText(const std::string& count) const;
};
