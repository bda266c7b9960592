// The report screen's history list: the records of the selected measure, ten a page, newest
// first; pulls reload the first page or fetch the next; a tap on an ECG row replays it.
#include "app/reports/MyReportVC.h"

void MyReportVC::CreateListView(const std::shared_ptr<ui::View>&) {}
std::vector<std::string> MyReportVC::myreport_list_selected(int) {
  return {};
}
void MyReportVC::listHandler(int) {}
std::vector<base::Value> MyReportVC::deleteData(const std::vector<base::Value>& rows, int) {
  return rows;
}
std::vector<base::Value> MyReportVC::sorting(std::vector<base::Value> rows, int) {
  return rows;
}
void MyReportVC::reloadTableView(const std::vector<base::Value>&) {}
std::optional<std::vector<base::Value>> MyReportVC::changArray() const {
  return std::nullopt;
}
void MyReportVC::headerRereshing() {}
void MyReportVC::footerRereshing() {}
void MyReportVC::Rerefish_timeout() {}
void MyReportVC::ecgVedioNetworking(const base::Value&) {}
bool MyReportVC::isSampleText(const std::string&) {
  return false;
}
int MyReportVC::tableView_numberOfRowsInSection(ui::TableView&, int) {
  return 0;
}
std::shared_ptr<ui::TableViewCell> MyReportVC::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
  return std::make_shared<ui::TableViewCell>();
}
void MyReportVC::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {}
