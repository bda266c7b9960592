#pragma once

#include <filesystem>
#include <string>

#include "platform/draw/Image.h"

namespace draw {

// The pictures of a folder, by name: NAME.svg, drawn at whatever size it is shown; otherwise a
// bitmap NAME@2x.png or NAME.png. A picture is added by putting its file in the folder.
//
// A name with no readable picture gives a placeholder (a neutral box) and a log line naming it.
Image loadPicture(const std::filesystem::path& dir, const std::string& name, double scale);

// The file holding the picture of a name in the folder, or an empty path when there is none.
std::filesystem::path pictureFile(const std::filesystem::path& dir, const std::string& name);

}  // namespace draw
