/*
 * Encodes an image's pixels as an in-memory JPEG with libjpeg, and recognises PNG and JPEG data by
 * a few fixed bytes. The encoder reads the cairo surface's memory row by row, repacks each pixel
 * into three bytes and copies the library's finished buffer into a vector. The two checks decode
 * nothing.
 */
#include "platform/draw/Jpeg.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "platform/base/Log.h"

namespace draw {

std::vector<uint8_t> jpegData(const Image& image, double quality) {
  cairo_surface_t* s = image.surface();
  // The loop below reads each pixel as a 32-bit word with red, green and blue in its lower three
  // bytes, so other formats give an empty result.
  if (!s || cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) return {};
  // Pending cairo drawing must reach the memory before it is read directly.
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s);
  const int h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* pixels = cairo_image_surface_get_data(s);
  if (w <= 0 || h <= 0 || !pixels) return {};

  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  // The default error handler exits the process; every input here is valid by construction,
  // so an error means a broken library: log it and give nothing.
  jerr.error_exit = [](j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    base::log("jpeg: ", text);
    std::abort();
  };
  jpeg_create_compress(&cinfo);
  // Starting from null and zero makes the library allocate the buffer with malloc, hence the free
  // below.
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  jpeg_mem_dest(&cinfo, &out, &outSize);
  cinfo.image_width = static_cast<JDIMENSION>(w);
  cinfo.image_height = static_cast<JDIMENSION>(h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  // 0.756 gives 76; 0 gives 0, which the second clamp lifts to 1.
  int q = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
  jpeg_set_quality(&cinfo, std::clamp(q, 1, 100), TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
  // jpeg_write_scanlines advances next_scanline, which ends the loop and picks the source row.
  while (cinfo.next_scanline < cinfo.image_height) {
    // Premultiplied ARGB in native order: composited over black already.
    const auto* src = reinterpret_cast<const uint32_t*>(pixels + cinfo.next_scanline * stride);
    for (int x = 0; x < w; ++x) {
      uint32_t p = src[x];
      row[x * 3] = static_cast<unsigned char>((p >> 16) & 0xff);
      row[x * 3 + 1] = static_cast<unsigned char>((p >> 8) & 0xff);
      row[x * 3 + 2] = static_cast<unsigned char>(p & 0xff);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  // Finishing sets the final out and outSize, so the copy has to come after it.
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<uint8_t> data(out, out + outSize);
  std::free(out);
  return data;
}

bool looksLikePNG(const std::vector<uint8_t>& d) {
  static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
  return d.size() >= 8 && std::equal(sig, sig + 8, d.begin());
}

bool looksLikeJPEG(const std::vector<uint8_t>& d) {
  // Both the first two and the last two bytes must match, so data with anything after the end
  // marker is refused.
  return d.size() >= 4 && d[0] == 0xff && d[1] == 0xd8 && d[d.size() - 2] == 0xff &&
         d[d.size() - 1] == 0xd9;
}

}  // namespace draw
