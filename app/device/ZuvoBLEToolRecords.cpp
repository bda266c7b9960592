// The wearable's own records (timed measurements, steps, sleep) and the measuring interval.
// The packets are checked for length by the dispatch before they come here.
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "app/core/DeviceNotificationNames.h"
#include "app/core/LoginSessions.h"
#include "app/core/MeasurementRanges.h"
#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/core/SleepTotals.h"
#include "app/device/DataSendPeripheral.h"
#include "app/device/DeviceCommand.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/DateFormat.h"
#include "platform/text/TimeZone.h"

namespace N = DeviceNotificationName;

namespace {

constexpr const char* kDatePattern = "yyyy-MM-dd HH:mm:ss";
constexpr base::Duration kBatchDelay = base::seconds(10);
// Two sleep records farther apart than this belong to different nights.
constexpr double kNightGap = 36000;

std::string format(const char* pattern, long long a) {
  char buf[32];
  std::snprintf(buf, sizeof buf, pattern, a);
  return buf;
}

// The leading whole number of a text (0 when it starts with none).
long long leadingNumber(const std::string& text) {
  return std::strtoll(text.c_str(), nullptr, 10);
}

// The mood and fatigue value: the 8-digit hex text of the value read as decimal digits.
long long levelOf(uint64_t value) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08" PRIx64, value & 0xffffffffu);
  return leadingNumber(hex);
}

std::string moodWord(long long level) {
  // The wearable's word for a low mood, kept as it names it (with the leading backspace).
  if (level == 0) return "\bLow";
  if (level == 2) return "Excitement";
  return "Calm";
}

std::string fatigueWord(long long level) {
  if (level == 1) return "Tired";
  if (level == 2) return "Very tired";
  return "Normal";
}

std::string sleepType(int64_t kind) {
  switch (kind) {
    case 1:
      return "SLEEP LIGHT";
    case 2:
      return "SLEEP DEEP";
    case 3:
      return "TURN OVER";
    default:
      return "";
  }
}

bool isTurnOver(const EachModelPtr& r) {
  return r && r->measuretype == "TURN OVER";
}

double timeOf(const EachModelPtr& r) {
  return r ? QDBaseView::TimeIntervalWithDateString(r->measuredate) : 0;
}

// |time(r) - (time(prev) + value(prev))|
double gapAfter(const EachModelPtr& prev, const EachModelPtr& r) {
  double end = timeOf(prev) + static_cast<double>(leadingNumber(prev ? prev->measureData : ""));
  double gap = timeOf(r) - end;
  return gap < 0 ? -gap : gap;
}

}  // namespace

// ---- whose records ----

bool ZuvoBLETool::measuredForStoredUser(int64_t wearableTime, const char* what) const {
  // The wearable counts in the phone's local time.
  const int64_t measured = wearableTime - text::TimeZone::offsetNow();
  const auto owner = LoginSessions::otherAccountAt(measured);
  if (!owner) return true;
  base::log("BLE: a ", what, " measured while user ", *owner,
            " was logged in on this phone is theirs, not this user's; dropped");
  return false;
}

// ---- timed measurements ----

void ZuvoBLETool::ZuvoTimingMeasurement(const std::string& packet) {
  if (!isBind) {
    base::log("BLE: timed measurement from an unbound wearable dropped");
    return;
  }
  auto kind = QDBaseView::packetDecimalByte(packet, 5);
  auto time = QDBaseView::packetTime(packet, 6);
  auto value = QDBaseView::packetUnsigned(packet, 10, 4);
  auto b10 = QDBaseView::packetByte(packet, 10);
  auto b11 = QDBaseView::packetByte(packet, 11);
  if (!kind || !time || !value || !b10 || !b11) {
    base::log("BLE: timed measurement packet unreadable; dropped");
    return;
  }
  if (!measuredForStoredUser(*time, "timed measurement")) return;
  auto record = std::make_shared<EachModel>();
  // The four bytes are an unsigned count: a large one is read as it is, never wrapped below 0.
  const auto v32 = static_cast<long long>(static_cast<uint32_t>(*value));
  switch (*kind) {
    case 1:
      record->measuretype = EachModel::kSteps;
      record->measureData = format("%lld", v32);
      break;
    case 2:
      record->measuretype = EachModel::kHeartRate;
      record->measureData = format("%lld", v32);
      break;
    case 5:
      record->measuretype = EachModel::kMood;
      record->measureData = moodWord(levelOf(*value));
      break;
    case 6:
      record->measuretype = EachModel::kFatigue;
      record->measureData = fatigueWord(levelOf(*value));
      break;
    case 7:
      record->measuretype = EachModel::kBreathRate;
      record->measureData = format("%lld", *b10);
      break;
    case 8:
      record->measuretype = EachModel::kBloodPressure;
      record->measureData =
          format("%lld", std::max(*b10, *b11)) + "/" + format("%lld", std::min(*b10, *b11));
      break;
    default:
      // A kind without a record: nothing is stored; the empty record joins the list of timed
      // results and the reload is announced as for any other.
      base::log("BLE: timed measurement of unknown kind ", *kind, "; nothing stored");
      mode = record;
      autoMeasurementAlermArray.push_back(record);
      sendNotice(N::TimingMeasurement);
      return;
  }
  // A value the wearable cannot measure is no reading: it is neither stored, uploaded nor
  // alerted.
  if (!MeasurementRanges::fromWearable(record->measuretype, record->measureData)) return;
  record->measuredate = QDBaseView::changeCustomDate(base::fromSeconds(*time));
  mode = record;

  // The record is stored first, so nothing after it can lose it.
  QDBaseView::shareInstance()->uploadDataInFileAndSverice(record, "100", 1, {}, {}, true);
  guardianCheck(record);
  if (record->measuretype == EachModel::kSteps) {
    sendNotice(N::StepsValues, base::Value{{"measureData", record->measureData},
                                           {"measuretype", record->measuretype},
                                           {"measuredate", record->measuredate}});
  }
  sendNotice(N::TimingMeasurement);
}

void ZuvoBLETool::ZuvoSteps(const std::string& packet) {
  auto time = QDBaseView::packetTime(packet, 6);
  auto value = QDBaseView::packetUnsigned(packet, 10, 4);
  if (!time || !value) {
    base::log("BLE: steps packet unreadable; dropped");
    return;
  }
  if (!measuredForStoredUser(*time, "steps record")) return;
  const std::string steps = format("%lld", static_cast<long long>(static_cast<uint32_t>(*value)));
  if (!MeasurementRanges::fromWearable(EachModel::kSteps, steps)) return;
  mode = std::make_shared<EachModel>();
  mode->measuredate = QDBaseView::changeCustomDate(base::fromSeconds(*time));
  mode->measuretype = EachModel::kSteps;
  mode->measureData = steps;
  QDBaseView::shareInstance()->uploadDataInFileAndSverice(mode, "100", 1, {}, {}, true);
}

// ---- measuring interval ----

void ZuvoBLETool::ZuvoSetHPTime(const std::string& minutes) {
  SendHealthPlan = false;
  long long whole = leadingNumber(minutes);
  Bytes frame = DataSendPeripheral::frameWithPayload(DeviceCommand::MeasuringInterval,
                                                     {static_cast<uint8_t>(whole & 0xff)});
  if (frame.empty() || !characteristic_matchInformation) return;
  SendHealthPlan = true;
  sendCode(frame, characteristic_timeSynchronization);
}

// ---- time conversions ----

std::string ZuvoBLETool::getTimestamp(base::TimePoint date) {
  return QDBaseView::getTimestamp(date);
}

base::TimePoint ZuvoBLETool::locationDateToUTCDate(base::TimePoint date) {
  return date - std::chrono::seconds(text::TimeZone::offsetNow());
}

std::string ZuvoBLETool::locationDateToUTCString(base::TimePoint date) {
  return text::formatDate(kDatePattern, date);
}

// ---- sleep ----

void ZuvoBLETool::ZuvoSleep(const std::string& packet) {
  auto kind = QDBaseView::packetDecimalByte(packet, 5);
  auto time = QDBaseView::packetTime(packet, 6);
  auto value = QDBaseView::packetUnsigned(packet, 10, 4);
  if (!kind || !time || !value) {
    base::log("BLE: sleep packet unreadable; dropped");
    return;
  }
  if (!measuredForStoredUser(*time, "sleep record")) return;
  auto record = std::make_shared<EachModel>();
  std::string type = sleepType(*kind);
  if (type.empty()) {
    base::log("BLE: sleep record of unknown kind ", *kind, " dropped");
  } else {
    // The wearable counts in the phone's local time; the record keeps the true instant.
    auto corrected = base::fromSeconds(static_cast<double>(*time) -
                                       static_cast<double>(text::TimeZone::offsetNow()));
    record->measuredate = text::formatDate(kDatePattern, corrected);
    record->measuretype = type;
    if (*kind != 3)
      record->measureData = format("%lld", static_cast<int32_t>(static_cast<uint32_t>(*value)));
  }
  SleepDataAddToTimeLine(record);
}

void ZuvoBLETool::SleepDataAddToTimeLine(const std::shared_ptr<EachModel>& record) {
  if (!record || record->measuredate.empty() || record->measuredate == "(null)") return;
  auto net = NetworkService::shareServeUtil();

  // On disk before anything else: every sleep record ever received is in "HomeDetailFile".
  auto kept = net->readDataWithfileName(UserFile::HomeDetailFile);
  kept.push_back(record);
  net->writeData(kept, UserFile::HomeDetailFile);

  base::Value upload = {{"cmd", record->measuretype},
                        {"time", QDBaseView::uploadTimeText(record->measuredate)},
                        {"value", record->measureData}};
  std::weak_ptr<ZuvoBLETool> weak = weak_from_this();
  if (net->netType != 0) {
    sleepValueArray.push_back(upload);
    if (!canUpLoadData) {
      canUpLoadData = true;
      base::DispatchQueue::main().after(kBatchDelay, [weak] {
        if (auto self = weak.lock()) self->UpLoadDataToServer();
      });
    }
  } else {
    net->addOffLineData(upload);
  }
  sleepModelArray.push_back(record);
  if (!canAddToTimeLine) {
    canAddToTimeLine = true;
    base::DispatchQueue::main().after(kBatchDelay, [weak] {
      if (auto self = weak.lock()) self->AddSleepDataToHomePage();
    });
  }
}

void ZuvoBLETool::UpLoadDataToServer() {
  std::vector<base::Value> records;
  if (sleepValueArray.is_array())
    for (const auto& r : sleepValueArray) records.push_back(r);
  sleepValueArray = base::Value::array();
  canUpLoadData = false;
  if (records.empty()) return;
  NetworkService::shareServeUtil()->upLoadOnLineData(NetworkService::sortingData(records),
                                                     base::Value::object());
}

void ZuvoBLETool::AddSleepDataToHomePage() {
  auto batch = sleepModelArray;
  sleepModelArray.clear();
  canAddToTimeLine = false;
  addSleepDataToTimeLine(batch);
  base::log("sleep: ", batch.size(), " record(s) summed");
}

void ZuvoBLETool::addSleepDataToTimeLine(const std::vector<std::shared_ptr<EachModel>>& batch) {
  if (batch.empty()) return;
  auto net = NetworkService::shareServeUtil();
  // The batch's records were written to the file as they came.
  auto all = net->readDataWithfileName(UserFile::HomeDetailFile);
  if (!all.empty())
    QDBaseView::shareInstance()->quickUpSortWithArray(all, 0, static_cast<long>(all.size()) - 1);
  net->writeData(all, UserFile::HomeDetailFile);

  // Only the nights the batch adds to get a new summary; the others keep theirs (a downloaded
  // night may have records from before the download's first day that the file lacks).
  auto same = [](const EachModelPtr& a, const EachModelPtr& b) {
    return a && b && a->measuretype == b->measuretype && a->measuredate == b->measuredate &&
           a->measureData == b->measureData;
  };
  std::vector<EachModelPtr> summaries;
  std::vector<std::pair<double, double>> spans;
  for (const auto& night : SleepDataGrouping(all)) {
    const bool touched = std::any_of(night.begin(), night.end(), [&](const EachModelPtr& r) {
      return std::any_of(batch.begin(), batch.end(),
                         [&](const EachModelPtr& b) { return same(r, b); });
    });
    if (!touched) continue;
    double from = timeOf(night.front()), to = from;
    for (const auto& r : night)
      if (r)
        to = std::max(
            to, timeOf(r) + 60.0 * static_cast<double>(SleepTotals::minutesOf(r->measureData)));
    spans.emplace_back(from, to);
    if (auto s = sleepSummary(night)) summaries.push_back(s);
  }

  // The summaries those nights had before go: one night, one summary.
  EachModelList kept;
  for (const auto& r : net->HomeData) {
    if (r && r->measuretype == EachModel::kSleep) {
      const double at = timeOf(r);
      if (std::any_of(spans.begin(), spans.end(),
                      [at](const auto& span) { return at >= span.first && at <= span.second; }))
        continue;
    }
    kept.push_back(r);
  }
  net->writeHomeData(kept);
  sendNotice("reload");
  for (const auto& s : summaries)
    QDBaseView::shareInstance()->uploadDataInFileAndSverice(s, "100", 1, {}, {}, true);
}

std::shared_ptr<EachModel> ZuvoBLETool::sleepSummary(
    const std::vector<std::shared_ptr<EachModel>>& night) {
  if (night.empty()) return nullptr;
  // Time two records cover counts once.
  const long long total = SleepTotals::of(night).total();
  EachModelPtr last;
  for (const auto& r : night)
    if (r && !isTurnOver(r)) last = r;
  if (total <= 0) return nullptr;
  if (!last) last = night.front();
  auto summary = std::make_shared<EachModel>();
  summary->measuretype = EachModel::kSleep;
  char text[48];
  std::snprintf(text, sizeof text, "%02lld:%02lld:00", total / 60, total % 60);
  summary->measureData = text;
  const std::string& d = last->measuredate;
  summary->measuredate = d.size() >= 19 ? d.substr(0, 10) + " " + d.substr(11, 8) : d;
  return summary;
}

std::vector<std::vector<std::shared_ptr<EachModel>>> ZuvoBLETool::SleepDataGrouping(
    const std::vector<std::shared_ptr<EachModel>>& sorted) {
  std::vector<EachModelList> nights;
  if (sorted.empty()) return nights;
  EachModelPtr prev = sorted.front();
  EachModelList current;
  for (const auto& r : sorted) {
    if (gapAfter(prev, r) > kNightGap) {
      if (!current.empty()) nights.push_back(current);
      current = {r};
    } else {
      current.push_back(r);
    }
    prev = r;
  }
  if (!current.empty()) nights.push_back(current);
  return nights;
}
