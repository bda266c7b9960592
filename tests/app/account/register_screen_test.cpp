// The registration screen's checks before anything is sent: the token written at every press,
// the e-mail and phone validation, the environment chooser's access text, the field hints,
// and the country list with its dialling-code rewrite.
#include <gtest/gtest.h>

#include <fstream>

#include "app/account/RegisterController.h"
#include "app/core/AppConfig.h"
#include "app/core/SettingsKeys.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/UI.h"
#include "tests/support/AppHarness.h"

namespace {

using testing_support::AppHarness;
using testing_support::paramName;

std::string L(const char* key) {
  return text::localized(key);
}

class RegisterScreen : public testing_support::EnvTest {};

struct PressCase {
  const char* name;
  bool emailTab;
  const char* first;
  const char* second;
  bool sends;
  const char* error;  // the error overlay's text key, or nullptr for none
  bool writesURL;
};
void PrintTo(const PressCase& c, std::ostream* os) {
  *os << c.name;
}

class RegisterPress : public testing_support::EnvTest,
                      public ::testing::WithParamInterface<PressCase> {};

TEST_P(RegisterPress, ValidatesBeforeSendingAndAlwaysWritesTheToken) {
  const auto& c = GetParam();
  AppHarness app(env, {.registered = false, .wearable = false});
  app.launch();
  auto reg = app.app()->registerController;
  auto& d = app.driver();
  if (c.emailTab) {
    d.tap(L("reg_email"));
    reg->emailTF->setText(c.first);
    reg->repeatEmailTF->setText(c.second);
    // The phone fields are not looked at.
    reg->phoneView->phoneNumberTF->setText("1");
  } else {
    reg->phoneView->phoneNumberTF->setText(c.first);
    reg->phoneView->repeatPhoneTF->setText(c.second);
    // Nor the e-mail fields on the phone tab, the access text included.
    std::string access = AppConfig::shared()->environmentAccessText();
    reg->emailTF->setText(access);
    reg->repeatEmailTF->setText(access);
  }
  ui::ProgressHUD::dismiss();
  d.tap(reg->registerButton);
  env.advance(1);

  auto& defaults = store::UserDefaults::standard();
  EXPECT_EQ(defaults.stringForKey(SettingsKey::uuid), AppHarness::kVendorIdentifier);
  EXPECT_EQ(defaults.stringForKey(SettingsKey::orig_token).size(), 32u);
  EXPECT_EQ(app.accountServer().requestsFor("regist_zuvo").size(), c.sends ? 1u : 0u);
  EXPECT_EQ(defaults.has(SettingsKey::URL), c.writesURL);
  EXPECT_FALSE(d.screenContains(L("reg_choose_environment")));
  if (c.error) {
    EXPECT_EQ(ui::ProgressHUD::kind(), ui::HUDKind::Error);
    EXPECT_EQ(ui::ProgressHUD::status(), L(c.error));
  } else if (!c.sends) {
    EXPECT_EQ(ui::ProgressHUD::kind(), ui::HUDKind::None);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, RegisterPress,
    ::testing::Values(
        PressCase{"email valid", true, "a@b.cc", "a@b.cc", true, nullptr, true},
        PressCase{"email differ", true, "a@b.cc", "a@b.cd", false, nullptr, false},
        PressCase{"email not an address", true, "abc", "abc", false, nullptr, false},
        PressCase{"email empty", true, "", "", false, nullptr, false},
        PressCase{"email trailing space", true, "a@b.cc ", "a@b.cc ", false, nullptr, false},
        PressCase{"email access text in one field", true, "Dune Parcelbox", "a@b.cc", false,
                  nullptr, false},
        PressCase{"phone valid", false, "3331234567", "3331234567", true, nullptr, true},
        PressCase{"phone letters", false, "333a", "333a", false, "reg_phone_p", false},
        PressCase{"phone plus sign", false, "+39333", "+39333", false, "reg_phone_p", false},
        PressCase{"phone differ", false, "333", "334", false, "reg_rep_match", false},
        PressCase{"phone both empty", false, "", "", false, nullptr, true}),
    [](const auto& info) { return paramName(info.param.name); });

TEST_F(RegisterScreen, AccessTextInBothEmailFieldsOpensTheChooserAndNothingElse) {
  AppHarness app(env, {.registered = false, .wearable = false});
  app.launch();
  auto reg = app.app()->registerController;
  auto& d = app.driver();
  std::string access = AppConfig::shared()->environmentAccessText();
  EXPECT_EQ(access, "Dune Parcelbox");
  d.tap(L("reg_email"));
  reg->emailTF->setText(access);
  reg->repeatEmailTF->setText(access);
  d.tap(reg->registerButton);
  EXPECT_TRUE(d.screenContains(L("reg_choose_environment")));
  EXPECT_TRUE(app.accountServer().requestLog().empty());
  EXPECT_FALSE(store::UserDefaults::standard().has(SettingsKey::URL));
  EXPECT_TRUE(store::UserDefaults::standard().has(SettingsKey::orig_token));
  env.advance(0.3);  // the chooser pops in
  d.tap(L("other_btn_str"));
  EXPECT_EQ(reg->LoginString, "DEVELOPMENT");
  EXPECT_FALSE(d.screenContains(L("reg_choose_environment")));

  // A press that then fails validation keeps the pick and writes no environment.
  d.tap(reg->registerButton);
  EXPECT_FALSE(store::UserDefaults::standard().has(SettingsKey::URL));
  EXPECT_EQ(reg->LoginString, "DEVELOPMENT");
}

TEST_F(RegisterScreen, HintsStandUntilTheFieldIsValidOnceOrThePhoneTabIsChosen) {
  AppHarness app(env, {.registered = false, .wearable = false});
  app.launch();
  auto reg = app.app()->registerController;
  auto& d = app.driver();
  EXPECT_TRUE(reg->middleView->isHidden());
  EXPECT_FALSE(reg->phoneView->isHidden());
  d.tap(L("reg_email"));
  EXPECT_FALSE(reg->middleView->isHidden());
  EXPECT_TRUE(reg->phoneView->isHidden());
  EXPECT_TRUE(reg->middleView->animationForKey("caAnimation"));

  d.typeInto(reg->emailTF, "abc");
  d.typeInto(reg->repeatEmailTF, "abd");
  reg->view()->endEditing(true);
  ASSERT_TRUE(reg->popoverView);
  ASSERT_TRUE(reg->popoverView1);
  auto hintText = [](const std::shared_ptr<ui::Popover>& p) {
    return std::dynamic_pointer_cast<ui::Label>(p->contentView())->text();
  };
  EXPECT_EQ(hintText(reg->popoverView), L("reg_parame"));
  EXPECT_EQ(hintText(reg->popoverView1), L("reg_rep_match"));

  // The same address twice and valid: both hints go.
  reg->emailTF->setText("a@b.cc");
  d.typeInto(reg->repeatEmailTF, "");
  reg->repeatEmailTF->setText("a@b.cc");
  reg->view()->endEditing(true);
  EXPECT_FALSE(reg->popoverView);
  EXPECT_FALSE(reg->popoverView1);

  // A phone hint; the phone tab forgets the e-mail hints.
  d.tap(L("reg_phone"));
  d.typeInto(reg->phoneView->phoneNumberTF, "1");
  d.typeInto(reg->phoneView->repeatPhoneTF, "2");
  reg->view()->endEditing(true);
  ASSERT_TRUE(reg->popoverView2);
  EXPECT_EQ(hintText(reg->popoverView2), L("reg_rep_match"));
  reg->phoneView->phoneNumberTF->setText("2");
  d.typeInto(reg->phoneView->phoneNumberTF, "");
  reg->view()->endEditing(true);
  EXPECT_FALSE(reg->popoverView2);
}

// A hint under the last entry of a tab stands clear of "Send me a PIN": where the block has no
// room for it, the button and the text under it move down while it stands and come back when it
// goes; nothing on the screen is covered, crossed or cramped.
TEST_F(RegisterScreen, AHintUnderTheLastEntryMovesTheButtonClearOfIt) {
  struct Case {
    const char* name;
    bool emailTab;
    bool moves;  // the e-mail block leaves room for its hint
  };
  for (const Case& c : {Case{"phone", false, true}, Case{"e-mail", true, false}}) {
    SCOPED_TRACE(c.name);
    AppHarness app(env, {.registered = false, .wearable = false});
    app.launch();
    auto reg = app.app()->registerController;
    auto& d = app.driver();
    const double home = reg->registerButton->y();
    if (c.emailTab) d.tap(L("reg_email"));
    auto first = c.emailTab ? reg->emailTF : reg->phoneView->phoneNumberTF;
    auto second = c.emailTab ? reg->repeatEmailTF : reg->phoneView->repeatPhoneTF;
    d.typeInto(first, c.emailTab ? "a@b.cc" : "3331234567");
    d.typeInto(second, c.emailTab ? "a@b.cd" : "3331234568");
    reg->view()->endEditing(true);
    env.advance(1);
    ASSERT_TRUE(c.emailTab ? reg->popoverView1 : reg->popoverView2);
    EXPECT_EQ(reg->registerButton->y() > home, c.moves);
    EXPECT_GE(reg->bottomLabel->y(), reg->registerButton->bottom() + 20);
    for (const auto& f : ui::LayoutCheck::run(*ui::Application::shared()->keyWindow()))
      ADD_FAILURE() << f.line();
    // The same entry twice: the hint goes, the button comes back.
    second->setText(first->text());
    d.typeInto(second, "");
    reg->view()->endEditing(true);
    env.advance(1);
    EXPECT_DOUBLE_EQ(reg->registerButton->y(), home);
  }
}

// The tap on a field beside a standing hint puts the hint away and starts editing the field,
// so what is typed next lands there.
TEST_F(RegisterScreen, TheFirstTapOnAFieldBesideAHintStartsEditingIt) {
  AppHarness app(env, {.registered = false, .wearable = false});
  app.launch();
  auto reg = app.app()->registerController;
  auto& d = app.driver();
  d.tap(L("reg_email"));
  d.typeInto(reg->emailTF, "abc");
  ASSERT_TRUE(d.tap(reg->repeatEmailTF));
  ASSERT_TRUE(reg->popoverView && reg->popoverView->isShown());
  d.tap(reg->emailTF);  // the hint's cover takes the tap, and hands it on
  EXPECT_FALSE(reg->popoverView->isShown());
  EXPECT_TRUE(reg->emailTF->isEditing());
  d.type("@b.cc");
  EXPECT_EQ(reg->emailTF->text(), "abc@b.cc");
}

struct DialCase {
  const char* stored;
  const char* shown;
};
class DialCode : public ::testing::TestWithParam<DialCase> {};

TEST_P(DialCode, TheFirstTwoCharactersBecomeAPlus) {
  EXPECT_EQ(RegisterController::dialCode(GetParam().stored), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Codes, DialCode,
                         ::testing::Values(DialCase{"0044", "+44"}, DialCase{"001", "+1"},
                                           DialCase{"00852", "+852"}, DialCase{"0039", "+39"},
                                           DialCase{"86", "+"}),
                         [](const auto& info) { return paramName(info.param.stored); });

TEST_F(RegisterScreen, CountryFileEntriesThatAreNotOneNameWithACodeAreLeftOut) {
  auto file = env.home() / "country.plist";
  std::ofstream(file) << R"(<?xml version="1.0"?><plist version="1.0"><array>
    <dict><key>Fiji</key><string>00679</string></dict>
    <dict><key>Two</key><string>0011</string><key>Keys</key><string>0022</string></dict>
    <dict><key>Short</key><string>7</string></dict>
    <dict><key>No code</key></dict>
    <dict><key>Trinidad &amp; Tobago</key><string>001868</string></dict>
    <dict><key>Cut off</key><string>0012
    </array></plist>)";
  auto list = RegisterController::loadCountryList(file);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "Fiji");
  EXPECT_EQ(RegisterController::dialCode(list[0].code), "+679");
  EXPECT_EQ(list[1].name, "Trinidad & Tobago");
  EXPECT_TRUE(env.logContains("country list"));
  EXPECT_TRUE(RegisterController::loadCountryList(env.home() / "missing.plist").empty());
  // The app's own file loads whole.
  EXPECT_GE(RegisterController::loadCountryList(text::resourcesDir() / "country.plist").size(),
            30u);
}

}  // namespace
