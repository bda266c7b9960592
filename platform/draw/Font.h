#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/draw/Color.h"
#include "platform/draw/Geometry.h"
#include "platform/draw/Image.h"

namespace draw {

enum class FontWeight { Light, Regular, Medium, Bold };

// A font: family, point size and weight. The system font is DejaVu Sans (installed with the
// build's packages), so text measures the same on every machine.
struct Font {
  std::string family = "DejaVu Sans";
  double size = 17;
  FontWeight weight = FontWeight::Regular;

  bool operator==(const Font&) const = default;

  static Font system(double size) { return Font{"DejaVu Sans", size, FontWeight::Regular}; }
  static Font boldSystem(double size) { return Font{"DejaVu Sans", size, FontWeight::Bold}; }
  static Font system(double size, FontWeight w) { return Font{"DejaVu Sans", size, w}; }
  // A font by family name; an empty or unknown name gives nothing.
  static std::optional<Font> named(const std::string& name, double size);
  Font withSize(double s) const { return Font{family, s, weight}; }
};

enum class TextAlign { Left, Center, Right, Justified, Natural };
enum class LineBreak { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// Attributes over a byte range of an attributed text (UTF-8 offsets).
struct TextRun {
  size_t start = 0;
  size_t length = 0;
  std::optional<Color> color;
  std::optional<Font> font;
};

// A picture that stands in a text at a byte offset, where the text holds the object
// replacement character U+FFFC; it takes its size on the line and sits on the baseline.
struct TextAttachment {
  size_t offset = 0;
  Image image;
  Size size;
};

// A text with coloured and sized runs and inline pictures. Runs later in the list win where
// they overlap.
struct AttributedString {
  std::string text;
  std::vector<TextRun> runs;
  std::vector<TextAttachment> attachments;

  AttributedString() = default;
  explicit AttributedString(std::string t) : text(std::move(t)) {}
  bool empty() const { return text.empty(); }
  void addColor(size_t start, size_t length, Color c) {
    runs.push_back({start, length, c, std::nullopt});
  }
  void addFont(size_t start, size_t length, const Font& f) {
    runs.push_back({start, length, std::nullopt, f});
  }
  // Puts a picture into the text at a byte offset (the end when beyond it); runs that cover
  // the offset grow over the picture and later ones move with the text.
  void insertPicture(size_t offset, Image image, Size size);
  // The colour and font in force at a byte offset (nothing: the base attribute).
  std::optional<Color> colorAt(size_t offset) const;
  std::optional<Font> fontAt(size_t offset) const;
};

}  // namespace draw
