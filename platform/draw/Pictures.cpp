/*
 * Finds a picture by name as an SVG file in a folder and falls back to a named placeholder. Each
 * failure is logged and ends in the placeholder, so the caller gets a null image only for an empty
 * name.
 */
#include "platform/draw/Pictures.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/base/Log.h"

namespace draw {
namespace {

// A name is a plain file name in the folder, never a path.
bool plainName(const std::string& name) {
  // The explicit length 3 keeps the NUL in the set of refused characters; a leading dot rules out
  // "..".
  return !name.empty() && name[0] != '.' &&
         name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool readFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

Image loadPicture(const std::filesystem::path& dir, const std::string& name, double scale) {
  if (name.empty()) return {};
  std::error_code ec;
  std::filesystem::path path = dir / (name + ".svg");
  if (plainName(name) && std::filesystem::is_regular_file(path, ec)) {
    std::vector<uint8_t> bytes;
    // This reason stands if reading fails; fromSVG replaces it with its own.
    std::string why = "the file cannot be read";
    Image img;
    if (readFile(path, bytes)) img = Image::fromSVG(bytes, scale, name, &why);
    if (img.hasPixels()) return img;
    base::log("image: ", path.filename().string(), " is not used: ", why);
  }
  base::log("image: no picture named \"", name, "\"; a grey box stands in for it");
  return Image::placeholder(name);
}

}  // namespace draw
