/*
 * Exercises the date sorts, text validators, styled text, overlays, pickers and the battery item
 * of the navigation bar. The sorting and validator tests work on plain values, while the screen
 * tests build real views on the fixture's window, tap them through its driver and move time with
 * its environment, because queued work and animations take effect only when the loop runs. The
 * battery tests set the flags of the shared BLE tool, post notifications and read back the views
 * the item has built. The battery text is shared by the items, so these tests set it or rely on
 * the value left by the step before.
 */
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "app/core/BaseNavigationController.h"
#include "app/core/DismissViewController.h"
#include "app/core/MMDateView.h"
#include "app/core/NSStringRegix.h"
#include "app/core/QDBaseView.h"
#include "app/device/BatteryBarItem.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/NotificationCenter.h"
#include "platform/text/Localization.h"
#include "tests/support/DeviceHarness.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WindowTest.h"

namespace {

using testing_support::EnvTest;

// The sorts read just this field. They get shared pointers to such records here and JSON arrays
// with the same key further down.
struct Rec {
  std::string measuredate;
};
using RecPtr = std::shared_ptr<Rec>;

std::vector<RecPtr> records(std::initializer_list<const char*> dates) {
  std::vector<RecPtr> out;
  for (auto d : dates) out.push_back(std::make_shared<Rec>(Rec{d}));
  return out;
}

// Reads the order back as plain texts, so that a whole list is compared at once and a failure
// prints it.
std::vector<std::string> dates(const std::vector<RecPtr>& rs) {
  std::vector<std::string> out;
  for (auto& r : rs) out.push_back(r->measuredate);
  return out;
}

class UtilsTest : public EnvTest {
 protected:
  // Date texts are read in local time, so without a fixed zone the expected seconds would depend
  // on the machine.
  UtilsTest() { testing_support::TestEnv::setTimeZone("Europe/Rome"); }
};

TEST_F(UtilsTest, TimeOfADateTextIsLocalAndStrict) {
  // 2016-09-01 08:30:00 in Rome (summer time, +2) is 06:30 UTC.
  EXPECT_DOUBLE_EQ(QDBaseView::TimeIntervalWithDateString("2016-09-01 08:30:00"), 1472711400);
  // 0 is the answer for an unreadable text, and the sorts below rely on it. Even a missing seconds
  // part or one trailing blank is enough to get it.
  for (const char* bad : {"2016-09-01", "", "2016-09-01 08:30", "2016-09-01T08:30:00",
                          "2016-02-30 08:30:00", "2016-09-01 08:30:00 ", "abcd-09-01 08:30:00"})
    EXPECT_EQ(QDBaseView::TimeIntervalWithDateString(bad), 0) << bad;
}

TEST_F(UtilsTest, QuickSortsOrderRecordsByTime) {
  auto qd = QDBaseView::sharedInstance();
  EXPECT_EQ(qd, QDBaseView::shareInstance());
  auto rs = records({"2016-09-01 10:00:00", "2016-09-01 08:00:00", "2016-09-01 09:00:00"});
  // Both bounds are inclusive. The size is cast to a signed type before 1 is taken off, so an
  // empty list would give -1 and not a huge index.
  qd->quickUpSortWithArray(rs, 0, static_cast<long>(rs.size()) - 1);
  EXPECT_EQ(dates(rs), (std::vector<std::string>{"2016-09-01 08:00:00", "2016-09-01 09:00:00",
                                                 "2016-09-01 10:00:00"}));
  // The list is in ascending order by now, so the down sort has to reverse it completely.
  qd->quickDownSortWithArray(rs, 0, static_cast<long>(rs.size()) - 1);
  EXPECT_EQ(dates(rs), (std::vector<std::string>{"2016-09-01 10:00:00", "2016-09-01 09:00:00",
                                                 "2016-09-01 08:00:00"}));
  // Unreadable dates count as time 0 and go first in the up sort; empty arrays stay as they are.
  auto mixed = records({"2016-09-02 00:00:00", "garbage", "2015-01-01 00:00:00",
                        "2017-05-05 12:00:00", "2016-01-01"});
  qd->quickUpSortWithArray(mixed, 0, static_cast<long>(mixed.size()) - 1);
  auto got = dates(mixed);
  // "2016-01-01" has no time part, so it counts as 0 just like "garbage". The two tie, and the
  // sort promises no order between them.
  EXPECT_TRUE((got[0] == "garbage" || got[0] == "2016-01-01") &&
              (got[1] == "garbage" || got[1] == "2016-01-01"));
  EXPECT_EQ(got[2], "2015-01-01 00:00:00");
  EXPECT_EQ(got[4], "2017-05-05 12:00:00");
  std::vector<RecPtr> none;
  // An upper bound below the lower one is what an empty list produces; the sort must return
  // without touching an element.
  qd->quickUpSortWithArray(none, 0, -1);
  EXPECT_TRUE(none.empty());
  // JSON records sort the same way.
  base::Value json = base::Value::array(
      {{{"measuredate", "2016-09-01 10:00:00"}}, {{"measuredate", "2016-09-01 08:00:00"}}});
  qd->quickUpSortWithArray(json, 0, 1);
  EXPECT_EQ(json[0]["measuredate"], "2016-09-01 08:00:00");
}

TEST_F(UtilsTest, SortingOrdersEachDayListByTimeOfDayLatestFirst) {
  auto qd = QDBaseView::sharedInstance();
  base::Value days = base::Value::array();
  days.push_back({{"array", base::Value::array({{{"measuredate", "2016-09-01 08:05:00"}},
                                                {{"measuredate", "2016-09-01 21:40:00"}},
                                                {{"measuredate", "2016-09-01 13:00:00"}}})}});
  // A day without the "array" key, between a filled list and an empty one.
  days.push_back({{"day", "2016-09-02"}});
  days.push_back({{"array", base::Value::array()}});
  qd->sorting(days);
  EXPECT_EQ(days[0]["array"][0]["measuredate"], "2016-09-01 21:40:00");
  EXPECT_EQ(days[0]["array"][1]["measuredate"], "2016-09-01 13:00:00");
  EXPECT_EQ(days[0]["array"][2]["measuredate"], "2016-09-01 08:05:00");
  // The entry was built without this key, so sorting() itself has put the empty list there.
  EXPECT_TRUE(days[1]["array"].is_array());
  EXPECT_TRUE(days[1]["array"].empty());
  // The hour counts in hundreds and the minutes are added: 8 * 100 + 30 is 830. Such numbers rise
  // with the clock through a day, which is all that ordering a single day's list needs.
  EXPECT_EQ(QDBaseView::timeOfDayKey("2016-09-01 08:30:00"), 830);
  // One bubble pass moves only the earliest record to the end.
  auto rs = records({"2016-09-01 08:00:00", "2016-09-01 09:00:00", "2016-09-01 10:00:00"});
  // The pass swaps neighbours whenever the earlier time stands first: 8, 9, 10 becomes 9, 8, 10
  // and then 9, 10, 8. The other two keep their order, so a full sort takes more than one pass.
  qd->getMax(rs, 1);
  EXPECT_EQ(dates(rs), (std::vector<std::string>{"2016-09-01 09:00:00", "2016-09-01 10:00:00",
                                                 "2016-09-01 08:00:00"}));
}

TEST(Validators, Table) {
  // The validators share one signature, so a plain function pointer lets a single loop run the
  // whole table.
  struct Case {
    const char* name;
    bool (*fn)(const std::string&);
    const char* text;
    bool ok;
  };
  // An empty text passes where the rule only limits which characters may occur (mobile, Chinese)
  // and fails where a length or at least one character is required (id, plain word). Bank numbers
  // are tried at 16 and 19 digits with 17 in the gap between; ids have 15 or 18 places, and the
  // last of 18 may be a letter x.
  const Case cases[] = {
      {"mobile empty", NSStringRegix::isValidateMobile, "", true},
      {"mobile digits", NSStringRegix::isValidateMobile, "0123", true},
      {"mobile plus", NSStringRegix::isValidateMobile, "+49 123", false},
      {"mobile blank", NSStringRegix::isValidateMobile, "012 345", false},
      {"email", NSStringRegix::isEmail, "ann.lee+x@mail.example.com", true},
      {"email long tld", NSStringRegix::isEmail, "info@museum.museum", true},
      {"email longer tld", NSStringRegix::isEmail, "ann@studio.photography", true},
      {"email space", NSStringRegix::isEmail, "ann lee@example.com", false},
      {"email no at", NSStringRegix::isEmail, "ann.example.com", false},
      {"email one-letter tld", NSStringRegix::isEmail, "ann@example.c", false},
      {"email digit tld", NSStringRegix::isEmail, "ann@example.c0m", false},
      {"bank 16", NSStringRegix::isValidateBankNo, "1234567890123456", true},
      {"bank 17", NSStringRegix::isValidateBankNo, "12345678901234567", false},
      {"bank 19", NSStringRegix::isValidateBankNo, "1234567890123456789", true},
      {"id 18 small x", NSStringRegix::isValidateIDCard, "12345678901234567x", true},
      {"id 15", NSStringRegix::isValidateIDCard, "123456789012345", true},
      {"id 16", NSStringRegix::isValidateIDCard, "1234567890123456", false},
      {"id empty", NSStringRegix::isValidateIDCard, "", false},
      {"chinese", NSStringRegix::isOnlyChinese, "\u4e2d\u6587", true},
      {"chinese empty", NSStringRegix::isOnlyChinese, "", true},
      {"chinese latin", NSStringRegix::isOnlyChinese, "\u4e2da", false},
      {"plain word", NSStringRegix::isNotSpecialcharacters, "Ann2\u4e2d", true},
      {"plain empty", NSStringRegix::isNotSpecialcharacters, "", false},
      {"plain dash", NSStringRegix::isNotSpecialcharacters, "Ann-Lee", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.fn(c.text), c.ok) << c.name;
  // The pattern comes first, the text second. Swapping them compiles just as well, since both are
  // strings.
  EXPECT_TRUE(NSStringRegix::regixWithString("^a+b$", "aaab"));
  EXPECT_FALSE(NSStringRegix::regixWithString("(", "("));  // a bad pattern matches nothing
}

TEST_F(UtilsTest, StyledTextColoursEachPiece) {
  auto s = QDBaseView::MutableAttributedString(
      "120/80", {"120", "/", "80"}, {ui::Color::red(), ui::Color::black(), ui::Color::blue()},
      {ui::Font::system(20), ui::Font::system(12), ui::Font::system(20)});
  // Pieces map to offsets by their lengths: "120" covers 0 to 2, "/" is at 3 and "80" starts at 4.
  // The checks sit on both sides of each border.
  EXPECT_EQ(s.colorAt(0), ui::Color::red());
  EXPECT_EQ(s.colorAt(2), ui::Color::red());
  EXPECT_EQ(s.colorAt(3), ui::Color::black());
  EXPECT_EQ(s.colorAt(4), ui::Color::blue());
  EXPECT_EQ(s.fontAt(3)->size, 12);
  auto label = std::make_shared<ui::Label>();
  QDBaseView::sharedInstance()->createMutableLabel(
      label, {ui::Color::red(), ui::Color::black(), ui::Color::blue()}, {"12", "/", "80"},
      {ui::Font::system(9), ui::Font::system(9), ui::Font::system(9)}, ui::TextAlign::Center,
      ui::Color::clear());
  // The label gets no whole text; it is joined from the pieces. With "12" in front, the slash is
  // at index 2 here, not 3.
  EXPECT_EQ(label->text(), "12/80");
  EXPECT_EQ(label->attributedText()->colorAt(2), ui::Color::black());
}

using ScreenTest = testing_support::WindowTest;

TEST_F(ScreenTest, OverlayTakesAllTouchesAndOnlyOneIsEverShown) {
  int taps = 0;
  auto b = std::make_shared<ui::Button>(ui::Rect(20, 200, 100, 40));
  b->setTitle("Go");
  b->addTarget([&](ui::Control&) { ++taps; });
  home->view()->addSubview(b);
  auto qd = QDBaseView::sharedInstance();
  qd->ShowWindow();
  qd->ShowWindow();
  // The overlay covers the button, so the driver cannot reach it and the handler must not run.
  EXPECT_FALSE(driver.tap("Go"));
  EXPECT_EQ(taps, 0);
  qd->HideWindow();
  // Two shows were answered by one hide. Had the second show added another overlay, it would still
  // be here and would block the next tap.
  EXPECT_EQ(window->subviews().size(), 1u);
  EXPECT_TRUE(driver.tap("Go"));
  EXPECT_EQ(taps, 1);
  qd->HideWindow();  // nothing to hide
}

TEST_F(ScreenTest, BetaTitleSitsBesideTheTitleAndCentresOnTheScreen) {
  auto v = QDBaseView::sharedInstance()->AddBETATip(44, "Report");
  ASSERT_EQ(v->subviews().size(), 2u);
  // Relies on the title being added before the beta mark.
  auto title = v->subviews()[0], beta = v->subviews()[1];
  EXPECT_DOUBLE_EQ(beta->x(), title->right() + 3);  // a thin space, not touching the title
  EXPECT_DOUBLE_EQ(v->width(), title->width() + 3 + beta->width());
  // Centring uses the combined width of title, gap and beta mark, so the title alone ends up left
  // of the middle.
  EXPECT_DOUBLE_EQ(v->x(), (ui::Screen::kWidth - v->width()) / 2);
  EXPECT_DOUBLE_EQ(v->height(), 44);
}

TEST_F(ScreenTest, ProgressOverlayTimeQueuesAnInformationMessage) {
  QDBaseView::ProgressOverlayTime(4, "Band not bound");
  // Has to be checked before the loop runs: the call only queues the message, and runUntilIdle()
  // then shows it.
  EXPECT_FALSE(ui::ProgressHUD::isVisible());
  env.runUntilIdle();
  EXPECT_EQ(ui::ProgressHUD::kind(), ui::HUDKind::Info);
  EXPECT_DOUBLE_EQ(ui::ProgressHUD::animationDuration(), 4);
  EXPECT_TRUE(driver.screenContains("Band not bound"));
  auto size =
      QDBaseView::FromStringToGetHeight("one two three four five six", ui::Font::system(17), 60);
  EXPECT_LE(size.width, 60);
  // One line of 17-point text is far lower than 60, so this height shows that the text was wrapped
  // to stay within the width limit.
  EXPECT_GT(size.height, 60);
}

TEST_F(ScreenTest, CloseButtonOfAModalScreenReturnsToTheScreenBelow) {
  auto modal = std::make_shared<DismissViewController>();
  auto nav = std::make_shared<ui::NavigationController>(modal);
  home->presentViewController(nav, true);
  // The presentation is animated; the wait lets it finish before the arrow is tapped. The
  // dismissal gets the same wait.
  env.advance(0.4);
  EXPECT_EQ(modal->view()->backgroundColor(), ui::Color::white());
  EXPECT_TRUE(driver.tap("@leftArrow"));
  env.advance(0.4);
  // Both ends are checked: the window shows the lower screen again, and that screen has let go of
  // the one it presented.
  EXPECT_EQ(window->frontController(), home);
  EXPECT_EQ(home->presentedViewController(), nullptr);
}

TEST_F(ScreenTest, BaseNavigationGivesPushedScreensABackArrow) {
  auto first = std::make_shared<ui::ViewController>();
  auto nav = std::make_shared<BaseNavigationController>(first);
  home->presentViewController(nav, false);
  env.runUntilIdle();
  // The root screen has nothing to go back to and so gets no arrow; the screen pushed on top of it
  // does.
  EXPECT_EQ(first->navigationItem().leftBarButtonItem(), nullptr);
  auto second = std::make_shared<ui::ViewController>();
  nav->pushViewController(second, false);
  env.runUntilIdle();
  ASSERT_NE(second->navigationItem().leftBarButtonItem(), nullptr);
  EXPECT_TRUE(driver.tap("@leftArrow"));
  env.runUntilIdle();
  EXPECT_EQ(nav->topViewController(), first);
}

TEST_F(ScreenTest, TextFieldFactoryKeepsThePlaceholderForNoValue) {
  auto qd = QDBaseView::sharedInstance();
  // "101" and the empty text both stand for no value: the field's own text is left alone and the
  // placeholder is set. Other values, such as "170" below, replace the text.
  for (const char* none : {"101", ""}) {
    auto f = std::make_shared<ui::TextField>();
    f->setText("kept");
    qd->createTextField(f, {20, 100, 200, 30}, "Height", none, ui::Color::white(),
                        ui::Color::black(), home->view());
    EXPECT_EQ(f->text(), "kept") << none;
    EXPECT_EQ(f->placeholder(), "Height");
    EXPECT_EQ(f->leftView->width(), 10);
  }
  auto f = std::make_shared<ui::TextField>();
  // No parent view is given this time, and the field must still be filled in.
  qd->createTextField(f, {20, 100, 200, 30}, "Height", "170", ui::Color::white(),
                      ui::Color::black(), nullptr);
  EXPECT_EQ(f->text(), "170");
}

TEST_F(ScreenTest, DatePickerConfirmsTheDateAndCancelSaysNothing) {
  auto picker = MMDateView::init();
  std::vector<std::string> got;
  picker->dateBlock = [&](const std::string& s) { got.push_back(s); };
  picker->show();
  // Docked to the bottom edge: the top is the screen height less the picker's own 266 points, over
  // the full width.
  EXPECT_EQ(picker->frame(), ui::Rect(0, ui::Screen::kHeight - 266, ui::Screen::kWidth, 266));
  EXPECT_TRUE(driver.tap(text::localized("weCare_follower_cancle")));
  EXPECT_TRUE(got.empty());
  EXPECT_FALSE(picker->isVisible());
  // The same picker is shown again after a cancel, so hiding it must leave it usable and keep its
  // callback.
  picker->show();
  picker->datePicker->setLocalDate(1990, 3, 3);
  EXPECT_TRUE(driver.tap(text::localized("weCare_follower_confirm")));
  // Month and day are padded to two digits. The single entry also proves that neither the cancel
  // nor the second show called back.
  EXPECT_EQ(got, (std::vector<std::string>{"1990-03-03"}));
  EXPECT_FALSE(picker->isVisible());
  // Without a callback confirm only hides it.
  auto lone = MMDateView::init();
  lone->show();
  // Called directly, with dateBlock never set, so the handler must not depend on a callback being
  // there.
  lone->comfirmAction();
  EXPECT_FALSE(lone->isVisible());
}

TEST_F(ScreenTest, ListPickerHas301RowsWithTheUnit) {
  auto picker = MMDateView::initWithCurrentTiele("170", "cm");
  EXPECT_EQ(picker->pickView->numberOfRowsInComponent(0), 301);
  // Row index and number are the same, so 301 rows run from 0 to 300.
  EXPECT_EQ(picker->pickView->titleForRow(0, 0), "0 cm");
  EXPECT_EQ(picker->pickView->selectedRowInComponent(0), 140);
  std::string got;
  picker->dateBlock = [&](const std::string& s) { got = s; };
  picker->show();
  picker->pickView->pickRow(170);
  picker->commitAction();
  // The callback receives the bare number; the unit belongs to the row title only.
  EXPECT_EQ(got, "170");
}

class BatteryTest : public ScreenTest {
 protected:
  // Sets the flags straight on the shared tool, without any BLE traffic. No notification goes out,
  // so an item that is already attached keeps its old look until a test posts one; an item
  // attached afterwards reads the new flags.
  void state(bool bound, bool connected) {
    auto tool = ZuvoBLETool::shareInstance();
    tool->isBind = bound;
    tool->isConnected = connected;
  }
  // What the item shows: the icon name and the battery text ("" when not shown).
  std::pair<std::string, std::string> shown(const BatteryBarItem& item) {
    std::string icon, battery;
    for (auto& v : item.barView()->subviews()) {
      if (auto iv = std::dynamic_pointer_cast<ui::ImageView>(v)) {
        // The battery picture is an image view as well; without this check its name could
        // overwrite that of the connection icon.
        if (iv->image().name() != "BATTERY") icon = iv->image().name();
      }
      if (auto l = std::dynamic_pointer_cast<ui::Label>(v)) battery = l->text();
    }
    return {icon, battery};
  }
  // Names that carry no data are posted with a null value.
  void post(const std::string& name, const base::Value& info = nullptr) {
    base::NotificationCenter::defaultCenter().post(name, info);
  }
};

TEST_F(BatteryTest, ItemFollowsTheStateOfEachScreenKind) {
  struct Case {
    const char* screen;
    bool bound, connected;
    const char* icon;
    bool battery;
  };
  // The kinds read different flags. "BloodPressureVC" goes by the binding and "ECGVC" by the
  // connection, each for both icon and battery. "HomeViewController" opens its icon for either
  // flag but shows the battery only when bound. Just one flag is set in most rows, so that a
  // mix-up of the two shows.
  const Case cases[] = {
      {"BloodPressureVC", false, true, "CloseBLE", false},
      {"BloodPressureVC", true, false, "OpenBLE", true},
      {"ECGVC", false, true, "OpenBLE", true},
      {"ECGVC", true, false, "CloseBLE", false},
      {"HomeViewController", false, true, "OpenBLE", false},
      {"HomeViewController", true, false, "OpenBLE", true},
      {"HomeViewController", false, false, "CloseBLE", false},
      {"CheckVersionController", false, true, "OpenBLE", true},
  };
  BatteryBarItem::setBattery("85%");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + (c.bound ? " bound" : "") +
                 (c.connected ? " connected" : ""));
    state(c.bound, c.connected);
    auto item = BatteryBarItem::attach(home, BatteryBarItem::optionsForScreen(c.screen));
    auto s = shown(*item);
    EXPECT_EQ(s.first, c.icon);
    EXPECT_EQ(s.second, c.battery ? "85%" : "");
    // Each round attaches to the same screen, so the new item must have taken the place of the
    // previous one in the bar.
    EXPECT_EQ(home->navigationItem().rightBarButtonItem()->customView, item->barView());
  }
  // Bound but no report yet: the icon without the battery.
  BatteryBarItem::setBattery("");
  state(true, false);
  auto item = BatteryBarItem::attach(home, BatteryBarItem::optionsForScreen("MFVC"));
  EXPECT_EQ(shown(*item), std::make_pair(std::string("OpenBLE"), std::string("")));
}

TEST_F(BatteryTest, ReportsSetTheSharedTextAndRebuildTheItem) {
  state(true, true);
  auto item = BatteryBarItem::attach(home, BatteryBarItem::optionsForScreen("BloodPressureVC"));
  auto before = item->barView();
  // The sixth byte of the hex text is the level: 55 is 5 * 16 + 5, so 85.
  post("battery_state_result", "12340b2d0155000000");
  EXPECT_EQ(BatteryBarItem::battery(), "85%");
  // A rebuild makes a new bar view instead of changing the old one, so callers must fetch
  // barView() again after a report.
  EXPECT_NE(item->barView(), before);
  EXPECT_EQ(shown(*item).second, "85%");
  EXPECT_TRUE(driver.screenContains("85%"));
  // A level of 0 changes nothing here, but is stored on the screens that accept zero.
  post("battery_state_result", "12340b2d0100000000");
  EXPECT_EQ(BatteryBarItem::battery(), "85%");
  // Both items are alive now and hear the next report. The first still ignores a level of 0, while
  // this one accepts it and writes the text they share.
  auto pairing = BatteryBarItem::attach(home, BatteryBarItem::optionsForScreen("PairZuvoVC"));
  post("battery_state_result", "12340b2d0100000000");
  EXPECT_EQ(BatteryBarItem::battery(), "0%");
  // Malformed packets are dropped with a log line.
  post("battery_state_result", "1234");
  post("battery_state_result", 42);
  post("battery_state_result", "12340b2d01zz000000");
  EXPECT_EQ(BatteryBarItem::battery(), "0%");
  EXPECT_TRUE(env.logContains("battery report"));
}

// The battery picture is filled in proportion to the level it reads, inside its body.
TEST_F(BatteryTest, GlyphFillFollowsTheLevel) {
  state(true, true);
  // Returns a copy of the fill's frame, because the item built here is gone once the lambda ends.
  // The result is empty when there is no picture or no fill.
  auto fillOf = [&](const std::string& level) -> std::optional<ui::Rect> {
    BatteryBarItem::setBattery(level);
    auto item = BatteryBarItem::attach(home, BatteryBarItem::optionsForScreen("BloodPressureVC"));
    for (auto& v : item->barView()->subviews()) {
      auto iv = std::dynamic_pointer_cast<ui::ImageView>(v);
      if (!iv || iv->image().name() != "BATTERY") continue;
      // A gtest ASSERT macro returns without a value and cannot be used in a lambda that returns
      // one; hence EXPECT here and a return by hand before the first subview is read.
      EXPECT_EQ(iv->subviews().size(), 1u);
      if (iv->subviews().empty()) return std::nullopt;
      const ui::Rect f = iv->subviews()[0]->frame();
      EXPECT_GE(f.x, 0);
      EXPECT_LE(f.x + f.width, iv->width());
      EXPECT_LE(f.y + f.height, iv->height());
      return f;
    }
    ADD_FAILURE() << "no battery picture";
    return std::nullopt;
  };
  const auto full = fillOf("100%");
  ASSERT_TRUE(full);
  // A full width of 0 would satisfy the proportion checks below without proving anything, so a
  // real width is required first.
  EXPECT_GT(full->width, 20);
  for (const auto& [level, share] :
       {std::pair{"80%", 0.8}, std::pair{"5%", 0.05}, std::pair{"0%", 0.0}}) {
    SCOPED_TRACE(level);
    const auto f = fillOf(level);
    ASSERT_TRUE(f);
    // At "80%" the fill is 0.8 times the full width and at "0%" it is 0. The left edge stays put,
    // so the fill shrinks from the right.
    EXPECT_NEAR(f->width, full->width * share, 1e-9);
    EXPECT_EQ(f->x, full->x);
  }
}

TEST_F(BatteryTest, RefreshNamesRebuildAndTheHomeItemWaitsForTheMainQueue) {
  state(false, false);
  auto sos = BatteryBarItem::attach(home, BatteryBarItem::optionsForScreen("SOSViewController"));
  state(true, false);
  post("isBind");
  EXPECT_EQ(shown(*sos).first, "CloseBLE");  // SOS refreshes on "BLEisConnect" only
  post("BLEisConnect");
  EXPECT_EQ(shown(*sos).first, "OpenBLE");

  state(false, false);
  auto homeItem =
      BatteryBarItem::attach(home, BatteryBarItem::optionsForScreen("HomeViewController"));
  // For this screen a connection alone opens the icon, so the change from "CloseBLE" can come only
  // from the rebuild.
  state(false, true);
  post("BLEisConnect");
  // Must be read before the loop runs; posting has only queued the rebuild.
  EXPECT_EQ(shown(*homeItem).first, "CloseBLE");
  env.runUntilIdle();
  EXPECT_EQ(shown(*homeItem).first, "OpenBLE");
  // The item ends with its screen: no observer is left.
  homeItem.reset();
  // This item observes the same name, so the count reaches 0 only after both are released.
  sos.reset();
  EXPECT_EQ(base::NotificationCenter::defaultCenter().observerCount("BLEisConnect"), 0u);
}

}  // namespace

namespace {

// The item on a measurement screen, fed by the BLE manager and the simulated wearable.
TEST_F(BatteryTest, FollowsTheWearableThroughTheBleManager) {
  testing_support::DeviceHarness h{env};
  auto item = BatteryBarItem::attach(home, BatteryBarItem::optionsForScreen("BloodPressureVC"));
  // Neither bound nor connected, and no report has arrived yet.
  EXPECT_EQ(shown(*item), std::make_pair(std::string("CloseBLE"), std::string("")));
  // The wearable has to know this phone before the connection is made; it reports its battery as a
  // bound device.
  h.wearable().bindTo(testing_support::DeviceHarness::kPhoneIdentity);
  h.connect();
  // Called by hand in place of the confirmation step. The icon opens at once, while the battery
  // text has to wait for the wearable's first report.
  h.tool()->ZuvoIsConnected(true, true);  // the match is confirmed
  EXPECT_EQ(shown(*item).first, "OpenBLE");
  env.advance(2);  // the bound wearable reports its battery
  EXPECT_EQ(shown(*item), std::make_pair(std::string("OpenBLE"), std::string("80%")));
  h.wearable().setBattery(35);
  // A changed level arrives with a later report, so time has to pass before the screen shows it.
  env.advance(1);
  EXPECT_TRUE(driver.screenContains("35%"));
  h.tool()->ZuvoIsConnected(false, false);
  // Losing the connection hides the battery text as well as closing the icon, although a level had
  // been reported.
  EXPECT_EQ(shown(*item), std::make_pair(std::string("CloseBLE"), std::string("")));
}

}  // namespace
