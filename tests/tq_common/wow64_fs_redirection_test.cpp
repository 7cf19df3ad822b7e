#include "tq_common/wow64_fs_redirection.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// Whether this is a 32-bit process on 64-bit Windows (or Wine), asked through the system's own
// IsWow64Process.
bool in_wow64() {
  const auto is_wow64_process = platform::wow64_entry_points().is_wow64_process;
  void* const current_process = reinterpret_cast<void*>(std::intptr_t{-1});  // GetCurrentProcess()
  int wow64 = 0;
  return is_wow64_process != nullptr && is_wow64_process(current_process, &wow64) != 0 && wow64 != 0;
}

TEST(Wow64FsRedirection, WithoutTheEntryPointsNothingHappens) {
  Wow64FsRedirection guard(platform::Wow64EntryPoints{});
  EXPECT_FALSE(guard.Disable());
  EXPECT_FALSE(guard.Revert());
}

// The system's entry points, called as the system exports them (__stdcall on 32-bit Windows: a
// wrong convention would unbalance the stack here), switch only where there is WOW64.
TEST(Wow64FsRedirection, TheSystemsEntryPointsSwitchOnlyInA32BitProcessOn64BitWindows) {
  const bool wow64 = in_wow64();
  Wow64FsRedirection guard;
  EXPECT_EQ(guard.Disable(), wow64);
  EXPECT_EQ(guard.Revert(), wow64);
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
