// Sharing the report page on display: a picture of the page the person is looking at goes to
// the chosen target through the report sharing, which shows its alerts and results on this
// screen. The picture is of the page shown when sharing: a reply of another measure redraws its
// own page and names that page as the share source, which is not what is on display.
#include "app/reports/MyReportVC.h"

std::shared_ptr<ui::View> MyReportVC::shownPage() const {
  return pageOf(selectedMeasure());
}

void MyReportVC::ShareViewSheet(int code) {
  if (auto page = shownPage()) shareSource = page;
  sharing->ShareViewSheet(code, shareImage(), self());
}

void MyReportVC::sendEmailAction() {
  if (auto page = shownPage()) shareSource = page;
  sharing->sendEmailAction(shareImage(), self());
}

void MyReportVC::sendsSMSPicker() {
  if (auto page = shownPage()) shareSource = page;
  sharing->sendsSMSPicker(shareImage(), self());
}
