#include "platform/draw/Image.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <png.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>

namespace draw {
namespace {

// Pictures are small; a document beyond these is refused rather than rendered.
constexpr size_t kMaxSvgBytes = 4 << 20;
constexpr double kMaxSvgSide = 4096;
// Renditions larger than this many pixels are drawn straight onto the target instead.
constexpr double kMaxRenditionPixels = 4096.0 * 4096.0;
// Renditions kept per picture (the sizes it was last shown at).
constexpr size_t kRenditionsKept = 6;

std::shared_ptr<cairo_surface_t> own(cairo_surface_t* s) {
  if (!s) return nullptr;
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return std::shared_ptr<cairo_surface_t>(s, cairo_surface_destroy);
}

struct ReadState {
  const std::vector<uint8_t>* bytes;
  size_t pos = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* st = static_cast<ReadState*>(closure);
  if (st->pos + length > st->bytes->size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, st->bytes->data() + st->pos, length);
  st->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

void writeToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

}  // namespace

// An SVG document and the bitmaps it was last rendered to, shared by the copies of an image.
struct VectorPicture {
  struct Rendition {
    int width;
    int height;
    std::shared_ptr<cairo_surface_t> surface;
  };

  RsvgHandle* handle = nullptr;
  double width = 0;
  double height = 0;
  std::vector<Rendition> renditions;  // least recently made first

  VectorPicture() = default;
  VectorPicture(const VectorPicture&) = delete;
  VectorPicture& operator=(const VectorPicture&) = delete;
  ~VectorPicture() {
    if (handle) g_object_unref(handle);
  }

  // Draws the whole document stretched over (0, 0, width, height) of the context.
  bool renderOnto(cairo_t* cr) const {
    RsvgRectangle viewport{0, 0, width, height};
    GError* err = nullptr;
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &err);
    if (err) g_error_free(err);
    return ok;
  }

  // The document rendered to w x h pixels, from the kept renditions when it was made before.
  std::shared_ptr<cairo_surface_t> rendition(int w, int h) {
    for (const auto& r : renditions) {
      if (r.width == w && r.height == h) return r.surface;
    }
    auto surface = own(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    if (!surface) return nullptr;
    cairo_t* cr = cairo_create(surface.get());
    cairo_scale(cr, w / width, h / height);
    bool ok = renderOnto(cr);
    cairo_destroy(cr);
    if (!ok) return nullptr;
    cairo_surface_flush(surface.get());
    if (renditions.size() >= kRenditionsKept) renditions.erase(renditions.begin());
    renditions.push_back({w, h, surface});
    return surface;
  }
};

Image Image::placeholder(std::string name) {
  Image img;
  img.name_ = std::move(name);
  return img;
}

Image Image::fromFile(const std::filesystem::path& path, double scale, std::string name) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  Image img = fromPNG(bytes, scale);
  img.name_ = std::move(name);
  return img;
}

Image Image::fromPNG(const std::vector<uint8_t>& bytes, double scale) {
  ReadState st{&bytes};
  Image img;
  img.surface_ = own(cairo_image_surface_create_from_png_stream(readBytes, &st));
  img.scale_ = scale > 0 ? scale : 1.0;
  return img;
}

Image Image::fromSVG(const std::vector<uint8_t>& bytes, double scale, std::string name,
                     std::string* error) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return Image();
  };
  if (bytes.empty()) return fail("the file is empty");
  if (bytes.size() > kMaxSvgBytes) return fail("the file is too large");
  GError* err = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(bytes.data(), bytes.size(), &err);
  if (!handle) {
    std::string why = err && err->message ? err->message : "not an SVG document";
    if (err) g_error_free(err);
    return fail(why);
  }
  auto picture = std::make_shared<VectorPicture>();
  picture->handle = handle;
  double w = 0, h = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) {
    gboolean hasViewBox = FALSE;
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox,
                                         &viewBox);
    if (hasViewBox) {
      w = viewBox.width;
      h = viewBox.height;
    }
  }
  if (!(w > 0 && h > 0 && w <= kMaxSvgSide && h <= kMaxSvgSide)) {
    return fail("the document has no usable width and height");
  }
  picture->width = w;
  picture->height = h;
  Image img;
  img.scale_ = scale > 0 ? scale : 1.0;
  img.surface_ = picture->rendition(std::max(1, static_cast<int>(std::lround(w * img.scale_))),
                                    std::max(1, static_cast<int>(std::lround(h * img.scale_))));
  if (!img.surface_) return fail("the document cannot be drawn");
  img.vector_ = std::move(picture);
  img.name_ = std::move(name);
  return img;
}

Image Image::fromSurface(cairo_surface_t* surface, double scale) {
  Image img;
  img.surface_ = own(surface);
  img.scale_ = scale > 0 ? scale : 1.0;
  return img;
}

int Image::pixelWidth() const {
  return surface_ ? cairo_image_surface_get_width(surface_.get()) : 0;
}
int Image::pixelHeight() const {
  return surface_ ? cairo_image_surface_get_height(surface_.get()) : 0;
}

Size Image::size() const {
  if (vector_) return {vector_->width, vector_->height};
  return {pixelWidth() / scale_, pixelHeight() / scale_};
}

void Image::paint(cairo_t* cr, const Rect& r, double alpha) const {
  if (r.isEmpty() || !surface_) return;
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  cairo_clip(cr);
  cairo_translate(cr, r.x, r.y);
  std::shared_ptr<cairo_surface_t> bitmap = surface_;
  if (vector_) {
    // The pixel size r covers on the target; a rotated or skewed target gets the drawing itself.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double pw = std::abs(m.xx) * r.width, ph = std::abs(m.yy) * r.height;
    if (m.xy == 0 && m.yx == 0 && pw * ph <= kMaxRenditionPixels) {
      bitmap = vector_->rendition(std::max(1, static_cast<int>(std::lround(pw))),
                                  std::max(1, static_cast<int>(std::lround(ph))));
    } else {
      bitmap = nullptr;
    }
    if (!bitmap) {
      cairo_scale(cr, r.width / vector_->width, r.height / vector_->height);
      cairo_push_group(cr);
      vector_->renderOnto(cr);
      cairo_pop_group_to_source(cr);
      cairo_paint_with_alpha(cr, alpha);
      cairo_restore(cr);
      return;
    }
  }
  int bw = cairo_image_surface_get_width(bitmap.get());
  int bh = cairo_image_surface_get_height(bitmap.get());
  cairo_scale(cr, r.width / bw, r.height / bh);
  cairo_set_source_surface(cr, bitmap.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

Color Image::pixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return Color::clear();
  cairo_surface_flush(surface_.get());
  const unsigned char* data = cairo_image_surface_get_data(surface_.get());
  int stride = cairo_image_surface_get_stride(surface_.get());
  uint32_t px;
  std::memcpy(&px, data + y * stride + x * 4, 4);
  double a = ((px >> 24) & 0xff) / 255.0;
  if (a <= 0) return Color::clear();
  return {((px >> 16) & 0xff) / 255.0 / a, ((px >> 8) & 0xff) / 255.0 / a, (px & 0xff) / 255.0 / a,
          a};
}

namespace {

struct PngJob {
  const unsigned char* data;
  int width;
  int height;
  int stride;
  bool opaque;
  double scale;
  std::vector<uint8_t>* out;
};

// Whether every pixel of a row is opaque: the alpha bytes of the row's words, two at a time.
bool rowOpaque(const unsigned char* src, int width) {
  constexpr uint64_t kAlphas = 0xff000000ff000000u;
  uint64_t all = ~uint64_t{0};
  int x = 0;
  for (; x + 2 <= width; x += 2) {
    uint64_t two;
    std::memcpy(&two, src + x * 4, 8);
    all &= two;
  }
  if (x < width) {
    uint32_t last;
    std::memcpy(&last, src + x * 4, 4);
    all &= uint64_t{last} | ~uint64_t{0xffffffffu};
  }
  return (all & kAlphas) == kAlphas;
}

// One row of cairo pixels (native-endian 32-bit ARGB words, colour premultiplied by alpha) as
// PNG's R, G, B, A bytes with straight colour. A row without a translucent pixel, the usual
// screen, needs no division, and on a little-endian machine goes two pixels a step.
void rowToRgba(const unsigned char* src, uint8_t* dst, int width, bool opaque) {
  int x = 0;
  if (opaque || rowOpaque(src, width)) {
    if constexpr (std::endian::native == std::endian::little) {
      // B, G, R, A in each half becomes R, G, B, A.
      for (; x + 2 <= width; x += 2) {
        uint64_t two;
        std::memcpy(&two, src + x * 4, 8);
        uint64_t out = 0xff000000ff000000u | (two & 0x0000ff000000ff00u) |
                       ((two >> 16) & 0x000000ff000000ffu) | ((two & 0x000000ff000000ffu) << 16);
        std::memcpy(dst + x * 4, &out, 8);
      }
    }
    for (; x < width; ++x) {
      uint32_t px;
      std::memcpy(&px, src + x * 4, 4);
      uint8_t* d = dst + x * 4;
      d[0] = static_cast<uint8_t>(px >> 16);
      d[1] = static_cast<uint8_t>(px >> 8);
      d[2] = static_cast<uint8_t>(px);
      d[3] = 255;
    }
    return;
  }
  for (; x < width; ++x) {
    uint32_t px;
    std::memcpy(&px, src + x * 4, 4);
    uint32_t a = (px >> 24) & 0xff;
    uint32_t r = (px >> 16) & 0xff, g = (px >> 8) & 0xff, b = px & 0xff;
    if (a != 0 && a != 255) {
      r = (r * 255 + a / 2) / a;
      g = (g * 255 + a / 2) / a;
      b = (b * 255 + a / 2) / a;
    }
    uint8_t* d = dst + x * 4;
    d[0] = static_cast<uint8_t>(r);
    d[1] = static_cast<uint8_t>(g);
    d[2] = static_cast<uint8_t>(b);
    d[3] = static_cast<uint8_t>(a);
  }
}

void writeImage(png_structp png, png_infop info, const PngJob& job) {
  png_set_write_fn(png, job.out, writeToVector, flushNothing);
  // Rows unfiltered: a screen's flat areas and repeated rows are matched by zlib as they stand,
  // so filtering costs more time than it saves bytes.
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(job.width), static_cast<png_uint_32>(job.height),
               8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // 72 points per inch at the image's scale.
  auto ppm = static_cast<png_uint_32>(72.0 * job.scale / 0.0254 + 0.5);
  png_set_pHYs(png, info, ppm, ppm, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  std::vector<uint8_t> row(static_cast<size_t>(job.width) * 4);
  for (int y = 0; y < job.height; ++y) {
    rowToRgba(job.data + static_cast<size_t>(y) * job.stride, row.data(), job.width, job.opaque);
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
}

bool encodePng(const PngJob& job) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  writeImage(png, info, job);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

// PNG with libpng directly: fast zlib settings keep a full-screen snapshot well under the time a
// screenshot may take, and the output stays a plain 8-bit RGBA PNG.
std::vector<uint8_t> Image::pngData() const {
  std::vector<uint8_t> out;
  if (!surface_) return out;
  cairo_surface_flush(surface_.get());
  PngJob job{cairo_image_surface_get_data(surface_.get()),
             pixelWidth(),
             pixelHeight(),
             cairo_image_surface_get_stride(surface_.get()),
             cairo_image_surface_get_format(surface_.get()) == CAIRO_FORMAT_RGB24,
             scale_,
             &out};
  if (!encodePng(job)) out.clear();
  return out;
}

bool Image::writePNG(const std::filesystem::path& path) const {
  auto bytes = pngData();
  if (bytes.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A full disk shows only when the buffered bytes go out.
  out.close();
  return !out.fail();
}

}  // namespace draw
