#pragma once

#include <memory>
#include <string>

#include "app/account/AccountPopup.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"

// The unlink prompt: asks for the maker account's password, sends the unlink request with the
// sign made from the shown name and the password (the password itself is neither sent nor
// kept), and turns into a success page when the account server confirms.
class kzrPasswordView : public AccountPopup, public ui::TextFieldDelegate {
 public:
  // Posted by the OK of the unlinked notice: the unlink screen goes back to the account.
  static constexpr const char* kJumpToAccount = "jumpToAccount";
  static std::shared_ptr<kzrPasswordView> initWithFrame_withName(const ui::Rect& frame,
                                                                 const std::string& name);
  void showKZRPassplenzView();
  void clickConfirmButton(ui::Control& button);
  void unlinkNetworking(ui::Control& button);
  void clickCancelButton();
  void clickUnlinkOKButton();
  void passplenzVIewHidden();
  void unlinkViewHidden();
  void unlinkViewShow();
  void unlinkFailViewShow();
  void removeKeyBoardEndEditing();
  void setURL();

  std::string kzrUserNameInfo;
  std::shared_ptr<ui::View> kzrpassplenzbgV;
  std::shared_ptr<ui::ImageView> bgView, okbgView;
  std::shared_ptr<ui::Label> titleL, magLabel, nameLabel, noteLabel;
  std::shared_ptr<ui::TextField> password;
  std::shared_ptr<ui::Button> btn, cancelBtn, okViewBtn;
  std::shared_ptr<ui::Label> okTitleL, okMagLabel, okNameLabel;

  // True while the unlink request is under way: confirming meanwhile sends nothing.
  bool isRequesting() const { return requesting_; }

 private:
  using AccountPopup::AccountPopup;
  void initView();
  bool requesting_ = false;
};
