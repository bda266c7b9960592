#pragma once

#include <functional>
#include <string>

// How core posts the app's notices. The BLE manager installs its posting operation, which also
// re-arms scanning while no wearable is connected; with none installed a notice goes to the
// notification center as it is.
std::function<void(const std::string&)>& noticePoster();
void postNotice(const std::string& name);
