#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace {

using test_support::TempDir;

TEST(FileSystem, CopyReplacesOnlyWhenAskedAndLeavesNoTemporaries) {
  TempDir dir;
  const std::wstring from = dir.write("from.bin", "new");
  const std::wstring to = dir.write("to.bin", "old");
  EXPECT_FALSE(platform::copy_file(from, to, false));
  EXPECT_EQ(platform::last_error(), EEXIST);
  EXPECT_EQ(dir.read("to.bin"), "old");
  EXPECT_TRUE(platform::copy_file(from, to, true));
  EXPECT_EQ(dir.read("to.bin"), "new");
  EXPECT_FALSE(platform::copy_file(dir.wide("missing"), to, true));
  EXPECT_EQ(platform::last_error(), ENOENT);
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 2u);
}

// The id of a process that has ended: a child started and reaped.
pid_t ended_process() {
  char* argv[] = {const_cast<char*>("true"), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "true", nullptr, nullptr, argv, nullptr) != 0) return 0;
  ::waitpid(pid, nullptr, 0);
  return pid;
}

TEST(FileSystem, OnlyTheTemporariesOfKilledWritersAreSwept) {
  TempDir dir;
  const std::string dead = std::to_string(ended_process());
  const std::string alive = std::to_string(::getpid());
  const std::vector<std::pair<std::string, bool>> files = {
      {"a.txt.vexatmp-" + dead + "-123", true},
      {"sub/config.ini.vexatmp-" + dead + "-9", true},
      {"b.txt.vexatmp-" + alive + "-123", false},  // a write under way
      {"c.txt.vexatmp-" + dead + "-12x", false},   // not a name of ours
      {"d.txt.vexatmp-" + dead, false},
      {".vexatmp-" + dead + "-1", false},
      {"data.tmp123", false},
  };
  for (const auto& [name, swept] : files) dir.write(name, "x");
  std::filesystem::create_directory(dir.path() / "elsewhere");
  dir.write("elsewhere/e.txt.vexatmp-" + dead + "-1", "x");
  std::filesystem::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "sub/link");

  EXPECT_EQ(platform::remove_stale_temporaries(dir.wide("sub")), 1u);  // not through the link
  EXPECT_TRUE(std::filesystem::exists(dir.path() / ("elsewhere/e.txt.vexatmp-" + dead + "-1")));
  EXPECT_EQ(platform::remove_stale_temporaries(dir.wide()), 2u);
  for (const auto& [name, swept] : files) EXPECT_EQ(std::filesystem::exists(dir.path() / name), !swept) << name;
}

TEST(FileSystem, CopyReplacesAnExecutableThatIsRunning) {
  TempDir dir;
  const std::wstring copy = dir.wide("sleeper");
  ASSERT_TRUE(platform::copy_file(L"/bin/sleep", copy, false));
  std::filesystem::permissions(dir.path() / "sleeper", std::filesystem::perms::owner_all);
  const std::string exe = (dir.path() / "sleeper").string();
  char* argv[] = {const_cast<char*>(exe.c_str()), const_cast<char*>("5"), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ), 0);
  const std::wstring replacement = dir.write("replacement", "renewed");
  EXPECT_TRUE(platform::copy_file(replacement, copy, true));
  EXPECT_EQ(dir.read("sleeper"), "renewed");
  // A downloaded replacement has no execute bit; the program it replaces stays runnable.
  EXPECT_EQ(std::filesystem::status(dir.path() / "sleeper").permissions() & std::filesystem::perms::owner_exec,
            std::filesystem::perms::owner_exec);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

TEST(FileSystem, ARunningProgramCannotDeleteItsOwnFileButOthersCan) {
  // As on Windows, where the update copy's start-up clean-up relies on the deletion failing.
  TempDir dir;
  const std::wstring copy = dir.wide("__update__.exe");
  ASSERT_TRUE(platform::copy_file(L"" DELETE_SELF_STAND_IN, copy, false));
  std::filesystem::permissions(dir.path() / "__update__.exe", std::filesystem::perms::owner_all);
  const std::string exe = (dir.path() / "__update__.exe").string();
  char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);  // 1: the program deleted its own file
  EXPECT_TRUE(platform::file_exists(copy));
  EXPECT_TRUE(platform::delete_file(copy));  // no longer anyone's running file
}

TEST(FileSystem, PrimitivesReportTheSystemError) {
  TempDir dir;
  const std::wstring nested = dir.wide("a/b/c");
  EXPECT_TRUE(platform::create_directories(nested));
  EXPECT_TRUE(platform::create_directories(nested));
  EXPECT_TRUE(platform::is_directory(nested));
  const std::wstring file = dir.write("a/f.txt", "12345");
  EXPECT_FALSE(platform::create_directories(file));
  EXPECT_EQ(platform::file_size(file), 5u);
  EXPECT_FALSE(platform::file_size(nested).has_value());
  EXPECT_FALSE(platform::delete_file(nested));
  EXPECT_TRUE(platform::rename_file(file, dir.wide("a/g.txt")));
  EXPECT_FALSE(platform::file_exists(file));
  EXPECT_FALSE(platform::delete_file(file));
  EXPECT_EQ(platform::last_error(), ENOENT);
  EXPECT_TRUE(platform::delete_file(dir.wide("a/g.txt")));
}

TEST(FileSystem, FileStatTellsVersionsOfAFileApart) {
  TempDir dir;
  const std::wstring file = dir.write("f.bin", "12345");
  const std::chrono::system_clock::time_point old_time{std::chrono::seconds(1'600'000'000) +
                                                       std::chrono::nanoseconds(123'456'789)};
  ASSERT_TRUE(platform::set_file_modified_time(file, old_time));
  const std::optional<platform::FileStat> first = platform::file_stat(file);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size, 5u);
  EXPECT_EQ(first->modified_ns, 1'600'000'000'123'456'789);
  // Setting a time by hand is itself a change the change time records.
  EXPECT_GT(first->changed_ns, first->modified_ns);
  EXPECT_EQ(platform::file_stat(file), first);

  ASSERT_TRUE(platform::set_file_permissions(file, 0600));
  const std::optional<platform::FileStat> chmodded = platform::file_stat(file);
  ASSERT_TRUE(chmodded);
  EXPECT_EQ(chmodded->modified_ns, first->modified_ns);
  EXPECT_GE(chmodded->changed_ns, first->changed_ns);

  const std::wstring replacement = dir.write("g.bin", "54321");
  ASSERT_TRUE(platform::rename_file(replacement, file));
  const std::optional<platform::FileStat> replaced = platform::file_stat(file);
  ASSERT_TRUE(replaced);
  EXPECT_NE(replaced->inode, first->inode);

  EXPECT_FALSE(platform::file_stat(dir.wide()));
  EXPECT_EQ(platform::last_error(), EISDIR);
  EXPECT_FALSE(platform::file_stat(dir.wide("missing")));
  EXPECT_EQ(platform::last_error(), ENOENT);
}

TEST(FileSystem, WidePathsWithChineseNamesReachTheSameFile) {
  TempDir dir;
  const std::wstring file = dir.wide() + L"/游戏中心.txt";
  const std::wstring copy = dir.wide() + L"/副本.txt";
  dir.write("\xE6\xB8\xB8\xE6\x88\x8F\xE4\xB8\xAD\xE5\xBF\x83.txt", "x");
  EXPECT_TRUE(platform::file_exists(file));
  EXPECT_TRUE(platform::copy_file(file, copy, false));
  EXPECT_EQ(platform::wide_path(platform::native_path(copy)), copy);
}

}  // namespace
