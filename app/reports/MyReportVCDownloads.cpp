// The report screen's period switches: each draws its measure's cached reply of the selected
// period and asks for a fresh one (the drawing and the reply handlers are the report screens'
// common part, ReportScreen.cpp).
#include "app/reports/MyReportVC.h"

void MyReportVC::myreport_HR_SecondSegmented(ui::SegmentedControl&) {
  drawPeriod(HR);
}
void MyReportVC::myreport_ECG_SecondSegmented(ui::SegmentedControl&) {
  drawPeriod(ECG);
}
void MyReportVC::myreport_BP_SecondSegmented(ui::SegmentedControl&) {
  drawPeriod(BP);
}
void MyReportVC::myreport_BR_SecondSegmented(ui::SegmentedControl&) {
  drawPeriod(BR);
}
void MyReportVC::myreport_MF_SecondSegmented(ui::SegmentedControl&) {
  drawPeriod(HRV);
}
void MyReportVC::myreport_STEPS_SecondSegmented(ui::SegmentedControl&) {
  drawPeriod(STEP);
}
void MyReportVC::myreport_SLEEP_SecondSegmented(ui::SegmentedControl&) {
  drawPeriod(SLEEP);
}
