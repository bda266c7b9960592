#pragma once

#include <memory>

#include "app/device/BatteryBarItem.h"
#include "platform/ui/ViewController.h"

// The plug-in page: a logo and one text.
class PluginSearchVC : public ui::ViewController {
 public:
  void viewDidLoad() override;

 private:
  std::shared_ptr<BatteryBarItem> battery_;
};
