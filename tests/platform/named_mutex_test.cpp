// A named mutex between processes: stand-ins take the name, one holding it, others only asking
// (each asker's hold ends with it, so asking changes nothing).
#include "platform/named_mutex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/captured_run.h"
#include "platform/command_line.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "support/eventually.h"
#include "support/scoped_env.h"
#include "support/system_facts.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using platform::NamedMutexResult;
using test_support::eventually;

class NamedMutex : public ::testing::Test {
 protected:
  // POSIX keeps the names in the user's runtime directory: one of the test's own.
  void SetUp() override { env_.set("XDG_RUNTIME_DIR", runtime_.path().string()); }

  // What a process that takes `name` and ends gets.
  static std::string Ask(const std::wstring& name) {
    char said[16];
    const std::wstring line = platform::join_command_line({stand_in(), name});
    return std::string(said, platform::run_and_capture(said, line, L"", false, 10s));
  }

  static std::wstring stand_in() { return platform::wide_path(NAMED_MUTEX_STAND_IN); }

  // Unique to this test and this process, so that neither other runs nor the names this
  // process took (they stay taken) meet it.
  const std::wstring name_ = L"{6EB5A626-9339-4577-8B61-78735E23A9F4}-" +
                             std::to_wstring(platform::current_process_id()) + L"-" + std::to_wstring(++fixtures_);
  static inline int fixtures_ = 0;
  test_support::TempDir runtime_;

 private:
  test_support::ScopedEnv env_;
};

TEST_F(NamedMutex, HeldByALiveProcessAndReleasedByItsDeath) {
  EXPECT_EQ(Ask(name_), "created");
  const auto holder = platform::start_process(stand_in(), {stand_in(), name_, L"hold", runtime_.wide("held")}, L"");
  ASSERT_TRUE(holder);
  ASSERT_TRUE(eventually([&] { return !runtime_.read("held").empty(); }));
  EXPECT_EQ(runtime_.read("held"), "created");
  EXPECT_EQ(Ask(name_), "exists");
  // Killed outright (a POSIX holder leaves its lock file behind), the holder lets the name go.
  platform::terminate_process(*holder);
  EXPECT_TRUE(eventually([&] { return Ask(name_) == "created"; }));
}

TEST_F(NamedMutex, IsHeldOnceByTheProcessThatCreatedIt) {
  EXPECT_EQ(platform::create_named_mutex(name_), NamedMutexResult::Created);
  EXPECT_EQ(platform::create_named_mutex(name_), NamedMutexResult::AlreadyExists);
  EXPECT_EQ(Ask(name_), "exists");
  EXPECT_EQ(platform::create_named_mutex(test_support::kRefusedMutexName), NamedMutexResult::Failed);
}

}  // namespace
