#pragma once

// The app server's store of a user's measurement records as the timeline shows them, and the
// three-day download "find3DayData.do" that answers from it. The store holds the records that
// "bleOffData.do" took and records seeded for tests and the host: plausible days of every
// kind (blood pressure, heart rate, breathing rate, mood, fatigue, ECG, steps, sleep with the
// night's detail records). Other endpoints that answer from the user's records (reports, day
// details) read the same store through records().

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/Value.h"
#include "platform/net/HttpHandler.h"

namespace sim {

class FakeAppServer;

class HomeRecords {
 public:
  static constexpr const char* kPath = "find3DayData.do";

  // Adds the endpoint to the server (the server does so when it is made).
  static void install(FakeAppServer& server);

  // Records of `days` days ending on the day of `now` (local time), none later than `now`:
  // each {"measuretype", "measuredate" ("yyyy-MM-dd HH:mm:ss", local), "measureData"}, oldest
  // first. The same arguments give the same records.
  static std::vector<base::Value> generate(int days, base::TimePoint now, uint32_t seed = 1);
  // Adds generate(days, now, a seed of the user's own) to the user's stored records, leaving out
  // what would repeat a stored record, a second night or a second step count of a day; returns
  // how many were added. Two users get different days.
  static size_t seed(FakeAppServer& server, const std::string& userId, int days,
                     base::TimePoint now);
  // Adds records in the form generate() gives.
  static void add(FakeAppServer& server, const std::string& userId,
                  const std::vector<base::Value>& records);

  // Every stored record of the user, uploaded or seeded, oldest first, in the form generate()
  // gives. An uploaded record's "time" (the measurement's instant in milliseconds since 1970,
  // as the app sends it) becomes its local date and time. A night uploaded as its detail
  // records only comes with its "Sleep" summary, made as the app makes it.
  static std::vector<base::Value> records(const FakeAppServer& server, const std::string& userId);
  // The same records as type, date and data texts, in store order (uploaded ones first), for
  // readers of many records.
  static void forEachRecord(
      const FakeAppServer& server, const std::string& userId,
      const std::function<void(const std::string& type, const std::string& date,
                               const std::string& data)>& visit);

  // The reply: {"statusCode": 1, "info": [[record, ...] per day], "date": [day, ...]} of the
  // user's records on the three calendar days ending with the newest day that has records,
  // oldest day first and each day's records oldest first. Without "userID": statusCode 0.
  static net::ServerResponse handle(const net::ServerRequest& request, FakeAppServer& server);
};

}  // namespace sim
