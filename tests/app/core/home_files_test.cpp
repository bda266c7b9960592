// The home file, the record-list files and the urgent-contact file of the server client.
#include <gtest/gtest.h>

#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "tests/support/TestEnv.h"

namespace {

using base::Value;

// Checks the per-user files that NetworkService keeps by writing through the service, looking at
// the raw file, then reading it back through the service. SetUp stores user 7 first, because the
// service puts the user's ID in front of the file names and file() looks for the same "7-" name in
// the documents folder. The kinds of file differ in what they keep: the home file holds three
// members of a record, while the record-list and urgent-contact files must give back equal
// dictionaries.
class UserFiles : public testing_support::EnvTest {
 protected:
  void SetUp() override { store::UserDefaults::standard().setString(SettingsKey::UserIDZuvo, "7"); }
  std::shared_ptr<NetworkService> net() { return NetworkService::shareServeUtil(); }
  std::filesystem::path file(const std::string& name) {
    return store::Sandbox::documents() / ("7-" + name);
  }
  static EachModelPtr rec(const std::string& date, const std::string& type,
                          const std::string& data) {
    auto m = std::make_shared<EachModel>();
    m->measuredate = date;
    m->measuretype = type;
    m->measureData = data;
    return m;
  }
};

TEST_F(UserFiles, HomeFileKeepsTheThreeMainFieldsInOrder) {
  auto sleep = rec("2016-03-05 07:00:00", "Sleep", "07:10:00");
  sleep->deepSleepTime = "02:00:00";
  sleep->flags = "1";
  // The null entry is skipped on writing, so three list entries give two stored objects.
  // deepSleepTime and flags are set on the sleep record to show that they do not reach the file.
  net()->writeHomeData({sleep, nullptr, rec("2016-03-04 08:00:00", "ECG", "Normal")});
  Value stored = Value::parse(*store::readFile(file(UserFile::HomeFile)));
  EXPECT_EQ(stored, Value::array({{{"measuredate", "2016-03-05 07:00:00"},
                                   {"measuretype", "Sleep"},
                                   {"measureData", "07:10:00"}},
                                  {{"measuredate", "2016-03-04 08:00:00"},
                                   {"measuretype", "ECG"},
                                   {"measureData", "Normal"}}}));
  net()->readHomeData();
  ASSERT_EQ(net()->HomeData.size(), 2u);
  EXPECT_EQ(net()->HomeData[0]->measureData, "07:10:00");
  // Members the file does not hold come back at their defaults: flags was "1" before writing and
  // is "0" here.
  EXPECT_TRUE(net()->HomeData[0]->deepSleepTime.empty());
  EXPECT_EQ(net()->HomeData[0]->flags, "0");

  // An empty list leaves the file as it was.
  net()->writeHomeData({});
  EXPECT_EQ(Value::parse(*store::readFile(file(UserFile::HomeFile))), stored);
}

TEST_F(UserFiles, HomeFileTextIsTheValueTreesText) {
  // Written straight from the records, the text is what the list's value tree gives, escapes
  // and replaced bytes included.
  const std::vector<EachModelList> lists = {
      {rec("2016-03-05 07:00:00", "Heart Rate", "72")},
      {rec("2016-03-05 07:00:00", "Mood", "say \"hi\" \\ \x01\t\xff\xc3\xa9"), nullptr,
       rec("", "Steps\n", "")},
  };
  for (const auto& list : lists) {
    net()->writeHomeData(list);
    Value tree = Value::array();
    for (const auto& m : list)
      if (m)
        tree.push_back({{"measuredate", m->measuredate},
                        {"measuretype", m->measuretype},
                        {"measureData", m->measureData}});
    // The text must match to the byte: an indent of two, \x01 escaped, the bytes c3 a9 kept as
    // they are because ASCII-only output is off, and the lone ff, which is not valid UTF-8, turned
    // into the replacement character. With the strict handler dump would throw on that byte
    // instead.
    EXPECT_EQ(*store::readFile(file(UserFile::HomeFile)),
              tree.dump(2, ' ', false, Value::error_handler_t::replace));
  }
}

TEST_F(UserFiles, HomeFileReadingSkipsWhatIsNotARecord) {
  net()->readHomeData();
  EXPECT_TRUE(net()->HomeData.empty());
  store::writeFileAtomically(
      file(UserFile::HomeFile),
      R"([{"measuredate": "2016-03-05 07:00:00", "measuretype": "Steps", "measureData": "12"},
          "text", 5, {"measuretype": "Mood", "measureData": "Calm"}])");
  // Of the four array entries the text and the number are dropped. The object without a
  // measuredate still counts as a record, with an empty date.
  net()->readHomeData();
  ASSERT_EQ(net()->HomeData.size(), 2u);
  EXPECT_EQ(net()->HomeData[1]->measuretype, "Mood");
  EXPECT_TRUE(net()->HomeData[1]->measuredate.empty());
  net()->groupHomeData({});
  EXPECT_TRUE(net()->homeDataSource.empty());
  EXPECT_TRUE(net()->homeDateArray.empty());
}

TEST_F(UserFiles, RecordListFilesRoundTrip) {
  // Unlike the home file, a record-list file is written for an empty list too, as an object whose
  // "array" member is empty.
  net()->writeData({}, UserFile::HomeDetailFile);
  EXPECT_EQ(Value::parse(*store::readFile(file(UserFile::HomeDetailFile))),
            (Value{{"array", Value::array()}}));
  EXPECT_TRUE(net()->readDataWithfileName(UserFile::HomeDetailFile).empty());
  auto deep = rec("2016-03-05 03:00:00", "SLEEP DEEP", "40");
  deep->wakeupTimes = "2";
  net()->writeData({deep, nullptr}, UserFile::HomeDetailFile);
  auto back = net()->readDataWithfileName(UserFile::HomeDetailFile);
  ASSERT_EQ(back.size(), 1u);
  // Comparing the dictionaries covers members beyond the main three, such as wakeupTimes.
  EXPECT_EQ(EachModel::setEachModelToDictionary(*back[0]),
            EachModel::setEachModelToDictionary(*deep));
  EXPECT_TRUE(net()->readDataWithfileName("missing").empty());
}

TEST_F(UserFiles, UrgentContactsRoundTripWithMissingMembers) {
  auto full = std::make_shared<SOSUrgent>();
  full->setSerializationFormDictionary(Value{{"sosUserName", "Ann"},
                                             {"sosPhoneNumber", "333"},
                                             {"prefix", "+39"},
                                             {"email", "ann@example.org"},
                                             {"country", "Italy"},
                                             {"id", 17},
                                             {"isZuvo", 1}});
  auto sparse = std::make_shared<SOSUrgent>();
  sparse->setSerializationFormDictionary(Value{{"sosUserName", nullptr}, {"id", 18}});
  net()->writeSOSData({full, sparse}, UserFile::ZuvoUrgentPerson);

  Value stored = Value::parse(*store::readFile(file(UserFile::ZuvoUrgentPerson)));
  ASSERT_EQ(stored.size(), 2u);
  // The server's numeric "id" is kept as the text member "sosid": 17 becomes "17".
  EXPECT_EQ(stored[0]["sosid"], "17");
  EXPECT_FALSE(stored[0].contains("id"));
  // What the server left out or sent as null is stored as the empty text.
  EXPECT_EQ(stored[1]["sosUserName"], "");
  EXPECT_EQ(stored[1]["email"], "");

  auto back = net()->readSOSDataWithfileName(UserFile::ZuvoUrgentPerson);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(SOSUrgent::setSOSUrgentToDictionary(*back[0]),
            SOSUrgent::setSOSUrgentToDictionary(*full));
  EXPECT_EQ(SOSUrgent::setSOSUrgentToDictionary(*back[1]),
            SOSUrgent::setSOSUrgentToDictionary(*sparse));
  EXPECT_EQ(back[1]->sosid, "18");
  EXPECT_EQ(back[1]->email, "");

  // An empty list keeps the file; deleting it gives an empty list.
  net()->writeSOSData({}, UserFile::ZuvoUrgentPerson);
  EXPECT_EQ(net()->readSOSDataWithfileName(UserFile::ZuvoUrgentPerson).size(), 2u);
  // deleteFile takes the whole file name with the user's prefix, while the read and write calls
  // take the bare name.
  ASSERT_TRUE(net()->deleteFile(std::string("7-") + UserFile::ZuvoUrgentPerson));
  EXPECT_TRUE(net()->readSOSDataWithfileName(UserFile::ZuvoUrgentPerson).empty());
}

}  // namespace
