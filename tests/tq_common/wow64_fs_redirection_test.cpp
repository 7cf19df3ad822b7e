#include "tq_common/wow64_fs_redirection.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The calls the stand-in entry points saw, and what they answer.
struct Calls {
  std::vector<std::string> log;
  int disable_result = 1;
};
Calls calls;
int token;  // its address is the "old value" the stand-in saves

// Functions, not lambdas: 32-bit Windows calls the entry points as __stdcall.
int PLATFORM_SYSTEM_CALL disable_stand_in(void** old_value) {
  calls.log.push_back("disable");
  *old_value = &token;
  return calls.disable_result;
}

int PLATFORM_SYSTEM_CALL revert_stand_in(void* old_value) {
  calls.log.push_back(old_value == &token ? "revert saved" : "revert other");
  return 1;
}

platform::Wow64EntryPoints stand_ins() {
  calls = {};
  platform::Wow64EntryPoints points;
  points.disable = disable_stand_in;
  points.revert = revert_stand_in;
  return points;
}

TEST(Wow64FsRedirection, WithoutTheEntryPointsNothingHappens) {
  Wow64FsRedirection guard;
  EXPECT_FALSE(guard.Disable());
  EXPECT_FALSE(guard.Revert());
}

TEST(Wow64FsRedirection, RevertsWithTheSavedValueOnceAndOnlyWhenDisabled) {
  using Log = std::vector<std::string>;
  {
    Wow64FsRedirection guard(stand_ins());
    EXPECT_TRUE(guard.Disable());
  }
  EXPECT_EQ(calls.log, (Log{"disable", "revert saved"})) << "the destructor reverts";
  {
    Wow64FsRedirection guard(stand_ins());
    EXPECT_TRUE(guard.Disable());
    EXPECT_TRUE(guard.Revert());
  }
  EXPECT_EQ(calls.log, (Log{"disable", "revert saved"})) << "an explicit revert is the only one";
  {
    Wow64FsRedirection guard(stand_ins());
    calls.disable_result = 0;
    EXPECT_FALSE(guard.Disable());
  }
  EXPECT_EQ(calls.log, (Log{"disable"})) << "a failed disable leaves nothing to revert";
}

}  // namespace
