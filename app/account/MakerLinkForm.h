#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/device/BatteryBarItem.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

// The form of the maker-account link screens: the maker account's e-mail and password, the
// lost-password link and the add button, which turns the two into the sign, keeps the
// attempt and posts the link request. The screens differ in their texts, their left item and
// what a reply leads to.
class MakerLinkForm : public ui::ViewController,
                      public ui::TextFieldDelegate,
                      public ui::GestureRecognizerDelegate {
 public:
  void viewDidLoad() override;

  void addAccountMethod(ui::Control& sender);
  void forgotButtonMethod();
  void reKeyBoard();
  void textFieldDidBeginEditing(ui::TextField& field) override;
  void keyboardWillAppear(const base::Notification& note);
  void keyboardWillDisappear(const base::Notification& note);
  double keyboardEndingFrameHeight(const base::Value& userInfo) const;

  std::shared_ptr<ui::ScrollView> scrollView;
  std::shared_ptr<ui::View> plenzAcountView;
  std::shared_ptr<ui::Label> plenzLabel, detailLabel, emailLabel, passwordLabel, forgotLabel;
  std::shared_ptr<ui::ImageView> plenzImageView;
  std::shared_ptr<ui::TextField> emailTextField, passwordTextField;
  std::shared_ptr<ui::Button> addAcountButton;
  double offsetHight = 0;

  // True from the add press until the request ends: presses meanwhile send nothing.
  bool isRequesting() const { return requesting_; }

 protected:
  struct Texts {
    const char* header;
    const char* detail;
    bool detailAboveThePicture;
  };
  virtual Texts texts() const = 0;
  virtual std::string screenClass() const = 0;
  virtual void buildLeftItem() = 0;
  // The link request's reply: the add button is enabled again; the overlay still shows.
  virtual void linkReplied(const base::Value& reply, const std::string& email) = 0;
  void createBaseUI();
  void endRequest();
  void observeKeyboard();
  void stopObservingKeyboard();

  std::vector<base::Observation> keyboardObservations_;

 private:
  std::shared_ptr<BatteryBarItem> battery_;
  bool requesting_ = false;
};
