#pragma once

#include <filesystem>
#include <string>

#include "platform/draw/Image.h"

namespace draw {

// The picture of a name in a folder: the SVG document NAME.svg, with a bitmap at the scale and
// drawn afresh at whatever size it is shown. A picture is added by putting its file there.
//
// A name with no readable picture gives a placeholder (a neutral box) and a log line naming it.
Image loadPicture(const std::filesystem::path& dir, const std::string& name, double scale);

}  // namespace draw
