// The credential store: owner-only files outside the settings, removal, names that are not
// plain file names.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/store/UserDefaults.h"
#include "platform/system/SecureStore.h"
#include "tests/support/TestEnv.h"

namespace {

mode_t modeOf(const std::filesystem::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

TEST(SecureStore, KeepsOwnerOnlyFilesApartFromTheSettings) {
  testing_support::TestEnv env;
  auto& store = sys::SecureStore::shared();
  EXPECT_FALSE(store.get("kzrSign"));
  ASSERT_TRUE(store.set("kzrSign", "0123abcd"));
  EXPECT_EQ(store.get("kzrSign"), "0123abcd");
  EXPECT_EQ(modeOf(sys::SecureStore::folder()), 0700u);
  EXPECT_EQ(modeOf(sys::SecureStore::folder() / "kzrSign"), 0600u);
  // Removing the settings domain leaves it; removing the item takes it away.
  store::UserDefaults::standard().removePersistentDomain();
  EXPECT_EQ(store.get("kzrSign"), "0123abcd");
  EXPECT_TRUE(store.remove("kzrSign"));
  EXPECT_FALSE(store.get("kzrSign"));
  EXPECT_TRUE(store.remove("kzrSign"));
  for (const char* bad : {"", "..", "../settings", "a/b"}) {
    EXPECT_FALSE(store.set(bad, "x")) << bad;
    EXPECT_FALSE(store.get(bad)) << bad;
  }
}

}  // namespace
