#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

// The registration screen, the window's root while the user is not registered. Stand-in until
// the registration screens are built: it shows its title. The home block is kept, not called.
class RegisterController : public ui::ViewController {
 public:
  void setHomeBlock(std::function<void()> block) { homeBlock = std::move(block); }
  void viewDidLoad() override;

  std::function<void()> homeBlock;
  std::shared_ptr<ui::Label> titleLabel;
};
