// The reports' main road: thirty seeded days on the fake server, My reports from the side menu,
// day, week and month, the ECG history, a recording downloaded and replayed, and the page
// shared by e-mail.
#include <gtest/gtest.h>

#include "app/charts/ECG_View.h"
#include "app/charts/HR_View.h"
#include "app/core/NetworkService.h"
#include "app/reports/MyReportVC.h"
#include "app/shell/ZuvoLeftViewController.h"
#include "platform/system/Outbox.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "sim/servers/HomeRecords.h"
#include "tests/support/AppHarness.h"

namespace {

using testing_support::AppHarness;

std::string L(const char* key) {
  return text::localized(key);
}

TEST(ReportRoad, SeededDaysThroughThePeriodsTheHistoryAnEcgAndAShare) {
  testing_support::TestEnv env("Europe/Rome");
  AppHarness app(env);
  app.wearable().setInRange(false);
  size_t seeded = sim::HomeRecords::seed(app.server(), AppHarness::kUserId, 30, env.clock().now());
  ASSERT_GT(seeded, 0u);
  sys::Outbox::shared().clear();
  app.launch();
  env.advance(1);
  if (app.home()->dd->isShown()) app.driver().tap(L("btn_close"));
  ASSERT_TRUE(app.driver().tap("@mainMenu2"));
  env.advance(1);
  ASSERT_TRUE(app.driver().tap(L("fuc_menu_report1")));
  env.advance(1);
  auto menu = std::dynamic_pointer_cast<ZuvoLeftViewController>(
      app.app()->sideMenuViewController->leftMenuViewController());
  auto nav = std::dynamic_pointer_cast<ui::NavigationController>(menu->presentedViewController());
  ASSERT_TRUE(nav);
  auto report = std::dynamic_pointer_cast<MyReportVC>(nav->topViewController());
  ASSERT_TRUE(report);

  // Day: today's heart-rate rows on their hours.
  const std::string bpm = " " + L("Myreport_Hr_info_bpm");
  EXPECT_NE(report->bpmlabel->text(), "00" + bpm);
  int dayPoints = 0;
  for (const auto& v : report->hr_View->mu_arr) dayPoints += v != "0";
  EXPECT_GT(dayPoints, 0);

  ASSERT_TRUE(app.driver().tap(L("seg_sec_week")));
  env.advance(1);
  EXPECT_EQ(report->hr_View->number, 7);
  ASSERT_TRUE(app.driver().tap(L("seg_sec_month")));
  env.advance(1);
  EXPECT_GE(report->hr_View->number, 28);
  int monthPoints = 0;
  for (const auto& v : report->hr_View->mu_arr) monthPoints += v != "0";
  EXPECT_GT(monthPoints, dayPoints);
  int min = std::stoi(report->minlabel->text()), max = std::stoi(report->maxlabel->text());
  EXPECT_GE(min, 58);
  EXPECT_LE(max, 88);
  EXPECT_LT(min, max);

  // The ECG month: the ring splits the month's recordings.
  ASSERT_TRUE(app.driver().tap(L("seg_ecg")));
  env.advance(1);
  EXPECT_FALSE(report->Ecg_View->normal_time.empty());
  EXPECT_NE(report->state_ECG_label->text(), "--");

  // The history: newest recording first; the tap downloads and replays it.
  ASSERT_TRUE(app.driver().tap(L("list1")));
  env.advance(1);
  ASSERT_EQ(report->list_m_array.size(), 10u);
  std::string newest = report->list_m_array[0].value("measuredate", "");
  ASSERT_TRUE(app.driver().selectRow(report->List_tableView, {0, 0}));
  env.advance(1);
  EXPECT_TRUE(report->presentedViewController());
  auto samples = NetworkService::shareServeUtil()->readECGDataStringFileName(newest);
  ASSERT_TRUE(samples);
  EXPECT_TRUE(MyReportVC::isSampleText(*samples));
  report->presentedViewController()->dismissViewController(false);
  env.advance(1);

  // Back to the page, and the page goes out by e-mail.
  ASSERT_TRUE(app.driver().tap(L("trend1")));
  env.advance(1);
  EXPECT_TRUE(report->listView->isHidden());
  ASSERT_TRUE(app.driver().tap(L("share1")));
  ASSERT_TRUE(app.driver().tap(L("share_Email")));
  env.advance(1);
  auto entries = sys::Outbox::shared().entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].message.kind, "email");
  ASSERT_EQ(entries[0].attachments.size(), 1u);
  EXPECT_EQ(entries[0].attachments[0].name, "shareView.png");
}

}  // namespace
