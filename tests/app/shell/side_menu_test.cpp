// The side menu: its two sections, the measurement rows that need a bound wearable, the
// steps request, the screens it opens, the help link and the quit dialog.
#include <gtest/gtest.h>

#include "app/core/AppConfig.h"
#include "app/core/CustomAlertView.h"
#include "app/core/DeviceNotificationNames.h"
#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "app/dashboard/HomeDetailVC.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/LeftMenuCell.h"
#include "app/shell/ZuvoLeftViewController.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"
#include "platform/ui/SideMenuContainer.h"
#include "tests/support/AppHarness.h"

namespace {

using testing_support::AppHarness;
namespace N = DeviceNotificationName;

std::string L(const char* key) {
  return text::localized(key);
}

// The base class holds env, so it exists before app is built from it and outlives it. The tests
// call launch() themselves, which lets SetUp() move the wearable out of range first.
class SideMenuTest : public testing_support::EnvTest {
 protected:
  // The wearable stays out of range (its bind question would cover the menu) until a test
  // binds it.
  void SetUp() override { app.wearable().setInRange(false); }

  AppHarness app{env};

  std::shared_ptr<ZuvoLeftViewController> menu() {
    return std::dynamic_pointer_cast<ZuvoLeftViewController>(
        app.app()->sideMenuViewController->leftMenuViewController());
  }
  // Opens the menu with the home screen's menu button (closing the waiting dialog first).
  void openMenu() {
    // A failed ASSERT in this helper ends only the helper, not the test that called it, so the
    // test goes on and its later checks may fail as well.
    if (app.home()->dd->isShown()) {
      ASSERT_TRUE(app.driver().tap(L("btn_close")));
    }
    ASSERT_TRUE(app.driver().tap("@mainMenu2")) << app.screen();
    env.advance(1);
  }
  // Call it after launch() and before openMenu(), as the question it waits for would cover the
  // menu. The wearable comes into range, six seconds let the question appear, and two more let the
  // binding finish after the answer.
  void bind() {
    app.wearable().setInRange(true);
    env.advance(6);
    ASSERT_TRUE(app.driver().tap(L("Measurement_buttonYES")));
    env.advance(2);
    ASSERT_TRUE(app.tool()->isBind);
  }
  // The screen presented over the menu, inside its navigation controller.
  std::shared_ptr<ui::ViewController> presentedScreen() {
    auto nav =
        std::dynamic_pointer_cast<ui::NavigationController>(menu()->presentedViewController());
    // Null also when the menu presents a screen without a navigation controller; the steps tests
    // therefore cast presentedViewController() itself to HomeDetailVC.
    return nav ? nav->topViewController() : nullptr;
  }
  void closePresented() {
    menu()->dismissViewController(false);
    env.advance(1);
  }
};

TEST_F(SideMenuTest, MenuButtonOpensBothSectionsExpandedEvenAfterCollapsing) {
  app.launch();
  openMenu();
  auto m = menu();
  EXPECT_EQ(m->tableView->numberOfRowsInSection(0), 7);
  EXPECT_EQ(m->tableView->numberOfRowsInSection(1), 9);
  EXPECT_TRUE(app.driver().screenContains(AppHarness::kRegisteredWith));
  EXPECT_FALSE(NetworkService::shareServeUtil()->isHomeVC);

  // The section headers collapse and expand; a collapsed section has no rows.
  auto tapHeader = [&](int section) {
    return app.driver().tap(m->tableView->headerViewForSection(section));
  };
  ASSERT_TRUE(tapHeader(1));
  EXPECT_EQ(m->tableView->numberOfRowsInSection(1), 0);
  EXPECT_EQ(m->isExpanded(1), 0);
  ASSERT_TRUE(tapHeader(0));
  EXPECT_EQ(m->tableView->numberOfRowsInSection(0), 0);
  ASSERT_TRUE(tapHeader(1));  // twice: back as it was
  EXPECT_EQ(m->tableView->numberOfRowsInSection(1), 9);
  // Section 1 is collapsed again here and section 0 was left collapsed, so both are closed when
  // the menu hides. The 7 and 9 rows after reopening then show that opening expands them.
  ASSERT_TRUE(tapHeader(1));

  app.app()->sideMenuViewController->hideMenuViewController();
  env.advance(1);
  // The setting changes while the menu is hidden, and m is still the same controller, so opening
  // must read it again rather than keep the label's first text.
  store::UserDefaults::standard().setString(SettingsKey::registeredWith, "+39 333 1234567");
  openMenu();
  EXPECT_EQ(m->tableView->numberOfRowsInSection(0), 7);
  EXPECT_EQ(m->tableView->numberOfRowsInSection(1), 9);
  EXPECT_EQ(m->loginCountLabel->text(), "+39 333 1234567");
}

TEST_F(SideMenuTest, ScrolledListKeepsTheSectionsHeaderAtTheTop) {
  app.launch();
  openMenu();
  auto table = menu()->tableView;
  // The table is laid out first, because the content height read next gives the farthest offset:
  // content 900 high in a table 600 high would make reach 300.
  app.driver().window()->layoutIfNeeded();
  const double reach = table->contentSize().height - table->height();
  ASSERT_GT(reach, 0) << "both sections open fill more than the screen";
  // A header stays at the top while its section's rows pass under it: at every offset the top
  // of the list is a titled header, never a row or a bare band; nothing is cut or covered.
  const ui::Point top = table->convertPoint({table->width() / 2, 5}, nullptr);
  // top is a window point 5 below the table's upper edge and was taken before any scrolling, so
  // each offset is tested at the same place on the screen. The last offset is the end of the list.
  for (double y : {10.0, 25.0, 60.0, 61.0, reach / 2, reach}) {
    SCOPED_TRACE(y);
    table->setContentOffset({0, y});
    auto hit = app.driver().window()->hitTest(top);
    ASSERT_TRUE(hit);
    bool inHeader = false;
    for (int s = 0; s < 2; ++s) {
      auto header = table->headerViewForSection(s);
      if (hit.get() == header.get() || hit->isDescendantOf(header.get())) inHeader = true;
    }
    EXPECT_TRUE(inHeader) << hit->kindName();
    std::vector<std::string> found;
    for (const auto& f : ui::LayoutCheck::run(*app.driver().window())) found.push_back(f.line());
    // Comparing the lines with an empty list, not just their number, makes a failure print what
    // the layout check found.
    EXPECT_EQ(found, std::vector<std::string>{});
  }
}

TEST_F(SideMenuTest, BetaMarkOnlyOnTheReportRow) {
  app.launch();
  openMenu();
  auto& table = *menu()->tableView;
  for (int s = 0; s < 2; ++s) {
    for (int r = 0; r < table.numberOfRowsInSection(s); ++r) {
      auto cell = std::dynamic_pointer_cast<LeftMenuCell>(table.cellForRowAtIndexPath({s, r}));
      ASSERT_TRUE(cell);
      EXPECT_EQ(!cell->beta_label->isHidden(), s == 1 && r == 0) << s << "," << r;
    }
  }
  // After a reload that reuses the cells, still only the report row.
  table.reloadData();
  // A reused cell may have served another row before, so filling a cell has to hide the mark as
  // well as show it; otherwise it could turn up on rows such as {1, 6}.
  table.layoutIfNeeded();
  auto report = std::dynamic_pointer_cast<LeftMenuCell>(table.cellForRowAtIndexPath({1, 0}));
  auto set = std::dynamic_pointer_cast<LeftMenuCell>(table.cellForRowAtIndexPath({1, 6}));
  EXPECT_FALSE(report->beta_label->isHidden());
  EXPECT_TRUE(set->beta_label->isHidden());
  // The mark lies in the part of the menu that the moved content leaves in sight.
  auto container = app.app()->sideMenuViewController;
  container->view()->layoutIfNeeded();
  auto content = container->contentViewController()->view();
  const ui::Rect mark = report->beta_label->convertRect(report->beta_label->bounds(), nullptr);
  const ui::Rect shown = content->convertRect(content->bounds(), nullptr);
  // Both rectangles are in window coordinates, so they can be compared: the mark's right edge may
  // at most touch the left edge of the moved content, such as 250 against 260.
  EXPECT_LE(mark.maxX(), shown.x);
}

TEST_F(SideMenuTest, MeasurementRowsNeedABoundWearable) {
  app.launch();
  openMenu();
  for (const char* key :
       {"Measurement_BPStr", "Measurement_ECG", "Measurement_HR", "Measurement_BRStr",
        "Measurement_mf", "Measurement_StepUpdate", "Measurement_HC"}) {
    ASSERT_TRUE(app.driver().tap(L(key))) << key;
    env.runUntilIdle();
    EXPECT_EQ(ui::ProgressHUD::status(), L("homeLeft_status")) << key;
    EXPECT_FALSE(menu()->presentedViewController()) << key;
  }
  // Without a bound wearable the steps row must not start observing either, or a step value
  // arriving later could open a detail that was refused here.
  EXPECT_FALSE(menu()->isObservingSteps());
}

struct RowCase {
  int section, row;
  const char* titleKey;
};
void PrintTo(const RowCase& c, std::ostream* os) {
  *os << c.titleKey;
}

class SideMenuRowsTest : public SideMenuTest, public testing::WithParamInterface<RowCase> {};

TEST_P(SideMenuRowsTest, RowOpensItsScreenInANavigationController) {
  const auto& c = GetParam();
  app.launch();
  if (c.section == 0) bind();
  openMenu();
  ASSERT_TRUE(app.driver().selectRow(menu()->tableView, {c.section, c.row}));
  env.advance(1);
  auto screen = presentedScreen();
  ASSERT_TRUE(screen) << app.screen();
  EXPECT_EQ(screen->title(), L(c.titleKey));
  // The close button takes it away again.
  ASSERT_TRUE(app.driver().tap("@leftArrow"));
  env.advance(1);
  EXPECT_FALSE(menu()->presentedViewController());
}

// Measurement_StepUpdate is not in the list because that row opens its screen only after an answer
// and without a navigation controller; it has its own tests below, as do help and quit.
INSTANTIATE_TEST_SUITE_P(
    Rows, SideMenuRowsTest,
    testing::Values(RowCase{0, 0, "Measurement_BPStr"}, RowCase{0, 1, "Measurement_ECG"},
                    RowCase{0, 2, "Measurement_HR"}, RowCase{0, 3, "Measurement_BRStr"},
                    RowCase{0, 4, "Measurement_mf"}, RowCase{0, 6, "Measurement_HC"},
                    RowCase{1, 0, "fuc_menu_report"}, RowCase{1, 1, "fuc_menu_persona"},
                    RowCase{1, 2, "fuc_menu_plan"}, RowCase{1, 3, "fuc_menu_care"},
                    RowCase{1, 4, "fuc_menu_sos"}, RowCase{1, 5, "fuc_menu_guardian"},
                    RowCase{1, 6, "fuc_menu_set"}),
    [](const auto& info) { return testing_support::paramName(info.param.titleKey); });

TEST_F(SideMenuTest, StepsRowObservesOnceAndOpensTheDayDetailOfTheAnswer) {
  app.launch();
  bind();
  openMenu();
  auto& center = base::NotificationCenter::defaultCenter();
  // Binding may already have sent commands, so only those from this position on are counted.
  size_t before = app.wearable().commands().size();
  ASSERT_TRUE(app.driver().tap(L("Measurement_StepUpdate")));
  ASSERT_TRUE(app.driver().tap(L("Measurement_StepUpdate")));
  env.runUntilIdle();
  auto commands = app.wearable().commands();
  // Each tap sends its request, but the second must not add another observer: with two, a single
  // answer would be handled twice.
  EXPECT_EQ(std::count(commands.begin() + before, commands.end(), 0x01), 2);
  EXPECT_EQ(center.observerCount(N::StepsValues), 1u);

  app.tool()->sendNotice(
      N::StepsValues,
      {{"measureData", "4321"}, {"measuretype", "Steps"}, {"measuredate", "2026-12-17 09:00:00"}});
  env.advance(1);
  auto detail = std::dynamic_pointer_cast<HomeDetailVC>(menu()->presentedViewController());
  ASSERT_TRUE(detail);
  EXPECT_TRUE(detail->isLeft);
  EXPECT_EQ(detail->model->measureData, "4321");
  EXPECT_EQ(detail->model->measuretype, "Steps");
  // The observer goes once the answer has come, so further step values don't open the detail
  // again.
  EXPECT_EQ(center.observerCount(N::StepsValues), 0u);
  ASSERT_TRUE(app.driver().tap("@leftArrow"));
  env.advance(1);
  EXPECT_FALSE(menu()->presentedViewController());
}

TEST_F(SideMenuTest, UpdateStepsOpensTheDetailWithTheWearablesCount) {
  app.launch();
  bind();
  // Unlike the test above, the number comes from the wearable itself and no notice is sent by
  // hand. It arrives before the menu is opened, so the row's request has to bring it up again.
  app.wearable().sendSteps(4321);
  env.advance(1);
  openMenu();
  ASSERT_TRUE(app.driver().tap(L("Measurement_StepUpdate")));
  env.advance(1);
  auto detail = std::dynamic_pointer_cast<HomeDetailVC>(menu()->presentedViewController());
  ASSERT_TRUE(detail) << app.screen();
  EXPECT_EQ(detail->model->measuretype, "Steps");
  EXPECT_EQ(detail->model->measureData, "4321");
  EXPECT_TRUE(app.driver().screenContains("4321")) << app.screen();
}

TEST_F(SideMenuTest, HelpOpensTheHelpPage) {
  app.launch();
  openMenu();
  ASSERT_TRUE(app.driver().tap(L("leftVC_Help")));
  auto opened = ui::Application::shared()->openedURLs();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], AppConfig::shared()->helpPageURL());
  // rfind with start 0 can match only at position 0, so this tests for the prefix; an address with
  // the text farther on would give npos.
  EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
}

TEST_F(SideMenuTest, QuitEndsTheAppOnlyWhenConfirmed) {
  app.launch();
  openMenu();
  ASSERT_TRUE(app.driver().tap(L("fuc_menu_quit")));
  // Holding the dialog keeps it alive after it closes, so isShown() can still be asked below.
  auto dialog = std::dynamic_pointer_cast<CustomAlertView>(
      app.driver().findByTag(ZuvoLeftViewController::kQuitDialogTag));
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(app.driver().screenContains(L("set_cusViewSevenMessage_quit")));
  env.advance(0.3);  // popped in
  ASSERT_TRUE(app.driver().tap(L("av_cancelButtonTitle")));
  EXPECT_FALSE(ui::Application::shared()->isTerminated());
  EXPECT_FALSE(dialog->isShown());

  ASSERT_TRUE(app.driver().tap(L("fuc_menu_quit")));
  env.advance(0.3);
  ASSERT_TRUE(app.driver().tap(L("confirm_btn_str")));
  EXPECT_TRUE(ui::Application::shared()->isTerminated());
}

}  // namespace
