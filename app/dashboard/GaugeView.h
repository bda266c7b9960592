#pragma once

// The frame shared by the gauges of the day-detail screen: the properties the screen sets, the
// rules and labels a gauge builds as its child views, the bars it strokes into the canvas, and
// the readings of value texts.
//
// A gauge builds its child views when it is first laid out or drawn, from the properties of
// that moment; setting a property later changes nothing until rebuild(). The bars are stroked
// at every drawing. Horizontal positions derive from the main screen's width W, not from the
// gauge's own width.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class GaugeView : public ui::View {
 public:
  // Rules, scale texts and the labels of classes that do not hold the value.
  static ui::Color grey() { return ui::Color::rgb(197, 199, 200); }

  explicit GaugeView(const ui::Rect& frame) : ui::View(frame) {}

  // The value as the record holds it.
  std::string value;
  // The colour of the label of the class that holds the value.
  ui::Color ALLColor = ui::Color::black();
  // The bar colour as six hexadecimal digits ("b00f97").
  std::string colorNumber;
  // The scale texts from the top of the scale down, refilled at every build.
  std::vector<std::string> arr;

  // One bar: a vertical line from (x, base) up to (x, top).
  struct Bar {
    double x = 0;
    double base = 0;
    double top = 0;
    double width = 0;
    ui::Color color;
  };
  // The bars the gauge strokes for its current properties.
  virtual std::vector<Bar> bars() const = 0;

  void layoutSubviews() override;
  void drawRect(ui::Canvas& canvas, const ui::Rect& rect) override;
  // Builds the child views when they are not built yet and strokes the bars.
  void draw_Black_Ground_Line(ui::Canvas& canvas);
  // Replaces the child views by new ones built from the current properties.
  void rebuild();

  // A text read as a decimal integer prefix: leading blanks, an optional sign, the digits up to
  // the first other character; no digits give 0. Values beyond the 64-bit range saturate.
  static int64_t intValue(const std::string& text);
  // Whether the text starts with a number (after blanks and an optional sign). A text without
  // one ("--", "") stands for a measurement that does not exist: it holds no band.
  static bool hasNumber(const std::string& text);
  // Whether the text stands for no measurement: blank, or only dashes ("--").
  static bool isMissing(const std::string& text);
  // The same with a decimal point and fraction, as a single-precision number.
  static float floatValue(const std::string& text);
  // Six hexadecimal digits as a colour (the leading hexadecimal digits of the text).
  static ui::Color hexColor(const std::string& hex);

 protected:
  // Adds the rules and labels of the gauge.
  virtual void build() = 0;

  // A filled plain view (a rule). Rules lie on top of the labels' backgrounds.
  void create_line_view(const ui::Rect& rect, const ui::Color& color);
  // A one-line label with centred text, without background.
  std::shared_ptr<ui::Label> createLabel(const ui::Rect& rect, const ui::Color& color,
                                         const ui::Font& font, const std::string& title);
  // The same on a background colour.
  std::shared_ptr<ui::Label> createLabel(const ui::Rect& rect, const ui::Color& color,
                                         const ui::Font& font, const std::string& title,
                                         const ui::Color& background);
  static double W();

 private:
  std::vector<std::shared_ptr<ui::View>> rules_;
  std::vector<std::shared_ptr<ui::View>> made_;
  bool built_ = false;
};
