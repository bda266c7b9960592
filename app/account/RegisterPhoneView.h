#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

// The phone block of the registration screen: the number typed twice, the dialling code in
// front of each field and the button that opens the country list. Its layout is fixed (the
// frame given at creation is not applied; the owner places it).
class RegisterPhoneView : public ui::View {
 public:
  // The block's own size.
  static constexpr double kWidth = 315;
  static constexpr double kHeight = 160;
  // The dialling code and country shown until one is picked.
  static constexpr const char* kInitialCode = "+39";
  static constexpr const char* kInitialCountry = "Italy";

  static std::shared_ptr<RegisterPhoneView> initWithFrame(const ui::Rect& frame);

  std::shared_ptr<ui::TextField> phoneNumberTF;
  std::shared_ptr<ui::TextField> repeatPhoneTF;
  std::shared_ptr<ui::Label> areaLabel;
  std::shared_ptr<ui::Label> repeatAreaLabel;
  std::shared_ptr<ui::Button> selectAction;

  RegisterPhoneView();
  void layoutSubviews() override;
  std::string kindName() const override { return "RegisterPhoneView"; }

 private:
  void build();
};
