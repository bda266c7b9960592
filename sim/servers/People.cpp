/*
 * Keeps people and their follow relations in one JSON object in the app server's state, and
 * converts entries to Person and FollowRelation for callers. Readers load the object and scan it
 * from the front; writers change a local value and store the whole object again. A table held
 * across another write would therefore undo that write when stored. Relation ids and sequence
 * numbers come from counters in the same object, which addRelation moves on.
 */
#include "sim/servers/People.h"

#include <algorithm>

#include "platform/base/Json.h"
#include "sim/servers/FakeAccountServer.h"
#include "sim/servers/FakeAppServer.h"
#include "sim/servers/WeCareLookup.h"

namespace sim {

namespace {

constexpr const char* kStateKey = "people";
constexpr int64_t kFirstRelationId = 501;

// Fills in whatever is missing, so callers can loop over both lists or append to them without
// checks. Nothing is stored here; the filled object reaches the server only if the caller sets it.
base::Value table(const FakeAppServer& server) {
  base::Value t = server.state(kStateKey);
  if (!t.is_object()) t = base::Value::object();
  if (!t["users"].is_array()) t["users"] = base::Value::array();
  if (!t["relations"].is_array()) t["relations"] = base::Value::array();
  return t;
}

std::string textOf(const base::Value& v, const char* key) {
  // A missing key and a value that is not text both read as empty; numbers are not turned into
  // text.
  return v.is_object() && v.contains(key) && v[key].is_string() ? v[key].get<std::string>() : "";
}

int64_t intOf(const base::Value& v, const char* key) {
  if (!v.is_object() || !v.contains(key)) return 0;
  // Missing or unusable numbers become 0, which addRelation relies on to notice that no counter
  // exists yet.
  return base::integerOf(v[key]).value_or(0);
}

base::Value toJson(const Person& p) {
  return {{"id", p.id},       {"name", p.name},   {"prefix", p.prefix},
          {"phone", p.phone}, {"email", p.email}, {"sex", p.sex}};
}

Person personOf(const base::Value& v) {
  Person p;
  p.id = intOf(v, "id");
  p.name = textOf(v, "name");
  p.prefix = textOf(v, "prefix");
  p.phone = textOf(v, "phone");
  p.email = textOf(v, "email");
  p.sex = textOf(v, "sex");
  return p;
}

base::Value toJson(const FollowRelation& r) {
  base::Value v = {{"id", r.id},
                   {"userId", r.userId},
                   {"friendId", r.friendId},
                   {"appstatus", r.appstatus},
                   {"userName", r.userName},
                   {"friendName", r.friendName},
                   {"msgContent", r.msgContent},
                   {"remarks", r.remarks},
                   {"readStatus", r.readStatus},
                   {"isGuardian", r.isGuardian},
                   {"sequence", r.sequence}};
  // The flags go through careFlags and not straight from the relation, so only "0" or "1" is ever
  // stored.
  v["care"] = People::careFlags(r);
  return v;
}

FollowRelation relationOf(const base::Value& v) {
  FollowRelation r;
  r.id = intOf(v, "id");
  r.userId = intOf(v, "userId");
  r.friendId = intOf(v, "friendId");
  r.appstatus = static_cast<int>(intOf(v, "appstatus"));
  r.userName = textOf(v, "userName");
  r.friendName = textOf(v, "friendName");
  r.msgContent = textOf(v, "msgContent");
  r.remarks = textOf(v, "remarks");
  r.readStatus = textOf(v, "readStatus");
  r.isGuardian = textOf(v, "isGuardian");
  r.sequence = intOf(v, "sequence");
  const base::Value care = v.is_object() && v.contains("care") ? v["care"] : base::Value();
  // The flag name at position i belongs to care[i], so the two arrays must keep the same order. A
  // relation stored without "care" reads as all "0", because textOf gives an empty text for each
  // name.
  for (size_t i = 0; i < People::kCareFlags.size(); ++i) {
    std::string flag = textOf(care, People::kCareFlags[i]);
    r.care[i] = flag == "1" ? "1" : "0";
  }
  return r;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Collects the matching relations in order of their sequence. The stored order alone would not do,
// since updateRelation may store a different sequence in place; relations with equal sequences
// keep their stored order.
template <typename Pred>
std::vector<FollowRelation> relationsWhere(const FakeAppServer& server, Pred pred) {
  std::vector<FollowRelation> out;
  // The loop keeps the returned vector alive until it ends, so its elements can be moved out
  // without touching the stored state.
  for (auto& r : People::relations(server))
    if (pred(r)) out.push_back(std::move(r));
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a.sequence < b.sequence; });
  return out;
}

}  // namespace

// Brings the ways of writing a dial code to one form: "+44", "0044" and "44" all give "0044". An
// empty code, a lone "+" or "00", or anything with a character other than a digit gives an empty
// text, which findByPhone treats as no match.
std::string dialPrefix(const std::string& code) {
  std::string digits = code;
  if (!digits.empty() && digits[0] == '+') {
    digits.erase(0, 1);
  } else if (digits.rfind("00", 0) == 0) {
    digits.erase(0, 2);
  }
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
    return "";
  return "00" + digits;
}

void People::addUser(FakeAppServer& server, const Person& person) {
  base::Value t = table(server);
  base::Value users = base::Value::array();
  // A user with the same id is left out and the new entry goes to the end, so adding again
  // replaces the person. The position matters to the searches below, which return the first match.
  for (const auto& u : t["users"])
    if (intOf(u, "id") != person.id) users.push_back(u);
  users.push_back(toJson(person));
  t["users"] = std::move(users);
  server.setState(kStateKey, std::move(t));
}

void People::addUser(FakeAppServer& server, FakeAccountServer* account, const Person& person) {
  addUser(server, person);
  // Without an account server the person is known to the app server only.
  if (account) WeCareLookup::addAccount(*account, person);
}

std::vector<Person> People::users(const FakeAppServer& server) {
  std::vector<Person> out;
  const base::Value t = table(server);
  for (const auto& u : t["users"]) out.push_back(personOf(u));
  return out;
}

std::optional<Person> People::user(const FakeAppServer& server, int64_t id) {
  for (auto& p : users(server))
    if (p.id == id) return p;
  return std::nullopt;
}

std::optional<Person> People::findByPhone(const FakeAppServer& server, const std::string& prefix,
                                          const std::string& phone) {
  // Only the prefix asked for is normalised. The stored one is compared as it stands, so people
  // must be added with the "00" form for this search to find them.
  std::string code = dialPrefix(prefix);
  if (code.empty() || phone.empty()) return std::nullopt;
  for (auto& p : users(server))
    if (p.prefix == code && p.phone == phone) return p;
  return std::nullopt;
}

std::optional<Person> People::findByEmail(const FakeAppServer& server, const std::string& email) {
  // People without an e-mail are stored with an empty one, so an empty search must not match them.
  if (email.empty()) return std::nullopt;
  for (auto& p : users(server))
    if (!p.email.empty() && lower(p.email) == lower(email)) return p;
  return std::nullopt;
}

int64_t People::addRelation(FakeAppServer& server, FollowRelation relation) {
  base::Value t = table(server);
  int64_t id = intOf(t, "nextRelationId");
  // The first relation gets id 501 and sequence 1, the next 502 and 2. Whatever id and sequence
  // the caller filled in are overwritten. The counters do not go back when a relation is removed,
  // so its id is not given out again.
  if (id <= 0) id = kFirstRelationId;
  relation.id = id;
  relation.sequence = intOf(t, "nextSequence") + 1;
  t["nextRelationId"] = id + 1;
  t["nextSequence"] = relation.sequence;
  t["relations"].push_back(toJson(relation));
  server.setState(kStateKey, std::move(t));
  return id;
}

std::vector<FollowRelation> People::relations(const FakeAppServer& server) {
  std::vector<FollowRelation> out;
  const base::Value t = table(server);
  for (const auto& r : t["relations"]) out.push_back(relationOf(r));
  return out;
}

std::optional<FollowRelation> People::relation(const FakeAppServer& server, int64_t id) {
  for (auto& r : relations(server))
    if (r.id == id) return r;
  return std::nullopt;
}

// Finds the relation in one direction only: user 1 following user 2 is not found when asked for 2
// and 1. Refused relations are skipped, so an earlier refusal does not hide a later request, while
// a pending one counts as live.
std::optional<FollowRelation> People::liveRelation(const FakeAppServer& server, int64_t userId,
                                                   int64_t friendId) {
  for (auto& r : relations(server))
    if (r.userId == userId && r.friendId == friendId && r.appstatus != FollowRelation::kRefused)
      return r;
  return std::nullopt;
}

std::vector<FollowRelation> People::following(const FakeAppServer& server, int64_t userId) {
  return relationsWhere(server, [&](const FollowRelation& r) { return r.userId == userId; });
}

// The mirror of following: the same relations, matched on the person being followed instead of the
// one who follows.
std::vector<FollowRelation> People::followers(const FakeAppServer& server, int64_t friendId) {
  return relationsWhere(server, [&](const FollowRelation& r) { return r.friendId == friendId; });
}

std::vector<FollowRelation> People::pendingRequests(const FakeAppServer& server, int64_t friendId) {
  return relationsWhere(server, [&](const FollowRelation& r) {
    return r.friendId == friendId && r.appstatus == FollowRelation::kPending;
  });
}

// Replaces the whole stored entry with this id, so the caller should start from a relation read
// from the server; fields left at their defaults are stored that way. An unknown id returns false
// and stores nothing.
bool People::updateRelation(FakeAppServer& server, const FollowRelation& relation) {
  base::Value t = table(server);
  for (auto& r : t["relations"]) {
    if (intOf(r, "id") == relation.id) {
      r = toJson(relation);
      // `r` points into `t`, so the entry is set before the table is moved away, and the return
      // leaves the loop before either is used again.
      server.setState(kStateKey, std::move(t));
      return true;
    }
  }
  return false;
}

bool People::removeRelation(FakeAppServer& server, int64_t id) {
  base::Value t = table(server);
  base::Value kept = base::Value::array();
  bool found = false;
  for (const auto& r : t["relations"]) {
    if (intOf(r, "id") == id) {
      found = true;
    } else {
      kept.push_back(r);
    }
  }
  // With no match the state is not written at all.
  if (!found) return false;
  t["relations"] = std::move(kept);
  server.setState(kStateKey, std::move(t));
  return true;
}

// Any flag other than "1" comes out as "0", so the result holds each name in kCareFlags with one
// of the two values.
base::Value People::careFlags(const FollowRelation& relation) {
  base::Value flags = base::Value::object();
  for (size_t i = 0; i < kCareFlags.size(); ++i)
    flags[kCareFlags[i]] = relation.care[i] == "1" ? "1" : "0";
  return flags;
}

}  // namespace sim
