#pragma once

// The app server's report statistics over a user's stored records (HomeRecords): for one kind
// of measurement and the day, week (Sunday to Saturday) or calendar month that holds an anchor
// day, the count, mean, minimum and maximum of the values, the counts of word values (verdicts,
// levels) and the same figures per hour of the day or per day of the week or month. The report
// endpoints build their replies from these figures, so a chart shows what was measured.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sim {

class FakeAppServer;

enum class ReportPeriod { Day, Week, Month };

// How a record's "measureData" text is read.
enum class ValueForm {
  Number,    // "72"
  Pair,      // "120/80": first and second value
  Word,      // "Normal", "Calm": counted by word
  Duration,  // "7:45:00" (hours:minutes[:seconds]): minutes
};

// One stored record as the statistics read it.
struct StatRecord {
  std::string date;  // "yyyy-MM-dd HH:mm:ss", local
  std::string type;  // "measuretype"
  std::string data;  // "measureData"
};

// The figures of a set of records.
struct Summary {
  size_t count = 0;  // records whose value could be read
  double sum = 0, min = 0, max = 0;
  double sum2 = 0, min2 = 0, max2 = 0;  // the second value of a pair
  double last = 0, last2 = 0;           // the newest record's values
  std::string lastDate;                 // the newest record's date
  std::map<std::string, size_t> words;  // word values and how often each came

  double mean() const { return count ? sum / static_cast<double>(count) : 0; }
  double mean2() const { return count ? sum2 / static_cast<double>(count) : 0; }
  // Means and extremes rounded to whole numbers, as the replies give them.
  static int64_t whole(double v);
};

// One bucket of the series: an hour ("yyyy-MM-dd HH:00:00") or a day ("yyyy-MM-dd").
struct SeriesPoint {
  std::string key;
  Summary summary;
};

// The days a period covers, inclusive, as "yyyy-MM-dd".
struct PeriodRange {
  std::string anchor;
  std::string first;
  std::string last;
  int days = 0;
};

struct ReportStats {
  PeriodRange range;
  Summary total;
  std::vector<SeriesPoint> series;  // buckets that hold records, in time order
  std::vector<StatRecord> records;  // the period's records of the kind, oldest first
};

class ReportStatistics {
 public:
  // State key of a fixed anchor day ("yyyy-MM-dd") for tests and the host; without it the
  // anchor is the day of the user's newest stored record.
  static constexpr const char* kTodayKey = "report.today";

  // The user's stored records (uploaded and seeded), oldest first.
  static std::vector<StatRecord> storedRecords(const FakeAppServer& server,
                                               const std::string& userId);
  // The anchor day for these records: the fixed one when set, else the newest record's day,
  // else the empty text.
  static std::string anchorDay(const FakeAppServer& server, const std::vector<StatRecord>& records);
  // The period that holds the day; an unreadable day gives an empty range.
  static PeriodRange periodOf(const std::string& anchorDay, ReportPeriod period);
  // Reads one value; false when the text is not of the form.
  static bool readValue(const std::string& data, ValueForm form, double& first, double& second,
                        std::string& word);
  // The figures of the records of the given types inside the period of the anchor day.
  static ReportStats compute(const std::vector<StatRecord>& records,
                             const std::vector<std::string>& types, ValueForm form,
                             ReportPeriod period, const std::string& anchorDay);
  // Reads, anchors and computes for one user.
  static ReportStats forUser(const FakeAppServer& server, const std::string& userId,
                             const std::vector<std::string>& types, ValueForm form,
                             ReportPeriod period);

  // Calendar helpers on "yyyy-MM-dd" texts (proleptic Gregorian, no time zone involved).
  static bool parseDay(const std::string& day, int& y, int& m, int& d);
  static int64_t dayNumber(int y, int m, int d);  // days since 1970-01-01
  static std::string dayText(int64_t dayNumber);
  static int weekday(int64_t dayNumber);  // 0 Sunday .. 6 Saturday
  static int daysInMonth(int y, int m);
};

}  // namespace sim
