#pragma once

#include <memory>
#include <string>

#include "app/core/DismissViewController.h"
#include "platform/ui/Label.h"

// A screen of the app that is not built yet: a modal screen with its close button and its
// title, so that the menus that open it can be used and tested.
class StandInScreen : public DismissViewController {
 public:
  explicit StandInScreen(std::string titleKey) : titleKey_(std::move(titleKey)) {}

  void viewDidLoad() override;

  std::shared_ptr<ui::Label> titleLabel;

 private:
  std::string titleKey_;
};
