#pragma once

// The head of the WeCare root screens under the navigation bar: the grey title band and the two
// tabs (following, followers) with their light-grey edge lines.

#include <functional>
#include <memory>

#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ViewController.h"

class WeCareHead {
 public:
  // The band at y 64, 50 high, titled with the localised "set_top_care".
  static void putTitleBand(ui::View& parent);
  // The tabs at y 114 (wider than the screen, so that their rounded ends lie outside), tab 0
  // selected; a change of tab calls `changed` with the tab's index.
  static std::shared_ptr<ui::SegmentedControl> putTabs(ui::View& parent,
                                                       std::function<void(int)> changed);
};
