// The report screen's history list: the records of the selected measure, ten a page, newest
// first; pulls reload the first page or fetch the next; a tap on an ECG row replays it,
// downloading the recording first when it is not stored.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/reports/ECGReplayLink.h"
#include "app/reports/MyReportVC.h"
#include "app/reports/ReportPanelText.h"
#include "app/reports/list_Cell.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Overlays.h"

namespace {

// The codes choose which date field a list is sorted by; sortText maps any other code to
// "measuredate".
enum SortCode { kByMeasureDate = 121, kByStopSleep = 122, kByMoodTime = 123 };

// What sets one measure's list apart from another's: how its reply is checked, which rows are
// kept, how they are sorted and which fields the cells show. The shared list code reads these
// entries, so a difference between measures belongs here first.
struct ListKind {
  const char* name;      // the reply's "interface"
  const char* titleKey;  // the centre column's title
  const char* rowsKey;
  // When set, listHandler leaves the list as it is unless the reply's status is one.
  bool statusGuard;
  // When set, the reply's "interface" must equal name, which keeps a reply of another kind out of
  // this list.
  bool nameGuard;
  std::vector<const char*> keys;  // keys a row must have
  int sortCode;
  // Whether incomplete rows go before the sort or after it. The order matters because a row
  // without a full date stops others from passing it: filtered first, a row lacking the date key
  // cannot split the list.
  bool filterFirst;
  const char* centreKey;  // nullptr: fatigue and mood
  const char* rightKey;
  const char* icon;
};

// The entries are found by position, so they must stand in the order of the measure numbers. A
// larger kMeasureCount without a new entry would leave one with null names.
const ListKind& kindOf(int measure) {
  static const ListKind kKinds[MyReportVC::kMeasureCount] = {
      {"getHrList",
       "seg_hr_average",
       "info",
       true,
       true,
       {"measureData", "measuredate"},
       kByMeasureDate,
       true,
       "measureData",
       "measuredate",
       "icon_myreportlist_device.png"},
      {"getEcgList",
       "seg_ecg_data",
       "info",
       false,
       true,
       {"measureData", "measuredate", "id"},
       kByMeasureDate,
       false,
       "measureData",
       "measuredate",
       "MyreportList"},
      {"getBpList",
       "seg_sys_dias",
       "info",
       true,
       true,
       {"highbp", "lowbp", "measureData", "measuredate"},
       kByMeasureDate,
       false,
       "measureData",
       "measuredate",
       "icon_myreportlist_device.png"},
      {"getBreathList",
       "seg_br_data",
       "info",
       true,
       true,
       {"measureData", "measuredate"},
       kByMeasureDate,
       false,
       "measureData",
       "measuredate",
       "icon_myreportlist_device.png"},
      {"getHRVList",
       "seg_fatigue_mood",
       "hrvlist",
       true,
       true,
       {"fatigue", "fatiguetime", "mood", "moodtime"},
       kByMoodTime,
       false,
       nullptr,
       "moodtime",
       "icon_myreportlist_device.png"},
      {"getStepsList",
       "seg_steps",
       "info",
       true,
       true,
       {"highbp", "lowbp", "measureData", "measuredate"},
       kByMeasureDate,
       false,
       "measureData",
       "measuredate",
       "icon_myreportlist_device.png"},
      {"getSleepList",
       "seg_sleep_duration",
       "info",
       true,
       false,
       {"measureData", "startSleepTime", "stopSleepTime", "date"},
       kByStopSleep,
       false,
       "measureData",
       "startSleepTime",
       "icon_myreportlist_device.png"},
  };
  // A measure outside the range gets the nearest entry, so -1 reads the heart-rate one. The cell
  // code relies on this, as it looks up its kind without a range check.
  return kKinds[std::clamp(measure, 0, MyReportVC::kMeasureCount - 1)];
}

// The sort text of a row: its key's text; for the sleep code only the first 19 characters.
bool sortText(const base::Value& row, int code, std::string& out) {
  const char* key = code == kByMoodTime    ? "moodtime"
                    : code == kByStopSleep ? "stopSleepTime"
                                           : "measuredate";
  // A row that is no object, lacks the key or holds something other than text there reports false,
  // and sorting then treats it as fixed in place.
  if (!row.is_object()) return false;
  auto it = row.find(key);
  if (it == row.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  // 19 characters is the length of a "YYYY-MM-DD HH:MM:SS" text; cutting here keeps anything after
  // the seconds out of the comparison.
  if (code == kByStopSleep && out.size() > 19) out.resize(19);
  return true;
}

// The number of a date text: its digits after dropping "-", ":" and " ", read from the start.
int64_t sortValue(const std::string& text) {
  int64_t v = 0;
  for (char c : text) {
    if (c == '-' || c == ':' || c == ' ') continue;
    if (c < '0' || c > '9') break;
    // Stops before a further digit could overflow: at the limit, v * 10 + 9 still fits in 64 bits.
    if (v > (INT64_MAX - 9) / 10) break;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

// ---- Filter and sort ----

std::vector<base::Value> MyReportVC::deleteData(const std::vector<base::Value>& rows, int measure) {
  // Rows that pass are copied in their given order, so filtering a sorted list keeps it sorted. A
  // measure outside the range gives an empty list.
  std::vector<base::Value> out;
  if (measure < 0 || measure >= kMeasureCount) return out;
  const ListKind& kind = kindOf(measure);
  for (const auto& row : rows) {
    if (!row.is_object()) continue;
    // This tests that the keys are present, not what they hold: a row whose value is null still
    // passes.
    bool complete = std::all_of(kind.keys.begin(), kind.keys.end(),
                                [&](const char* k) { return row.contains(k); });
    if (!complete) continue;
    // A pair such as "118/76" in the value marks a blood-pressure row among the steps; a plain
    // count has no slash.
    if (measure == STEP &&
        ReportPanelText::requestText(row, "measureData").find('/') != std::string::npos) {
      base::log("steps list: a row with a blood-pressure value is left out");
      continue;
    }
    out.push_back(row);
  }
  return out;
}

// A bubble sort on the date numbers, taking the rows by value and returning the sorted copy. The
// strict comparison keeps rows of equal date in their given order. The work grows with the square
// of the row count.
std::vector<base::Value> MyReportVC::sorting(std::vector<base::Value> rows, int code) {
  const size_t n = rows.size();
  std::vector<std::string> texts(n);
  std::vector<bool> sortable(n);
  // A text shorter than 19 characters counts as no full date, the same as a missing one.
  for (size_t i = 0; i < n; ++i)
    sortable[i] = sortText(rows[i], code, texts[i]) && texts[i].size() >= 19;
  std::vector<int64_t> values(n);
  for (size_t i = 0; i < n; ++i) values[i] = sortable[i] ? sortValue(texts[i]) : 0;
  // Newest first; a row without a full date text stays where it is and nothing passes it.
  for (size_t k = 0; k < n; ++k) {
    size_t m = n - k;
    for (size_t i = 0; i + 1 < m; ++i) {
      // A row without a date acts as a wall, and each side is sorted by itself: 3, 9, x, 1, 7
      // becomes 9, 3, x, 7, 1. The flags need no swap, as both are true here.
      if (sortable[i] && sortable[i + 1] && values[i] < values[i + 1]) {
        std::swap(rows[i], rows[i + 1]);
        std::swap(values[i], values[i + 1]);
        std::swap(texts[i], texts[i + 1]);
      }
    }
  }
  return rows;
}

// ---- The list page ----

void MyReportVC::CreateListView(const std::shared_ptr<ui::View>& page) {
  const double W = ui::Screen::width(), H = ui::Screen::height();
  // Besides giving the titles, this resets the paging, asks for the first page and loads the
  // cached rows, so the table below has data from its first display. Flag 0 leaves the headings
  // alone, because they are only made in the loop that follows.
  auto titles = myreport_list_selected(0);
  auto header = std::make_shared<ui::View>(ui::Rect{0, 0, W, 21.4});
  header->setBackgroundColor(ui::Color::white());
  header->setBorderWidth(0.4);
  header->setBorderColor(ui::Color::rgb(87, 87, 89));
  page->addSubview(header);
  auto qd = QDBaseView::sharedInstance();
  std::shared_ptr<ui::Label>* labels[] = {&ListTitleLable_1, &ListTitleLable_2, &ListTitleLable_3};
  for (int i = 0; i < 3; ++i) {
    *labels[i] = std::make_shared<ui::Label>();
    ui::Rect r = i == 0 ? ui::Rect{0, 0, 60, 21} : ui::Rect{i * W / 3, 0, W / 3, 21};
    qd->createLabel(*labels[i], r, ui::Color::rgb(197, 199, 200), ui::Color::white(),
                    ui::Font::system(12), ui::TextAlign::Center,
                    i < static_cast<int>(titles.size()) ? titles[i] : std::string(), header);
    // A title that comes within 10 points of a third of the screen may shrink: at W = 320 that is
    // a text of about 96.7 points or wider.
    ui::Size size = draw::measureText((*labels[i])->text(), (*labels[i])->font(), W / 3);
    (*labels[i])->setAdjustsFontSizeToFitWidth(size.width + 10 >= W / 3);
  }
  // The height is what remains under the navigation bar, the heading and three rows of segments.
  // With the default sizes and H = 568 it is 568 - 21.4 - 64 - 132 = 350.6.
  List_tableView = std::make_shared<ui::TableView>(
      ui::Rect{0, header->height(), W,
               H - header->height() - NAV_Height - 3 * SegmentedControl_Height},
      ui::TableStyle::Grouped);
  List_tableView->setBackgroundColor(ui::Color::white());
  List_tableView->registerCell(list_Cell::kIdentifier,
                               [] { return std::make_shared<list_Cell>(); });
  List_tableView->setDataSource(self());
  List_tableView->setDelegate(self());
  // The screen owns the table, and the pull controls are handed to the table. A strong pointer in
  // their closures could form a cycle that keeps the screen alive.
  std::weak_ptr<MyReportVC> weak = self();
  List_tableView->setRefreshHeader(std::make_shared<ui::RefreshControl>([weak] {
    if (auto s = weak.lock()) s->headerRereshing();
  }));
  List_tableView->setRefreshFooter(std::make_shared<ui::RefreshControl>([weak] {
    if (auto s = weak.lock()) s->footerRereshing();
  }));
  page->addSubview(List_tableView);
}

// Switches the list to the selected measure: it asks for a fresh first page and meanwhile offers
// the cached rows. Flag 1 also rewrites the headings, for a list page that is already built.
// Without a valid measure it returns no titles and changes nothing.
std::vector<std::string> MyReportVC::myreport_list_selected(int flag) {
  int measure = selectedMeasure();
  if (measure < 0 || measure >= kMeasureCount) return {};
  const ListKind& kind = kindOf(measure);
  std::vector<std::string> titles = {text::localized("seg_device"), text::localized(kind.titleKey),
                                     text::localized("seg_time")};
  // Back to the first page, because listHandler takes a number above 0 as a sign that the reply
  // adds to the rows already held.
  lastPage[static_cast<size_t>(measure)] = 0;
  download_Data_With_Port(listPath(measure), "0");
  if (flag == 1) {
    const double W = ui::Screen::width();
    std::shared_ptr<ui::Label> labels[] = {ListTitleLable_1, ListTitleLable_2, ListTitleLable_3};
    for (int i = 0; i < 3; ++i) {
      if (!labels[i]) continue;
      labels[i]->setText(titles[static_cast<size_t>(i)]);
      ui::Size size = draw::measureText(labels[i]->text(), labels[i]->font(), W / 3);
      labels[i]->setAdjustsFontSizeToFitWidth(size.width + 10 >= W / 3);
    }
  }
  // Rows of the measure shown before must go even when this one has no usable cache.
  list_m_array.clear();
  base::Value cache = ReportPanelText::plausibleReply(
      listPath(measure),
      NetworkService::shareServeUtil()->read_Localfile_with_dataName(listPath(measure)));
  if (cache.is_object()) {
    auto rows = cache.find(kind.rowsKey);
    if (rows != cache.end() && rows->is_array()) {
      std::vector<base::Value> list(rows->begin(), rows->end());
      // Both copies are needed: the table refills list_m_array from lists when it counts its rows,
      // so setting list_m_array alone would be undone at the next reload.
      lists[static_cast<size_t>(measure)] = list;
      list_m_array = list;
    }
  }
  return titles;
}

// Takes in a list reply. The rows come from the file kept under the measure's list path, not from
// an argument, so the reply must be stored there before this runs. The merged list is written back
// to the same file and is what the next visit starts from.
void MyReportVC::listHandler(int measure) {
  if (measure < 0 || measure >= kMeasureCount) return;
  const ListKind& kind = kindOf(measure);
  // A reference, so the assignments below change the stored list of this measure itself.
  auto& list = lists[static_cast<size_t>(measure)];
  auto net = NetworkService::shareServeUtil();
  base::Value cache = ReportPanelText::plausibleReply(
      listPath(measure), net->read_Localfile_with_dataName(listPath(measure)));
  // If a guard fails, the list and its file stay as they were, and the table is still reloaded
  // with the rows held.
  bool guardOk = cache.is_object() && (!kind.statusGuard || base::statusIsOne(cache)) &&
                 (!kind.nameGuard || ReportPanelText::requestText(cache, "interface") == kind.name);
  if (guardOk) {
    std::vector<base::Value> merged;
    auto rows = cache.find(kind.rowsKey);
    if (rows != cache.end() && rows->is_array()) merged.assign(rows->begin(), rows->end());
    // A later page adds to the rows shown; a first page of a short list replaces them.
    if (list.size() >= 10 || lastPage[static_cast<size_t>(measure)] > 0)
      merged.insert(merged.end(), list.begin(), list.end());
    // Pages can overlap, so a row equal in every field is kept once, with the fresh copy ahead of
    // the old. Ten rows held and a page of ten that repeats two of them give 18.
    std::vector<base::Value> unique;
    for (auto& row : merged)
      if (std::find(unique.begin(), unique.end(), row) == unique.end()) unique.push_back(row);
    if (kind.filterFirst)
      list = sorting(deleteData(unique, measure), kind.sortCode);
    else
      list = deleteData(sorting(unique, kind.sortCode), measure);
    // The file gets the shape of a server reply, with name and status filled in, so that it passes
    // the same guards when it is read again.
    base::Value written = base::Value::object();
    written[kind.rowsKey] = base::Value(list);
    written["interface"] = kind.name;
    written["statusCode"] = "1";
    net->writeLocalfile(written, listPath(measure));
  }
  reloadTableView(list);
}

// Can be called off the main queue, since the table is touched in the queued block. The block
// holds its own copy of the rows and a weak pointer, so a screen closed in the meantime is
// skipped.
void MyReportVC::reloadTableView(const std::vector<base::Value>& list) {
  std::weak_ptr<MyReportVC> weak = self();
  base::DispatchQueue::main().async([weak, list] {
    auto s = weak.lock();
    if (!s) return;
    // reloadData makes the table count its rows again, which replaces this with the list of the
    // measure selected at that moment. A late reply for another measure therefore does not put its
    // rows on screen.
    s->list_m_array = list;
    if (s->List_tableView) s->List_tableView->reloadData();
  });
}

// Returns a copy of the selected measure's rows, or no value when the selection is out of range,
// which differs from an empty list.
std::optional<std::vector<base::Value>> MyReportVC::changArray() const {
  int measure = selectedMeasure();
  if (measure < 0 || measure >= kMeasureCount) return std::nullopt;
  return lists[static_cast<size_t>(measure)];
}

// ---- Table ----

int MyReportVC::tableView_numberOfRowsInSection(ui::TableView&, int) {
  auto list = changArray();
  // The count and the cells must come from the same rows, so the snapshot is taken here and the
  // cell and tap code index into it until the next count.
  list_m_array = list ? *list : std::vector<base::Value>();
  return static_cast<int>(list_m_array.size());
}

std::shared_ptr<ui::TableViewCell> MyReportVC::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<list_Cell>(
      table.dequeueReusableCellWithIdentifier(list_Cell::kIdentifier));
  if (!cell) cell = std::make_shared<list_Cell>();
  int measure = selectedMeasure();
  const ListKind& kind = kindOf(measure);
  cell->iconImageView->setImage(ui::imageNamed(kind.icon));
  // The row stays null when the index is past the snapshot, which avoids reading beyond the
  // vector.
  base::Value row;
  if (path.row >= 0 && static_cast<size_t>(path.row) < list_m_array.size())
    row = list_m_array[static_cast<size_t>(path.row)];
  std::string centre;
  // No centre key means the fatigue and mood list: the two words are translated one by one and
  // then joined with a slash, as the joined text would not be a single key.
  if (!kind.centreKey) {
    centre = QDBaseView::localizedSting(ReportPanelText::requestText(row, "fatigue")) + "/" +
             QDBaseView::localizedSting(ReportPanelText::requestText(row, "mood"));
  } else {
    centre = ReportPanelText::requestText(row, kind.centreKey);
    // A sleep duration without ":" is not a duration.
    if (measure == SLEEP && centre.find(':') == std::string::npos) centre = "--";
    centre = QDBaseView::localizedSting(centre);
  }
  cell->centerLabel->setText(centre);
  cell->rightLabel->setText(ReportPanelText::requestText(row, kind.rightKey));
  return cell;
}

void MyReportVC::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                   const ui::IndexPath& path) {
  // Only ECG rows have a recording to replay.
  if (selectedMeasure() != ECG) return;
  table.deselectRowAtIndexPath(path, true);
  if (path.row < 0 || static_cast<size_t>(path.row) >= list_m_array.size()) return;
  const base::Value& row = list_m_array[static_cast<size_t>(path.row)];
  ecgVedioDic = row;
  // Built before it is known whether the recording is stored. If it is not, ecgVedioNetworking
  // makes another replay once the download is done and that one is shown.
  ECGVideoVC = makeECGReplay(row);
  // Recordings are looked up by the row's measuring date, so the date text must reach this call
  // unchanged.
  if (NetworkService::shareServeUtil()->readECGDataStringFileName(
          ReportPanelText::requestText(row, "measuredate"))) {
    presentViewController(ECGVideoVC, true);
    return;
  }
  ecgVedioNetworking(row);
}

// ---- Pulls and the timer ----

void MyReportVC::headerRereshing() {
  if (!List_tableView) return;
  // Only one pull runs at a time: starting this one ends the spinner of the other, and
  // footerRereshing does the reverse.
  if (auto footer = List_tableView->refreshFooter()) footer->endRefreshing();
  myTimer.setFireDate(base::RunLoop::main().now());
  int measure = selectedMeasure();
  if (measure < 0 || measure >= kMeasureCount) return;
  // Must precede the request: with page 0, a list of fewer than ten rows is replaced by the reply
  // instead of added to.
  lastPage[static_cast<size_t>(measure)] = 0;
  download_Data_With_Port(listPath(measure), "0");
}

void MyReportVC::footerRereshing() {
  if (!List_tableView) return;
  if (auto header = List_tableView->refreshHeader()) header->endRefreshing();
  myTimer.setFireDate(base::RunLoop::main().now());
  int measure = selectedMeasure();
  if (measure < 0 || measure >= kMeasureCount) return;
  // The page after the last one asked for (a filtered page may hold fewer than ten rows, so
  // the row count alone would ask for the same page again); an empty list starts at page 0.
  auto& last = lastPage[static_cast<size_t>(measure)];
  // The row count matters after a start from the cache: with 30 cached rows and no page asked for
  // yet, byRows is 3 and page 3 is requested, not page 1.
  int64_t byRows = static_cast<int64_t>(list_m_array.size() / 10);
  // With 17 rows left of two filtered pages, last is 1 and byRows is 1, so last + 1 asks for page
  // 2. As last is a reference, the number is stored, and listHandler sees from it that the reply
  // is to be appended.
  last = list_m_array.empty() ? 0 : std::max(last + 1, byRows);
  download_Data_With_Port(listPath(measure), std::to_string(last));
}

// Ends both spinners, whichever pull started, so a request that gets no answer does not leave one
// turning. Before the list page is built there is nothing to end.
void MyReportVC::Rerefish_timeout() {
  if (!List_tableView) return;
  if (auto header = List_tableView->refreshHeader()) header->endRefreshing();
  if (auto footer = List_tableView->refreshFooter()) footer->endRefreshing();
}

// ---- ECG recordings ----

bool MyReportVC::isSampleText(const std::string& body) {
  return isECGSampleText(body);
}

void MyReportVC::ecgVedioNetworking(const base::Value& row) {
  std::weak_ptr<MyReportVC> weak = self();
  // The row passed in refers to an element of list_m_array, which a table reload replaces while
  // the download runs, so the closure keeps a copy.
  base::Value tapped = row;
  // The weak pointer lets the screen close during the download; the replay is then not presented.
  // It is made inside the closure so that it is built after the fetch, not before.
  fetchECGRecording(row, [weak, tapped] {
    auto s = weak.lock();
    if (!s) return;
    s->ECGVideoVC = makeECGReplay(tapped);
    s->presentViewController(s->ECGVideoVC, true);
  });
}
