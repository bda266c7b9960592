// The checked readers and writers of outside JSON and numbers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/base/Json.h"
#include "tests/support/TestEnv.h"

namespace {

using base::Value;

std::string nested(int depth) {
  return std::string(static_cast<size_t>(depth), '[') +
         std::string(static_cast<size_t>(depth), ']');
}

TEST(JsonLimitsTest, NestingAndSizeBeyondTheLimitsAreRefusedWithALogLine) {
  testing_support::TestEnv env;
  EXPECT_TRUE(base::parseJson(nested(64), "reply").has_value());
  EXPECT_FALSE(base::parseJson(nested(65), "reply").has_value());
  EXPECT_TRUE(env.logContains("reply: refused JSON nested deeper than 64 levels"));
  // 150,000 levels: refused before the parser sees them.
  EXPECT_FALSE(base::parseJson(nested(150000), "reply").has_value());
  // Brackets inside texts are not nesting.
  EXPECT_TRUE(base::parseJson("[\"" + nested(500) + "\\\"[[\"]", "reply").has_value());

  std::string big = "[\"" + std::string(2000, 'x') + "\"]";
  EXPECT_FALSE(base::parseJson(big, "push", 1000).has_value());
  EXPECT_TRUE(env.logContains("push: refused JSON of 2004 bytes (more than 1000)"));
  EXPECT_TRUE(base::parseJson(big, "push", 5000).has_value());
  EXPECT_FALSE(base::parseJson("{\"a\":", "reply").has_value());
}

// The parser reads every text as the general JSON reader does: the same values and types, the
// same refusals; only invalid UTF-8 is replaced instead of refused.
TEST(JsonParseTest, ReadsEveryTextAsTheGeneralReaderDoes) {
  const char* const texts[] = {
      R"({"statusCode":1,"info":[[{"measuretype":"Heart Rate","measureData":"72"}]]})",
      R"([1,-1,0,-0,1.0,-0.0,1.5e3,2E-2,1e300,-1e300,true,false,null,"",{}])",
      "9223372036854775807",
      "9223372036854775808",
      "18446744073709551615",
      "18446744073709551616",
      "-9223372036854775809",
      "123456789012345678901234567890",
      "1e400",
      "-1e400",
      "0.1e-400",
      R"({"a":1,"a":2,"b":{"c":[1,{"d":null}]}})",
      R"("\u4e2d\ud83d\ude00\n\t\"\\\/")",
      R"(" a  b ")",
      "  [ 1 , 2 ]  ",
      "",
      " ",
      "[1,]",
      R"({"a" 1})",
      "01",
      "[1] x",
      R"("\ud800")",
      "nul",
      R"(["a\u0000b"])",
      "1] [2",
      "]",
      "[",
      "1 2",
      "{}}",
      "[[]]]",
      "tru",
      "nulll",
      R"("a" "b")",
      "1,",
      ",1",
      "-0.0e-0",
      R"({"a":[1,2,{"b":"\u00e9"}],"c":-12.5e-3})",
      // Records of a list whose keys follow the record before up to a point, then differ; keys
      // repeated, long, nested objects between them.
      R"([{"c":1,"b":2,"a":3},{"c":4,"b":5,"a":6},{"c":7,"x":8,"a":9},{"c":1,"b":2,"a":3}])",
      R"([{"c":1,"b":2,"a":3},{"z":4,"b":5,"a":6},{"c":7,"b":8,"y":9},{"c":1,"b":2,"b":3}])",
      R"([{"c":1,"b":{"y":1,"x":2},"a":3},{"c":4,"b":{"y":3,"x":4},"a":6},{"c":{"b":1,"a":2}}])",
      R"([{"a key longer than fourteen":1,"b key longer than thirty-two bytes!":2,"a":3},)"
      R"({"a key longer than fourteen":4,"b key longer than thirty-two bytes!":5,"a":6},)"
      R"({"a key longer than fourteeN":7,"b key longer than thirty-two bytes!":8,"a":9}])",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    auto want = nlohmann::json::parse(text, nullptr, false);
    auto got = base::parseJson(text, "reply");
    Value general = Value::parse(text, nullptr, false);
    if (want.is_discarded()) {
      EXPECT_FALSE(got.has_value());
      EXPECT_TRUE(general.is_discarded());
      continue;
    }
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(static_cast<int>(got->type()), static_cast<int>(want.type()));
    EXPECT_EQ(base::toJsonText(*got), want.dump());
    EXPECT_EQ(general, *got);
  }
  // The numbers the general reader keeps in their own kind.
  EXPECT_TRUE(base::parseJson("18446744073709551615", "reply")->is_number_unsigned());
  EXPECT_TRUE(base::parseJson("-0", "reply")->is_number_integer());
}

// Texts over 1 MiB and small ones in turn, on one thread's parser: each reads whole, whether the
// parser was grown by the text before or given back for a smaller one.
TEST(JsonParseTest, LargeAndSmallTextsInTurnReadWhole) {
  // 20,000 items of 70 bytes or so: 1.4 MB.
  auto large = [](size_t items, const std::string& last) {
    std::string text = "[";
    for (size_t i = 0; i < items; ++i)
      text += "\"" + std::to_string(i) + std::string(60, 'x') + "\",";
    return text + "\"" + last + "\"]";
  };
  const std::string texts[] = {large(20000, "a"), large(24000, "b"), R"({"small":1})",
                               large(20000, "c"), R"([2])"};
  for (const auto& text : texts) {
    SCOPED_TRACE(text.size());
    auto got = base::parseJson(text, "reply");
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, Value::parse(text));
  }
}

TEST(JsonParseTest, InvalidUtf8InATextIsReplacedNotRefused) {
  auto v = base::parseJson("{\"name\":\"An\xffn\",\"ok\":\"\xe4\xb8\xad\",\"n\":7}", "reply");
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ((*v)["name"], "An\xEF\xBF\xBDn");
  EXPECT_EQ((*v)["ok"], "\xe4\xb8\xad");
  EXPECT_EQ((*v)["n"], 7);
  // In a key too, and next to a number only the general reader takes.
  v = base::parseJson("{\"k\xc0\":123456789012345678901234567890}", "reply");
  ASSERT_TRUE(v.has_value());
  EXPECT_TRUE(v->contains("k\xEF\xBF\xBD"));
  // Bad bytes outside texts are still not JSON.
  EXPECT_FALSE(base::parseJson("[1,\xff]", "reply").has_value());
}

TEST(JsonTextTest, InvalidUtf8IsReplacedAndNeverThrows) {
  Value v = {{"userID", "\xff\xfe"}, {"ok", "中"}, {"cut", "a\xe4\xb8"}};
  std::string text;
  ASSERT_NO_THROW(text = base::toJsonText(v, 2));
  auto back = Value::parse(text);
  EXPECT_EQ(back["userID"], "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(back["ok"], "中");
  EXPECT_EQ(back["cut"].get<std::string>().rfind("a", 0), 0u);

  EXPECT_TRUE(base::isValidUtf8("plain 中 text"));
  for (const char* bad : {"\xff", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe4\xb8"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(base::isValidUtf8(bad));
    EXPECT_TRUE(base::isValidUtf8(base::validUtf8(bad)));
  }
  EXPECT_EQ(base::validUtf8("a\xffz"), "a\xEF\xBF\xBDz");
}

TEST(OutsideIntegerTest, OnlyWholeNumbersInRange) {
  struct Case {
    const char* json;
    std::optional<int64_t> want;
  };
  const Case cases[] = {
      {"1", 1},
      {"-42", -42},
      {"\"1\"", 1},
      {"\"-7\"", -7},
      {"5.0", 5},
      {"1.9", std::nullopt},
      {"1e300", std::nullopt},
      {"-1e300", std::nullopt},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", std::nullopt},
      {"18446744073709551615", std::nullopt},
      {"-9223372036854775808", INT64_MIN},
      {"9.3e18", std::nullopt},
      {"\"9223372036854775808\"", std::nullopt},
      {"\"1.0\"", std::nullopt},
      {"\" 1\"", std::nullopt},
      {"\"1abc\"", std::nullopt},
      {"\"\"", std::nullopt},
      {"\"-\"", std::nullopt},
      {"true", std::nullopt},
      {"null", std::nullopt},
      {"[1]", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(base::integerOf(Value::parse(c.json)), c.want);
  }
}

TEST(OutsideIntegerTest, OnlyTheInteger1OrTheText1IsSuccess) {
  struct Case {
    const char* reply;
    bool success;
  };
  const Case cases[] = {
      {R"({"statusCode":1})", true},
      {R"({"statusCode":"1"})", true},
      {R"({"statusCode":1.9})", false},
      {R"({"statusCode":1.0})", false},
      {R"({"statusCode":1e300})", false},
      {R"({"statusCode":"01"})", false},
      {R"({"statusCode":"1 "})", false},
      {R"({"statusCode":true})", false},
      {R"({"statusCode":0})", false},
      {R"({"status":1})", false},
      {R"([1])", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(base::statusIsOne(Value::parse(c.reply)), c.success);
  }
  EXPECT_EQ(base::statusCodeText(Value::parse(R"({"statusCode":1e300})")), "1e+300");
  EXPECT_EQ(base::statusCodeText(Value::parse("{}")), "absent");
}

}  // namespace
