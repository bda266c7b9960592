// The report screen's downloads: the observers of the 28 report paths, the period switches
// that draw the cached reply and ask for a fresh one, and the handlers that redraw a page when
// its reply arrives while its measure and period are on display.
#include <cstdio>

#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/reports/MyReportVC.h"
#include "app/reports/ReportPanelText.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/DateFormat.h"
#include "platform/text/TimeZone.h"

namespace {

bool statusIsOne(const base::Value& reply) {
  return reply.is_object() && base::statusIsOne(reply);
}

std::string textField(const base::Value& v, const char* key) {
  if (!v.is_object()) return {};
  auto it = v.find(key);
  return it != v.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A cached reply: the dictionary of the per-user file, or null.
base::Value cached(const std::string& path) {
  base::Value v = NetworkService::shareServeUtil()->read_Localfile_with_dataName(path);
  return v.is_object() ? ReportPanelText::plausibleReply(path, std::move(v)) : base::Value();
}

}  // namespace

// ---- Utilities ----

int64_t MyReportVC::get_one_month_days_count(base::TimePoint date) {
  text::CivilTime c = text::toCivil(date);
  return text::daysInMonth(c.year, c.month);
}

std::optional<int64_t> MyReportVC::monthDaysOfText(const std::string& text) {
  if (text.size() < 10) return std::nullopt;
  auto date = QDBaseView::getStringToDateWithFormatter("yyyy-MM-dd", text.substr(0, 10));
  if (!date) return std::nullopt;
  return get_one_month_days_count(*date);
}

ui::AttributedString MyReportVC::illuminatedString(const std::string& text) {
  ui::AttributedString out(text);
  const ui::Color blue = ui::Color::rgb(10, 113, 180), grey = ui::Color::rgb(123, 124, 127);
  size_t start = 0, i = 0;
  while (start <= text.size()) {
    size_t blank = text.find(' ', start);
    size_t end = blank == std::string::npos ? text.size() : blank;
    if (end > start) out.addColor(start, end - start, i % 2 == 0 ? blue : grey);
    ++i;
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
  return out;
}

draw::Image MyReportVC::getImageFromView(const std::shared_ptr<ui::View>& view) {
  if (!view) return {};
  return view->snapshot(view->layer.contentsScale);
}

// ---- Observers and requests ----

void MyReportVC::createNotifice() {
  observers.clear();
  auto& center = base::NotificationCenter::defaultCenter();
  std::weak_ptr<MyReportVC> weak = self();
  for (int m = 0; m < kMeasureCount; ++m) {
    for (int p = 0; p < kPeriodCount; ++p) {
      observers.push_back(center.addObserver(statisticsPath(m, p), [weak, m, p](const auto&) {
        if (auto s = weak.lock()) s->periodHandler(m, p);
      }));
    }
  }
  for (int m = 0; m < kMeasureCount; ++m) {
    observers.push_back(center.addObserver(listPath(m), [weak, m](const auto&) {
      if (auto s = weak.lock()) s->listHandler(m);
    }));
  }
}

void MyReportVC::download_Data_With_Port(const std::string& path) {
  if (path.empty()) return;
  NetworkService::shareServeUtil()->downdoad_Myreport_With_Url(
      path, store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo));
}

void MyReportVC::download_Data_With_Port(const std::string& path, const std::string& page) {
  if (path.empty()) return;
  NetworkService::shareServeUtil()->downdoad_Myreport_With__Url(
      path, store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo), page);
}

// ---- Period switches ----

void MyReportVC::myreport_HR_SecondSegmented(ui::SegmentedControl&) {
  periodSwitch(HR);
}
void MyReportVC::myreport_ECG_SecondSegmented(ui::SegmentedControl&) {
  periodSwitch(ECG);
}
void MyReportVC::myreport_BP_SecondSegmented(ui::SegmentedControl&) {
  periodSwitch(BP);
}
void MyReportVC::myreport_BR_SecondSegmented(ui::SegmentedControl&) {
  periodSwitch(BR);
}
void MyReportVC::myreport_MF_SecondSegmented(ui::SegmentedControl&) {
  periodSwitch(HRV);
}
void MyReportVC::myreport_STEPS_SecondSegmented(ui::SegmentedControl&) {
  periodSwitch(STEP);
}
void MyReportVC::myreport_SLEEP_SecondSegmented(ui::SegmentedControl&) {
  periodSwitch(SLEEP);
}

void MyReportVC::drawMeasure(int measure, const base::Value& reply, int64_t number) {
  switch (measure) {
    case HR:
      draw_HR_Statistical(number, reply);
      break;
    case ECG:
      draw_ECG_Statistical_dataSource(reply);
      break;
    case BP:
      draw_BP_Statistical_dataSource(reply, number);
      break;
    case BR:
      draw_BR_Statistical_dataSource(reply, number);
      break;
    case HRV:
      draw_HRV_Statistical_dataSource(reply, number);
      break;
    case STEP:
      draw_STEP_Statistical_dataSource(reply, number);
      break;
    case SLEEP:
      draw_SLEEP_Statistical_dataSource(reply, number);
      break;
    default:
      break;
  }
}

void MyReportVC::periodSwitch(int measure) {
  if (measure < 0 || measure >= kMeasureCount) return;
  int period = selectedPeriod();
  if (period < 0 || period >= kPeriodCount) period = Day;
  const std::string& path = statisticsPath(measure, period);
  base::Value reply = cached(path);
  int64_t currentMonth = get_one_month_days_count(base::RunLoop::main().now());
  std::weak_ptr<MyReportVC> weak = self();

  if (period == Month && measure == HRV && !reply.is_null()) {
    // A redraw per mood row that names its month; the last one stays on screen.
    auto rows = reply.find("newfatigue");
    bool any = false;
    if (rows != reply.end() && rows->is_array()) {
      for (const auto& row : *rows) {
        if (textField(row, "measuretype") != "Mood") continue;
        auto days = monthDaysOfText(textField(row, "measuredate"));
        if (!days) continue;
        any = true;
        base::DispatchQueue::main().async([weak, reply, n = *days] {
          if (auto s = weak.lock()) s->drawMeasure(HRV, reply, n);
        });
      }
    }
    (void)any;
    download_Data_With_Port(path, "0");
    return;
  }

  int64_t number = period == Day ? 24 : period == Week ? 7 : currentMonth;
  if (period == Month && measure != ECG && statusIsOne(reply)) {
    std::optional<int64_t> days;
    if (measure == SLEEP) {
      base::log("obj = ", QDBaseView::dictionaryToJson(reply));
      auto data = reply.find("data");
      if (data != reply.end() && data->is_array() && !data->empty())
        days = monthDaysOfText(textField(data->front(), "startSleepTime"));
    } else {
      days = monthDaysOfText(textField(reply, "measuredate"));
    }
    if (days) number = *days;
  }
  drawMeasure(measure, reply, number);
  if (period == Day)
    download_Data_With_Port(path);
  else
    download_Data_With_Port(path, "0");
}

// ---- Reply handlers ----

void MyReportVC::periodHandler(int measure, int period) {
  const std::string& path = statisticsPath(measure, period);
  if (path.empty()) return;
  base::Value reply = cached(path);
  // Members with a status test: every measure but ECG, blood pressure and the mood-and-fatigue
  // day and week.
  bool statusTest = !(measure == ECG || measure == BP || (measure == HRV && period != Month));
  [&] {
    if (reply.is_null()) return;
    if (statusTest && !statusIsOne(reply)) return;
    if (selectedMeasure() != measure || selectedPeriod() != period) return;
    int64_t number = period == Day ? 24 : 7;
    if (period == Month && measure != ECG) {
      std::string date;
      if (measure == HRV) {
        auto rows = reply.find("newfatigue");
        if (rows != reply.end() && rows->is_array() && !rows->empty())
          date = textField(rows->front(), "measuredate");
      } else {
        date = textField(reply, "measuredate");
      }
      auto days = monthDaysOfText(date);
      if (!days) return;
      number = *days;
    }
    std::weak_ptr<MyReportVC> weak = self();
    base::DispatchQueue::main().async([weak, measure, reply, number] {
      if (auto s = weak.lock()) s->drawMeasure(measure, reply, number);
    });
  }();
  shareImage = getImageFromView(pageOf(measure));
}
