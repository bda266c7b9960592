// Sharing the report page on display: the picture the last fill took goes to the chosen target
// through the report sharing, which shows its alerts and results on this screen.
#include "app/reports/MyReportVC.h"

void MyReportVC::ShareViewSheet(int code) {
  sharing->ShareViewSheet(code, shareImage, self());
}

void MyReportVC::sendEmailAction() {
  sharing->sendEmailAction(shareImage, self());
}

void MyReportVC::sendsSMSPicker() {
  sharing->sendsSMSPicker(shareImage, self());
}
