// The three-day home download and its three cache files, and the day texts of the timeline.
#include "app/core/DeviceNotificationNames.h"
#include "app/core/HomePublicMethod.h"
#include "app/core/HomeTimeline.h"
#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Localization.h"
#include "platform/text/TimeZone.h"

namespace {

constexpr const char* kDateTime = "yyyy-MM-dd HH:mm:ss";

// "1" for the text "1" and the integer 1.
std::string statusText(const base::Value& reply) {
  if (!reply.is_object()) return {};
  auto it = reply.find("statusCode");
  if (it == reply.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
  return it->dump();
}

}  // namespace

void HomePublicMethod::requestHomePageData() {
  auto& defaults = store::UserDefaults::standard();
  std::string base = defaults.stringForKey(SettingsKey::URL);
  base::log("home data: asking for the last three days");
  if (base.empty()) {
    base::log("home data: no server address stored; the cache stays");
    return;
  }
  base::Value params = {{"userID", defaults.stringForKey(SettingsKey::UserIDZuvo)}};
  auto self = shared_from_this();
  NetworkService::requestWithUrl(
      base + kHomeDataPath, "POST", params, std::nullopt,
      [self](const base::Value& reply) {
        if (statusText(reply) != "1") {
          base::log("home data: the server refused the request; the cache stays");
          return;
        }
        self->AnalyticalData(reply);
      },
      [](const net::NetError& error) {
        base::log("home data: download failed (", error.reason, "); the cache stays");
      });
}

void HomePublicMethod::AnalyticalData(const base::Value& reply) {
  auto lists = HomeTimeline::splitReply(reply);
  if (!lists) {
    base::log("home data: the reply's day list is not a list; the cache stays");
    return;
  }
  if (lists->skipped)
    base::log("home data: ", lists->skipped, " records left out (", lists->firstProblem, ")");

  auto net = NetworkService::shareServeUtil();
  // An empty home list writes nothing: the timeline keeps the records of "HomeFile" as they
  // are, and the home data is read back from it. The steps and sleep files stay with it, as
  // the kept timeline's tiles and day details read their nights and counts there.
  if (lists->home.empty()) {
    net->readHomeData();
    base::log("home data: no records in the reply; the cached timeline stays");
  } else {
    net->writeHomeData(lists->home);
    // The home list as written is what reading "HomeFile" back would give (the three fields
    // of each record, in order); it is taken as it is rather than parsed again.
    net->HomeData = lists->home;
    net->writeData(lists->steps, UserFile::HomeStepsData);
    net->writeData(lists->sleep, UserFile::HomeDetailFile);
  }
  net->groupHomeData(net->HomeData);
  base::NotificationCenter::defaultCenter().post(DeviceNotificationName::reload);
}

std::string HomePublicMethod::weekdayStringFromDateStr(const std::string& dateStr) const {
  if (dateStr.size() < 10) return {};
  auto date = text::parseDate("yyyy-MM-dd", std::string_view(dateStr).substr(0, 10));
  if (!date) return {};
  static const char* const kKeys[] = {"week_SUN",  "week_MON", "week_TUE", "week_WED",
                                      "week_THUR", "week_FRI", "week_SAT"};
  int weekday = text::toCivil(*date).weekday;  // 1 Sunday .. 7 Saturday
  if (weekday < 1 || weekday > 7) return {};
  return text::localized(kKeys[weekday - 1]) + "  " + dateStr.substr(8, 2);
}

std::string HomePublicMethod::getTimestamp(base::TimePoint date) {
  return QDBaseView::getTimestamp(date);
}

bool HomePublicMethod::RestrictionSleep(const std::string& time, const std::string& day) const {
  if (day.size() < 10 || time.size() < 19) return false;
  auto d = text::parseDate("yyyy-MM-dd", std::string_view(day).substr(0, 10));
  if (!d) return false;
  std::string before = QDBaseView::changeCustomDate(*d - base::seconds(86400));
  before = before.substr(0, before.find(' '));
  auto lower = text::parseDate(kDateTime, before + " 23:59:59");
  auto upper = text::parseDate(kDateTime, day.substr(0, 10) + " 23:59:59");
  auto at = text::parseDate(kDateTime, time.substr(0, 19));
  if (!lower || !upper || !at) return false;
  long long lo = std::stoll(getTimestamp(*lower)), hi = std::stoll(getTimestamp(*upper)),
            t = std::stoll(getTimestamp(*at));
  return lo <= t && t <= hi;
}

std::string HomePublicMethod::LocalizationString(const std::string& word) {
  if (word.find("Depression") != std::string::npos) return text::localized("Mood_Depressed");
  if (word == "Excitement") return text::localized("Mood_Excitement");
  if (word == "Calm") return text::localized("Mood_Calm");
  if (word == "Tired") return text::localized("Fatigue_tired");
  if (word == "Very tired") return text::localized("Fatigue_verytired");
  if (word == "Normal") return text::localized("Fatigue_normal");
  return word;
}
