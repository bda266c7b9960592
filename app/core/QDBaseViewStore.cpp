// The measurement store: every finished measurement gets its sample files, its UTC time, its
// upload (or its place in the offline queue) and its place in the home timeline.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/core/HomeTimeline.h"
#include "app/core/NetworkService.h"
#include "app/core/NoticePoster.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"

namespace {

// Used both to parse and to format, so a converted time keeps the shape that later parsing and the
// sample file names rely on.
constexpr const char* kDatePattern = "yyyy-MM-dd HH:mm:ss";
constexpr const char* kReload = "reload";

// Samples as decimal texts joined by ",": whole numbers without a fraction.
std::string samplesText(const std::vector<double>& samples) {
  std::string out;
  // Six characters per sample is only a first estimate to save reallocations; the string still
  // grows when the samples need more.
  out.reserve(samples.size() * 6);
  char buf[32];
  for (size_t i = 0; i < samples.size(); ++i) {
    if (i) out += ',';
    double v = samples[i];
    // Finite is checked first because infinity equals its own truncation and must not reach the
    // integer cast. Below 9e15 a double holds whole numbers exactly and fits int64_t. So 512.0
    // becomes "512", while 0.25 takes the other branch and stays "0.25".
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9e15) {
      std::snprintf(buf, sizeof buf, "%" PRId64, static_cast<int64_t>(v));
    } else {
      std::snprintf(buf, sizeof buf, "%.15g", v);
    }
    out += buf;
  }
  return out;
}

// A member of the stored position as text; "1000" when it is missing.
std::string positionMember(const base::Value& address, const char* key) {
  if (!address.is_object()) return "1000";
  auto it = address.find(key);
  if (it == address.end() || it->is_null()) return "1000";
  if (it->is_string()) return it->get<std::string>();
  // A number is written as its JSON text, so 48.5 becomes "48.5". Strings are returned above
  // because dump would put quotes around them.
  return it->dump();
}

// App notices go through the BLE manager's posting operation, which also re-arms scanning
// while no wearable is connected.
void sendNotice(const std::string& name) {
  postNotice(name);
}

bool applicationIsActive() {
  return ui::Application::shared()->applicationState() == ui::ApplicationState::Active;
}

}  // namespace

std::optional<std::string> QDBaseView::measurementUtcDate(const std::string& localDate) {
  // The wall-clock text in UTC of the measurement's instant, so the zone's offset at that
  // instant applies (a record measured before a daylight-saving change keeps its hour).
  auto t = text::parseDate(kDatePattern, localDate);
  if (!t) return std::nullopt;
  return text::formatDate(kDatePattern, *t, text::Zone::UTC);
}

// Appends three zeros to the timestamp text. A date that does not parse gives "0000" instead of
// failing, so the record still gets a time member.
std::string QDBaseView::uploadTimeText(const std::string& date) {
  auto t = text::parseDate(kDatePattern, date);
  return (t ? getTimestamp(*t) : std::string("0")) + "000";
}

// Passes everything on unchanged, so both names store a measurement in the same way.
void QDBaseView::uploadDataInFileAndSverice(const EachModelPtr& model, const std::string& starts,
                                            int64_t number, const std::vector<double>& ecgData,
                                            const std::vector<double>& ppgArray,
                                            bool isAutoMeasurement) {
  AddMeasurementDataToTimeLine(model, starts, number, ecgData, ppgArray, isAutoMeasurement);
}

// Stores one measurement from start to end. The time is converted first, because the sample file
// names, the upload record and the home timeline all use it. A null model is ignored, and number
// matters only for the local notifications at the end.
void QDBaseView::AddMeasurementDataToTimeLine(const EachModelPtr& model, const std::string& starts,
                                              int64_t number, const std::vector<double>& ecgData,
                                              const std::vector<double>& ppgArray,
                                              bool isAutoMeasurement) {
  if (!model) return;
  auto net = NetworkService::shareServeUtil();
  auto& defaults = store::UserDefaults::standard();
  const std::string type = model->measuretype;
  const bool isSleep = type == EachModel::kSleep;

  // A mood record that says "\bDepression" is uploaded as the plain word; any other text (the
  // wearable's "\bLow" too) goes as it is.
  std::string value = model->measureData == "\bDepression" ? "Depression" : model->measureData;

  net->readHomeData();

  if (!isSleep) {
    if (auto utc = measurementUtcDate(model->measuredate)) {
      // Changes the caller's shared record, not a copy, so it carries UTC time from here on.
      // Passing the same record in again would convert its time a second time.
      model->measuredate = *utc;
    } else {
      base::log("measurement store: a record's time does not parse; it is kept as it is");
    }
    if (!ecgData.empty())
      net->writeMeasurementSamples(UserFile::ecgSamplePrefix, samplesText(ecgData),
                                   model->measuredate);
    if (!ppgArray.empty())
      net->writeMeasurementSamples(UserFile::ppgSamplePrefix, samplesText(ppgArray),
                                   model->measuredate);
  }
  // Taken after the conversion, so the paths built below match the names under which the samples
  // were written.
  const std::string date = model->measuredate;

  // Step records are kept in a list of their own as well as in the home timeline; new ones go to
  // its end.
  if (type == EachModel::kSteps) {
    auto steps = net->readDataWithfileName(UserFile::HomeStepsData);
    steps.push_back(model);
    net->writeData(steps, UserFile::HomeStepsData);
  }

  base::Value address = defaults.objectForKey(SettingsKey::addressDic);
  base::Value record = base::Value::object();
  record["cmd"] = type;
  record["time"] = uploadTimeText(date);
  record["value"] = value;
  // Only a measurement that was not automatic carries a rating; for automatic ones the member is
  // left out, not sent empty.
  if (!isAutoMeasurement) record["rating"] = starts;
  record["latitude"] = positionMember(address, "latitude");
  record["longitude"] = positionMember(address, "longitude");

  auto docs = store::Sandbox::documents();
  base::Value files{
      {"ecg",
       (docs / (std::string(UserFile::ecgSamplePrefix) + date + UserFile::sampleSuffix)).string()},
      {"ppg",
       (docs / (std::string(UserFile::ppgSamplePrefix) + date + UserFile::sampleSuffix)).string()}};

  // Sleep is uploaded in batches by the sleep handler, never here.
  if (!isSleep) {
    // A netType of 0 is handled as being offline: the record is queued without its sample paths.
    // Online, the paths go along only for ECG, heart rate and blood pressure.
    if (net->netType != 0) {
      bool withSamples = type == EachModel::kECG || type == EachModel::kHeartRate ||
                         type == EachModel::kBloodPressure;
      net->upLoadOnLineData({record},
                            withSamples ? std::optional<base::Value>(files) : std::nullopt);
    } else {
      net->addOffLineData(record);
    }
  }

  // The order matters: the record is inserted, repeats are removed, and only then is the list
  // saved and grouped, so the file and the groups show the same entries. A failed save is
  // reported, but the list in memory is still used.
  HomeTimeline::insertNewestFirst(net->HomeData, model, TimeIntervalWithDateString);
  HomeTimeline::removeRepeated(net->HomeData);
  if (!net->writeHomeData(net->HomeData)) net->reportUnsavedMeasurements();
  net->groupHomeData(net->HomeData);

  // Makes sure there is a first entry before it is written. Later entries keep their state, so
  // only the first group is set to "1".
  if (net->ExpandedArray.empty()) net->ExpandedArray.push_back("1");
  net->ExpandedArray[0] = "1";

  sendNotice(kReload);

  // Storing, uploading and the reload notice happen for every record; the local notifications
  // below are limited to calls with number 1.
  if (number != 1) return;
  // The flag makes this a one-time notification for as long as it stays stored. While the app is
  // active nothing is scheduled and the flag stays unset, so a later measurement can still trigger
  // it. Steps are left out because they have milestones below.
  if (!defaults.has(SettingsKey::localmeasure) && !applicationIsActive() &&
      type != EachModel::kSteps) {
    scheduleLocalNotification(text::localized("set_localNotification_measurement"));
    defaults.setString(SettingsKey::localmeasure, "1");
  }
  if (isSleep) {
    if (!defaults.has(SettingsKey::localSleep) && !applicationIsActive()) {
      scheduleLocalNotification(text::localized("set_localNotification_sleep"));
      defaults.setString(SettingsKey::localSleep, "1");
    }
    sendNotice(kReload);
  }
  if (type == EachModel::kSteps) {
    long long steps = base::integerOfText(model->measureData).value_or(0);
    // Integer division rounds down to a multiple of 5000: 12345 / 5000 = 2, so the milestone is
    // 10000. A text that is no number counts as 0 steps, and a negative count gives milestone 0.
    long long milestone = steps >= 0 ? steps / 5000 * 5000 : 0;
    // Each milestone is announced once: with 10000 stored, 12345 steps return here, while 15020
    // steps give 15000 and go on.
    if (defaults.has(SettingsKey::localStep) &&
        defaults.integerForKey(SettingsKey::localStep) >= milestone) {
      return;
    }
    if (steps >= 5000) {
      defaults.setString(SettingsKey::localStep, std::to_string(milestone));
      scheduleLocalNotification(text::localized("set_localNotification_step1") + " " +
                                std::to_string(milestone) + " " +
                                text::localized("set_localNotification_step2"));
    }
  }
}

namespace {

// Time of day of a date text as hh.mmss; only for texts of at least 19 characters.
double timeOfDay(const std::string& date) {
  // Reads the two digits at an offset; hours, minutes and seconds start at 11, 14 and 17.
  // "14:05:30" becomes 14 + 0.05 + 0.003 = 14.053, and since minutes and seconds stay below the
  // next larger unit, comparing the numbers compares the times.
  auto num = [&date](size_t at) { return (date[at] - '0') * 10 + (date[at + 1] - '0'); };
  return num(11) + num(14) / 100.0 + num(17) / 10000.0;
}

}  // namespace

// Returns a copy with the model placed so that later times of day come first; the given list is
// not changed. The date part is not compared, so the records are expected to be from one day.
EachModelList QDBaseView::instertModelToDataSourceArray(const EachModelList& list,
                                                        const EachModelPtr& model) {
  EachModelList out = list;
  if (!model) return out;
  if (out.empty()) {
    out.push_back(model);
    return out;
  }
  const bool modelFull = model->measuredate.size() >= 19;
  // A single entry forms no pair for the loop below, so it is handled here. On equal times the
  // existing entry stays in front.
  if (out.size() == 1) {
    const auto& only = out.front();
    bool onlyLaterOrSame = only && only->measuredate.size() >= 19 && modelFull &&
                           timeOfDay(only->measuredate) >= timeOfDay(model->measuredate);
    if (onlyLaterOrSame) {
      out.push_back(model);
    } else {
      out.insert(out.begin(), model);
    }
    return out;
  }
  // timeOfDay reads up to index 18, so a shorter text must not get past this point.
  if (!modelFull) return out;
  const double m = timeOfDay(model->measuredate);
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    const auto& a = list[i];
    const auto& b = list[i + 1];
    if (!a || !b || a->measuredate.size() < 19 || b->measuredate.size() < 19) continue;
    double ta = timeOfDay(a->measuredate), tb = timeOfDay(b->measuredate);
    if (ta < tb) continue;
    if (m > ta) {
      out.insert(out.begin(), model);
      return out;
    }
    // With entries at 14:05 and 09:30, a model from 11:20 is not later than the first but later
    // than the second, so it goes in at index 1, between them. On a tie with the second entry the
    // search moves on, which places the model after it.
    if (m > tb) {
      out.insert(out.begin() + static_cast<std::ptrdiff_t>(i + 1), model);
      return out;
    }
    // This is the last pair and the model is not later than either entry, so it belongs at the
    // end.
    if (i + 2 == list.size()) {
      out.push_back(model);
      return out;
    }
  }
  return out;
}
