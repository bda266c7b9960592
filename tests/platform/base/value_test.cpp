// The value tree: what it writes as JSON, how it builds and orders objects, and how it reads
// missing and mismatched members. The general JSON library is the reference for the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "platform/base/Json.h"
#include "platform/base/Value.h"

namespace {

using base::Value;
using General = nlohmann::json;

// The replace handler turns invalid UTF-8 into U+FFFD where the library's default would throw. An
// indent of -1 writes everything on one line.
std::string generalText(const General& g, int indent = -1) {
  return g.dump(indent, ' ', false, General::error_handler_t::replace);
}

TEST(ValueTextTest, WrittenAsTheGeneralLibraryWritesIt) {
  const char* const texts[] = {
      R"({"statusCode":1,"info":[[{"measuretype":"Heart Rate","measureData":"72"}]]})",
      R"({"b":{"d":[],"c":{}},"a":[1,[2,[3]],{"z":null,"y":true,"x":false}],"":0})",
      R"([0.1,1e300,-0.0,1.0,5e-324,1.7976931348623157e308,123456789.125,1e15,1e16,1e-5,1e-4])",
      R"([-9223372036854775808,9223372036854775807,18446744073709551615,0,-1])",
      R"(["\u0001\u001f\b\f\n\r\t\"\\/\u007f","\u4e2d\ud83d\ude00","a string longer than fourteen"])",
      R"({"measuredate":"2016-05-05 00:00:00.0","measureData":"120/80","measuretype":"BP"})",
      "[]",
      "{}",
      R"("")",
      "3.5",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    Value v = Value::parse(text);
    General g = General::parse(text);
    // An indent of 0 is not the compact form: it still breaks lines, only without leading spaces,
    // so it is checked apart from -1.
    for (int indent : {-1, 0, 2, 4}) EXPECT_EQ(v.dump(indent), generalText(g, indent));
    // Starts from a non-empty string to show that appendJson adds after what is there instead of
    // overwriting it.
    std::string appended = "x";
    base::appendJson(appended, v, 2);
    EXPECT_EQ(appended, "x" + generalText(g, 2));
  }
  // Invalid UTF-8 made by the app's own code, in keys and texts, is replaced as the general
  // library replaces it.
  const std::string bad[] = {"\xff\xfe", "a\xe4\xb8", "\xe4\xb8z", "ok \xc0\xaf", "\xed\xa0\x80"};
  for (const auto& b : bad) {
    SCOPED_TRACE(b);
    // The bad bytes stand both as a key and as a text inside an array, so the replacement is
    // checked in each place.
    Value v = {{b, b}, {"k", Value::array({b})}};
    General g = {{b, b}, {"k", General::array({b})}};
    EXPECT_EQ(v.dump(), generalText(g));
    EXPECT_EQ(base::toJsonText(v, 2), generalText(g, 2));
  }
}

TEST(ValueTreeTest, InitializerListsMakeObjectsOfPairsAndArraysOtherwise) {
  struct Case {
    const char* name;
    Value value;
    const char* text;
  };
  const Value items = Value::array({1, 2});
  // A braced list becomes an object only when every element is itself a two-element list headed by
  // a text. {"a", 1} holds a text and a number, so it stays an array, and {2, 3} has no text at
  // its head, which turns the whole outer list into an array. With repeated keys the first one is
  // kept here, unlike in parsed text, where the last one stays.
  const Case cases[] = {
      {"pairs", {{"b", 1}, {"a", "x"}}, R"({"a":"x","b":1})"},
      {"nested", {{"o", {{"k", nullptr}}}, {"l", items}}, R"({"l":[1,2],"o":{"k":null}})"},
      {"numbers", {1, 2.5, true}, R"([1,2.5,true])"},
      {"one_pair_is_an_array", {"a", 1}, R"(["a",1])"},
      {"not_all_pairs", {{"a", 1}, {2, 3}}, R"([["a",1],[2,3]])"},
      {"first_of_repeated_keys", {{"a", 1}, {"a", 2}}, R"({"a":1})"},
      {"array_of_pairs", Value::array({{"a", 1}}), R"([["a",1]])"},
      {"empty_object", Value::object(), "{}"},
      {"empty_array", Value::array(), "[]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value.dump(), c.text);
  }
  EXPECT_EQ(items.size(), 2u);  // copied from, not moved from
}

// Objects written in any order, through every way of writing, stay sorted with each key once,
// and read as the general library's std::map-backed objects do.
TEST(ValueTreeTest, MembersStaySortedAndUniqueHoweverTheyAreWritten) {
  std::vector<std::string> keys;
  // Since 3001 is prime and does not divide 7919, the 3000 numbers all differ, and so do the keys:
  // i = 1 gives "key 1917", i = 2 "key 833", i = 3 "k2750". Each write below therefore inserts a
  // new member.
  for (int i = 0; i < 3000; ++i)
    keys.push_back((i % 3 ? "key " : "k") + std::to_string(i * 7919 % 3001));
  std::mt19937 random(7);
  std::shuffle(keys.begin(), keys.end(), random);

  Value v = Value::object();
  General g = General::object();
  for (size_t i = 0; i < keys.size(); ++i) {
    const auto& k = keys[i];
    switch (i % 4) {
      case 0:
        v[k] = static_cast<int>(i);
        g[k] = static_cast<int>(i);
        break;
      case 1:
        v.emplace(k, "a text longer than fourteen bytes");
        g.emplace(k, "a text longer than fourteen bytes");
        break;
      case 2:
        v.update(Value{{k, Value::array({i})}});
        g.update(General{{k, General::array({i})}});
        break;
      default:
        // A two-element list headed by a text, pushed onto an object, is taken as a member and not
        // as an array element.
        v.push_back({k, nullptr});
        g.push_back({k, nullptr});
    }
  }
  // Removes 1000 of the 3000 members. The second erase of the same key has to find nothing and
  // report 0.
  for (size_t i = 0; i < keys.size(); i += 3) {
    EXPECT_EQ(v.erase(keys[i]), g.erase(keys[i]));
    EXPECT_EQ(v.erase(keys[i]), 0u);
  }
  EXPECT_EQ(v.size(), g.size());
  EXPECT_EQ(v.dump(), generalText(g));
  // Goes over the erased keys as well as the kept ones, so a lookup that misses or wrongly hits
  // shows up by name.
  for (const auto& k : keys) EXPECT_EQ(v.contains(k), g.contains(k)) << k;

  // Repeated keys in a text: the last one stays, whether or not the text's keys are sorted.
  std::string text = "{";
  // The 40 entries share 13 keys. k1, for instance, is written with 40, 27, 14 and then 1, so 1
  // has to remain. The final "a" sorts before all of them though it comes last.
  for (int i = 40; i > 0; --i)
    text += "\"k" + std::to_string(i % 13) + "\":" + std::to_string(i) + ",";
  text += "\"a\":0}";
  EXPECT_EQ(Value::parse(text).dump(), General::parse(text).dump());
  EXPECT_EQ(base::parseJson(text, "test")->dump(), General::parse(text).dump());
}

TEST(ValueTreeTest, ReadsOfMissingMembersGiveNullAndMismatchedKindsThrow) {
  const Value v = {{"n", 7}, {"s", "text"}, {"l", {1, 2}}};
  // v is const, so a subscript cannot insert; a missing key or an index past the end reads as
  // null, and a null can be subscripted further.
  EXPECT_TRUE(v["missing"].is_null());
  EXPECT_TRUE(v["l"][5].is_null());
  EXPECT_TRUE(v["missing"]["deeper"].is_null());
  EXPECT_EQ(v.size(), 3u);  // reading wrote nothing
  EXPECT_EQ(v.value("n", 0), 7);
  EXPECT_EQ(v.value("missing", "fallback"), "fallback");
  EXPECT_EQ(v["n"].get<double>(), 7.0);
  EXPECT_EQ(v.find("missing"), v.end());
  EXPECT_THROW((void)v.at("missing"), base::ValueError);
  EXPECT_THROW((void)v.at(0), base::ValueError);
  EXPECT_THROW((void)v["n"].get<std::string>(), base::ValueError);
  EXPECT_THROW((void)v["s"].get<int>(), base::ValueError);
  // The fallback serves only for a missing member. One that is present with another kind throws
  // instead of quietly yielding 0.
  EXPECT_THROW((void)v.value("s", 0), base::ValueError);
  EXPECT_THROW((void)v["s"]["key"], base::ValueError);

  // Writing makes null values containers and grows arrays with nulls.
  Value w;
  // w starts as null and becomes an object on the first keyed write, as does w["a"]. Writing index
  // 2 of the null w["l"] makes an array and fills places 0 and 1 with nulls.
  w["a"]["b"] = 1;
  w["l"][2] = "x";
  EXPECT_EQ(w.dump(), R"({"a":{"b":1},"l":[null,null,"x"]})");
  // Only null turns into a container: the number 1 refuses a key. In the next line the object
  // refuses an element that is not a key and value pair.
  EXPECT_THROW(w["a"]["b"]["c"] = 2, base::ValueError);
  EXPECT_THROW(w["a"].push_back(1), base::ValueError);
}

TEST(ValueTreeTest, CopiesAreDeepAndMovesLeaveNull) {
  Value original = {{"short", "abc"},
                    {"long", "a text longer than fourteen bytes"},
                    {"list", {"x", "another text longer than fourteen"}}};
  Value copy = original;
  // Changes a member, an element of a nested list and a short text in place; a copy sharing any of
  // these with the original would change it too.
  copy["long"] = "changed";
  copy["list"][1] = "changed too";
  copy["short"].clear();
  EXPECT_EQ(original["long"], "a text longer than fourteen bytes");
  EXPECT_EQ(original["list"][1], "another text longer than fourteen");
  EXPECT_EQ(original["short"], "abc");
  EXPECT_EQ(copy["short"], "");

  Value moved = std::move(copy);
  EXPECT_TRUE(copy.is_null());  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(moved["long"], "changed");
  Value& same = moved;
  // Assignment to itself through a reference: the tree must not be released before it has been
  // read.
  moved = same;
  EXPECT_EQ(moved["long"], "changed");
  // The source lives inside the tree being replaced, so it has to be copied out before the old
  // tree goes.
  moved = moved["list"];  // a part of itself
  EXPECT_EQ(moved.dump(), R"(["x","changed too"])");
  // Exchanges the whole trees: original takes the list, and moved takes the untouched first object
  // with its "abc".
  swap(moved, original);
  EXPECT_EQ(original.dump(), R"(["x","changed too"])");
  EXPECT_EQ(moved["short"], "abc");
}

TEST(ValueTreeTest, NumbersCompareByValueAcrossKinds) {
  struct Case {
    Value a, b;
    bool equal, less;
  };
  // Each row gives whether a equals b and whether a sorts before b. Numbers compare by value
  // whatever their kind, so 1, 1u and 1.0 are equal, while values of different kinds are ordered
  // by kind alone: an empty object comes before an empty array, and that before an empty text.
  const Case cases[] = {
      {1, 1u, true, false},
      {1, 1.0, true, false},
      // Not equal, though the two share their 64 bits.
      {-1, std::numeric_limits<uint64_t>::max(), false, true},
      {std::numeric_limits<uint64_t>::max(), -1, false, false},
      {1.5, 1, false, false},
      {2u, 2.5, false, true},
      {"a", "b", false, true},
      {nullptr, false, false, true},  // kinds in order: null, boolean, number, ...
      {Value::object(), Value::array(), false, true},
      {Value::array(), "", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a.dump() + " " + c.b.dump());
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.a < c.b, c.less);
  }
  Value discarded = Value::parse("{", nullptr, false);
  EXPECT_TRUE(discarded.is_discarded());
  // Like a NaN, a discarded value is not equal even to itself.
  EXPECT_FALSE(discarded == discarded);
}

TEST(ValueTreeTest, ItemsGiveKeysAndWritableValues) {
  Value v = {{"b", 2}, {"a", 1}};
  std::string keys;
  for (auto& [k, value] : v.items()) {
    keys += k;
    // The binding refers to the member inside v, so the assignment changes the tree: 1 becomes 10
    // and 2 becomes 20.
    value = value.get<int>() * 10;
  }
  EXPECT_EQ(keys, "ab");
  EXPECT_EQ(v.dump(), R"({"a":10,"b":20})");
  Value list = {"x", "y"};
  // An array's items have their index as a text for a key, which adds "0" and "1" to the "ab"
  // already collected.
  for (const auto& item : list.items()) keys += item.key();
  EXPECT_EQ(keys, "ab01");
  std::vector<std::string> texts = list.get<std::vector<std::string>>();
  EXPECT_EQ(texts, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(Value(texts), list);
}

// A value assigned or merged from a part of itself: the part is taken before the value that
// holds it changes.
TEST(ValueTreeTest, AssignedFromAPartOfItself) {
  const std::string text = "a text longer than fourteen bytes";
  Value v = {{"x", {{"y", text}}}};
  // The inner object is owned by the one being overwritten. Freeing the old members first would
  // destroy the source before it is taken over.
  v = std::move(v["x"]);
  EXPECT_EQ(v.dump(), R"({"y":")" + text + R"("})");

  Value list = {Value::array({text, 1}), 2};
  // The same for an array whose own first element replaces it.
  list = std::move(list[0]);
  EXPECT_EQ(list.dump(), R"([")" + text + R"(",1])");

  Value merged = {{"sub", {{"a", text}, {"b", 2}}}};
  // Inserting "a" and "b" changes the very object that holds the source, so the source must stay
  // readable throughout. "sub" itself remains beside the merged members.
  merged.update(merged["sub"]);
  EXPECT_EQ(merged.dump(), R"({"a":")" + text + R"(","b":2,"sub":{"a":")" + text + R"(","b":2}})");
}

// A path's elements are paths again: it is written as its text, not walked as a sequence.
TEST(ValueTreeTest, PathsAreTexts) {
  const std::filesystem::path file = "dir/a.json";
  EXPECT_EQ(Value(file), "dir/a.json");
  EXPECT_EQ((Value{{"file", file}}.dump()), R"({"file":"dir/a.json"})");
}

TEST(ValueTextTest, ReadAsTheGeneralLibraryReadsIt) {
  // The first text starts with a byte order mark.
  const char* const texts[] = {"\xEF\xBB\xBF{\"a\":1}",
                               R"("\ud800")",
                               R"("\udc00")",
                               R"("\ud800\u0041")",
                               R"("\ud83d\ude00")",
                               R"("\u0000")",
                               R"({"\u0000a":1,"\u0000":2})",
                               R"("a\/b")",
                               "\"\x7f\"",
                               "\"\xc3\xa9\"",
                               "\"\xc3\"",
                               "01",
                               "1.",
                               ".5",
                               "+1",
                               "-",
                               "1e",
                               "NaN",
                               "[1,]",
                               R"({"a":1,})",
                               "true false",
                               R"("\x")",
                               "\t[ 1 ,\n2 ]\r\n",
                               "1e-400",
                               "4.9e-324",
                               "1.7976931348623157e309",
                               "[1e1000]",
                               "9007199254740993",
                               "-9223372036854775809",
                               "18446744073709551616",
                               "123456789012345678901234567890",
                               "[-0.0]",
                               "0e0",
                               "1E+2",
                               "-0"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // With exceptions turned off, a refused text gives a discarded value. Both readers must refuse
    // the same texts, and the written form is compared only for accepted ones: "01" is refused for
    // its leading zero, while "1e-400" is accepted and reads as 0.0.
    Value v = Value::parse(text, nullptr, false);
    General g = General::parse(text, nullptr, false);
    ASSERT_EQ(v.is_discarded(), g.is_discarded());
    if (!g.is_discarded()) {
      EXPECT_EQ(v.dump(), generalText(g));
    }
  }
}

// Lists of records with the same keys, the same keys in another order, and others, as replies
// have them: each object sorted and read as the general library reads it.
TEST(ValueTextTest, ListsOfRecordsReadAsTheGeneralLibraryReadsThem) {
  std::mt19937 random(1);
  // Holds keys that are easy to confuse when sorting or matching: the empty key, prefixes of
  // others such as "k1" and "k10", and two long ones that first differ late. The doubled backslash
  // puts an escape sequence into the JSON text, so that key has to be decoded before it is
  // compared.
  const std::vector<std::string> pool = {"a",
                                         "b",
                                         "ab",
                                         "",
                                         "measuretype",
                                         "measureData",
                                         "z",
                                         "a key longer than fourteen",
                                         "a key longer than fifteen!",
                                         "\\u00e9",
                                         "k1",
                                         "k10",
                                         "k2",
                                         "id",
                                         "date"};
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  for (int round = 0; round < 400; ++round) {
    // Between 0 and 19 keys drawn from a pool of 15, so repeats within a record are common and
    // certain above 15.
    std::vector<size_t> keys(pick(20));
    for (auto& k : keys) k = pick(pool.size());
    std::string text = "[";
    for (size_t record = 0, records = 1 + pick(6); record < records; ++record) {
      // One record in four draws new keys, and a quarter of the others shuffle the ones they have.
      // The rest, 9 in 16, repeat the keys of the record before in the same order.
      if (pick(4) == 0) {
        keys.resize(pick(20));
        for (auto& k : keys) k = pick(pool.size());
      } else if (pick(4) == 0) {
        std::shuffle(keys.begin(), keys.end(), random);
      }
      text += record ? ",{" : "{";
      for (size_t k = 0; k < keys.size(); ++k) {
        text += (k ? ",\"" : "\"") + pool[keys[k]] + "\":";
        // Four values in five are numbers from 0 to 99, the others a nested object. When its drawn
        // key is "b" too, the later [2] wins.
        text += pick(5) ? std::to_string(pick(100))
                        : "{\"" + pool[pick(pool.size())] + "\":1,\"b\":[2]}";
      }
      text += "}";
    }
    text += "]";
    SCOPED_TRACE(text);
    const std::string expected = General::parse(text).dump();
    // ASSERT ends the test at the first mismatch, and the trace above prints the generated text
    // that caused it.
    ASSERT_EQ(Value::parse(text).dump(), expected);
    ASSERT_EQ(base::parseJson(text, "test")->dump(), expected);
  }
}

}  // namespace
