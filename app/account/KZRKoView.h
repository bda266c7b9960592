#pragma once

#include <memory>
#include <string>

#include "app/account/AccountPopup.h"
#include "platform/ui/Button.h"

// The link's failure popup: fixed explanations and a dismiss button. The server's message is
// kept but not shown. tryAgainNetworking repeats the link from the stored attempt.
class KZRKoView : public AccountPopup {
 public:
  static constexpr int kDismissTag = 523;

  static std::shared_ptr<KZRKoView> initWithFrame_withName(const ui::Rect& frame,
                                                           const std::string& errorInfo);
  // The backdrop covers the whole screen.
  void showKZRView();
  void clickKoButton(ui::Control& sender);
  void tryAgainNetworking();

  std::shared_ptr<ui::View> kzrkobgV;
  std::string kzrErrorInfo;

 private:
  using AccountPopup::AccountPopup;
  void initView();
};
