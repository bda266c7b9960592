/*
 * Feeds small JSON replies to the ReportPanelText functions and compares what comes back, without
 * starting the app, a server or a clock. The functions turn a member into text for a label or for
 * a request, tell whether a reply has rows or a good status, and strip readings that are out of
 * range. Input of the wrong shape, such as a list where an object belongs, must give an empty text
 * or false. The tables hold one JSON text per case, so a new rule is usually covered by adding a
 * row.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/reports/ReportPanelText.h"
#include "platform/base/Json.h"

namespace {

struct ShownCase {
  // Becomes part of the test's name, so it has to be unique in its table and, as googletest
  // requires, free of spaces and punctuation.
  const char* name;
  const char* reply;
  const char* expected;
};

class ShownTest : public ::testing::TestWithParam<ShownCase> {};

// Reply values as the report pages print them; anything a page cannot print is "".
TEST_P(ShownTest, PrintsTheMemberAsItCame) {
  const auto& c = GetParam();
  // The last argument turns parse exceptions off.
  const base::Value reply = base::Value::parse(c.reply, nullptr, false);
  EXPECT_EQ(ReportPanelText::shown(reply, "v"), c.expected);
}

// 18446744073709551615 is the largest unsigned 64-bit number, so going through a signed type would
// spoil it. 1234567.0 has to print in full, where the usual six significant digits would give
// 1.23457e+06.
INSTANTIATE_TEST_SUITE_P(
    Replies, ShownTest,
    ::testing::Values(
        ShownCase{"Text", R"({"v":"72"})", "72"}, ShownCase{"Negative", R"({"v":-3})", "-3"},
        ShownCase{"AboveTheSignedRange", R"({"v":18446744073709551615})", "18446744073709551615"},
        ShownCase{"Decimal", R"({"v":72.5})", "72.5"},
        ShownCase{"SevenDigits", R"({"v":1234567.0})", "1234567"},
        ShownCase{"Null", R"({"v":null})", ""}, ShownCase{"List", R"({"v":[1]})", ""},
        ShownCase{"Missing", R"({"w":1})", ""}, ShownCase{"ReplyIsAList", R"([{"v":1}])", ""},
        ShownCase{"ReplyIsText", R"("v")", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Ids and sort keys go out as the row held them; a decimal number keeps its JSON form.
TEST(ReportReplyTest, RequestTextKeepsTheRowsForm) {
  const base::Value row = base::Value::parse(
      R"({"id":12.0,"n":18446744073709551615,"s":"2026-12-17","m":-4,"l":[1],"z":null})");
  // Here the ".0" stays, while shown() prints 1234567.0 as "1234567". The two functions are
  // therefore not interchangeable.
  EXPECT_EQ(ReportPanelText::requestText(row, "id"), "12.0");
  EXPECT_EQ(ReportPanelText::requestText(row, "n"), "18446744073709551615");
  EXPECT_EQ(ReportPanelText::requestText(row, "s"), "2026-12-17");
  EXPECT_EQ(ReportPanelText::requestText(row, "m"), "-4");
  // A list, a null and an absent member all give an empty text.
  for (const char* key : {"l", "z", "absent"})
    EXPECT_EQ(ReportPanelText::requestText(row, key), "") << key;
  EXPECT_EQ(ReportPanelText::requestText(base::Value::parse("[1]"), "id"), "");
}

TEST(ReportReplyTest, RowsOnlyFromAnObjectWithANonEmptyInfoList) {
  // The row's content does not matter: a single empty object already counts.
  EXPECT_TRUE(ReportPanelText::hasRows(base::Value::parse(R"({"info":[{}]})")));
  // An object under "info" is refused even though it is not empty, and so is a reply that is
  // itself a list.
  for (const char* reply : {R"({"info":[]})", R"({"info":{"a":1}})", R"({"info":null})",
                            R"([{"info":[1]}])", R"(null)"})
    EXPECT_FALSE(ReportPanelText::hasRows(base::Value::parse(reply))) << reply;
  EXPECT_FALSE(ReportPanelText::statusOne(base::Value::parse(R"([1])")));
}

// Figures and chart rows outside what the wearable can measure are left out of a statistics
// reply; other members, other rows and other endpoints stay as they came.
struct PlausibleCase {
  const char* name;
  // The endpoint selects which members are judged and by which limits. The same avgHr of 1e300 is
  // removed under "myreportHr.do" and kept under "getDaySleepMyreport.do".
  const char* path;
  const char* reply;
  const char* expected;
};

class PlausibleReplyTest : public ::testing::TestWithParam<PlausibleCase> {};

// Both sides are compared as parsed values, so spacing in the expected text has no effect.
TEST_P(PlausibleReplyTest, LeavesOutWhatTheWearableCannotMeasure) {
  const auto& c = GetParam();
  EXPECT_EQ(ReportPanelText::plausibleReply(c.path, base::Value::parse(c.reply)),
            base::Value::parse(c.expected));
}

// One bad member removes its whole row: avgHr 90 goes because maxHr beside it is 256. A bad figure
// at the top level removes only itself. Numbers written as text are judged too, but "--" stays,
// and so does the bare 3 among the rows. In the steps case the only row is dropped and "info"
// remains as an empty list, which hasRows() reports as no rows.
INSTANTIATE_TEST_SUITE_P(
    Replies, PlausibleReplyTest,
    ::testing::Values(
        PlausibleCase{"HeartRateFigures", "myreportHr.do",
                      R"({"avgHr":1e300,"maxHr":"-2147483649","minHr":"60","measuredate":"x"})",
                      R"({"minHr":"60","measuredate":"x"})"},
        PlausibleCase{"HeartRateRows", "getWeekHrMyreport.do",
                      R"({"info":[{"avgHr":70},{"avgHr":"1e+300"},{"avgHr":90,"maxHr":256},3]})",
                      R"({"info":[{"avgHr":70},3]})"},
        PlausibleCase{"EcgFigures", "getMyreportEcg.do",
                      R"({"avgHr":300,"info":[[{"measureData":"Normal","count":99999}]]})",
                      R"({"info":[[{"measureData":"Normal","count":99999}]]})"},
        PlausibleCase{
            "BloodPressure", "findBpMonthMyreport.do",
            R"({"measuredata":"128/-85","info":[{"measureData":"120/80"},{"measureData":"1000/80"}]})",
            R"({"info":[{"measureData":"120/80"}]})"},
        PlausibleCase{"BreathRate", "getBreathMyreport.do",
                      R"({"breath":"16","info":[{"avgBr":-3},{"avgBr":16}]})",
                      R"({"breath":"16","info":[{"avgBr":16}]})"},
        PlausibleCase{"Steps", "getmonthStepMyreport.do",
                      R"({"stepsInTotal":123456,"info":[{"measureData":"1e9"}]})",
                      R"({"stepsInTotal":123456,"info":[]})"},
        PlausibleCase{
            "HistoryList", "getHrList.do",
            R"({"statusCode":1,"info":[{"measureData":"72"},{"measureData":"-2147483649"}]})",
            R"({"statusCode":1,"info":[{"measureData":"72"}]})"},
        PlausibleCase{"WordsAreNotJudged", "myreportHr.do", R"({"avgHr":"--","maxHr":"n/a"})",
                      R"({"avgHr":"--","maxHr":"n/a"})"},
        PlausibleCase{"OtherEndpoint", "getDaySleepMyreport.do",
                      R"({"avgHr":1e300,"data":[{"measureData":"999:00"}]})",
                      R"({"avgHr":1e300,"data":[{"measureData":"999:00"}]})"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
