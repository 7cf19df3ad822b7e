// The Windows backend's own ways of reaching processes and resources: another process's
// command line (by query or from its environment block), Toolhelp snapshots and the version
// resource the build writes.
#include <gtest/gtest.h>

#include "platform/code_page.h"
#include "platform/command_line.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/version_resource.h"
#include "support/eventually.h"
#include "support/running.h"

namespace {

using platform::ProcessId;

// Ends the child however the test ends.
struct Child {
  ProcessId pid;
  ~Child() { platform::terminate_process(pid); }
};

TEST(Win32Process, AChildIsSeenAsItWasStartedAndCanBeEnded) {
  const std::wstring sleeper = platform::wide_path(SLEEPER_STAND_IN);
  const std::vector<std::wstring> args = {sleeper, L"plain", L"with blank", L"quo\"te", L"trail\\", L"游戏", L""};
  const auto pid = platform::start_process(sleeper, args, L"");
  ASSERT_TRUE(pid) << platform::last_error();
  const Child child{*pid};

  // Under Wine a new process's parameters are not its own for a moment after its start (the
  // line read then names the starter's program); Windows writes them before the child runs.
  std::optional<std::wstring> line;
  EXPECT_TRUE(test_support::eventually([&] {
    line = platform::process_command_line(*pid);
    return line && platform::split_command_line(*line) == args;
  })) << (line ? platform::from_wide(platform::CodePage::Utf8, *line) : "no line");
  const auto image = platform::process_image_path(*pid);
  ASSERT_TRUE(image);
  EXPECT_EQ(platform::native_path(*image).filename(), platform::native_path(sleeper).filename());
  EXPECT_EQ(platform::parent_process_id(*pid), platform::current_process_id());
  EXPECT_TRUE(test_support::is_running(*pid));

  EXPECT_TRUE(platform::can_terminate_process(*pid));
  EXPECT_TRUE(platform::terminate_process(*pid));
  EXPECT_TRUE(test_support::eventually([&] { return !test_support::is_running(*pid); }));
  EXPECT_FALSE(platform::can_terminate_process(*pid));
}

TEST(Win32VersionResource, AProgramBuiltWithoutOneHasNoRecord) {
  EXPECT_FALSE(platform::read_version_record(platform::wide_path(SLEEPER_STAND_IN)));
}

}  // namespace
