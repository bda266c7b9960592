#pragma once

#include <string>

#include "app/account/MakerLinkForm.h"

// The maker-account link screen. In onboarding (isModal) it is the root of a navigation
// controller presented after the PIN of a new account, with a skip item that goes on to the
// profile; from the settings screen it is pushed, with a back arrow to the settings. A linked
// account leads, through the success popup, to the unlink screen.
class KZRAcountvc : public MakerLinkForm {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void setIsModal(bool modal) { isModal = modal; }
  bool isModal = false;

  void dismissblack();
  void notice(const base::Notification& note);
  void setURL();

 protected:
  Texts texts() const override { return {"add_your_plenz_account", "plenz_account_detail", false}; }
  std::string screenClass() const override { return "KZRAcountvc"; }
  void buildLeftItem() override;
  void linkReplied(const base::Value& reply, const std::string& email) override;

 private:
  base::Observation jumpObservation_;
};
