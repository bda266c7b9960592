// Per-user files and sample files: names, round trips, the write rules, atomic replacement.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "tests/support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

class FilesTest : public testing_support::EnvTest {
 protected:
  // Taken before SetUp stores the user's id. That works because the service looks the id up at
  // each call and does not keep the one it started with.
  std::shared_ptr<NetworkService> ns = NetworkService::shareServeUtil();
  void setUser(const std::string& id) {
    store::UserDefaults::standard().setString(SettingsKey::UserIDZuvo, id);
  }
  fs::path doc(const std::string& name) { return store::Sandbox::documents() / name; }
  std::string contents(const std::string& name) {
    // A missing file gives a text that no test writes, so the comparison fails and shows why.
    return store::readFile(doc(name)).value_or("<missing>");
  }
  void SetUp() override { setUser("7"); }
};

// The record log appends each object to the user's "tttttt" list, in order.
TEST_F(FilesTest, RecordLogAppendsToTheUsersList) {
  QDBaseView::save(base::Value{{"measuretype", "ECG"}});
  QDBaseView::save(base::Value("second"));
  EXPECT_EQ(ns->read_Localfile_with_dataName(UserFile::tttttt),
            base::Value::array({base::Value{{"measuretype", "ECG"}}, "second"}));
  setUser("8");
  EXPECT_TRUE(ns->read_Localfile_with_dataName(UserFile::tttttt).is_null());
  // A stored log that is not a list starts again, with a log line.
  ns->writeLocalfile(base::Value{{"not", "a list"}}, UserFile::tttttt);
  // The object stored above is dropped, not wrapped into the new list, which holds the 1 alone.
  QDBaseView::save(base::Value(1));
  EXPECT_EQ(ns->read_Localfile_with_dataName(UserFile::tttttt), base::Value::array({1}));
  EXPECT_TRUE(env.logContains("record log"));
}

TEST_F(FilesTest, FilesFollowTheStoredUserId) {
  ns->writeLocalfile(base::Value::array({1, 2}), UserFile::HomeFile);
  setUser("8");
  ns->writeLocalfile(base::Value::array({3}), UserFile::HomeFile);
  EXPECT_TRUE(fs::exists(doc("7-HomeFile")));
  EXPECT_TRUE(fs::exists(doc("8-HomeFile")));
  EXPECT_EQ(ns->read_Localfile_with_dataName(UserFile::HomeFile), base::Value::array({3}));
  setUser("7");
  // Back to the first user without a new service: nothing read for user 8 may be left over.
  EXPECT_EQ(ns->read_Localfile_with_dataName(UserFile::HomeFile), base::Value::array({1, 2}));
  // Files are pretty-printed JSON and readable by the owner only.
  EXPECT_NE(contents("7-HomeFile").find("\n  1"), std::string::npos);
  auto perms = fs::status(doc("7-HomeFile")).permissions();
  // Only the bits of group and others are looked at; the owner's own are left open.
  EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

// The two write methods differ on an empty list: writeLocalfileArray leaves the old file,
// writeLocalfile replaces it. Null leaves the old file too. Code that has to clear a list must
// therefore use writeLocalfile with an empty array.
TEST_F(FilesTest, WriteRulesForEmptyAndAbsentValues) {
  base::Value old = base::Value::array({{{"measuretype", "ECG"}}});
  ns->writeLocalfile(old, UserFile::offLineDataArray);

  ns->writeLocalfileArray(base::Value::array(), UserFile::offLineDataArray);
  EXPECT_EQ(ns->read_Localfile_with_dataName(UserFile::offLineDataArray), old);

  ns->writeLocalfile(nullptr, UserFile::offLineDataArray);
  EXPECT_EQ(ns->read_Localfile_with_dataName(UserFile::offLineDataArray), old);

  ns->writeLocalfile(base::Value::array(), UserFile::offLineDataArray);
  EXPECT_EQ(ns->read_Localfile_with_dataName(UserFile::offLineDataArray), base::Value::array());
}

TEST_F(FilesTest, DictionaryListRoundTrip) {
  ns->writeDictionaryList({}, UserFile::HomeStepsData);
  EXPECT_EQ(ns->read_Localfile_with_dataName(UserFile::HomeStepsData),
            (base::Value{{"array", base::Value::array()}}));
  EXPECT_TRUE(ns->readDictionaryList(UserFile::HomeStepsData).empty());

  base::Value rec = {{"measuredate", "2026-01-01 10:00:00"}, {"measuretype", "Steps"}};
  // Three elements go in and two come back: the text is dropped, while the two equal records both
  // stay, so the list is not stripped of duplicates.
  ns->writeDictionaryList({rec, base::Value("not a record"), rec}, UserFile::HomeStepsData);
  auto back = ns->readDictionaryList(UserFile::HomeStepsData);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0], rec);

  EXPECT_TRUE(ns->readDictionaryList("NoSuchFile").empty());
}

TEST_F(FilesTest, UnreadableFilesReadAsNothing) {
  store::writeFileAtomically(doc("7-HomeFile"), "this is not JSON");
  EXPECT_TRUE(ns->read_Localfile_with_dataName(UserFile::HomeFile).is_null());
  // Valid JSON this time, but neither a list nor an object, so it counts as unreadable too.
  store::writeFileAtomically(doc("7-HomeFile"), "\"a bare text\"");
  EXPECT_TRUE(ns->read_Localfile_with_dataName(UserFile::HomeFile).is_null());
  EXPECT_TRUE(ns->read_Localfile_with_dataName("Missing").is_null());
}

TEST_F(FilesTest, InterruptedWriteKeepsTheOldFile) {
  base::Value old = {{"array", base::Value::array({{{"a", 1}}})}};
  ns->writeLocalfile(old, UserFile::HomeDetailFile);
  store::failNextAtomicWriteForTesting();
  ns->writeLocalfile({{"array", base::Value::array()}}, UserFile::HomeDetailFile);
  EXPECT_EQ(ns->read_Localfile_with_dataName(UserFile::HomeDetailFile), old);
  // No temporary file is left behind.
  int entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(store::Sandbox::documents())) ++entries;
  // The one entry is the old file itself; the settings stored by SetUp leave nothing in this
  // folder.
  EXPECT_EQ(entries, 1);

  store::failNextAtomicWriteForTesting();
  ns->writeDataString("1,2,3", "2026-01-01 10:00:00");
  // There was no older file here, so a failed write must leave none, not an empty or partly
  // written one.
  EXPECT_FALSE(ns->readECGDataStringFileName("2026-01-01 10:00:00").has_value());
}

TEST_F(FilesTest, UnsafeDataNamesAreRefusedAndUnsafeIdsEncoded) {
  // Joined to the user's prefix, a name with a slash would lead into another folder, and an empty
  // one would name no data. Such names are refused on writing and on reading.
  for (const std::string dataName : {"../HomeFile", "a/b", "..", ""}) {
    SCOPED_TRACE(dataName);
    setUser("7");
    EXPECT_FALSE(NetworkService::perUserFilePath(dataName).has_value());
    ns->writeLocalfile(base::Value::array({1}), dataName);
    EXPECT_TRUE(ns->read_Localfile_with_dataName(dataName).is_null());
  }
  // Not even a folder may be left, which a write to "a/b" could have made on its way.
  EXPECT_TRUE(fs::is_empty(store::Sandbox::documents()));
  // An id that makes no plain file name still has its files, inside the documents folder.
  for (const std::string userId : {"../7", "7/x", ""}) {
    SCOPED_TRACE(userId);
    setUser(userId);
    auto path = NetworkService::perUserFilePath(UserFile::HomeFile);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->parent_path(), store::Sandbox::documents());
    ns->writeLocalfile(base::Value::array({userId}), UserFile::HomeFile);
    EXPECT_EQ(ns->read_Localfile_with_dataName(UserFile::HomeFile), base::Value::array({userId}));
  }
  // The places the raw ids would lead to: "../7" climbs out of the documents folder, and "7/x"
  // goes into a folder "7" with the file "x-HomeFile".
  EXPECT_FALSE(fs::exists(store::Sandbox::home() / "7-HomeFile"));
  EXPECT_FALSE(fs::exists(store::Sandbox::documents() / "7" / "x-HomeFile"));

  // Time texts from replies name sample files.
  ns->writeDataString("1", "../../evil");
  ns->writePPGDataString("1", "x/y");
  EXPECT_FALSE(fs::exists(store::Sandbox::home() / "evil.txt"));
  EXPECT_FALSE(fs::exists(store::Sandbox::documents() / "ppgx"));
  // False here means refused. A name that is merely absent gives true, so the result tells the two
  // apart.
  EXPECT_FALSE(QDBaseView::deleteFile("../Library"));
  EXPECT_TRUE(fs::exists(store::Sandbox::library()));
}

TEST_F(FilesTest, SampleFilesRoundTrip) {
  const std::string when = "2026-01-01 10:00:00";
  ns->writeDataString("1,2,3", when);
  // Both kinds of samples share one time; the prefixes "a" and "ppg" keep them in separate files.
  ns->writePPGDataString("4,5", when);
  EXPECT_EQ(contents("a2026-01-01 10:00:00.txt"), "1,2,3");
  EXPECT_EQ(contents("ppg2026-01-01 10:00:00.txt"), "4,5");
  EXPECT_EQ(ns->readECGDataStringFileName(when), "1,2,3");
  EXPECT_EQ(ns->readPPGDataStringFileName(when), "4,5");
  ns->writeDataString("9", when);  // replaces
  EXPECT_EQ(ns->readECGDataStringFileName(when), "9");
  EXPECT_FALSE(ns->readECGDataStringFileName("2000-01-01 00:00:00").has_value());
}

TEST_F(FilesTest, DeleteFile) {
  ns->writeLocalfile(base::Value::array({1}), UserFile::ZuvoUrgentPerson);
  // Takes the whole file name with the user's prefix, unlike the read and write methods, which add
  // the prefix themselves.
  EXPECT_TRUE(ns->deleteFile("7-ZuvoUrgentPerson"));
  EXPECT_FALSE(fs::exists(doc("7-ZuvoUrgentPerson")));
  EXPECT_TRUE(ns->deleteFile("7-ZuvoUrgentPerson"));  // already gone
  EXPECT_TRUE(QDBaseView::deleteFile("never-there"));
  // A removal that fails reports it.
  fs::create_directories(doc("full") / "inside");
  EXPECT_FALSE(QDBaseView::deleteFile("full"));
}

}  // namespace

namespace {

// Both directions are needed: a check that called every key confidential would pass the first loop
// and fail the second.
TEST(SettingsKeys, SecretsAndPrivateValuesAreConfidential) {
  for (const char* k : {"orig_token", "kzrSign", "PUSHAPPKEY", "addressDic", "newPassword"})
    EXPECT_TRUE(SettingsKey::isConfidential(k)) << k;
  for (const char* k : {"URL", "UserIDZuvo", "IDENTIFIER", "registeredWith", "HPTIME"})
    EXPECT_FALSE(SettingsKey::isConfidential(k)) << k;
}

}  // namespace
