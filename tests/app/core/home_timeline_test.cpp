// The home list: newest-first insertion, repeated records, grouping into days.
#include <gtest/gtest.h>

#include "app/core/HomeTimeline.h"

namespace {

// Tests HomeTimeline on plain lists of records, with no files or server involved. rec builds a
// record from its date, type and value, the three members these tests look at, and describe turns
// a list into text lines so that a mismatch is readable. Inserting and removing repeats change the
// list they are given; grouping and thinning return their result.
EachModelPtr rec(const std::string& date, const std::string& type = "Heart Rate",
                 const std::string& data = "72") {
  auto m = std::make_shared<EachModel>();
  m->measuredate = date;
  m->measuretype = type;
  m->measureData = data;
  return m;
}

std::vector<std::string> describe(const EachModelList& l) {
  std::vector<std::string> out;
  for (const auto& m : l)
    out.push_back(m->measuredate + " " + m->measuretype + " " + m->measureData);
  return out;
}

TEST(HomeTimelineGrouping, DaysAndThinning) {
  struct Case {
    const char* name;
    EachModelList list;
    std::vector<std::string> dates;
    std::vector<size_t> sizes;
  };
  // Grouping starts a new day whenever the date part differs from the record before, so an
  // unsorted list gives 2016-03-05 twice. It stops after three days: five records over four dates
  // give sizes 2, 1, 1 and lose 2016-03-01. Thinning works within each day: the six records of
  // 2016-03-05 keep Steps 900, Sleep 07:00:00 and the heart rate, and 2016-03-04 keeps both of its
  // own.
  const Case cases[] = {
      {"empty", {}, {}, {}},
      {"three most recent days",
       {rec("2016-03-05 10:00:00"), rec("2016-03-05 09:00:00"), rec("2016-03-04 09:00:00"),
        rec("2016-03-02 09:00:00"), rec("2016-03-01 09:00:00")},
       {"2016-03-05", "2016-03-04", "2016-03-02"},
       {2, 1, 1}},
      {"out of order list gives a day twice",
       {rec("2016-03-05 10:00:00"), rec("2016-03-04 09:00:00"), rec("2016-03-05 09:00:00")},
       {"2016-03-05", "2016-03-04", "2016-03-05"},
       {1, 1, 1}},
      {"one sleep and one steps per day",
       {rec("2016-03-05 22:00:00", "Steps", "900"), rec("2016-03-05 21:00:00", "Sleep", "07:00:00"),
        rec("2016-03-05 20:00:00", "Steps", "800"), rec("2016-03-05 19:00:00"),
        rec("2016-03-05 08:00:00", "Sleep", "06:00:00"), rec("2016-03-05 07:00:00", "Steps", "10"),
        rec("2016-03-04 22:00:00", "Steps", "5000"), rec("2016-03-04 21:00:00", "Sleep", "1")},
       {"2016-03-05", "2016-03-04"},
       {3, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = HomeTimeline::groupByDay(c.list);
    EXPECT_EQ(g.dates, c.dates);
    // Must stop the test on a mismatch, as the loop below indexes sizes by the number of days.
    ASSERT_EQ(g.days.size(), c.sizes.size());
    for (size_t i = 0; i < g.days.size(); ++i) EXPECT_EQ(g.days[i].size(), c.sizes[i]);
  }
}

TEST(HomeTimelineGrouping, ThinningKeepsTheLatestSleepAndStepsAndEverythingElseInOrder) {
  EachModelList day{
      rec("2016-03-05 23:00:00", "Steps", "3"),  rec("2016-03-05 22:00:00", "ECG", "Normal"),
      rec("2016-03-05 21:00:00", "Sleep", "b"),  rec("2016-03-05 20:00:00", "Steps", "2"),
      rec("2016-03-05 19:00:00", "Sleep", "a"),  rec("2016-03-05 18:00:00", "Steps", "1"),
      rec("2016-03-05 17:00:00", "Mood", "Calm")};
  // Only the first Steps and the first Sleep stay, which are the latest because the list is newest
  // first; seven records become four.
  EXPECT_EQ(
      describe(HomeTimeline::thinDay(day)),
      (std::vector<std::string>{"2016-03-05 23:00:00 Steps 3", "2016-03-05 22:00:00 ECG Normal",
                                "2016-03-05 21:00:00 Sleep b", "2016-03-05 17:00:00 Mood Calm"}));
}

TEST(HomeTimelineInsert, NewestFirstWithEqualTimesAfterTheNewRecord) {
  // Reads only the hour, so 10:00 gives 10.0 and D ties with A; on a tie the record inserted later
  // goes in front.
  auto timeOf = [](const std::string& d) {
    return d.size() >= 19 ? std::stod(d.substr(11, 2)) : 0.0;
  };
  EachModelList l;
  HomeTimeline::insertNewestFirst(l, rec("2016-03-05 10:00:00", "A"), timeOf);
  HomeTimeline::insertNewestFirst(l, rec("2016-03-05 12:00:00", "B"), timeOf);
  HomeTimeline::insertNewestFirst(l, rec("2016-03-05 08:00:00", "C"), timeOf);
  HomeTimeline::insertNewestFirst(l, rec("2016-03-05 10:00:00", "D"), timeOf);
  std::vector<std::string> types;
  for (const auto& m : l) types.push_back(m->measuretype);
  EXPECT_EQ(types, (std::vector<std::string>{"B", "D", "A", "C"}));
}

TEST(HomeTimelineRepeated, OnlyTheFirstOfARunStays) {
  struct Case {
    EachModelList list;
    size_t kept;
  };
  const Case cases[] = {
      {{}, 0},
      {{rec("2016-03-05 10:00:00"), rec("2016-03-05 10:00:00"), rec("2016-03-05 10:00:00")}, 1},
      // Equal records apart from each other are both kept.
      {{rec("2016-03-05 10:00:00"), rec("2016-03-05 10:00:00", "ECG"), rec("2016-03-05 10:00:00")},
       3},
      // A different value is a different record.
      {{rec("2016-03-05 10:00:00", "Heart Rate", "72"),
        rec("2016-03-05 10:00:00", "Heart Rate", "73")},
       2},
  };
  for (const auto& c : cases) {
    // removeRepeated edits its argument, so it gets a copy of the const case.
    auto l = c.list;
    HomeTimeline::removeRepeated(l);
    EXPECT_EQ(l.size(), c.kept);
  }
}

}  // namespace
