#pragma once

// The fixture of the report screen tests: the wearable out of range, the fake server's today
// 2026-12-17 and its records of the user, the app launched; My reports opens from the side
// menu.

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "app/reports/MyReportVC.h"
#include "app/shell/ZuvoLeftViewController.h"
#include "platform/base/Value.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "sim/servers/HomeRecords.h"
#include "sim/servers/ReportStatistics.h"
#include "tests/support/AppHarness.h"

namespace report_tests {

inline std::string L(const char* key) {
  return text::localized(key);
}

// The whole numbers a text shows, in order: "07 h 05 min" gives 7 and 5.
inline std::vector<long long> numbersIn(const std::string& text) {
  std::vector<long long> out;
  for (size_t i = 0; i < text.size();) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    long long v = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
      v = v * 10 + (text[i++] - '0');
    out.push_back(v);
  }
  return out;
}

// A record of the user as the server stores it.
inline base::Value rec(const std::string& type, const std::string& date, const std::string& data) {
  return {{"measuretype", type}, {"measuredate", date}, {"measureData", data}};
}

class ReportFixture : public testing_support::EnvTest {
 protected:
  // Stores the records, launches the app and lets it settle.
  void launchWith(const std::vector<base::Value>& records) {
    app.wearable().setInRange(false);
    app.server().setState(sim::ReportStatistics::kTodayKey, "2026-12-17");
    sim::HomeRecords::add(app.server(), testing_support::AppHarness::kUserId, records);
    app.launch();
    env.advance(1);
  }

  std::shared_ptr<ZuvoLeftViewController> menu() {
    return std::dynamic_pointer_cast<ZuvoLeftViewController>(
        app.app()->sideMenuViewController->leftMenuViewController());
  }

  // Opens My reports from the side menu and lets the first replies arrive.
  std::shared_ptr<MyReportVC> open() {
    if (app.home()->dd->isShown()) app.driver().tap(L("btn_close"));
    EXPECT_TRUE(app.driver().tap("@mainMenu2"));
    env.advance(1);
    EXPECT_TRUE(app.driver().tap(L("fuc_menu_report1")));
    env.advance(1);
    auto nav =
        std::dynamic_pointer_cast<ui::NavigationController>(menu()->presentedViewController());
    return nav ? std::dynamic_pointer_cast<MyReportVC>(nav->topViewController()) : nullptr;
  }

  testing_support::AppHarness app{env};
};

}  // namespace report_tests
