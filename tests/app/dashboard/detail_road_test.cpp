// The road from the home screen to the detail of each kind of record and back, in the whole
// app.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/dashboard/HomeDetailVC.h"
#include "platform/text/Localization.h"
#include "tests/support/AppHarness.h"

namespace {

using testing_support::AppHarness;

// Type and data go into the model as they stand, and gauge is the kindName expected of the view
// the detail builds for that type: "ECG" with "Normal" must give "ECGView".
struct Kind {
  const char* type;
  const char* data;
  const char* gauge;
};

class DetailRoad : public testing_support::EnvTest {
 protected:
  AppHarness app{env};
};

TEST_F(DetailRoad, EachKindOpensItsDetailAndTheArrowLeadsBackHome) {
  app.launch();
  ASSERT_TRUE(app.bindWearable());
  env.advance(2);
  const Kind kinds[] = {{"Blood Pressure", "126/82", "BPView"}, {"Heart Rate", "72", "HRView"},
                        {"Breath Rate", "16", "BRView"},        {"Mood", "Calm", "MoodView"},
                        {"Fatigue", "Tired", "FatigueView"},    {"ECG", "Normal", "ECGView"},
                        {"Steps", "4321", "StepsView"},         {"Sleep", "7:35", "SleepView"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.type);
    auto m = std::make_shared<EachModel>();
    m->measuretype = k.type;
    m->measureData = k.data;
    m->measuredate = "2026-12-17 08:30:00";
    auto detail = std::make_shared<HomeDetailVC>();
    // Model and isSelf are set before presenting, because the checks below look at what the detail
    // has built from them by then.
    detail->model = m;
    detail->isSelf = true;
    app.home()->presentViewController(detail, true);
    env.advance(1);
    ASSERT_EQ(app.app()->window->frontController(), detail);
    // Sleep is let through without its type name on the screen; for the other seven kinds the
    // localized name has to be visible.
    EXPECT_TRUE(app.driver().screenContains(QDBaseView::localizedSting(k.type)) ||
                std::string(k.type) == "Sleep");
    EXPECT_TRUE(app.driver().screenContains(text::localized("more_info")));
    ASSERT_TRUE(detail->gauge);
    EXPECT_EQ(detail->gauge->kindName(), k.gauge);
    ASSERT_TRUE(app.driver().tap("@leftArrow"));
    env.advance(1);
    // Each round must end with nothing presented, since the next one presents its own detail from
    // the same home controller.
    EXPECT_FALSE(app.home()->presentedViewController());
  }
}

}  // namespace
