#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/account/AccountRequest.h"
#include "app/account/AppUserRegistration.h"
#include "app/account/RegisterPhoneView.h"
#include "app/account/RequestGuard.h"
#include "app/account/SCBaseViewController.h"
#include "app/core/CustomAlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Overlays.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

// The registration screen, the window's root while no user is registered: an e-mail address
// or a phone number with its country's dialling code, each typed twice, sent to the maker's
// account server. A new account goes on to the PIN screen; an existing one is registered on
// the app server and the home screen opens. Both e-mail fields holding the configured access
// text open the hidden server-environment chooser.
class RegisterController : public SCBaseViewController,
                           public ui::TextFieldDelegate,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public ui::GestureRecognizerDelegate,
                           public CustomViewDelegate {
 public:
  static constexpr int kEmailTab = 1001;
  static constexpr int kPhoneTab = 1002;
  // The fields' tags, by which a person at the host's prompt reaches them (`tap #2001`).
  static constexpr int kEmailFieldTag = 2001;
  static constexpr int kRepeatEmailFieldTag = 2002;
  static constexpr int kPhoneFieldTag = 2003;
  static constexpr int kRepeatPhoneFieldTag = 2004;
  static constexpr const char* kCellId = "cell";
  static constexpr const char* kAddUserPath = AppUserRegistration::kAddUserPath;

  // One entry of "country.plist": the country's name and its dialling-code text as stored.
  struct Country {
    std::string name;
    std::string code;
  };
  // The entries of a country file; malformed entries are logged and left out.
  static std::vector<Country> loadCountryList(const std::filesystem::path& file);
  // The shown and sent form of a dialling-code text: its first two characters become "+".
  static std::string dialCode(const std::string& stored);

  void viewDidLoad() override;
  void createUI();
  void viewDidLayoutSubviews();
  const std::vector<Country>& countryList();

  // Table data source and delegate (the country list).
  int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
      ui::TableView&, const ui::IndexPath& ip) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override;

  // Control actions.
  void typeAction(ui::Control& sender);
  void selectCountry(ui::Control& sender);
  void registerAction(ui::Control& sender);
  void tapAction(ui::GestureRecognizer& recognizer);

  void textFieldDidEndEditing(ui::TextField& field) override;
  bool gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer&, ui::View& touched) override;
  void customViewDidDismiss(CustomAlertView& view, long index) override;
  // Registers an existing maker account on the app server and opens the home screen.
  void updateUserIDToService(const std::string& userId);

  void setHomeBlock(std::function<void()> block) { homeBlock = std::move(block); }

  std::shared_ptr<ui::Label> bottomLabel;
  std::shared_ptr<ui::View> middleView;
  std::shared_ptr<ui::TextField> emailTF;
  std::shared_ptr<ui::TextField> repeatEmailTF;
  std::string LoginString;  // the picked environment, "" before a pick
  std::function<void()> homeBlock;
  std::shared_ptr<ui::ScrollView> scrollerView;
  std::shared_ptr<RegisterPhoneView> phoneView;
  std::shared_ptr<ui::TableView> tableView;
  std::shared_ptr<ui::Popover> cityPopoverView;
  std::shared_ptr<ui::Popover> popoverView;   // hint under emailTF
  std::shared_ptr<ui::Popover> popoverView1;  // hint under repeatEmailTF
  std::shared_ptr<ui::Popover> popoverView2;  // hint under repeatPhoneTF
  std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::Button> registerButton;

  // True from a registration request until its road ends; register presses meanwhile are
  // dropped.
  bool isRequesting() const { return request_.active(); }

 private:
  std::shared_ptr<ui::Button> tab(int tag);
  std::shared_ptr<ui::Popover> showHint(const std::string& key, const ui::TextField& field,
                                        const std::shared_ptr<ui::View>& inView, double width);
  static void forget(std::shared_ptr<ui::Popover>& hint);
  // Moves the register button and the text under it below the hints that stand under the
  // last field of a tab, and back up when they are gone.
  void makeRoomForHints();
  void sendRegistration(const std::string& page, const base::Value& fields, bool byPhone);
  void registrationReplied(const base::Value& reply, bool byPhone);

  std::optional<std::vector<Country>> countries_;
  RequestGuard request_{"register: a registration is under way; the press is ignored"};
};
