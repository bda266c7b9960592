#pragma once

#include <cstdint>
#include <vector>

#include "platform/draw/Image.h"

namespace draw {

// The image as JPEG data (libjpeg-turbo). quality runs from 0 to 1 as the phone platform's
// encoder takes it; it maps to the encoder's 1..100. Transparent pixels come out black.
// Empty for an image without pixels.
std::vector<uint8_t> jpegData(const Image& image, double quality);

// Whether data starts as a PNG or a JPEG file does.
bool looksLikePNG(const std::vector<uint8_t>& data);
bool looksLikeJPEG(const std::vector<uint8_t>& data);

}  // namespace draw
