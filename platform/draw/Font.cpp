/*
 * Finds installed font families through Pango, and keeps an attributed text's runs and attachments
 * in step with its bytes when a picture goes in, so that lookups by offset still hit the same
 * characters.
 */
#include "platform/draw/Font.h"

#include <pango/pangocairo.h>

#include <algorithm>

namespace draw {

std::optional<Font> Font::named(const std::string& name, double size) {
  if (name.empty()) return std::nullopt;
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoFontFamily** families = nullptr;
  int n = 0;
  pango_font_map_list_families(map, &families, &n);
  std::optional<Font> found;
  for (int i = 0; i < n && !found; ++i) {
    if (name == pango_font_family_get_name(families[i]))
      found = Font{name, size, FontWeight::Regular};
  }
  // Only the array is freed here; the families belong to the font map.
  g_free(families);
  return found;
}

void AttributedString::insertPicture(size_t offset, Image image, Size size) {
  static const std::string kReplacement = "\uFFFC";
  // An offset inside a UTF-8 character moves on past its continuation bytes, so no character is
  // split.
  size_t at = std::min(offset, text.size());
  while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  text.insert(at, kReplacement);
  for (auto& r : runs) {
    // A run starting at the offset moves, one ending there grows: with at = 3, [0, 3) becomes [0,
    // 6), as U+FFFC takes three bytes.
    if (r.start >= at)
      r.start += kReplacement.size();
    else if (r.start + r.length >= at)
      r.length += kReplacement.size();
  }
  for (auto& a : attachments)
    if (a.offset >= at) a.offset += kReplacement.size();
  // Added after the shift, which would otherwise move it too; the list is in order of insertion,
  // not of offset.
  attachments.push_back({at, std::move(image), size});
}

std::optional<Color> AttributedString::colorAt(size_t offset) const {
  std::optional<Color> c;
  for (const auto& r : runs)
    if (r.color && offset >= r.start && offset < r.start + r.length) c = r.color;
  return c;
}

std::optional<Font> AttributedString::fontAt(size_t offset) const {
  std::optional<Font> f;
  for (const auto& r : runs)
    if (r.font && offset >= r.start && offset < r.start + r.length) f = r.font;
  return f;
}

}  // namespace draw
