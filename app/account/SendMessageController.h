#pragma once

#include <memory>
#include <string>

#include "app/account/AppUserRegistration.h"
#include "app/account/RequestGuard.h"
#include "app/account/SCBaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

// The PIN screen, presented by the registration screen once the account server has sent a
// PIN: the PIN is confirmed with the account server and the maker-account id registered with
// the app server; a new account goes on to the maker-account link, an existing one to the home
// screen. The PIN can be sent again; a swipe to the right goes back to the registration.
class SendMessageController : public SCBaseViewController,
                              public ui::TextFieldDelegate,
                              public ui::GestureRecognizerDelegate {
 public:
  static constexpr const char* kAddUserPath = AppUserRegistration::kAddUserPath;
  static constexpr const char* kAnimationKey = "secondImgViewAnimation";

  void viewDidLoad() override;
  void createUI();
  // The first layout: the scroll content size, and once per run of the app the moving picture.
  void viewDidLayoutSubviews();

  void commitAction(ui::Control& sender);
  void reSendMsgAction();
  void UserIDToService(const std::string& userId);
  void updateUserIDToService(const std::string& userId);
  void endTopAction(ui::GestureRecognizer& gesture);
  void returnBack(ui::GestureRecognizer& gesture);

  // Phone mode when prefixStr is not empty, else e-mail mode.
  bool isPhoneMode() const { return !prefixStr.empty(); }
  // The account page the PIN requests go to: the configured fixed page, whatever server
  // environment the registration chose.
  static std::string pinPage();

  std::string sendInfoStr;  // the address or the local number as typed
  std::string prefixStr;    // the dialling code (phone registrations only)
  std::string updateStr;    // the registration reply's "update": "0" new, "1" / "2" existing
  std::shared_ptr<ui::ScrollView> scrollerView;

  std::shared_ptr<ui::TextField> msgTF;
  std::shared_ptr<ui::ImageView> firstImgView;
  std::shared_ptr<ui::ImageView> secondImgView;
  std::shared_ptr<ui::ImageView> thirdImgView;
  std::shared_ptr<ui::Label> infoLabel;
  std::shared_ptr<ui::Button> resendButton;
  std::shared_ptr<ui::Button> confirmButton;
  bool isFirst = false;

  // True while a request of this screen is under way; presses meanwhile send nothing.
  bool isRequesting() const { return request_.active(); }

 private:
  void confirmReplied(const base::Value& reply);

  RequestGuard request_{"PIN screen: a request is under way; the press is ignored"};
};
