#include "platform/ui/Types.h"

#include <filesystem>
#include <map>

#include "platform/text/Localization.h"

namespace ui {

Image imageNamed(const std::string& name) {
  if (name.empty()) return {};
  static std::map<std::string, Image> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  auto dir = text::resourcesDir() / "images";
  Image img;
  std::error_code ec;
  if (std::filesystem::exists(dir / (name + "@2x.png"), ec)) {
    img = Image::fromFile(dir / (name + "@2x.png"), 2.0, name);
  } else if (std::filesystem::exists(dir / (name + ".png"), ec)) {
    img = Image::fromFile(dir / (name + ".png"), 1.0, name);
  }
  if (!img.hasPixels()) img = Image::placeholder(name);
  cache.emplace(name, img);
  return img;
}

}  // namespace ui
