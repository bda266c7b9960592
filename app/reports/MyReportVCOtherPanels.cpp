// The pages of blood pressure, breath rate, mood and fatigue, steps and sleep: empty pages
// until their panels are built. The blood-pressure and breath-rate builders end with their
// period switch, so opening the screen asks for those day reports too.
#include "app/reports/MyReportVC.h"

void MyReportVC::CreateThirdView(const std::shared_ptr<ui::View>&) {
  myreport_BP_SecondSegmented(*second_segmentedControl);
}

void MyReportVC::CreateFourView(const std::shared_ptr<ui::View>&) {
  myreport_BR_SecondSegmented(*second_segmentedControl);
}

void MyReportVC::CreateFiveView(const std::shared_ptr<ui::View>&) {}
void MyReportVC::CreateSixView(const std::shared_ptr<ui::View>&) {}
void MyReportVC::CreateSevenView(const std::shared_ptr<ui::View>&) {}

void MyReportVC::draw_BP_Statistical_dataSource(const base::Value&, int64_t) {
  shareImage = getImageFromView(thirdView);
}

void MyReportVC::draw_BR_Statistical_dataSource(const base::Value&, int64_t) {
  shareImage = getImageFromView(fourView);
}

void MyReportVC::draw_HRV_Statistical_dataSource(const base::Value&, int64_t) {
  shareImage = getImageFromView(fiveView);
}

void MyReportVC::draw_STEP_Statistical_dataSource(const base::Value&, int64_t) {
  shareImage = getImageFromView(sixView);
}

void MyReportVC::draw_SLEEP_Statistical_dataSource(const base::Value&, int64_t) {
  shareImage = getImageFromView(sevenView);
}
