// The single-scroll report screen's history list: one list array for the measure on display,
// ten rows a page, newest first; pulls ask for the first or the next page; a tap on an ECG row
// replays its recording, downloading it first when it is not stored.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/reports/ECGReplayLink.h"
#include "app/reports/MyReportVC.h"
#include "app/reports/MyReportViewController.h"
#include "app/reports/ReportPanelText.h"
#include "app/reports/list_Cell.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/draw/Text.h"
#include "platform/text/Localization.h"

namespace {

// The rows a cached list reply holds under its rows key.
std::vector<base::Value> rowsOf(const base::Value& reply, const char* key) {
  if (!reply.is_object()) return {};
  auto it = reply.find(key);
  if (it == reply.end() || !it->is_array()) return {};
  return std::vector<base::Value>(it->begin(), it->end());
}

// The day of a sleep row: the digits of its "date" with the hyphens dropped, read up to the
// first other character ("2016-05-03 10:00" reads 20160503); none when the text is shorter
// than a day or not a text.
std::optional<int64_t> sleepDay(const base::Value& row) {
  if (!row.is_object()) return std::nullopt;
  auto it = row.find("date");
  if (it == row.end() || !it->is_string()) return std::nullopt;
  std::string_view text = it->get<std::string_view>();
  if (text.size() < 10) return std::nullopt;
  int64_t v = 0;
  for (char c : text) {
    if (c == '-') continue;
    if (c < '0' || c > '9' || v > (INT64_MAX - 9) / 10) break;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

std::vector<base::Value> MyReportViewController::sorting(std::vector<base::Value> rows, int type) {
  if (type != 122) return MyReportVC::sorting(std::move(rows), type);
  // Sleep rows by their day only, newest first: rows of one day keep their order, and a row
  // without a readable day stays where it is and no row passes it.
  const size_t n = rows.size();
  std::vector<std::optional<int64_t>> days(n);
  for (size_t i = 0; i < n; ++i) days[i] = sleepDay(rows[i]);
  for (size_t k = 0; k < n; ++k) {
    for (size_t i = 0; i + 1 < n - k; ++i) {
      if (days[i] && days[i + 1] && *days[i] < *days[i + 1]) {
        std::swap(rows[i], rows[i + 1]);
        std::swap(days[i], days[i + 1]);
      }
    }
  }
  return rows;
}

void MyReportViewController::list(int) {
  removeScrollView();
  create_four_segmented_control();
  const int measure = selectedMeasure();
  const ListKind& kind = listKind(measure);
  std::vector<std::string> titles = {text::localized("seg_device"), text::localized(kind.columnKey),
                                     text::localized("seg_time")};
  lastPage = 0;
  download_Data_With_Port(MyReportVC::listPath(measure), "0");
  create_List_Array(titles, measure);
}

void MyReportViewController::create_List_Array(const std::vector<std::string>& titles,
                                               int measure) {
  const double W = ui::Screen::width(), H = ui::Screen::height(), u = W / 375;
  removeCharts();
  scrollView = std::make_shared<ui::ScrollView>(ui::Rect{0, 150 * u + 67.2, W, H - 150 * u - 67.6});
  view()->addSubview(scrollView);
  auto header = std::make_shared<ui::View>(ui::Rect{0, 0, W, 21.4});
  header->setBackgroundColor(ui::Color::white());
  header->setBorderWidth(0.4);
  header->setBorderColor(ui::Color::rgb(87, 87, 89));
  scrollView->addSubview(header);
  const double n = titles.empty() ? 1 : static_cast<double>(titles.size());
  listTitles.clear();
  for (size_t i = 0; i < titles.size(); ++i) {
    ui::Rect r = i == 0 ? ui::Rect{0, 0, 60, 21} : ui::Rect{i * W / n, 0, W / n, 21};
    auto l = std::make_shared<ui::Label>(r);
    l->setBackgroundColor(ui::Color::white());
    l->setTextAlignment(ui::TextAlign::Center);
    l->setTextColor(ui::Color::rgb(197, 199, 200));
    l->setFont(ui::Font::system(12));
    l->setText(titles[i]);
    l->setAdjustsFontSizeToFitWidth(draw::measureText(titles[i], l->font(), W / n).width + 10 >=
                                    W / n);
    header->addSubview(l);
    listTitles.push_back(l);
  }
  const ListKind& kind = listKind(measure);
  list_m_array = rowsOf(ReportPanelText::plausibleReply(
                            MyReportVC::listPath(measure),
                            NetworkService::shareServeUtil()->read_Localfile_with_dataName(
                                MyReportVC::listPath(measure))),
                        kind.rowsKey);
  List_tableView = std::make_shared<ui::TableView>(
      ui::Rect{0, 21.4, W, H - 66 - 21.4 - (150 * u + 1.6)}, ui::TableStyle::Grouped);
  List_tableView->setBackgroundColor(ui::Color::white());
  List_tableView->registerCell(list_Cell::kIdentifier,
                               [] { return std::make_shared<list_Cell>(); });
  List_tableView->setDataSource(self());
  List_tableView->setDelegate(self());
  std::weak_ptr<MyReportViewController> weak = self();
  List_tableView->setRefreshHeader(std::make_shared<ui::RefreshControl>([weak] {
    if (auto s = weak.lock()) s->headerRereshing();
  }));
  List_tableView->setRefreshFooter(std::make_shared<ui::RefreshControl>([weak] {
    if (auto s = weak.lock()) s->footerRereshing();
  }));
  scrollView->addSubview(List_tableView);
}

void MyReportViewController::listHandler(int measure) {
  if (measure < 0 || measure >= kMeasureCount) return;
  // One list array serves the measure on display: another measure's list reply stays in its
  // cache and is not mixed into this list.
  if (measure != selectedMeasure()) return;
  const ListKind& kind = listKind(measure);
  auto net = NetworkService::shareServeUtil();
  const base::Value reply = ReportPanelText::plausibleReply(
      MyReportVC::listPath(measure),
      net->read_Localfile_with_dataName(MyReportVC::listPath(measure)));
  if (!reply.is_object()) return;
  if (kind.statusTest && !base::statusIsOne(reply)) return;
  if (kind.nameTest && ReportPanelText::shown(reply, "interface") != kind.name) return;
  std::vector<base::Value> merged = rowsOf(reply, kind.rowsKey);
  // A later page adds to the rows shown; a first page of a short list replaces them.
  if (list_m_array.size() > 9 || lastPage > 0)
    merged.insert(merged.end(), list_m_array.begin(), list_m_array.end());
  std::vector<base::Value> unique;
  for (auto& row : merged)
    if (std::find(unique.begin(), unique.end(), row) == unique.end()) unique.push_back(row);
  list_m_array = sorting(std::move(unique), kind.sortType);
  base::Value written = base::Value::object();
  written[kind.rowsKey] = base::Value(list_m_array);
  written["interface"] = kind.name;
  written["statusCode"] = "1";
  net->writeLocalfile(written, MyReportVC::listPath(measure));
  std::weak_ptr<MyReportViewController> weak = self();
  base::DispatchQueue::main().async([weak] {
    auto s = weak.lock();
    if (s && s->List_tableView) s->List_tableView->reloadData();
  });
}

void MyReportViewController::headerRereshing() {
  if (!List_tableView) return;
  if (auto footer = List_tableView->refreshFooter()) footer->endRefreshing();
  myTimer.setFireDate(base::RunLoop::main().now());
  lastPage = 0;
  download_Data_With_Port(MyReportVC::listPath(selectedMeasure()), "0");
}

void MyReportViewController::footerRereshing() {
  if (!List_tableView) return;
  if (auto header = List_tableView->refreshHeader()) header->endRefreshing();
  myTimer.setFireDate(base::RunLoop::main().now());
  // The page after the last one asked for: a page that brought only rows already listed would
  // otherwise be asked for again. An empty list starts at page 0.
  lastPage = list_m_array.empty()
                 ? 0
                 : std::max<int64_t>(lastPage + 1, static_cast<int64_t>(list_m_array.size() / 10));
  download_Data_With_Port(MyReportVC::listPath(selectedMeasure()), std::to_string(lastPage));
}

void MyReportViewController::Rerefish_timeout() {
  if (!List_tableView) return;
  if (auto header = List_tableView->refreshHeader()) header->endRefreshing();
  if (auto footer = List_tableView->refreshFooter()) footer->endRefreshing();
}

// ---- Table ----

int MyReportViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(list_m_array.size());
}

std::shared_ptr<ui::TableViewCell> MyReportViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<list_Cell>(
      table.dequeueReusableCellWithIdentifier(list_Cell::kIdentifier));
  if (!cell) cell = std::make_shared<list_Cell>();
  const int measure = selectedMeasure();
  cell->iconImageView->setImage(
      ui::imageNamed(measure == ECG ? "MyreportList" : "icon_myreportlist_device.png"));
  cell->iconImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
  base::Value row;
  if (path.row >= 0 && static_cast<size_t>(path.row) < list_m_array.size())
    row = list_m_array[static_cast<size_t>(path.row)];
  std::string centre, right;
  cell->centerLabel->setFont(ui::Font::system(measure == HRV ? 9 : 14));
  if (measure == HRV) {
    centre = QDBaseView::localizedSting(ReportPanelText::shown(row, "fatigue")) + "/" +
             QDBaseView::localizedSting(ReportPanelText::shown(row, "mood"));
    right = ReportPanelText::shown(row, "moodtime");
  } else {
    // The record's own word ("Normal", "Abnormal") shows localised; the mood row's two words
    // are localised already and go through no second lookup, which would keep only one.
    centre = QDBaseView::localizedSting(ReportPanelText::shown(row, "measureData"));
    right = ReportPanelText::shown(row, measure == SLEEP ? "date" : "measuredate");
  }
  cell->centerLabel->setText(centre);
  cell->rightLabel->setText(right);
  const ui::Color text = ui::Color::rgb(111, 112, 114);
  cell->centerLabel->setTextColor(text);
  cell->rightLabel->setTextColor(text);
  cell->rightLabel->setFont(ui::Font::system(10));
  const double width = cell->centerLabel->width();
  cell->centerLabel->setAdjustsFontSizeToFitWidth(
      width > 0 && draw::measureText(centre, cell->rightLabel->font(), width).width + 5 >= width);
  return cell;
}

void MyReportViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                               const ui::IndexPath& path) {
  if (selectedMeasure() != ECG) return;
  table.deselectRowAtIndexPath(path, true);
  if (path.row < 0 || static_cast<size_t>(path.row) >= list_m_array.size()) return;
  const base::Value& row = list_m_array[static_cast<size_t>(path.row)];
  ECGVideoVC = makeECGReplay(row);
  ecgVedioDic = row;
  if (NetworkService::shareServeUtil()->readECGDataStringFileName(
          ReportPanelText::shown(row, "measuredate"))) {
    presentViewController(ECGVideoVC, true);
    return;
  }
  ecgVedioNetworking(static_cast<size_t>(path.row));
}

void MyReportViewController::ecgVedioNetworking(size_t index) {
  if (index >= list_m_array.size()) return;
  base::log("ecg download: asking for the recording");
  // The reply belongs to the row tapped, whatever the list holds when it comes.
  const base::Value tapped = list_m_array[index];
  std::weak_ptr<MyReportViewController> weak = self();
  fetchECGRecording(tapped, [weak, tapped] {
    auto s = weak.lock();
    if (!s) return;
    s->ECGVideoVC = makeECGReplay(tapped);
    s->ecgVedioDic = tapped;
    s->presentViewController(s->ECGVideoVC, true);
  });
}
