#include <gtest/gtest.h>

#include <string>

#include "app/reports/ReportPanelText.h"
#include "platform/base/Json.h"

namespace {

struct ShownCase {
  const char* name;
  const char* reply;
  const char* expected;
};

class ShownTest : public ::testing::TestWithParam<ShownCase> {};

// Reply values as the report pages print them; anything a page cannot print is "".
TEST_P(ShownTest, PrintsTheMemberAsItCame) {
  const auto& c = GetParam();
  const base::Value reply = base::Value::parse(c.reply, nullptr, false);
  EXPECT_EQ(ReportPanelText::shown(reply, "v"), c.expected);
}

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
  EXPECT_EQ(ReportPanelText::requestText(row, "id"), "12.0");
  EXPECT_EQ(ReportPanelText::requestText(row, "n"), "18446744073709551615");
  EXPECT_EQ(ReportPanelText::requestText(row, "s"), "2026-12-17");
  EXPECT_EQ(ReportPanelText::requestText(row, "m"), "-4");
  for (const char* key : {"l", "z", "absent"})
    EXPECT_EQ(ReportPanelText::requestText(row, key), "") << key;
  EXPECT_EQ(ReportPanelText::requestText(base::Value::parse("[1]"), "id"), "");
}

TEST(ReportReplyTest, RowsOnlyFromAnObjectWithANonEmptyInfoList) {
  EXPECT_TRUE(ReportPanelText::hasRows(base::Value::parse(R"({"info":[{}]})")));
  for (const char* reply : {R"({"info":[]})", R"({"info":{"a":1}})", R"({"info":null})",
                            R"([{"info":[1]}])", R"(null)"})
    EXPECT_FALSE(ReportPanelText::hasRows(base::Value::parse(reply))) << reply;
  EXPECT_FALSE(ReportPanelText::statusOne(base::Value::parse(R"([1])")));
}

}  // namespace
