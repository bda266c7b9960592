#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/Color.h"
#include "platform/draw/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace draw {

struct VectorPicture;

// A bitmap with a scale (pixels per point), or a named placeholder without pixels: an image
// the app names but has no file for draws as a neutral box of whatever size it is shown at.
// A picture read from SVG keeps its drawing: it has a bitmap at its own size and scale, and is
// drawn afresh at the size of the rect it is shown in.
class Image {
 public:
  Image() = default;

  static Image placeholder(std::string name);
  // A PNG file; a missing or unreadable file gives a null image.
  static Image fromFile(const std::filesystem::path& path, double scale = 1.0,
                        std::string name = "");
  static Image fromPNG(const std::vector<uint8_t>& bytes, double scale = 1.0);
  // An SVG document; its width and height are the picture's size in points. A document that
  // cannot be read gives a null image and, when error is given, the reason in it.
  static Image fromSVG(const std::vector<uint8_t>& bytes, double scale = 1.0, std::string name = "",
                       std::string* error = nullptr);
  // Takes ownership of an image surface.
  static Image fromSurface(cairo_surface_t* surface, double scale);

  bool isNull() const { return !surface_ && name_.empty(); }
  bool hasPixels() const { return surface_ != nullptr; }
  bool isPlaceholder() const { return !surface_ && !name_.empty(); }
  bool isVector() const { return vector_ != nullptr; }
  const std::string& name() const { return name_; }
  // The same picture under a name.
  Image withName(std::string name) const {
    Image img = *this;
    img.name_ = std::move(name);
    return img;
  }
  // Size in points (pixels / scale); a placeholder has no size of its own.
  Size size() const;
  double scale() const { return scale_; }
  int pixelWidth() const;
  int pixelHeight() const;
  // The colour of one pixel (un-premultiplied), for tests.
  Color pixel(int x, int y) const;

  std::vector<uint8_t> pngData() const;
  bool writePNG(const std::filesystem::path& path) const;

  cairo_surface_t* surface() const { return surface_.get(); }

  // Paints the picture scaled into r with the given opacity; a vector picture is rendered at
  // the pixel size r has on the target. Nothing for a placeholder or a null image.
  void paint(cairo_t* cr, const Rect& r, double alpha) const;

 private:
  std::shared_ptr<cairo_surface_t> surface_;
  std::shared_ptr<VectorPicture> vector_;
  std::string name_;
  double scale_ = 1.0;
};

}  // namespace draw
