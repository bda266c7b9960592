#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/account/kzrPasswordView.h"
#include "app/device/BatteryBarItem.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

// The unlink screen: which maker account is linked, and the unlink button that opens the
// password prompt. Reached from the settings screen (the name stored by its check) or from
// the link screen (the e-mail just linked).
class kzrUnlinkController : public ui::ViewController {
 public:
  static constexpr const char* kJumpToAccount = kzrPasswordView::kJumpToAccount;

  void viewDidLoad() override;
  void createBaseUI();
  void clickUnlinkButton();
  void jumpToAccountNotice(const base::Notification& note);
  void dismissViewBlack();

  void setIsKzrAcount(bool v) { isKzrAcount = v; }
  void setUserNameStr(const std::string& name) { userNameStr = name; }

  bool isKzrAcount = false;
  std::optional<std::string> userNameStr;
  std::string userName;
  std::shared_ptr<ui::ScrollView> scrollView;
  std::shared_ptr<ui::View> plenzAcountView;
  std::shared_ptr<ui::Label> plenzLabel, infoLabel;
  std::shared_ptr<ui::ImageView> plenzImageView;
  std::shared_ptr<ui::Button> unlinkButton;

 private:
  std::shared_ptr<BatteryBarItem> battery_;
  base::Observation jumpObservation_;
};
