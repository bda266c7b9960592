/*
 * Converts colours between 0..1 components and text: hex digits in, a rounded 0..255 listing out.
 */
#include "platform/draw/Color.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace draw {

Color Color::fromHex(const std::string& hex) {
  char* end = nullptr;
  // The low 24 bits count, red highest: "ff8000" gives 255, 128, 0.
  unsigned long v = std::strtoul(hex.c_str(), &end, 16);
  if (hex.empty() || end == hex.c_str()) v = 0;
  return Color::rgb(static_cast<int>((v >> 16) & 0xff), static_cast<int>((v >> 8) & 0xff),
                    static_cast<int>(v & 0xff));
}

std::string Color::describe() const {
  char buf[64];
  // 0.5 * 255 = 127.5 rounds to 128, so gray() prints as rgba(128,128,128,1.00).
  std::snprintf(buf, sizeof buf, "rgba(%d,%d,%d,%.2f)", static_cast<int>(std::lround(r * 255)),
                static_cast<int>(std::lround(g * 255)), static_cast<int>(std::lround(b * 255)), a);
  return buf;
}

}  // namespace draw
