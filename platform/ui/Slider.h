#pragma once

#include "platform/ui/Control.h"

namespace ui {

// A horizontal slider between minimumValue and maximumValue; moving it sends ValueChanged.
class Slider : public Control {
 public:
  explicit Slider(const Rect& frame = {}) : Control(frame) {}
  double value() const { return value_; }
  void setValue(double v, bool animated = false);
  double minimumValue = 0;
  double maximumValue = 1;
  bool continuous = true;
  Color minimumTrackTintColor = Color::rgb(0, 122, 255);
  Color maximumTrackTintColor = Color::rgb(183, 183, 183);
  Color thumbTintColor = Color::white();
  // A picture drawn as the thumb at its own size; none: the round thumb in thumbTintColor.
  Image thumbImage;
  // A person drags the thumb to the value.
  void slideTo(double v);
  void performTap(Point p) override;
  void drawRect(Canvas& canvas, const Rect& rect) override;
  std::string dumpText() const override;
  std::string kindName() const override { return "Slider"; }

 private:
  double value_ = 0;
};

// An on/off switch; a tap flips it and sends ValueChanged.
class Switch : public Control {
 public:
  explicit Switch(const Rect& frame = {});
  bool isOn() const { return on_; }
  void setOn(bool on, bool animated = false);
  Color onTintColor = Color::rgb(76, 217, 100);
  void performTap(Point p) override;
  void drawRect(Canvas& canvas, const Rect& rect) override;
  std::string dumpText() const override { return on_ ? "<switch on>" : "<switch off>"; }
  std::string kindName() const override { return "Switch"; }

 private:
  bool on_ = false;
};

// A bar showing progress 0..1.
class ProgressView : public View {
 public:
  explicit ProgressView(const Rect& frame = {}) : View(frame) { setUserInteractionEnabled(false); }
  double progress() const { return progress_; }
  void setProgress(double p, bool animated = false);
  Color progressTintColor = Color::rgb(0, 122, 255);
  Color trackTintColor = Color::rgb(183, 183, 183);
  void drawRect(Canvas& canvas, const Rect& rect) override;
  std::string dumpText() const override;
  std::string kindName() const override { return "ProgressView"; }

 private:
  double progress_ = 0;
};

// A spinning wheel while something runs.
class ActivityIndicatorView : public View {
 public:
  explicit ActivityIndicatorView(const Rect& frame = Rect(0, 0, 37, 37)) : View(frame) {}
  void startAnimating() { animating_ = true; }
  void stopAnimating() { animating_ = false; }
  bool isAnimating() const { return animating_; }
  bool hidesWhenStopped = true;
  Color color = Color::gray();
  void drawRect(Canvas& canvas, const Rect& rect) override;
  std::string dumpText() const override { return animating_ ? "(busy)" : ""; }
  std::string kindName() const override { return "ActivityIndicatorView"; }

 private:
  bool animating_ = false;
};

}  // namespace ui
