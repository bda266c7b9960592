/*
 * Looks a name up in a map that lasts as long as the program, and keeps whatever the first load
 * returned for later calls.
 */
#include "platform/ui/Types.h"

#include <map>

#include "platform/draw/Pictures.h"
#include "platform/text/Localization.h"

namespace ui {

Image imageNamed(const std::string& name) {
  if (name.empty()) return {};
  static std::map<std::string, Image> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  Image img = draw::loadPicture(text::resourcesDir() / "images", name, Screen::kScale);
  cache.emplace(name, img);
  return img;
}

}  // namespace ui
