/*
 * Lists, details and changes the follow relations between people. A relation joins a follower
 * (userId) to a followed person (friendId), with a state and eight sharing flags; handlers work on
 * a copy of it, so a change counts only once it is stored with updateRelation. Deletions, remarks
 * and answers go through relationFor, which checks that the user is on the right side of the
 * relation. What a follower sees of the other person's records comes from sharedDays, which
 * filters them by the flags. follow and request create relations directly, without a form post.
 */
#include "sim/servers/FriendsManage.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "platform/base/Json.h"
#include "sim/servers/FakeAppServer.h"
#include "sim/servers/HomeRecords.h"
#include "sim/servers/MeasureReportEndpoints.h"
#include "sim/servers/People.h"
#include "sim/servers/SleepNight.h"

namespace sim {

namespace {

net::ServerResponse refuse(const std::string& why) {
  return FakeAppServer::json({{"statusCode", 0}, {"msgContent", why}});
}

// The name in the people table wins, so a renamed user shows up under the new name; the name
// stored with the relation serves only when the table has none.
std::string nameOf(const FakeAppServer& server, int64_t id, const std::string& given) {
  if (auto p = People::user(server, id); p && !p->name.empty()) return p->name;
  return given;
}

std::string sexOf(const FakeAppServer& server, int64_t id) {
  auto p = People::user(server, id);
  return p ? p->sex : "1";
}

// The measure types a relation shares, by flag.
const std::map<std::string, size_t>& flagOfType() {
  // The numbers are indexes into FollowRelation::care. answer() fills care in the order of
  // People::kCareFlags, so the two orders must stay the same, or a flag would open the wrong type
  // of record.
  static const std::map<std::string, size_t> m = {
      {"Heart Rate", 0}, {"Blood Pressure", 1}, {"ECG", 2},  {"Sleep", 3},
      {"Steps", 4},      {"Breath Rate", 5},    {"Mood", 6}, {"Fatigue", 7}};
  return m;
}

std::string field(const base::Value& r, const char* key) {
  // Anything missing or not text reads as empty, so callers can test the result without meeting a
  // type error.
  return r.is_object() && r.contains(key) && r[key].is_string() ? r[key].get<std::string>() : "";
}

// The shared records of the followed person: up to three days, newest first, each day's
// records in time order; the steps of a day only as its last count.
struct SharedDays {
  base::Value days[3] = {base::Value::array(), base::Value::array(), base::Value::array()};
  std::string newest;  // "yyyy-MM-dd HH:mm:ss" of the newest shared record
};

// Works in two passes: the first picks the records the follower may see, the second groups them by
// day. Both rely on HomeRecords::records giving the oldest record first.
SharedDays sharedDays(const FakeAppServer& server, const FollowRelation& r) {
  SharedDays out;
  std::vector<base::Value> shared;
  const auto all = HomeRecords::records(server, std::to_string(r.friendId));
  // Holds all the records, not just the shared ones, because the sleep summary below is worked out
  // against the full list.
  std::vector<StatRecord> stored;
  for (const auto& rec : all)
    stored.push_back(
        {field(rec, "measuredate"), field(rec, "measuretype"), field(rec, "measureData")});
  for (const auto& rec : all) {
    auto it = flagOfType().find(field(rec, "measuretype"));
    std::string date = field(rec, "measuredate");
    // Drops types without a flag, types the person does not share, and dates shorter than the 19
    // characters of "yyyy-MM-dd HH:mm:ss", so the ten-character cuts below have a full day to
    // take.
    if (it == flagOfType().end() || r.care[it->second] != "1" || date.size() < 19) continue;
    shared.push_back(rec);
  }
  // The call of back() below needs at least one record.
  if (shared.empty()) return out;
  std::vector<std::string> dayNames;
  // Walks from the newest record back and notes each day once. Records on the 1st, 3rd, 3rd, 7th
  // and 9th give 9th, 7th, 3rd, 1st, of which the first three fill the slots; days without a
  // record take none.
  for (auto it = shared.rbegin(); it != shared.rend(); ++it) {
    std::string day = field(*it, "measuredate").substr(0, 10);
    if (std::find(dayNames.begin(), dayNames.end(), day) == dayNames.end()) dayNames.push_back(day);
  }
  out.newest = field(shared.back(), "measuredate");
  for (size_t slot = 0; slot < 3 && slot < dayNames.size(); ++slot) {
    const std::string& day = dayNames[slot];
    base::Value rows = base::Value::array();
    base::Value lastSteps;
    for (const auto& rec : shared) {
      std::string date = field(rec, "measuredate");
      if (date.compare(0, 10, day) != 0) continue;
      base::Value row = {{"measureType", field(rec, "measuretype")},
                         {"measureData", field(rec, "measureData")},
                         {"measureDateUtcToLocalStr", date},
                         {"dateUtcToLocalStr", day}};
      if (row["measureType"] == "Sleep") {
        // A night comes with its deep and light sleep and its wake-ups, as its owner's own
        // day detail sums them.
        const auto night =
            SleepNight::ofSummary(stored, {date, "Sleep", field(rec, "measureData")});
        row["deepSleepTime"] = MeasureReportEndpoints::hoursMinutes(night.deep);
        row["lightSleepTime"] = MeasureReportEndpoints::hoursMinutes(night.light);
        row["wakeupTimes"] = std::to_string(night.turns);
      }
      // A later count overwrites the earlier one: 1200, 4000 and 6500 leave one row with 6500.
      if (row["measureType"] == "Steps")
        lastSteps = row;
      else
        rows.push_back(row);
    }
    // Goes last in the day whatever its time, and is left out on a day without steps.
    if (!lastSteps.is_null()) rows.push_back(lastSteps);
    out.days[slot] = rows;
  }
  return out;
}

std::optional<int64_t> idField(const net::ServerRequest& req, const char* name) {
  return base::integerOfText(req.field(name));
}

net::ServerResponse following(const net::ServerRequest& req, FakeAppServer& server) {
  auto user = idField(req, "userId");
  if (!user) return refuse("userId is not an id");
  size_t pageSize = 20;
  // Sizes from 1 to 1000 are taken; "0" or "5000" leaves the 20.
  if (auto p = idField(req, "pageSize"); p && *p > 0 && *p <= 1000)
    pageSize = static_cast<size_t>(*p);
  base::Value info = base::Value::array();
  auto all = People::following(server, *user);
  for (const auto& r : all) {
    if (info.size() >= pageSize) break;
    // The update time is that of the newest shared record, so it is empty when the flags share
    // nothing that has a record. sharedDays does its full work for it on each row.
    info.push_back({{"friendsTableId", r.id},
                    {"id", r.id},
                    {"userId", r.userId},
                    {"friendId", r.friendId},
                    {"name", nameOf(server, r.friendId, r.friendName)},
                    {"remarks", r.remarks},
                    {"sex", sexOf(server, r.friendId)},
                    {"readStatus", r.readStatus},
                    {"testDataUpdateTimeStr", sharedDays(server, r).newest},
                    {"appstatus", r.appstatus},
                    {"isGuardian", r.isGuardian}});
  }
  // Counts the relations cut off above too: 25 relations at page size 20 give a total of 25 and 20
  // rows.
  const auto total = static_cast<int64_t>(all.size());
  return FakeAppServer::json({{"statusCode", 1},
                              {"info", info},
                              {"pageNumber", 1},
                              {"pageSize", static_cast<int64_t>(pageSize)},
                              {"pageCount", 1},
                              {"totalNumber", total},
                              {"curPageDataNumber", static_cast<int64_t>(info.size())},
                              {"first", true},
                              {"last", true},
                              {"previous", 1},
                              {"next", 1}});
}

net::ServerResponse follower(const net::ServerRequest& req, FakeAppServer& server) {
  auto user = idField(req, "userId");
  if (!user) return refuse("userId is not an id");
  base::Value info = base::Value::array();
  for (const auto& r : People::followers(server, *user)) {
    base::Value row = {{"friendsTableId", r.id},
                       {"friendsId", r.userId},
                       {"friendId", r.userId},
                       {"userId", r.userId},
                       {"name", nameOf(server, r.userId, r.userName)},
                       {"sex", sexOf(server, r.userId)},
                       {"appstatus", r.appstatus},
                       {"isGuardian", r.isGuardian}};
    row.update(People::careFlags(r));
    info.push_back(std::move(row));
  }
  return FakeAppServer::ok(info);
}

// The relation named by the field, when `owns` says the user may act on it.
template <class Owns>
std::optional<FollowRelation> relationFor(const net::ServerRequest& req, FakeAppServer& server,
                                          const char* idName, Owns owns) {
  // A bad id, an unknown relation and a relation of other people all give nullopt, so the caller's
  // refusal does not tell which it was.
  auto user = idField(req, "userId");
  auto id = idField(req, idName);
  if (!user || !id) return std::nullopt;
  auto r = People::relation(server, *id);
  if (!r || !owns(*r, *user)) return std::nullopt;
  return r;
}

// The follower is the relation's userId, the followed person its friendId; handlers pass one of
// these two tests, or both joined, to say who may act.
bool asFollower(const FollowRelation& r, int64_t user) {
  return r.userId == user;
}
bool asFollowed(const FollowRelation& r, int64_t user) {
  return r.friendId == user;
}

net::ServerResponse detail(const net::ServerRequest& req, FakeAppServer& server) {
  auto id = idField(req, "friendsTableId");
  auto r = id ? People::relation(server, *id) : std::nullopt;
  if (!r) return refuse("no such relation");
  if (r->appstatus != FollowRelation::kAccepted) return refuse("not accepted");
  // Opening the detail marks the relation as read. This comes before the row is built, so the
  // reply already carries "1"; r is a copy and has to be stored.
  r->readStatus = "1";
  People::updateRelation(server, *r);
  SharedDays days = sharedDays(server, *r);
  // The posted "showDays" is only echoed; sharedDays fixes the number of days at three.
  base::Value row = {{"addFriendTimeStr", ""},
                     {"appstatus", r->appstatus},
                     {"friendId", r->friendId},
                     {"friendsTableId", r->id},
                     {"id", r->id},
                     {"readStatus", r->readStatus},
                     {"requestdateStr", ""},
                     {"sex", sexOf(server, r->friendId)},
                     {"showDays", req.field("showDays")},
                     {"status", "1"},
                     {"testDataUpdateTimeStr", days.newest},
                     {"userId", r->userId},
                     {"userName", nameOf(server, r->friendId, r->friendName)},
                     {"statusCode", 1},
                     {"date1", days.days[0]},
                     {"date2", days.days[1]},
                     {"date3", days.days[2]}};
  row.update(People::careFlags(*r));
  return FakeAppServer::ok(base::Value::array({row}));
}

net::ServerResponse deleteFollowing(const net::ServerRequest& req, FakeAppServer& server) {
  auto r = relationFor(req, server, "friendsTableId", asFollower);
  if (!r) return refuse("no such relation of the user");
  People::removeRelation(server, r->id);
  return FakeAppServer::status(1);
}

// The relation id names the row, so this one endpoint also withdraws the user's own following.
net::ServerResponse deleteFollower(const net::ServerRequest& req, FakeAppServer& server) {
  auto r = relationFor(req, server, "friendsTableId", [](const FollowRelation& rel, int64_t user) {
    return asFollowed(rel, user) || asFollower(rel, user);
  });
  if (!r) return refuse("no such relation of the user");
  People::removeRelation(server, r->id);
  return FakeAppServer::status(1);
}

net::ServerResponse remarks(const net::ServerRequest& req, FakeAppServer& server) {
  auto r = relationFor(req, server, "friendsTableId", asFollower);
  if (!r) return refuse("no such relation of the user");
  r->remarks = req.field("remarks");
  People::updateRelation(server, *r);
  return FakeAppServer::status(1);
}

net::ServerResponse answer(const net::ServerRequest& req, FakeAppServer& server) {
  // Here the relation comes in "id", not "friendsTableId". Its present state is not looked at, so
  // a later answer can change the flags or turn an accepted relation into a refused one.
  auto r = relationFor(req, server, "id", asFollowed);
  if (!r) return refuse("no such request to the user");
  auto status = idField(req, "appstatus");
  if (!status || (*status != FollowRelation::kAccepted && *status != FollowRelation::kRefused))
    return refuse("appstatus must be 1 or 2");
  // Collected apart from the relation, so one bad flag refuses the whole answer and leaves the
  // relation unchanged. An answer that refuses needs the flags as well.
  std::array<std::string, 8> care;
  for (size_t i = 0; i < People::kCareFlags.size(); ++i) {
    std::string v = req.field(People::kCareFlags[i]);
    if (v != "0" && v != "1") return refuse(std::string(People::kCareFlags[i]) + " must be 0 or 1");
    care[i] = v;
  }
  r->appstatus = static_cast<int>(*status);
  r->care = care;
  People::updateRelation(server, *r);
  return FakeAppServer::status(1);
}

}  // namespace

void FriendsManage::install(FakeAppServer& server) {
  server.route(kFollowing, following);
  server.route(kFollower, follower);
  server.route(kDetail, detail);
  server.route(kDeleteFollowing, deleteFollowing);
  server.route(kDeleteFollower, deleteFollower);
  server.route(kRemarks, remarks);
  server.route(kAnswer, answer);
}

int64_t FriendsManage::follow(FakeAppServer& server, int64_t follower, int64_t followed) {
  // Removes a relation from this follower to this person whatever its state, so the new one
  // replaces it under its own id; a relation in the other direction stays.
  for (const auto& r : People::following(server, follower))
    if (r.friendId == followed) People::removeRelation(server, r.id);
  FollowRelation r;
  r.userId = follower;
  r.friendId = followed;
  r.appstatus = FollowRelation::kAccepted;
  r.care.fill("1");
  r.userName = nameOf(server, follower, "");
  r.friendName = nameOf(server, followed, "");
  return People::addRelation(server, r);
}

// Unlike the saveRequest endpoint, this replaces a pending or accepted relation instead of
// refusing, and checks neither the people nor the limit here.
int64_t FriendsManage::request(FakeAppServer& server, int64_t follower, int64_t followed) {
  for (const auto& r : People::following(server, follower))
    if (r.friendId == followed) People::removeRelation(server, r.id);
  FollowRelation r;
  r.userId = follower;
  r.friendId = followed;
  r.appstatus = FollowRelation::kPending;
  r.userName = nameOf(server, follower, "");
  r.friendName = nameOf(server, followed, "");
  return People::addRelation(server, r);
}

base::Value FriendsManage::requestPush(const FakeAppServer& server, int64_t relationId) {
  auto r = People::relation(server, relationId);
  // An unknown id gives a null value. The state is not checked, so passing a pending relation is
  // up to the caller.
  if (!r) return nullptr;
  base::Value content = {
      {"info", base::Value::array({{{"id", r->id},
                                    {"name", nameOf(server, r->userId, r->userName)},
                                    {"friendsId", r->userId}}})},
      {"msgContent", "follow request"},
      {"msgType", "addFriend"},
      {"statusCode", 1}};
  // The content is JSON text inside JSON, so the receiver parses twice: the message first, then
  // "content".
  return {{"title", "WeCare"}, {"content", content.dump()}};
}

}  // namespace sim
