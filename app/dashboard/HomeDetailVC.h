#pragma once

#include <functional>
#include <memory>

#include "app/core/EachModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

// The day-detail screen of one record. Stand-in until the screen is built: its title, the
// record's type, value and time, and (opened from the side menu) a back arrow that closes it.
class HomeDetailVC : public ui::ViewController {
 public:
  void setModel(std::shared_ptr<EachModel> m) { model = std::move(m); }
  // YES: presented without a navigation controller, with a bar and a back arrow of its own.
  void setIsLeft(bool left) { isLeft = left; }

  void viewDidLoad() override;

  std::shared_ptr<EachModel> model;
  bool isLeft = false;
  std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::Label> recordLabel;
  std::shared_ptr<ui::Button> backButton;
};
