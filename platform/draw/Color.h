#pragma once

#include <string>

namespace draw {

// An RGBA colour with components 0..1. Colours given as 0..255 triples go through rgb().
struct Color {
  double r = 0;
  double g = 0;
  double b = 0;
  double a = 0;

  bool operator==(const Color&) const = default;

  static Color rgb(int red, int green, int blue, double alpha = 1.0) {
    return {red / 255.0, green / 255.0, blue / 255.0, alpha};
  }
  static Color white(double level, double alpha) { return {level, level, level, alpha}; }
  // Six hexadecimal digits "rrggbb"; anything unreadable gives black.
  static Color fromHex(const std::string& hex);

  static Color clear() { return {0, 0, 0, 0}; }
  static Color black() { return {0, 0, 0, 1}; }
  static Color white() { return {1, 1, 1, 1}; }
  static Color red() { return {1, 0, 0, 1}; }
  static Color green() { return {0, 1, 0, 1}; }
  static Color blue() { return {0, 0, 1, 1}; }
  static Color gray() { return {0.5, 0.5, 0.5, 1}; }
  static Color lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
  static Color darkGray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
  static Color orange() { return {1, 0.5, 0, 1}; }

  bool isClear() const { return a <= 0; }
  Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
  // "rgba(r,g,b,a)" with 0..255 components, for logs and test messages.
  std::string describe() const;
};

}  // namespace draw
