#include "platform/draw/Pictures.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/base/Log.h"

namespace draw {
namespace {

// A name is a plain file name in the folder, never a path.
bool plainName(const std::string& name) {
  return !name.empty() && name[0] != '.' &&
         name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::vector<std::filesystem::path> candidates(const std::filesystem::path& dir,
                                              const std::string& name) {
  return {dir / (name + ".svg"), dir / (name + "@2x.png"), dir / (name + ".png")};
}

bool readFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

std::filesystem::path pictureFile(const std::filesystem::path& dir, const std::string& name) {
  if (!plainName(name)) return {};
  std::error_code ec;
  for (const auto& path : candidates(dir, name)) {
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  return {};
}

Image loadPicture(const std::filesystem::path& dir, const std::string& name, double scale) {
  if (name.empty()) return {};
  if (plainName(name)) {
    std::error_code ec;
    for (const auto& path : candidates(dir, name)) {
      if (!std::filesystem::is_regular_file(path, ec)) continue;
      std::vector<uint8_t> bytes;
      Image img;
      std::string why = "the file cannot be read";
      if (readFile(path, bytes)) {
        if (path.extension() == ".svg") {
          img = Image::fromSVG(bytes, scale, name, &why);
        } else {
          img = Image::fromPNG(bytes, path.stem().string().ends_with("@2x") ? 2.0 : 1.0);
          why = "not a PNG picture";
        }
      }
      if (img.hasPixels()) return img.withName(name);
      base::log("image: ", path.filename().string(), " is not used: ", why);
    }
  }
  base::log("image: no picture named \"", name, "\"; a grey box stands in for it");
  return Image::placeholder(name);
}

}  // namespace draw
