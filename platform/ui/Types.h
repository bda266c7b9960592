#pragma once

// The shared vocabulary of the view layer: geometry, colours, fonts and images come from the
// drawing layer; the screen is 375 x 667 points at 2 pixels per point.

#include "platform/draw/Canvas.h"
#include "platform/draw/Color.h"
#include "platform/draw/Font.h"
#include "platform/draw/Geometry.h"
#include "platform/draw/Image.h"

namespace ui {

using draw::AttributedString;
using draw::Canvas;
using draw::Color;
using draw::EdgeInsets;
using draw::Font;
using draw::FontWeight;
using draw::Image;
using draw::LineBreak;
using draw::Point;
using draw::Rect;
using draw::Size;
using draw::TextAlign;

enum class ContentMode {
  ScaleToFill,
  ScaleAspectFit,
  ScaleAspectFill,
  Center,
  Top,
  Bottom,
  Left,
  Right
};

// The phone's main screen.
struct Screen {
  static constexpr double kWidth = 375;
  static constexpr double kHeight = 667;
  static constexpr double kScale = 2;
  static Rect bounds() { return {0, 0, kWidth, kHeight}; }
  static double width() { return kWidth; }
  static double height() { return kHeight; }
};

// An image of the app's resources by name: <resources>/images/NAME.svg, loaded once. A name without
// a picture gives a placeholder that draws as a neutral box (and is logged); the empty name gives a
// null image.
Image imageNamed(const std::string& name);

}  // namespace ui
