// The measurement record and the urgent-contact record: their stored forms.
#include <gtest/gtest.h>

#include "app/core/EachModel.h"
#include "app/core/SOSUrgent.h"

namespace {

using base::Value;

// The writer treats the two kinds of optional member differently: an unset sleep field leaves its
// key out, while empty flags still produce a key, holding "0".
TEST(EachModelForm, SleepFieldsAreWrittenOnlyWhenSetAndFlagsDefaultToZero) {
  EachModel m;
  m.measuredate = "2016-03-01 07:30:00";
  m.measuretype = "Blood Pressure";
  m.measureData = "120/80";
  m.flags = "";
  Value d = EachModel::setEachModelToDictionary(m);
  // Comparing the whole object, not single keys, makes a stray sleep key fail the test as well as
  // a wrong value.
  EXPECT_EQ(d, (Value{{"measuredate", "2016-03-01 07:30:00"},
                      {"measuretype", "Blood Pressure"},
                      {"measureData", "120/80"},
                      {"flags", "0"}}));

  // lightSleepTime stays unset here, so each sleep field has to be decided by itself: two keys
  // appear and the third does not.
  m.deepSleepTime = "01:20:00";
  m.wakeupTimes = "2";
  m.flags = "1";
  d = EachModel::setEachModelToDictionary(m);
  EXPECT_EQ(d["deepSleepTime"], "01:20:00");
  EXPECT_EQ(d["wakeupTimes"], "2");
  EXPECT_FALSE(d.contains("lightSleepTime"));
  EXPECT_EQ(d["flags"], "1");
}

// The reader returns a model for every row, even an array in place of an object, and fills what it
// cannot find with empty text, or "0" for flags.
TEST(EachModelForm, ReadingToleratesMissingAndExtraMembers) {
  struct Case {
    Value dict;
    std::string date, type, data, deep, flags;
  };
  // Numbers are taken as their digits, so 12345 reads as "12345". A null measuretype reads like a
  // missing one, and somethingElse is passed over.
  const Case cases[] = {
      {Value::object(), "", "", "", "", "0"},
      {Value{{"measuretype", "Steps"}, {"measureData", 12345}}, "", "Steps", "12345", "", "0"},
      {Value{{"measuredate", "2016-03-01 07:30:00"},
             {"measuretype", "Sleep"},
             {"measureData", "07:10:00"},
             {"deepSleepTime", "01:00:00"},
             {"flags", "1"},
             {"somethingElse", "x"}},
       "2016-03-01 07:30:00", "Sleep", "07:10:00", "01:00:00", "1"},
      {Value{{"measuretype", nullptr}}, "", "", "", "", "0"},
      {Value::array(), "", "", "", "", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dict.dump());
    auto m = EachModel::setDictionaryToEachModel(c.dict);
    // A fatal check, because the lines below dereference the pointer.
    ASSERT_TRUE(m);
    EXPECT_EQ(m->measuredate, c.date);
    EXPECT_EQ(m->measuretype, c.type);
    EXPECT_EQ(m->measureData, c.data);
    EXPECT_EQ(m->deepSleepTime, c.deep);
    EXPECT_EQ(m->flags, c.flags);
  }
}

TEST(EachModelForm, RoundTripKeepsEveryField) {
  EachModel m;
  m.measuredate = "2016-03-01 23:00:00";
  m.measuretype = "Sleep";
  m.measureData = "07:10:00";
  // The three sleep fields get different values so that a mix-up between them changes the stored
  // form.
  m.deepSleepTime = "1";
  m.lightSleepTime = "2";
  m.wakeupTimes = "3";
  m.flags = "1";
  auto back = EachModel::setDictionaryToEachModel(EachModel::setEachModelToDictionary(m));
  EXPECT_EQ(EachModel::setEachModelToDictionary(*back), EachModel::setEachModelToDictionary(m));
}

TEST(EachModelForm, UnknownKeysAreIgnored) {
  EachModel m;
  // Setting by key on an existing model skips names it has no field for, including id, which the
  // contact record below does accept from the server.
  m.setValuesForKeysWithDictionary(Value{{"measureData", "72"}, {"unknown", "x"}, {"id", 5}});
  EXPECT_EQ(m.measureData, "72");
  EXPECT_EQ(m.valueForKey("measureData"), "72");
  // An unknown key gives no value at all, which callers can tell apart from an empty text.
  EXPECT_FALSE(m.valueForKey("unknown").has_value());
}

TEST(SOSUrgentForm, ServerContactWithNumbersBecomesTexts) {
  SOSUrgent c;
  c.setSerializationFormDictionary(Value{{"sosUserName", "Ann"},
                                         {"sosPhoneNumber", "3331234567"},
                                         {"prefix", "+39"},
                                         {"email", "ann@example.org"},
                                         {"country", "Italy"},
                                         {"id", 17},
                                         {"isZuvo", 1}});
  EXPECT_EQ(c.sosid, "17");
  EXPECT_EQ(c.isZuvo, "1");
  Value stored = SOSUrgent::setSOSUrgentToDictionary(c);
  // The server's id is stored under sosid. The two readers therefore expect different keys:
  // setSerializationFormDictionary takes id, setDictionaryToSOSUrgent takes sosid.
  EXPECT_TRUE(stored.contains("sosid"));
  EXPECT_FALSE(stored.contains("id"));
  auto back = SOSUrgent::setDictionaryToSOSUrgent(stored);
  EXPECT_EQ(SOSUrgent::setSOSUrgentToDictionary(*back), stored);
  EXPECT_EQ(back->sosUserName, "Ann");
  EXPECT_EQ(back->prefix, "+39");
}

TEST(SOSUrgentForm, ServerFloatMembersBecomeDigitsOrTheirJsonText) {
  const struct {
    double number;
    std::string text;
  } cases[] = {
      {17.0, "17"},
      {-3.0, "-3"},
      {2.5, Value(2.5).dump()},
      {1e300, Value(1e300).dump()},  // beyond the 64-bit range
      {-1e19, Value(-1e19).dump()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SOSUrgent contact;
    contact.setSerializationFormDictionary(Value{{"id", c.number}});
    EXPECT_EQ(contact.sosid, c.text);
  }
}

TEST(SOSUrgentForm, MissingAndNullServerMembersBecomeEmptyTextsAndRoundTrip) {
  const Value serverContacts[] = {
      Value{{"sosUserName", "Bob"}},                                   // most members missing
      Value{{"sosUserName", nullptr}, {"email", nullptr}, {"id", 3}},  // nulls as missing
      Value::object(),
  };
  for (const auto& server : serverContacts) {
    SCOPED_TRACE(server.dump());
    SOSUrgent c;
    c.setSerializationFormDictionary(server);
    Value stored = SOSUrgent::setSOSUrgentToDictionary(c);
    // All seven members are stored even for an empty server object, and the loop below checks that
    // none of them is null.
    EXPECT_EQ(stored.size(), 7u);
    for (const auto& [key, value] : stored.items()) EXPECT_TRUE(value.is_string()) << key;
    EXPECT_EQ(c.email, "");
    auto back = SOSUrgent::setDictionaryToSOSUrgent(stored);
    EXPECT_EQ(back->sosUserName, c.sosUserName);
    EXPECT_EQ(back->email, c.email);
    EXPECT_EQ(back->sosid, c.sosid);
    EXPECT_EQ(SOSUrgent::setSOSUrgentToDictionary(*back), stored);
  }
  // A stored object with members missing reads with those properties empty.
  auto partial = SOSUrgent::setDictionaryToSOSUrgent(Value{{"sosid", "9"}});
  EXPECT_EQ(partial->sosid, "9");
  // Unlike the server reader, which turns a missing email into "", the stored-form reader leaves
  // it without a value.
  EXPECT_FALSE(partial->email.has_value());
}

}  // namespace
