// The home screen's following strip: the list of followed persons from the app server, the
// switch between the own timeline and a followed person's last three days, and the
// add-person button.
#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/dashboard/HomeViewController.h"
#include "app/wecare/WecareRecordRules.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"

namespace {

// Upper limit of the days taken from a followed person's reply. It matches the showDays value of
// the request and the three sections the timeline table shows.
constexpr size_t kMaxDays = 3;

// A reply that is no object, lacks the code or carries one that is not a whole number counts as a
// failure, so callers need no separate checks.
bool statusIsOne(const base::Value& reply) {
  return reply.is_object() && reply.contains("statusCode") &&
         base::integerOf(reply["statusCode"]).value_or(0) == 1;
}

// The prefix rule of numbers held as text ("1", " 1x" read 1; no digits read 0).
long long prefixNumber(const std::string& s) {
  // Leading spaces and one sign are skipped, then digits are read up to the first other character:
  // "-12a" gives -12.
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = i < s.size() && s[i] == '-';
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  long long n = 0;
  // The limit is tested before each digit, so reading stops once n has reached 1000000000. At most
  // ten significant digits are taken and the product cannot overflow: "12345678901" gives
  // 1234567890.
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && n < 1000000000LL; ++i)
    n = n * 10 + (s[i] - '0');
  return neg ? -n : n;
}

std::string textForm(const base::Value& row, const char* key) {
  // A missing key and an unusable value stay distinguishable: the first gives "(null)", the second
  // an empty text. Read as a number, both give 0.
  if (!row.is_object() || !row.contains(key)) return "(null)";
  return followingInfoModel::textForm(row[key]).value_or("");
}

std::string urlOf(const char* path) {
  // The parts are joined as they are, so any slash between them must come from the stored address
  // or the path.
  return store::UserDefaults::standard().stringForKey(SettingsKey::URL) + path;
}

}  // namespace

// Fills three lists from one reply. friendArray holds the own timeline in row 0 and then one title
// per entry of followingData, so row n belongs to followingData[n - 1]; followingData_1 also holds
// the pending persons.
void HomeViewController::NETWORKFOLLOWING() {
  base::Value params = {
      {"userId", store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo)},
      {"pageSize", "20"}};
  std::weak_ptr<HomeViewController> weak = self();
  NetworkService::requestWithUrl(
      urlOf(kFollowingPath), "post", params, std::nullopt,
      [weak](const base::Value& reply) {
        auto s = weak.lock();
        // A refused reply leaves the lists as they were; they are cleared only after a good
        // status, so a failed refresh does not empty the strip.
        if (!s || !statusIsOne(reply)) return;
        s->followingData.clear();
        s->followingData_1.clear();
        s->friendArray = {text::localized("mytimeline_title")};
        const base::Value info = reply.contains("info") ? reply["info"] : base::Value();
        if (info.is_array()) {
          followingInfoModel maker;
          for (const auto& row : info) {
            if (!row.is_object()) continue;
            auto m = maker.setDictionaryToModel(row);
            // Status 1 goes into both lists, status 0 only into the one that addFriendButtonMethod
            // counts, and any other status is left out. A text without digits reads 0 and so
            // counts as pending.
            long long status = prefixNumber(m->appstatus);
            if (status == 1) {
              s->followingData.push_back(m);
              s->followingData_1.push_back(m);
              std::string shown;
              // "<null>" is how the server says "no remark" or "no name".
              if (followingInfoModel::hasValue(m->remarks)) {
                shown = m->remarks;
              } else if (followingInfoModel::hasValue(m->name)) {
                shown = QDBaseView::replaceUnicode(m->name);
              } else {
                shown = text::localized("weCare_follower_nameCell");
              }
              // Exactly one title is added for each person in followingData, even when there is
              // neither remark nor name. Skipping one would shift every later row to the wrong
              // person.
              s->friendArray.push_back(shown);
            } else if (status == 0) {
              s->followingData_1.push_back(m);
            }
          }
        }
        base::DispatchQueue::main().async([weak] {
          if (auto t = weak.lock())
            if (t->followingTableView) t->followingTableView->reloadData();
        });
      },
      [](const net::NetError& error) {
        base::log("home: the following list failed: ", error.reason);
      });
}

// Maps a strip row to its timeline: row 0 is the user's own, row 2 is followingData[1].
void HomeViewController::reloadHomePageData(int row) {
  if (row <= 0) {
    reloadTableView();
    return;
  }
  size_t i = static_cast<size_t>(row - 1);
  // The list may have become shorter since the row was shown. A row without a person falls back to
  // the own timeline instead of reading past the end.
  if (i >= followingData.size()) {
    showOwnTimeline();
    return;
  }
  NETWORKFriendData(followingData[i]->friendsTableId);
}

void HomeViewController::showOwnTimeline() {
  myTimelineLabel->setText(text::localized("mytimeline_title"));
  // This must come before reloadTableView, which asks isOwnTimeline whether to load the own
  // records. It also makes the answer to a pending request for a followed person stale.
  shownTimelineRow = 0;
  if (myTimelineHomeImageView) myTimelineHomeImageView->setImage(ui::imageNamed("myTimelineHome"));
  setFitMyTimelineLabel();
  reloadTableView();
}

void HomeViewController::NETWORKFriendData(const std::string& friendsTableId) {
  ui::ProgressHUD::show();
  base::Value params = {{"friendsTableId", friendsTableId}, {"showDays", "3"}};
  std::weak_ptr<HomeViewController> weak = self();
  // The row this request is for: a later switch makes its answer stale.
  const int row = shownTimelineRow;
  // Shared by network errors and unusable replies. It returns to the own timeline, but only if the
  // row it was made for is still the chosen one, so a late failure does not disturb a newer
  // choice.
  auto failed = [weak, row] {
    auto s = weak.lock();
    if (!s || s->shownTimelineRow != row) return;
    s->showOwnTimeline();
    ui::ProgressHUD::showErrorWithStatus(text::localized("mytimeline_downloadError"));
  };
  NetworkService::requestWithUrl(
      urlOf(kFollowingDetailPath), "post", params, std::nullopt,
      [weak, row, failed](const base::Value& reply) {
        auto s = weak.lock();
        if (!s) return;
        if (s->shownTimelineRow != row) {
          base::log("home: a followed person's data for an earlier choice is dropped");
          return;
        }
        // Only the first element of info is used. Any failed check leaves first null, which the
        // next test treats as a failure.
        base::Value first;
        if (statusIsOne(reply) && reply.contains("info") && reply["info"].is_array() &&
            !reply["info"].empty())
          first = reply["info"][0];
        // A reply without appstatus gives "(null)", which reads 0 and therefore fails, just like a
        // person who is no longer followed.
        if (!first.is_object() || prefixNumber(textForm(first, "appstatus")) != 1) {
          failed();
          return;
        }
        ui::ProgressHUD::dismiss();
        size_t days = 0;
        for (const auto& [key, value] : first.items()) {
          (void)value;
          // The length test keeps a bare "date" key out of the count. The count is only the upper
          // end of the numbering tried below; the keys themselves are checked again there.
          if (key.size() > 4 && key.compare(0, 4, "date") == 0) ++days;
        }
        std::vector<EachModelList> groups;
        std::vector<std::string> titles;
        // Days are fetched by number, so the order of keys in the reply does not matter. Days
        // without usable records do not use up the limit: with date1 to date5 and an empty date2,
        // the result is date1, date3 and date4.
        for (size_t j = 1; j <= days && groups.size() < kMaxDays; ++j) {
          std::string key = "date" + std::to_string(j);
          if (!first.contains(key) || !first[key].is_array()) continue;
          EachModelList day;
          for (const auto& e : first[key]) {
            if (!e.is_object()) continue;
            auto m = std::make_shared<EachModel>();
            m->measuretype = textForm(e, "measureType");
            m->measuredate = textForm(e, "measureDateUtcToLocalStr");
            // Puts a space between date and time, turning "2020-01-02T08:00:00" into "2020-01-02
            // 08:00:00".
            std::replace(m->measuredate.begin(), m->measuredate.end(), 'T', ' ');
            m->measureData = textForm(e, "measureData");
            if (m->measuretype == EachModel::kSleep) {
              // A figure the reply lacks (or sends as null) stays unset: none is made up.
              auto figure = [&e](const char* key) {
                std::string t = textForm(e, key);
                return followingInfoModel::hasValue(t) ? t : std::string();
              };
              m->deepSleepTime = figure("deepSleepTime");
              m->lightSleepTime = figure("lightSleepTime");
              m->wakeupTimes = figure("wakeupTimes");
            }
            // The check runs before the record is added, so a day whose readings are all rejected
            // stays empty and is dropped as a whole below.
            if (!WecareRecordRules::shownReading(m->measuretype, m->measureData)) {
              base::log("home: a followed person's ", m->measuretype,
                        " value outside what the wearable can measure, or none, left out");
              continue;
            }
            day.push_back(m);
          }
          // Titles and groups grow together, one each per non-empty day, because the table uses
          // the same section index for both.
          if (day.empty()) continue;
          // The first ten characters are the date part, such as "2020-01-02". The title is taken
          // before day is moved into groups, since day must not be read afterwards.
          titles.push_back(day.front()->measuredate.substr(0, 10));
          groups.push_back(std::move(day));
        }
        auto util = QDBaseView::sharedInstance();
        // The last argument is the index of the last record, not the count. It is at least 0
        // because empty days never reach groups.
        for (auto& g : groups) util->quickDownSortWithArray(g, 0, static_cast<long>(g.size()) - 1);
        // Both arrays are replaced only when the new ones are complete, so the earlier returns
        // leave the shown timeline's data intact.
        s->DataSourceArray = std::move(groups);
        s->DataSourceTitleArray = std::move(titles);
        s->reloadTableView();
      },
      [failed](const net::NetError&) { failed(); });
}

void HomeViewController::addFriendButtonMethod() {
  // The find screen opens while the user has at most kMaxFollowing followed or pending
  // persons and is online; a refusal says why.
  if (followingData_1.size() > kMaxFollowing) {
    ui::ProgressHUD::showInfoWithStatus(text::localized("WeCareVC_OnlyTwentyFriends"));
    return;
  }
  if (NetworkService::shareServeUtil()->netType == 0) {
    ui::ProgressHUD::showInfoWithStatus(text::localized("wecare_No_Internet"));
    return;
  }
  // The strip is closed before leaving, with the triangle reset to match, so the user does not
  // come back to an open list.
  followingTableView->setHidden(true);
  selectedButton->setSelected(false);
  auto find = std::make_shared<careFindController>();
  find->delegate = std::static_pointer_cast<careFindControllerDelegate>(self());
  if (auto nav = navigationController()) nav->pushViewController(find, true);
}

void HomeViewController::Hrefresh() {
  NETWORKFOLLOWING();
}
