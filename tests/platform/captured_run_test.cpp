// Running a program with its output captured: where a bare name is found, what a child that
// ends in time gives back, and what happens to one that does not.
#include "platform/captured_run.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "support/eventually.h"
#include "support/running.h"
#include "support/scoped_env.h"
#include "support/system_facts.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::eventually;

// One start of the stand-in, as it recorded itself.
struct Start {
  int pid = 0;
  std::string cwd;
  // Starts with the program's own path, as the child received it.
  std::vector<std::string> args;
};

class CapturedRun : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.set("VEXA_WMIC_RECORD", (dir_.path() / "starts.txt").string());
    // No test creates this folder, so a bare name cannot match a program installed on the machine.
    env_.set("PATH", (dir_.path() / "path").string());
  }

  // A copy of the stand-in at `name` in the temp dir, executable or not.
  fs::path Install(const std::string& name, bool executable = true) const {
    const fs::path path = dir_.path() / name;
    fs::create_directories(path.parent_path());
    fs::copy_file(WMIC_STAND_IN, path, fs::copy_options::overwrite_existing);
    if (!executable) fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    return path;
  }

  // Reads the record back, one line per start with tab-separated fields: pid, working directory,
  // then the arguments. A line "42, /tmp/x, wmic, cpu" with tabs for the commas gives pid 42, cwd
  // /tmp/x and two arguments.
  std::vector<Start> Starts() const {
    std::vector<Start> starts;
    std::istringstream lines(dir_.read("starts.txt"));
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> fields;
      std::istringstream cells(line);
      for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
      // Braces evaluate from left to right, so at(1) throws on a short line before begin() + 2
      // could pass its end.
      starts.push_back({std::stoi(fields.at(0)), fields.at(1), {fields.begin() + 2, fields.end()}});
    }
    return starts;
  }

  // Joins the path and the arguments with a space and no quotes, so it suits paths without spaces.
  // The path is the child's argument 0, which makes the "wmic" that callers pass its argument 1.
  // The result is cut to the count returned, so it is empty when nothing was captured.
  std::string Run(const fs::path& program, const std::wstring& args, std::chrono::milliseconds limit = 10s,
                  size_t room = 4095) const {
    std::vector<char> out(room);
    const size_t n =
        platform::run_and_capture(out, platform::wide_path(program) + L" " + args, dir_.wide(), false, limit);
    return std::string(out.data(), n);
  }

  test_support::TempDir dir_;
  test_support::ScopedEnv env_;
};

TEST_F(CapturedRun, FindsABareNameInTheOwnDirectoryFirstThenAlongThePath) {
  const fs::path own = dir_.path() / "own";
  const fs::path first = dir_.path() / "first";
  const fs::path second = dir_.path() / "second";
  env_.set("PATH", first.string() + test_support::kPathListSeparator + second.string());
  struct Case {
    std::vector<fs::path> copies;
    std::vector<fs::path> not_executable;
    std::optional<fs::path> found;
  };
  // The own folder wins over both PATH folders, and first wins over second. A copy without execute
  // permission is passed over, not taken as the answer: with such copies in own and first, the one
  // in second is found.
  const Case cases[] = {
      {{own / "q.exe", first / "q.exe"}, {}, own / "q.exe"},
      {{first / "q.exe", second / "q.exe"}, {}, first / "q.exe"},
      {{second / "q.exe"}, {}, second / "q.exe"},
      {{second / "q.exe"}, {own / "q.exe", first / "q.exe"}, second / "q.exe"},
      {{}, {own / "q.exe"}, std::nullopt},
      {{}, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    if (!c.not_executable.empty() && !test_support::kFilesHaveExecuteBits) continue;
    for (const auto& dir : {own, first, second}) fs::remove_all(dir);
    for (const auto& path : c.copies) Install(fs::relative(path, dir_.path()).string());
    for (const auto& path : c.not_executable) Install(fs::relative(path, dir_.path()).string(), false);
    EXPECT_EQ(platform::find_program(L"q.exe", own), c.found) << (c.found ? c.found->string() : "none");
  }
  // The last case left all three folders removed, so this is the one copy there is.
  Install("first/q.exe");
  EXPECT_EQ(platform::find_program(L"q.exe", fs::path()), first / "q.exe") << "no own directory known";
  // A name with a folder part is given back unchanged without a search; no such file exists here.
  EXPECT_EQ(platform::find_program(L"sub/q.exe", own), fs::path("sub/q.exe"));
  EXPECT_EQ(platform::find_program(L"", own), std::nullopt);
}

TEST_F(CapturedRun, GivesBackStandardOutputAndStandardErrorOfAChildThatEnded) {
  const fs::path program = Install("bin/wmic.exe");
  const std::string out = Run(program, L"wmic cpu get Name");
  EXPECT_TRUE(out.starts_with("Name")) << out;
  EXPECT_TRUE(out.ends_with("\r\r\n\r\r\n")) << out;

  env_.set("VEXA_WMIC_NO_INSTANCES", "1");  // the stand-in says so on standard error
  EXPECT_EQ(Run(program, L"wmic cpu get Name"), "No Instance(s) Available.\r\r\n");
}

TEST_F(CapturedRun, ReadsAtMostTheRoomGiven) {
  const fs::path program = Install("bin/wmic.exe");
  const std::string whole = Run(program, L"wmic cpu get Name");
  // Makes sure that a limit of 10 really cuts something off in the next run.
  ASSERT_GT(whole.size(), 10u);
  EXPECT_EQ(Run(program, L"wmic cpu get Name", 10s, 10), whole.substr(0, 10));
}

TEST_F(CapturedRun, SplitsTheCommandLineByTheWindowsRulesAndStartsInTheWorkingDirectory) {
  const fs::path program = Install("bin dir/wmic.exe");
  std::vector<char> out(100);
  // The quotes keep the path with its space in one argument and vanish from "Name,", while the
  // backslash before a quote makes that quote literal: Manufacturer\"x arrives as Manufacturer"x.
  const std::wstring line = L"\"" + platform::wide_path(program) + L"\" wmic cpu get \"Name,\" Manufacturer\\\"x";
  platform::run_and_capture(out, line, dir_.wide("bin dir"), false, 10s);
  const auto starts = Starts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].cwd, (dir_.path() / "bin dir").string());
  EXPECT_EQ(starts[0].args,
            (std::vector<std::string>{program.string(), "wmic", "cpu", "get", "Name,", "Manufacturer\"x"}));
}

// The child waits 400 ms and the caller 20 ms, so the call gives up first and returns nothing. The
// child must neither be killed at the limit nor stay behind as a zombie once it has ended.
TEST_F(CapturedRun, LeavesAChildThatOutlivesTheLimitRunningAndReapsItLater) {
  const fs::path program = Install("bin/wmic.exe");
  env_.set("VEXA_WMIC_DELAY_MS", "400");
  EXPECT_EQ(Run(program, L"wmic cpu get Name", 20ms), "");
  // The call may return before the child has written its record, so the test polls for it.
  ASSERT_TRUE(eventually([&] { return Starts().size() == 1; }));
  const auto pid = static_cast<platform::ProcessId>(Starts()[0].pid);
  EXPECT_TRUE(test_support::is_running(pid)) << "the child must still run";
  // A POSIX child is there until it is reaped.
  EXPECT_TRUE(eventually([&] { return !platform::can_terminate_process(pid); })) << "ended, but never reaped";
}

TEST_F(CapturedRun, GivesNothingForAProgramThatCannotStart) {
  EXPECT_EQ(Run(dir_.path() / "missing.exe", L"wmic cpu get Name"), "");
  EXPECT_EQ(Run(platform::native_path(dir_.write("bin/plain.exe", "no program")), L"wmic cpu get Name"), "");
  std::vector<char> out(10);
  EXPECT_EQ(platform::run_and_capture(out, L"", L"", false, 10s), 0u);
  // The program itself is fine here; a working directory that does not exist must stop the start,
  // not let the child run somewhere else.
  EXPECT_EQ(platform::run_and_capture(out, platform::wide_path(Install("bin/wmic.exe")) + L" wmic cpu get Name",
                                      dir_.wide("no such dir"), false, 10s),
            0u);
  // An empty result could also come from a silent child; the record shows that none ran.
  EXPECT_TRUE(Starts().empty());
}

}  // namespace
