#pragma once

#include <memory>
#include <string>

#include "app/account/AccountPopup.h"
#include "platform/ui/Button.h"

// The link's success popup: the linked e-mail and an OK button that announces "jumpToUnlink".
class KZROkVIew : public AccountPopup {
 public:
  static constexpr const char* kJumpToUnlink = "jumpToUnlink";

  static std::shared_ptr<KZROkVIew> initWithFrame_withName(const ui::Rect& frame,
                                                           const std::string& name);
  // The backdrop leaves the status bar uncovered.
  void showKZRView();
  void clickOKButton();

  std::shared_ptr<ui::View> kzrOkbgV;
  std::string kzrName;
  std::shared_ptr<ui::Button> btn;

 private:
  using AccountPopup::AccountPopup;
  void initView();
};
