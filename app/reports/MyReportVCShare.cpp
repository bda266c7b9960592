// Sharing the report page on display.
#include "app/reports/MyReportVC.h"

void MyReportVC::ShareViewSheet(int) {}
void MyReportVC::sendEmailAction() {}
void MyReportVC::sendsSMSPicker() {}
