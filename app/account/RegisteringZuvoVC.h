#pragma once

#include <string>

#include "app/account/MakerLinkForm.h"

// A link screen that goes one step further: once the account server has linked the maker
// account, it asks for the link's record and opens the maker account's wearable list with it.
class RegisteringZuvoVC : public MakerLinkForm {
 public:
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void dismissblack();
  // The binding query after a link; `message` is the link reply's message, handed to the
  // failure popup when the query does not confirm the link.
  void kzrNetworking(const std::string& message);

  double statusBarHight = 64;
  double rectstatusHeight = 40;

 protected:
  Texts texts() const override {
    return {"add_your_plenz_account_new", "plenz_account_detail_new", true};
  }
  std::string screenClass() const override { return "RegisteringZuvoVC"; }
  void buildLeftItem() override;
  void linkReplied(const base::Value& reply, const std::string& email) override;
};
