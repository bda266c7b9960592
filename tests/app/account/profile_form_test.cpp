// The profile form: how it shows a record, its unit conversions in both directions and round
// trips, the pick lists with the systolic-over-diastolic check, and the save (its fields, the
// blood-pressure reference sent to a bound wearable, the outcomes, a second tap meanwhile).
#include <gtest/gtest.h>

#include "app/account/UserInfoView.h"
#include "app/core/AppConfig.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/UI.h"
#include "sim/servers/AccountProfiles.h"
#include "tests/support/AppHarness.h"

namespace {

using sim::AccountProfiles;
using sim::FakeAccountServer;
using testing_support::AppHarness;

std::string L(const char* key) {
  return text::localized(key);
}

// The form is tested as a bare view that is never put in a window. Each test stores a record,
// builds the form from it, and then reads the form's controls, the stored settings, the server's
// log and the wearable's log.
class ProfileForm : public testing_support::EnvTest {
 protected:
  void SetUp() override {
    // Out of range before launch, so that the app starts without a wearable. Tests that need one
    // call bind().
    app.wearable().setInRange(false);
    app.launch();
    env.advance(1);
    // Launching makes requests and posts notifications of its own. Clearing both logs lets the
    // tests count from zero.
    app.accountServer().clearLog();
    app.clearPosted();
  }
  store::UserDefaults& defaults() { return store::UserDefaults::standard(); }
  // A form showing this stored record.
  std::shared_ptr<UserInfoView> formWith(const base::Value& record) {
    // The record has to be stored first, since the form takes its values from the settings while
    // it is being built.
    defaults().setObject(SettingsKey::PersonInfomation, record);
    return UserInfoView::initWithFrame({0, 0, 375, 750});
  }
  static void tap(const std::shared_ptr<ui::Button>& b) {
    // The event is sent to the button itself, which works without a window or a position on the
    // screen.
    b->sendActionsForControlEvents(ui::TouchUpInside);
  }
  // Opens the selector's list and picks the row holding the text.
  static bool pick(UserInfoView& form, const std::shared_ptr<ui::Button>& selector,
                   const std::string& entry) {
    // All selectors share one list and one table. The tap fills countryList with the entries of
    // this selector, whatever its name suggests, so the search has to come after it.
    tap(selector);
    for (size_t r = 0; r < form.countryList.size(); ++r) {
      if (form.countryList[r] == entry) {
        form.tableView_didSelectRowAtIndexPath(*form.tableView, {0, static_cast<int>(r)});
        // True means only that the row was found and chosen. The form may still refuse the value,
        // as it does with a systolic below the diastolic, so callers must check the button's title
        // too.
        return true;
      }
    }
    return false;
  }
  // The fields a save needs, filled where the form shows none.
  static void complete(UserInfoView& form) {
    // These values pass the form's check in metric units. A field that already shows something is
    // left alone, even if it holds only a blank, so a test can set a bad value and keep it.
    const std::pair<std::shared_ptr<ui::TextField>, const char*> fields[] = {
        {form.userNameTF, "Ada"},        {form.surNameTF, "Rossi"},
        {form.weightNumber, "70"},       {form.heightNumber, "170"},
        {form.brithdayTF, "1984-05-17"}, {form.emailTF, "ada@example.com"},
        {form.phoneNumTF, "333"}};
    for (const auto& [field, text] : fields)
      if (field->text().empty()) field->setText(text);
  }
  // A save of a complete form.
  static void save(UserInfoView& form) {
    // Filling comes first because the action runs the form's check and would refuse an empty
    // field. The call returns before the server's reply, so callers advance the clock to see the
    // outcome.
    complete(form);
    form.commpletedAction(*form.completedButton);
  }
  void bind() {
    app.wearable().setInRange(true);
    // A failed ASSERT in a helper leaves only the helper, not the test that called it, so a failed
    // bind also shows up in the checks that follow.
    ASSERT_TRUE(app.bindWearable());
    env.advance(2);
  }
  // How many times the wearable received this frame since the first `from` writes.
  size_t framesSince(size_t from, const std::vector<uint8_t>& frame) {
    // Whole frames are compared byte for byte. Callers take the size of this log before the step
    // they test and pass it as the start, which leaves out what was written during the bind.
    const auto& all = app.wearable().received();
    size_t n = 0;
    for (size_t i = from; i < all.size(); ++i) n += all[i].bytes == frame ? 1 : 0;
    return n;
  }

  // Built from the environment of the base class, which C++ constructs before this member and
  // destroys after it.
  AppHarness app{env};
};

// ---- Units ----

struct UnitCase {
  // Also becomes the last part of the test's name, where gtest accepts only letters, digits and
  // underscores.
  const char* name;
  bool weight;       // the weight row, else the height row
  bool startMetric;  // the record's unit
  const char* text;  // the number in the field
  int tapped;        // the unit button
  const char* expected;
  const char* labelKey;
};
// gtest finds this by its name and prints the case's name on a failure; without it the struct
// would be shown as raw bytes.
void PrintTo(const UnitCase& c, std::ostream* os) {
  *os << c.name;
}

class ProfileUnits : public ProfileForm, public testing::WithParamInterface<UnitCase> {};

TEST_P(ProfileUnits, ConvertsTheShownNumberToTheTappedUnit) {
  const auto& c = GetParam();
  // Both numbers are given because the form shows neither when one is missing. The 1 is only a
  // filler: the text set below replaces it and counts as typed.
  auto form = formWith({{"weight", "1"},
                        {"height", "1"},
                        {"um_weight", L(c.startMetric ? "info_kg" : "info_lb")},
                        {"um_height", L(c.startMetric ? "info_cm" : "info_ft")}});
  auto field = c.weight ? form->weightNumber : form->heightNumber;
  field->setText(c.text);
  tap(form->buttonWithTag(c.tapped));
  EXPECT_EQ(field->text(), c.expected);
  EXPECT_EQ((c.weight ? form->weightLabel : form->heightLabel)->text(), L(c.labelKey));
  // Kilograms and centimetres are the first button of their pair. Exactly one of the pair must be
  // selected afterwards, also when the tapped unit was the current one.
  bool toFirst = c.tapped == UserInfoView::kKg || c.tapped == UserInfoView::kCm;
  auto first = form->buttonWithTag(c.weight ? UserInfoView::kKg : UserInfoView::kCm);
  auto second = form->buttonWithTag(c.weight ? UserInfoView::kLb : UserInfoView::kFt);
  EXPECT_EQ(first->isSelected(), toFirst);
  EXPECT_EQ(second->isSelected(), !toFirst);
}

// A conversion is shown with two decimals: 70 kg at about 2.2046 lb each gives 154.32, and 170 cm
// times 0.3937 gives 66.93. Tapping the unit already in use leaves the text as it is, so 170 stays
// 170 and does not become 170.00. An empty field counts as 0, and reading stops at the first
// character that is not part of the number.
INSTANTIATE_TEST_SUITE_P(
    Table, ProfileUnits,
    testing::Values(
        UnitCase{"KilogramsToPounds", true, true, "70", UserInfoView::kLb, "154.32", "info_lb"},
        UnitCase{"KilogramsWithAFractionKeepTheFraction", true, true, "70.9", UserInfoView::kLb,
                 "156.31", "info_lb"},
        UnitCase{"PoundsToKilograms", true, false, "154.32", UserInfoView::kKg, "70.00", "info_kg"},
        UnitCase{"PoundsWithAFractionToKilograms", true, false, "154.9", UserInfoView::kKg, "70.26",
                 "info_kg"},
        UnitCase{"EmptyWeightBecomesZero", true, true, "", UserInfoView::kLb, "0.00", "info_lb"},
        UnitCase{"TrailingLettersAreNotRead", true, true, "70kg", UserInfoView::kLb, "154.32",
                 "info_lb"},
        UnitCase{"PoundsTappedAgainStay", true, false, "154.32", UserInfoView::kLb, "154.32",
                 "info_lb"},
        UnitCase{"CentimetresToInches", false, true, "170", UserInfoView::kFt, "66.93", "info_ft"},
        UnitCase{"CentimetresWithAFractionToInches", false, true, "170.5", UserInfoView::kFt,
                 "67.13", "info_ft"},
        UnitCase{"InchesToCentimetres", false, false, "66.93", UserInfoView::kCm, "170.00",
                 "info_cm"},
        UnitCase{"CentimetresTappedAgainStay", false, true, "170", UserInfoView::kCm, "170",
                 "info_cm"}),
    [](const auto& info) { return std::string(info.param.name); });

// The second height unit's numbers are inches (centimetres times 0.3937), and so is its name.
TEST_F(ProfileForm, TheSecondHeightUnitIsNamedInches) {
  auto form = formWith({{"height", "170"}, {"um_height", L("info_cm")}});
  form->heightNumber->setText("170");
  tap(form->buttonWithTag(UserInfoView::kFt));
  // The literal name is compared, not the looked-up text, so a wrong entry in the text table fails
  // here. The text key and the button's name speak of feet while the numbers are inches.
  EXPECT_EQ(form->heightNumber->text() + " " + form->heightLabel->text(), "66.93 IN");
  EXPECT_EQ(form->buttonWithTag(UserInfoView::kFt)->titleForState(ui::Normal), "IN");
}

TEST_F(ProfileForm, RoundTripsConvertFromTheKeptMetricValue) {
  struct Case {
    const char* what;
    bool weight;
    const char* start;
    const char* imperial;
    const char* metric;
  };
  // The last row tells a kept value from a converted text. 181.3 cm shows as 71.38, and turning
  // that rounded text back would give 71.38 / 0.3937 = 181.31; only the kept centimetres give
  // 181.30.
  const Case cases[] = {{"weight", true, "70.9", "156.31", "70.90"},
                        {"height", false, "170", "66.93", "170.00"},
                        {"height with a fraction", false, "181.3", "71.38", "181.30"}};
  for (const auto& c : cases) {
    auto form = formWith({{"weight", c.weight ? c.start : "1"},
                          {"height", c.weight ? "1" : c.start},
                          {"um_weight", L("info_kg")},
                          {"um_height", L("info_cm")}});
    auto field = c.weight ? form->weightNumber : form->heightNumber;
    auto toImperial = form->buttonWithTag(c.weight ? UserInfoView::kLb : UserInfoView::kFt);
    auto toMetric = form->buttonWithTag(c.weight ? UserInfoView::kKg : UserInfoView::kCm);
    // Several rounds, so that a small error added by each conversion would pile up and become
    // visible.
    for (int round = 0; round < 5; ++round) {
      tap(toImperial);
      EXPECT_EQ(field->text(), c.imperial) << c.what << ", round " << round;
      tap(toMetric);
      EXPECT_EQ(field->text(), c.metric) << c.what << ", round " << round;
    }
  }
}

TEST_F(ProfileForm, ANumberTypedInTheOtherUnitIsConvertedFromWhatWasTyped) {
  auto form = formWith({{"weight", "70"},
                        {"height", "170"},
                        {"um_weight", L("info_kg")},
                        {"um_height", L("info_cm")}});
  tap(form->ftBtn);
  ASSERT_EQ(form->heightNumber->text(), "66.93");
  // Typing replaces the kept metric value. The 70 inches become 70 / 0.3937 = 177.80 cm; a form
  // that still held the old value would go back to 170.00.
  form->heightNumber->setText("70");
  tap(form->cmBtn);
  EXPECT_EQ(form->heightNumber->text(), "177.80");
  tap(form->ftBtn);
  EXPECT_EQ(form->heightNumber->text(), "70.00");
}

// ---- Showing a record ----

TEST_F(ProfileForm, ShowsTheRecordsFieldsSwitchesAndSelectors) {
  auto countries = UserInfoView::countryNames();
  auto prefixes = UserInfoView::prefixNames();
  // The checks below read row 4 of the countries and row 2 of the prefixes, so lists that are too
  // short must stop the test here.
  ASSERT_GT(countries.size(), 5u);
  ASSERT_GT(prefixes.size(), 5u);
  auto form = formWith({{"name", "Ada"},
                        {"surname", "Rossi"},
                        {"datebirth", "1984-05-17"},
                        {"weight", "150"},
                        {"height", "65"},
                        {"um_weight", L("info_lb")},
                        {"um_height", L("info_ft")},
                        {"country", "4"},
                        {"gender", L("user_gender")},
                        {"hand", L("user_hand")},
                        {"email", "ada@example.com"},
                        {"intPhonePrefix", 3},
                        {"phoneNumber", "333"},
                        {"bloodGroup", "AB-"},
                        {"bloodPressureMax", "124"},
                        {"bloodPressureMin", "0"}});
  EXPECT_EQ(form->userNameTF->text(), "Ada");
  EXPECT_EQ(form->surNameTF->text(), "Rossi");
  EXPECT_EQ(form->brithdayTF->text(), "1984-05-17");
  EXPECT_EQ(form->weightNumber->text(), "150");
  EXPECT_EQ(form->heightNumber->text(), "65");
  EXPECT_TRUE(form->lbBtn->isSelected());
  EXPECT_FALSE(form->kgBtn->isSelected());
  EXPECT_TRUE(form->ftBtn->isSelected());
  EXPECT_TRUE(form->maleBtn->isSelected());
  EXPECT_FALSE(form->femaleBtn->isSelected());
  EXPECT_TRUE(form->leftBtn->isSelected());
  // The two numbers count differently. The country is a row starting at 0, so 4 is countries[4];
  // the prefix starts at 1, so 3 is prefixes[2].
  EXPECT_EQ(form->countryButton->titleForState(ui::Normal), countries[4]);
  EXPECT_EQ(form->prefixButton->titleForState(ui::Normal), prefixes[2]);
  EXPECT_EQ(form->prefix, "3");
  EXPECT_EQ(form->groupButton->titleForState(ui::Normal), "AB-");
  // The two lists follow from the blood group: AB- can be given to both AB groups and can receive
  // from the four groups that are Rh negative.
  EXPECT_EQ(form->give->text(), "AB+,AB-");
  EXPECT_EQ(form->receive->text(), "AB-,A-,B-,O-");
  EXPECT_EQ(form->sysmaxButton->titleForState(ui::Normal), "124");
  // A stored pressure of 0 means that none was chosen, so the button shows its placeholder and not
  // the number.
  EXPECT_EQ(form->diaminButton->titleForState(ui::Normal), L("dismin"));
}

TEST_F(ProfileForm, EdgesOfARecord) {
  // No date, a nulled country, a prefix of 0, a weight without a height, O-, no gender or hand.
  auto form = formWith({{"datebirth", "0000-00-00"},
                        {"country", "<null>"},
                        {"intPhonePrefix", "0"},
                        {"weight", "70"},
                        {"bloodGroup", "O-"},
                        {"um_weight", "KG"},
                        {"um_height", "cm"}});
  EXPECT_EQ(form->brithdayTF->text(), "");
  EXPECT_EQ(form->countryButton->titleForState(ui::Normal), L("but_select_country"));
  EXPECT_EQ(form->prefixButton->titleForState(ui::Normal), L("but_select_prefix"));
  // A prefix of 0 names no row: the button asks for a choice, while the value held for the save
  // falls back to 1.
  EXPECT_EQ(form->prefix, "1");
  // A weight without a height is not shown at all; the form fills the two fields together or
  // leaves both empty.
  EXPECT_EQ(form->weightNumber->text(), "");
  EXPECT_EQ(form->heightNumber->text(), "");
  EXPECT_EQ(form->give->text(), L("everyone"));
  EXPECT_EQ(form->receive->text(), "O-");
  EXPECT_TRUE(form->kgBtn->isSelected());
  EXPECT_TRUE(form->cmBtn->isSelected());
  // No gender or hand: the switches show the values the save sends, the defaults.
  EXPECT_EQ(form->genderStr, L("user_gender"));
  EXPECT_TRUE(form->maleBtn->isSelected());
  EXPECT_FALSE(form->femaleBtn->isSelected());
  EXPECT_EQ(form->handStr, L("user_hand"));
  EXPECT_TRUE(form->leftBtn->isSelected());
  EXPECT_FALSE(form->rightBtn->isSelected());
  // A country row outside the list, or a blood group outside the table.
  form = formWith({{"country", "9999"}, {"intPhonePrefix", "2"}, {"bloodGroup", "C+"}});
  EXPECT_EQ(form->countryButton->titleForState(ui::Normal), L("but_select_country"));
  EXPECT_EQ(form->prefixButton->titleForState(ui::Normal), L("but_select_prefix"));
  // A group outside the table is still shown as stored, but nothing is claimed about whom it can
  // give to.
  EXPECT_EQ(form->groupButton->titleForState(ui::Normal), "C+");
  EXPECT_EQ(form->give->text(), "");
}

// ---- Pick lists ----

TEST_F(ProfileForm, ASystolicBelowTheDiastolicIsRefusedAndTheListStaysOpen) {
  auto form = formWith({{"bloodPressureMin", "110"}});
  // The pick itself succeeds because 100 is in the list; the refusal shows in the title, the open
  // list and the message. With a diastolic of 110 the lowest systolic accepted is 110, as equal
  // values pass.
  ASSERT_TRUE(pick(*form, form->sysmaxButton, "100"));
  EXPECT_EQ(form->sysmaxButton->titleForState(ui::Normal), L("sysmax"));
  EXPECT_TRUE(form->popoverView->isShown());
  EXPECT_EQ(ui::ProgressHUD::status(), L("judgeSYSandDIA"));
  ASSERT_TRUE(pick(*form, form->sysmaxButton, "110"));
  EXPECT_EQ(form->sysmaxButton->titleForState(ui::Normal), "110");
  EXPECT_FALSE(form->popoverView->isShown());
  // Any value while the other selector shows its placeholder.
  form = formWith(base::Value::object());
  ASSERT_TRUE(pick(*form, form->diaminButton, "120"));
  EXPECT_EQ(form->diaminButton->titleForState(ui::Normal), "120");
  // Now the diastolic of 120 is set, so 118 is compared with it and refused, and the systolic
  // keeps its placeholder.
  ASSERT_TRUE(pick(*form, form->sysmaxButton, "118"));
  EXPECT_EQ(form->sysmaxButton->titleForState(ui::Normal), L("sysmax"));
}

TEST_F(ProfileForm, PicksSetTheRowsTheSaveSends) {
  auto form = formWith(base::Value::object());
  auto countries = UserInfoView::countryNames();
  auto prefixes = UserInfoView::prefixNames();
  ASSERT_TRUE(pick(*form, form->countryButton, countries[6]));
  ASSERT_TRUE(pick(*form, form->prefixButton, prefixes[6]));
  ASSERT_TRUE(pick(*form, form->groupButton, "B+"));
  // Row 6 is sent as 6 for the country but as 7 for the prefix, the same two ways of counting with
  // which a record is shown.
  EXPECT_EQ(form->countryID, "6");
  EXPECT_EQ(form->prefix, "7");
  EXPECT_EQ(form->give->text(), "B+,AB+");
  EXPECT_EQ(form->receive->text(), "B+,B-,O+,O-");
  EXPECT_EQ(form->sysmaxArray.front(), "80");
  EXPECT_EQ(form->sysmaxArray.back(), "180");
  // The sizes fit steps of 2 with both ends included: (180 - 80) / 2 + 1 = 51, and below (120 -
  // 50) / 2 + 1 = 36.
  EXPECT_EQ(form->sysmaxArray.size(), 51u);
  EXPECT_EQ(form->diaArray.front(), "50");
  EXPECT_EQ(form->diaArray.back(), "120");
  EXPECT_EQ(form->diaArray.size(), 36u);
}

// ---- Save ----

TEST_F(ProfileForm, SaveSendsTheFormsValuesAndTheRaceTheProfileHolds) {
  auto form = formWith({{"name", "Ada"},
                        {"weight", "70"},
                        {"height", "170"},
                        {"um_weight", L("info_kg")},
                        {"um_height", L("info_cm")},
                        {"race", "asian"},
                        {"gender", L("user_gender_female")},
                        {"hand", L("user_hand_right")},
                        {"orientation", "2"},
                        {"country", "3"},
                        {"intPhonePrefix", "4"},
                        {"datebirth", "1990-01-02"},
                        {"email", "a@b.example"},
                        {"phoneNumber", "123"}});
  // The record says female, so the male text expected below can come only from this tap and not
  // from the stored profile.
  tap(form->maleBtn);
  save(*form);
  env.advance(1);
  auto sent = app.accountServer().requestsFor("personal_info");
  ASSERT_EQ(sent.size(), 1u);
  // The surname is missing from the record and comes from complete(). The units go out as KG and
  // CM, and with no pressure chosen 120 over 80 is sent. Race and orientation are passed on from
  // the record.
  const std::pair<const char*, std::string> expected[] = {
      {"key_check", defaults().stringForKey(SettingsKey::orig_token)},
      {"deviceid", AppHarness::kVendorIdentifier},
      {"UserIDZuvo", AppHarness::kMakerId},
      {"name", "Ada"},
      {"surname", "Rossi"},
      {"datebirth", "1990-01-02"},
      {"weight", "70"},
      {"um_weight", "KG"},
      {"height", "170"},
      {"um_height", "CM"},
      {"country", "3"},
      {"race", "asian"},
      {"gender", L("user_gender")},
      {"orientation", "2"},
      {"hand", L("user_hand_right")},
      {"email", "a@b.example"},
      {"intPhonePrefix", "4"},
      {"phoneNumber", "123"},
      {"bloodGroup", ""},
      {"bloodPressureMax", "120"},
      {"bloodPressureMin", "80"}};
  for (const auto& [field, value] : expected) EXPECT_EQ(sent[0].field(field), value) << field;
  // The 21 fields listed above and the action itself. The count catches a field that is sent
  // without being listed.
  EXPECT_EQ(sent[0].fields.size(), 22u);
  // Stored: exactly what was sent.
  auto stored = defaults().objectForKey(SettingsKey::PersonInfomation);
  EXPECT_EQ(stored.size(), 22u);
  EXPECT_EQ(stored["action"], "personal_info");
  EXPECT_EQ(stored["race"], "asian");
  // A profile that never named a race sends the one the server has always been given.
  form = formWith({{"name", "Ada"}});
  save(*form);
  env.advance(1);
  EXPECT_EQ(app.accountServer().requestsFor("personal_info").back().field("race"), "white");
}

// What a save sends of gender and hand is what the switches show, or nothing is selected.
TEST_F(ProfileForm, SaveSendsTheGenderAndHandTheSwitchesShow) {
  struct Case {
    const char* what;
    base::Value record;  // null: a new account, loaded from the server
    std::string gender, hand, race;
  };
  // An empty text and a missing key are different cases. Empty means that nothing was chosen, so
  // no switch is selected and an empty text is sent; missing means that the defaults are selected
  // and sent.
  const Case cases[] = {
      {"new account from the server", nullptr, "", "", "white"},
      {"nulls stored as empty texts",
       {{"gender", ""}, {"hand", ""}, {"race", ""}},
       "",
       "",
       "white"},
      {"female and right",
       {{"gender", L("user_gender_female")}, {"hand", L("user_hand_right")}},
       L("user_gender_female"),
       L("user_hand_right"),
       "white"},
      {"another language's texts",
       {{"gender", "Weiblich"}, {"hand", "Rechts"}},
       "Weiblich",
       "Rechts",
       "white"},
      {"no gender or hand", base::Value::object(), L("user_gender"), L("user_hand"), "white"}};
  for (const auto& c : cases) {
    std::shared_ptr<UserInfoView> form;
    if (c.record.is_null()) {
      // With no stored record the form asks the server for the profile, so the clock must move on
      // before its switches can be read.
      defaults().removeObjectForKey(SettingsKey::PersonInfomation);
      form = UserInfoView::initWithFrame({0, 0, 375, 750});
      env.advance(1);
    } else {
      form = formWith(c.record);
    }
    // A text from another language equals neither of the current ones, so neither switch is
    // selected, yet the save sends the stored text unchanged.
    EXPECT_EQ(form->maleBtn->isSelected(), c.gender == L("user_gender")) << c.what;
    EXPECT_EQ(form->femaleBtn->isSelected(), c.gender == L("user_gender_female")) << c.what;
    EXPECT_EQ(form->leftBtn->isSelected(), c.hand == L("user_hand")) << c.what;
    EXPECT_EQ(form->rightBtn->isSelected(), c.hand == L("user_hand_right")) << c.what;
    save(*form);
    env.advance(1);
    auto sent = app.accountServer().requestsFor("personal_info");
    ASSERT_FALSE(sent.empty()) << c.what;
    EXPECT_EQ(sent.back().field("gender"), c.gender) << c.what;
    EXPECT_EQ(sent.back().field("hand"), c.hand) << c.what;
    EXPECT_EQ(sent.back().field("race"), c.race) << c.what;
    // A tap on a switch sends what it then shows.
    tap(form->femaleBtn);
    tap(form->rightBtn);
    save(*form);
    env.advance(1);
    sent = app.accountServer().requestsFor("personal_info");
    EXPECT_EQ(sent.back().field("gender"), L("user_gender_female")) << c.what;
    EXPECT_EQ(sent.back().field("hand"), L("user_hand_right")) << c.what;
    defaults().removeObjectForKey(SettingsKey::PersonInfomation);
  }
}

TEST_F(ProfileForm, TheReferenceGoesToABoundWearableAndIsKeptOnlyThen) {
  auto form = formWith(base::Value::object());
  // No wearable is bound yet, so the save goes to the server alone and neither calibration key may
  // appear in the settings.
  save(*form);
  env.advance(1);
  EXPECT_FALSE(defaults().has(SettingsKey::CalibrationDict));
  EXPECT_FALSE(defaults().has(SettingsKey::Calibration));

  bind();
  struct Case {
    const char* sys;
    const char* dia;
    int64_t sentSys, sentDia;
  };
  // The first case picks nothing and must send the default pair of 120 over 80; the second sends
  // what was picked.
  for (const auto& c : {Case{nullptr, nullptr, 120, 80}, Case{"130", "84", 130, 84}}) {
    form = formWith(base::Value::object());
    if (c.sys) {
      ASSERT_TRUE(pick(*form, form->sysmaxButton, c.sys));
    }
    if (c.dia) {
      ASSERT_TRUE(pick(*form, form->diaminButton, c.dia));
    }
    size_t before = app.wearable().received().size();
    save(*form);
    env.advance(1);
    // The expected frame comes from the app's own builder, so the test fixes which values are
    // written, and that the same bytes are kept, but not the layout of the frame.
    auto frame = QDBaseView::CalibrationData({{"Systolic", c.sentSys}, {"Diastolic", c.sentDia}});
    EXPECT_EQ(defaults().bytesForKey(SettingsKey::CalibrationDict), frame);
    EXPECT_EQ(defaults().stringForKey(SettingsKey::Calibration), "1");
    EXPECT_EQ(framesSince(before, frame), 1u);
    auto sent = app.accountServer().requestsFor("personal_info").back();
    EXPECT_EQ(sent.field("bloodPressureMax"), std::to_string(c.sentSys));
    EXPECT_EQ(sent.field("bloodPressureMin"), std::to_string(c.sentDia));
  }
}

TEST_F(ProfileForm, OutcomesOfTheSave) {
  struct Case {
    const char* what;
    // Refused means that the server answers with success 0; failed means that the call itself does
    // not go through. Both must end in the same way for the person.
    bool refuse;
    bool fail;
    // Tells the form where it was opened from, which decides the notification posted after a
    // successful save; an empty text stands for sign-up.
    const char* flg;
    const char* posted;  // nullptr: none
  };
  const Case cases[] = {{"menu, success", false, false, UserInfoView::kFromMenu, "JUNPLEFTCONTROL"},
                        {"sign-up, success", false, false, "", "loginHomePage"},
                        {"refused", true, false, UserInfoView::kFromMenu, nullptr},
                        {"failed call", false, true, UserInfoView::kFromMenu, nullptr}};
  for (const auto& c : cases) {
    app.accountServer().clearFailures();
    if (c.refuse) {
      app.accountServer().action("personal_info",
                                 [](const net::ServerRequest&, FakeAccountServer&) {
                                   return FakeAccountServer::json({{"success", 0}});
                                 });
    } else {
      // Puts the usual handler back, since the refusing one would otherwise stay for the cases
      // that come after it.
      AccountProfiles::install(app.accountServer());
    }
    if (c.fail) app.accountServer().failAction("personal_info");
    base::Value before = {{"name", "Before"}};
    auto form = formWith(before);
    form->flg = c.flg;
    int blocks = 0;
    form->dismissBlock = [&blocks] { ++blocks; };
    form->userNameTF->setText("After");
    // Cleared after the form has been built, so that only notifications from the save are counted.
    app.clearPosted();
    save(*form);
    // The clock has not moved since the save began, so the reply cannot be in yet and the waiting
    // sign must be showing.
    EXPECT_EQ(ui::ProgressHUD::kind(), ui::HUDKind::Waiting) << c.what;
    env.advance(1);
    bool ok = c.posted != nullptr;
    EXPECT_EQ(blocks, ok ? 1 : 0) << c.what;
    // Both notifications are counted in every case, so posting the wrong one fails as well as
    // posting none.
    EXPECT_EQ(app.count("JUNPLEFTCONTROL"),
              ok && std::string(c.posted) == "JUNPLEFTCONTROL" ? 1u : 0u)
        << c.what;
    EXPECT_EQ(app.count("loginHomePage"), ok && std::string(c.posted) == "loginHomePage" ? 1u : 0u)
        << c.what;
    auto stored = defaults().objectForKey(SettingsKey::PersonInfomation);
    // The stored record changes only after the server has accepted the save; a refused or failed
    // one leaves the earlier name in place.
    EXPECT_EQ(stored["name"], ok ? "After" : "Before") << c.what;
    if (!ok) {
      EXPECT_EQ(ui::ProgressHUD::kind(), ui::HUDKind::Error) << c.what;
      EXPECT_EQ(ui::ProgressHUD::status(), L("net_faile")) << c.what;
    }
    // The flag must be cleared on failure too, or every later tap would be ignored.
    EXPECT_FALSE(form->isSaving()) << c.what;
  }
}

TEST_F(ProfileForm, ASecondTapWhileTheSaveIsUnderWaySendsNothing) {
  bind();
  auto form = formWith(base::Value::object());
  // Five seconds keep the first save open through all three presses: the checks after the second
  // wait run at 2 seconds, and the next wait of 5 goes past the reply.
  app.httpClient().setLatency(base::seconds(5));
  auto frame = QDBaseView::CalibrationData({{"Systolic", 120}, {"Diastolic", 80}});
  size_t before = app.wearable().received().size();
  save(*form);
  env.advance(1);
  save(*form);
  save(*form);
  env.advance(1);
  EXPECT_TRUE(form->isSaving());
  // The wearable already has its frame although the server's reply is still out, so the write does
  // not wait for the reply. The ignored presses must not write it again.
  EXPECT_EQ(framesSince(before, frame), 1u);
  env.advance(5);
  EXPECT_FALSE(form->isSaving());
  EXPECT_EQ(app.accountServer().requestsFor("personal_info").size(), 1u);
  // Once the reply is in, a tap saves again.
  save(*form);
  env.advance(6);
  EXPECT_EQ(app.accountServer().requestsFor("personal_info").size(), 2u);
}

TEST_F(ProfileForm, SaveGoesToTheFixedAccountPageWhateverTheEnvironment) {
  defaults().setString(SettingsKey::URL,
                       testing_support::AppHarness::kAppBase);  // production
  auto form = formWith(base::Value::object());
  save(*form);
  env.advance(1);
  // The environment is switched between two saves of the same form, so an address taken from this
  // setting, whether at building or at saving, would show in one of the two paths.
  defaults().setString(SettingsKey::URL, AppConfig::shared()->environmentBaseURL("STAGING"));
  save(*form);
  env.advance(1);
  auto sent = app.accountServer().requestsFor("personal_info");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].path, FakeAccountServer::kProductionPage);
  EXPECT_EQ(sent[1].path, FakeAccountServer::kProductionPage);
}

TEST_F(ProfileForm, VerifyInputNamesTheFirstEmptyFieldThenChecksTheAddress) {
  auto form = formWith({{"name", "A"}, {"surname", " "}, {"weight", "1"}, {"height", "1"}});
  EXPECT_FALSE(form->verifyInput());
  // The surname holds only a blank, which counts as empty. The date, address and phone number are
  // missing too, but only the first empty field is named.
  EXPECT_EQ(ui::ProgressHUD::status(), L("not_null") + " " + L("error_surname"));
  form->surNameTF->setText("B");
  form->brithdayTF->setText("2000-01-01");
  // The address is checked once no field is empty, so all the others are filled before a bad one
  // is tried.
  form->emailTF->setText("not-an-address");
  form->phoneNumTF->setText("1");
  EXPECT_FALSE(form->verifyInput());
  EXPECT_EQ(ui::ProgressHUD::status(), L("error_show_emailInfo"));
  form->emailTF->setText("a@b.example");
  EXPECT_TRUE(form->verifyInput());
}

// The save runs the form's check: an empty field, an address that is none, a weight or height
// no person has, or a birth date that is not one from 1900 to today is refused with its message
// and nothing is sent or written to the wearable.
TEST_F(ProfileForm, ASaveOfWhatNoPersonWeighsOrWasBornOnIsRefusedWithItsMessage) {
  // A wearable is bound so that a write made before the check would be seen in its log.
  bind();
  struct Case {
    const char* what;
    std::shared_ptr<ui::TextField> UserInfoView::*field;
    const char* text;
    // Null stands for the message of an empty surname, which is put together from two texts and so
    // cannot be given as one key.
    const char* message;
    bool pounds = false;  // the weight and height in pounds and inches
  };
  const std::string fill = L("not_null") + " ";
  // The limits follow the chosen unit: 700 kg is about 1543 lb, and 300 cm is about 118 in. Unlike
  // the unit conversion, the check does not accept a number with other characters after it. The
  // dates rest on the test clock, whose today is 2026-12-17.
  const Case cases[] = {
      {"a weight that is no number", &UserInfoView::weightNumber, "-5000abc",
       "error_show_weightInfo"},
      {"a weight below 0", &UserInfoView::weightNumber, "-5000", "error_show_weightInfo"},
      {"a weight of 0", &UserInfoView::weightNumber, "0", "error_show_weightInfo"},
      {"a weight past 700 kg", &UserInfoView::weightNumber, "700.5", "error_show_weightInfo"},
      {"a weight past 1543 lb", &UserInfoView::weightNumber, "1544", "error_show_weightInfo", true},
      {"a height that is no number", &UserInfoView::heightNumber, "1,70", "error_show_heightInfo"},
      {"a height past 300 cm", &UserInfoView::heightNumber, "301", "error_show_heightInfo"},
      {"a height past 118 in", &UserInfoView::heightNumber, "119", "error_show_heightInfo", true},
      {"a birth date in 2030", &UserInfoView::brithdayTF, "2030-01-01", "error_show_birthInfo"},
      {"a birth date tomorrow", &UserInfoView::brithdayTF, "2026-12-18", "error_show_birthInfo"},
      {"a birth date before 1900", &UserInfoView::brithdayTF, "1899-12-31", "error_show_birthInfo"},
      {"a day no month has", &UserInfoView::brithdayTF, "1990-02-30", "error_show_birthInfo"},
      {"a birth date that is no date", &UserInfoView::brithdayTF, "yesterday",
       "error_show_birthInfo"},
      {"no surname", &UserInfoView::surNameTF, " ", nullptr},
      {"no address", &UserInfoView::emailTF, "ada", "error_show_emailInfo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto form = formWith({{"um_weight", L(c.pounds ? "info_lb" : "info_kg")},
                          {"um_height", L(c.pounds ? "info_ft" : "info_cm")}});
    // The height filled in here is 170, which in inches is itself past the limit. The case of 1544
    // lb gets the weight's message only because the weight is checked before the height.
    complete(*form);
    (*form.*c.field)->setText(c.text);
    app.accountServer().clearLog();
    size_t before = app.wearable().received().size();
    form->commpletedAction(*form->completedButton);
    // Time passes even though nothing should happen, so that a request or a write started by
    // mistake would reach the logs before they are read.
    env.advance(1);
    EXPECT_EQ(ui::ProgressHUD::kind(), ui::HUDKind::Error);
    EXPECT_EQ(ui::ProgressHUD::status(), c.message ? L(c.message) : fill + L("error_surname"));
    EXPECT_TRUE(app.accountServer().requestsFor("personal_info").empty());
    EXPECT_EQ(app.wearable().received().size(), before);
    EXPECT_FALSE(form->isSaving());
  }
  // The edges a person can have are saved: today's birth date, 700 kg, 300 cm, a decimal.
  auto form = formWith(base::Value::object());
  complete(*form);
  // Both ends of each range are included. The same form is used throughout, which works because
  // every value left behind by an earlier round is valid as well.
  for (const auto& [field, text] : {std::pair{&UserInfoView::brithdayTF, "2026-12-17"},
                                    {&UserInfoView::brithdayTF, "1900-01-01"},
                                    {&UserInfoView::weightNumber, "700"},
                                    {&UserInfoView::weightNumber, "70.5"},
                                    {&UserInfoView::heightNumber, "300"}}) {
    SCOPED_TRACE(text);
    (*form.*field)->setText(text);
    EXPECT_TRUE(form->verifyInput());
  }
}

// A new account (the server's nulls) opens in kilograms and centimetres with no gender or hand
// chosen: what the person types is saved in the units shown, and nothing they did not choose.
TEST_F(ProfileForm, ANewAccountOpensInMetricUnitsAndSavesOnlyWhatThePersonChose) {
  // The same state is reached in two ways: nulls loaded from the server, and a stored record whose
  // units and choices are empty texts. Both must fall back to metric units.
  for (bool fromServer : {true, false}) {
    SCOPED_TRACE(fromServer ? "loaded from the server" : "stored with empty units");
    std::shared_ptr<UserInfoView> form;
    if (fromServer) {
      defaults().removeObjectForKey(SettingsKey::PersonInfomation);
      form = UserInfoView::initWithFrame({0, 0, 375, 750});
      env.advance(1);
    } else {
      form = formWith({{"um_weight", ""}, {"um_height", ""}, {"gender", ""}, {"hand", ""}});
    }
    EXPECT_TRUE(form->kgBtn->isSelected());
    EXPECT_FALSE(form->lbBtn->isSelected());
    EXPECT_TRUE(form->cmBtn->isSelected());
    EXPECT_FALSE(form->ftBtn->isSelected());
    EXPECT_EQ(form->weightLabel->text(), L("info_kg"));
    EXPECT_EQ(form->heightLabel->text(), L("info_cm"));
    for (const auto& b : {form->maleBtn, form->femaleBtn, form->leftBtn, form->rightBtn})
      EXPECT_FALSE(b->isSelected());
    // Typed before the save, so complete() leaves both numbers alone and fills only the other
    // empty fields.
    form->weightNumber->setText("70");
    form->heightNumber->setText("170");
    save(*form);
    env.advance(1);
    auto sent = app.accountServer().requestsFor("personal_info");
    ASSERT_FALSE(sent.empty());
    // The number and its unit are compared as one text, because a right number with the wrong unit
    // would be a wrong weight.
    EXPECT_EQ(sent.back().field("weight") + " " + sent.back().field("um_weight"), "70 KG");
    EXPECT_EQ(sent.back().field("height") + " " + sent.back().field("um_height"), "170 CM");
    EXPECT_EQ(sent.back().field("gender"), "");
    EXPECT_EQ(sent.back().field("hand"), "");
  }
}

// A save the server took that the phone could not store (a full disk) says so; the phone
// keeps the edit and stores it when it can (here at exit), so a restart shows it.
TEST_F(ProfileForm, AnEditThePhoneCouldNotStoreSaysSoAndIsStoredLater) {
  AccountProfiles::install(app.accountServer());
  auto form = formWith({{"name", "Before"}});
  form->flg = UserInfoView::kFromMenu;
  form->userNameTF->setText("After");
  // Set only after the old record has been stored, so that the write after the server's reply is
  // the one that fails. The switch must be turned off again, or the write at exit would fail as
  // well.
  store::setDiskFullForTesting(true);
  save(*form);
  env.advance(1);
  store::setDiskFullForTesting(false);
  EXPECT_EQ(ui::ProgressHUD::kind(), ui::HUDKind::Error);
  EXPECT_EQ(ui::ProgressHUD::status(), L("store_profile_not_saved"));
  // The settings in memory already hold the edit while isSaved reports that the disk does not have
  // it yet.
  EXPECT_EQ(defaults().objectForKey(SettingsKey::PersonInfomation)["name"], "After");
  EXPECT_FALSE(defaults().isSaved());
  // Ending the app makes the pending write. The restart afterwards proves that the name was read
  // back from the disk and not merely kept in memory.
  ui::Application::shared()->terminate(0);
  EXPECT_TRUE(defaults().isSaved());
  app.restart();
  EXPECT_EQ(defaults().objectForKey(SettingsKey::PersonInfomation)["name"], "After");
}

}  // namespace
