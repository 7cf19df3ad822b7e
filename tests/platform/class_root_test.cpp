/*
 * Exercises a store of backslash-separated keys with named text values, kept in files under the
 * folder that XDG_CONFIG_HOME names. The fixture points that variable at a temporary folder of its
 * own, so each test starts with nothing stored. Values go in through set_class_root_value and are
 * read back with class_root_value and class_root_key_exists, which have to agree on how names are
 * matched.
 */
#include "platform/class_root.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

using platform::class_root_key_exists;
using platform::class_root_value;
using platform::set_class_root_value;
namespace fs = std::filesystem;

class ClassRoot : public testing::Test {
 protected:
  ClassRoot() { env_.set("XDG_CONFIG_HOME", dir_.path().string()); }

  // Members are destroyed in reverse order, so env_ goes before the folder its variable names.
  test_support::TempDir dir_;
  test_support::ScopedEnv env_;
};

TEST_F(ClassRoot, KeysAndValuesLikeTheRegistry) {
  EXPECT_FALSE(class_root_key_exists(L"Scheme"));
  // Only the deepest key is written here. Scheme\Shell then exists as its parent but has no
  // default value, hence the std::nullopt for it below.
  ASSERT_TRUE(set_class_root_value(L"Scheme\\Shell\\Open\\Command", nullptr, L"\"/a b/x\" \"%1\""));
  ASSERT_TRUE(set_class_root_value(L"Scheme", L"URL Protocol", L""));
  // The next call reaches the same value through another casing of the key, so "second" is what is
  // read back.
  ASSERT_TRUE(set_class_root_value(L"Scheme", nullptr, L"first"));
  ASSERT_TRUE(set_class_root_value(L"scheme", L"", L"second"));  // an empty name is the default value

  for (const wchar_t* key : {L"Scheme", L"SCHEME\\shell", L"scheme\\Shell\\Open\\COMMAND"}) {
    EXPECT_TRUE(class_root_key_exists(key)) << key;
  }
  EXPECT_FALSE(class_root_key_exists(L"Scheme\\Shell\\Open\\Command\\More"));
  EXPECT_FALSE(class_root_key_exists(L"Other"));
  EXPECT_EQ(class_root_value(L"SCHEME\\SHELL\\OPEN\\COMMAND", nullptr), L"\"/a b/x\" \"%1\"");
  // A stored empty text is a value; only a name that was never set gives std::nullopt.
  EXPECT_EQ(class_root_value(L"Scheme", L"url protocol"), L"");
  EXPECT_EQ(class_root_value(L"Scheme", nullptr), L"second");
  EXPECT_EQ(class_root_value(L"Scheme", L"Missing"), std::nullopt);
  EXPECT_EQ(class_root_value(L"Scheme\\Shell", nullptr), std::nullopt);
  EXPECT_EQ(class_root_value(L"Other", nullptr), std::nullopt);
}

TEST_F(ClassRoot, TextsComeBackExactly) {
  const std::wstring text = L" 中文 \"quoted\" \\ %1\r\nsecond line\t";
  ASSERT_TRUE(set_class_root_value(L"k", L"v", text));
  EXPECT_EQ(class_root_value(L"k", L"v"), text);
}

TEST_F(ClassRoot, NamesNeverLeaveTheStoreNorMeet) {
  // a/b and a%2Fb would meet if the slash were escaped as %2F and the percent sign left alone.
  const wchar_t* keys[] = {L"..", L"..\\..\\up", L"a/../../b", L"a%2Fb", L"a/b", L".hidden", L"@x", L"x\\@"};
  for (const wchar_t* key : keys) {
    ASSERT_TRUE(set_class_root_value(key, L"../name", key)) << key;
    ASSERT_TRUE(set_class_root_value(key, nullptr, key)) << key;
  }
  // Reading starts only after all keys are written, so two names sharing a place would show as an
  // overwritten value.
  for (const wchar_t* key : keys) {
    EXPECT_EQ(class_root_value(key, L"../name"), key);
    EXPECT_EQ(class_root_value(key, nullptr), key);
  }
  // Everything stays inside the store's folder.
  const auto only_entry = [](const fs::path& folder) {
    // Gives an empty path unless there is exactly one entry, so a stray file beside the store
    // fails the comparison.
    std::vector<fs::path> entries(fs::directory_iterator(folder), {});
    return entries.size() == 1 ? entries.front().filename() : fs::path();
  };
  EXPECT_EQ(only_entry(dir_.path()), "vexa_launcher");
  EXPECT_EQ(only_entry(dir_.path() / "vexa_launcher"), "classes_root");
}

TEST_F(ClassRoot, KeyPathsWithEmptyPartsAreRefused) {
  for (const wchar_t* key : {L"", L"\\a", L"a\\", L"a\\\\b"}) {
    EXPECT_FALSE(set_class_root_value(key, nullptr, L"x")) << key;
    EXPECT_FALSE(class_root_key_exists(key)) << key;
  }
  // A refused path must not leave its first part behind as a key.
  EXPECT_FALSE(class_root_key_exists(L"a"));
}

TEST_F(ClassRoot, WithoutASettingsFolderNothingIsWritten) {
  env_.set("XDG_CONFIG_HOME", std::nullopt);
  // HOME goes too, because the settings folder defaults to .config under it.
  env_.set("HOME", std::nullopt);
  EXPECT_FALSE(set_class_root_value(L"k", nullptr, L"x"));
  EXPECT_FALSE(class_root_key_exists(L"k"));
}

}  // namespace
