#include "platform/draw/Text.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <unordered_map>

namespace draw {
namespace {

PangoContext* sharedContext() {
  static PangoContext* ctx = [] {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* c = pango_font_map_create_context(map);
    pango_cairo_context_set_resolution(c, 72.0);
    cairo_font_options_t* opts = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(c, opts);
    cairo_font_options_destroy(opts);
    return c;
  }();
  return ctx;
}

PangoFontDescription* describe(const Font& f) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, f.family.c_str());
  pango_font_description_set_absolute_size(d, std::max(1.0, f.size) * PANGO_SCALE);
  PangoWeight w = PANGO_WEIGHT_NORMAL;
  switch (f.weight) {
    case FontWeight::Light:
      w = PANGO_WEIGHT_LIGHT;
      break;
    case FontWeight::Regular:
      w = PANGO_WEIGHT_NORMAL;
      break;
    case FontWeight::Medium:
      w = PANGO_WEIGHT_MEDIUM;
      break;
    case FontWeight::Bold:
      w = PANGO_WEIGHT_BOLD;
      break;
  }
  pango_font_description_set_weight(d, w);
  return d;
}

guint16 channel(double v) {
  return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535));
}

}  // namespace

PangoLayout* makeLayout(const AttributedString& text, const TextStyle& style, double width) {
  PangoLayout* layout = pango_layout_new(sharedContext());
  pango_layout_set_text(layout, text.text.c_str(), static_cast<int>(text.text.size()));
  PangoFontDescription* d = describe(style.font);
  pango_layout_set_font_description(layout, d);
  pango_font_description_free(d);

  bool wraps = style.lineBreak == LineBreak::WordWrap || style.lineBreak == LineBreak::CharWrap;
  bool truncates = !wraps && style.lineBreak != LineBreak::Clip;
  if (width > 0) {
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(
        layout, style.lineBreak == LineBreak::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    if (style.maxLines == 1 && !truncates) {
      // One line that does not wrap: it is cut off at the edge.
      pango_layout_set_width(layout, -1);
    } else if (style.maxLines == 1) {
      pango_layout_set_ellipsize(
          layout, style.lineBreak == LineBreak::TruncateHead     ? PANGO_ELLIPSIZE_START
                  : style.lineBreak == LineBreak::TruncateMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                                                 : PANGO_ELLIPSIZE_END);
    } else if (style.maxLines > 1) {
      // The line limit holds only for an ellipsized layout: a text longer than the lines ends
      // in an ellipsis on the last one, never in a further line.
      pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
      pango_layout_set_height(layout, -style.maxLines);
    }
  }
  switch (style.align) {
    case TextAlign::Center:
      pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
      break;
    case TextAlign::Right:
      pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
      break;
    case TextAlign::Justified:
      pango_layout_set_justify(layout, TRUE);
      break;
    default:
      pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
      break;
  }

  PangoAttrList* attrs = pango_attr_list_new();
  auto add = [&](PangoAttribute* a, size_t start, size_t len) {
    a->start_index = static_cast<guint>(start);
    a->end_index = static_cast<guint>(std::min(start + len, text.text.size()));
    pango_attr_list_insert(attrs, a);
  };
  add(pango_attr_foreground_new(channel(style.color.r), channel(style.color.g),
                                channel(style.color.b)),
      0, text.text.size());
  // Pango reads an alpha of 0 as "not set" (opaque): a clear colour gets the least alpha.
  auto alpha = [](double a) { return std::max<guint16>(1, channel(a)); };
  if (style.color.a < 1)
    add(pango_attr_foreground_alpha_new(alpha(style.color.a)), 0, text.text.size());
  for (const auto& run : text.runs) {
    if (run.start >= text.text.size()) continue;
    if (run.color) {
      add(pango_attr_foreground_new(channel(run.color->r), channel(run.color->g),
                                    channel(run.color->b)),
          run.start, run.length);
      add(pango_attr_foreground_alpha_new(alpha(run.color->a)), run.start, run.length);
    }
    if (run.font) {
      PangoFontDescription* fd = describe(*run.font);
      add(pango_attr_font_desc_new(fd), run.start, run.length);
      pango_font_description_free(fd);
    }
  }
  if (style.underline) add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), 0, text.text.size());
  for (const auto& a : text.attachments) {
    if (a.offset >= text.text.size()) continue;
    // The picture's box on the line: its size, standing on the baseline.
    PangoRectangle box{0, static_cast<int>(-a.size.height * PANGO_SCALE),
                       static_cast<int>(a.size.width * PANGO_SCALE),
                       static_cast<int>(a.size.height * PANGO_SCALE)};
    add(pango_attr_shape_new(&box, &box), a.offset, 3);
  }
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
  return layout;
}

std::vector<Rect> attachmentRects(PangoLayout* layout, const AttributedString& text, Point at) {
  std::vector<Rect> rects;
  for (const auto& a : text.attachments) {
    PangoRectangle pos;
    pango_layout_index_to_pos(layout, static_cast<int>(a.offset), &pos);
    double baseline = 0;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
      PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
      if (static_cast<size_t>(line->start_index) <= a.offset &&
          a.offset < static_cast<size_t>(line->start_index + line->length)) {
        baseline = static_cast<double>(pango_layout_iter_get_baseline(it)) / PANGO_SCALE;
        break;
      }
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    rects.push_back({at.x + static_cast<double>(pos.x) / PANGO_SCALE,
                     at.y + baseline - a.size.height, a.size.width, a.size.height});
  }
  return rects;
}

Point layoutOrigin(PangoLayout* layout, const Rect& r, const TextStyle& style,
                   VerticalAlign valign) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  double h = static_cast<double>(logical.height) / PANGO_SCALE;
  double w = static_cast<double>(logical.width) / PANGO_SCALE;
  double y = r.y;
  if (valign == VerticalAlign::Center) y = r.y + (r.height - h) / 2;
  if (valign == VerticalAlign::Bottom) y = r.maxY() - h;
  double x = r.x;
  if (r.width > 0 && pango_layout_get_width(layout) == -1) {
    // A single line laid out without a width: align it in the rect here.
    if (style.align == TextAlign::Center) x += (r.width - w) / 2;
    if (style.align == TextAlign::Right) x += r.width - w;
  } else if (r.width <= 0) {
    // No width to align in: the alignment is around the rect's x.
    if (style.align == TextAlign::Center) x -= w / 2;
    if (style.align == TextAlign::Right) x -= w;
  }
  return {x, y};
}

TextFit fitText(const AttributedString& text, const TextStyle& style, const Rect& r,
                VerticalAlign valign) {
  TextFit fit;
  if (text.text.empty()) return fit;
  PangoLayout* layout = makeLayout(text, style, r.width);
  Point at = layoutOrigin(layout, r, style, valign);
  PangoRectangle ink;
  pango_layout_get_extents(layout, &ink, nullptr);
  fit.ink = {at.x + static_cast<double>(ink.x) / PANGO_SCALE,
             at.y + static_cast<double>(ink.y) / PANGO_SCALE,
             static_cast<double>(ink.width) / PANGO_SCALE,
             static_cast<double>(ink.height) / PANGO_SCALE};
  fit.truncated = pango_layout_is_ellipsized(layout);
  fit.lines = pango_layout_get_line_count(layout);
  // A line that starts inside a word (after a letter or digit, not a space or a hyphen) cuts
  // the word in two; that is a fault when the word would fit on a line of its own (a web
  // address longer than the line has to break somewhere).
  const std::string& all = text.text;
  auto breaksAfter = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '-' || c == '/';
  };
  for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
    auto* line = static_cast<PangoLayoutLine*>(l->data);
    size_t at = static_cast<size_t>(line->start_index);
    if (at == 0 || at >= all.size() || line->length == 0) continue;
    if (breaksAfter(all[at - 1]) || all[at] == ' ' || all[at] == '\n') continue;
    size_t from = all.find_last_of(" \t\n", at);
    size_t to = all.find_first_of(" \t\n", at);
    from = from == std::string::npos ? 0 : from + 1;
    std::string word = all.substr(from, to == std::string::npos ? std::string::npos : to - from);
    TextStyle one = style;
    one.maxLines = 1;
    one.lineBreak = LineBreak::Clip;
    if (r.width <= 0 || measureText(word, one, 0).width <= r.width) fit.brokenWord = true;
  }
  g_object_unref(layout);
  return fit;
}

Size measureText(const AttributedString& text, const TextStyle& style, double width) {
  if (text.text.empty()) return {0, 0};
  PangoLayout* layout = makeLayout(text, style, width);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  double w = std::ceil(static_cast<double>(logical.width) / PANGO_SCALE);
  double h = std::ceil(static_cast<double>(logical.height) / PANGO_SCALE);
  if (width > 0) w = std::min(w, std::ceil(width));
  return {w, h};
}

Size measureText(const std::string& text, const TextStyle& style, double width) {
  // Labels measure the same few texts over and over (layout, then drawing); keep the answers.
  static std::unordered_map<std::string, Size> cache;
  std::string key = text;
  key += '\x1f' + style.font.family + '\x1f' + std::to_string(style.font.size) + '\x1f' +
         std::to_string(static_cast<int>(style.font.weight)) + '\x1f' +
         std::to_string(style.maxLines) + '\x1f' +
         std::to_string(static_cast<int>(style.lineBreak)) + '\x1f' + std::to_string(width);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  Size s = measureText(AttributedString(text), style, width);
  if (cache.size() > 4096) cache.clear();
  cache.emplace(std::move(key), s);
  return s;
}

Size measureText(const std::string& text, const Font& font, double width) {
  TextStyle style;
  style.font = font;
  return measureText(text, style, width);
}

}  // namespace draw

// Fontconfig and Pango keep their caches for the life of the process; the leak checker of the
// sanitizer builds is told so. So does libdbus, which SDL opens for the desktop window (and
// keeps when the display then fails to open); nothing of ours uses it.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libpango\nleak:libcairo\nleak:libglib\nleak:libgobject\nleak:"
         "libharfbuzz\nleak:libdbus\n";
}
