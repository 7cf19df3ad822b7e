/*
 * Exercises the platform file calls on real files, each test in a temporary folder of its own.
 * Where a running program matters, a helper executable is copied into that folder and started,
 * either by Sleeper or through run_and_capture. Error codes are read with last_error right after
 * the call that failed, before another platform call is made. The expected codes, and whether
 * links can be made, come from test_support because they depend on the system.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "platform/captured_run.h"
#include "platform/command_line.h"
#include "platform/process.h"
#include "support/eventually.h"
#include "support/scoped_umask.h"
#include "support/system_facts.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using test_support::TempDir;

TEST(FileSystem, CopyReplacesOnlyWhenAskedAndLeavesNoTemporaries) {
  TempDir dir;
  const std::wstring from = dir.write("from.bin", "new");
  const std::wstring to = dir.write("to.bin", "old");
  EXPECT_FALSE(platform::copy_file(from, to, false));
  EXPECT_EQ(platform::last_error(), test_support::kFileExistsError);
  EXPECT_EQ(dir.read("to.bin"), "old");
  EXPECT_TRUE(platform::copy_file(from, to, true));
  EXPECT_EQ(dir.read("to.bin"), "new");
  EXPECT_FALSE(platform::copy_file(dir.wide("missing"), to, true));
  EXPECT_EQ(platform::last_error(), test_support::kMissingFileError);
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  // Just from.bin and to.bin: neither the refused copy, the finished one nor the one without a
  // source left anything else.
  EXPECT_EQ(entries, 2u);
}

// A copy of the program that only waits, running until the object ends.
class Sleeper {
 public:
  // The copied file needs its execute bit before it can be started. A failed start leaves pid_ at
  // 0, which End takes as nothing to do. The checks are EXPECT because googletest's ASSERT macros
  // cannot be used in a constructor.
  explicit Sleeper(const std::wstring& copy) {
    EXPECT_TRUE(platform::copy_file(platform::wide_path(SLEEPER_STAND_IN), copy, false));
    std::filesystem::permissions(platform::native_path(copy), std::filesystem::perms::owner_all);
    pid_ = platform::start_process(copy, {copy}, L"").value_or(0);
    EXPECT_NE(pid_, 0u);
  }
  ~Sleeper() { End(); }
  // A copy's destructor would end the same process id again.
  Sleeper(const Sleeper&) = delete;
  Sleeper& operator=(const Sleeper&) = delete;

  platform::ProcessId pid() const { return pid_; }
  // Leaves pid_ unchanged, so the id can still be asked for afterwards; the destructor then calls
  // this a second time.
  void End() const {
    if (pid_ == 0) return;
    platform::terminate_process(pid_);
    // Gone for good: on POSIX a process that ended is there until it is reaped.
    test_support::eventually([&] { return !platform::can_terminate_process(pid_); });
  }

 private:
  platform::ProcessId pid_ = 0;
};

TEST(FileSystem, OnlyTheTemporariesOfKilledWritersAreSwept) {
  TempDir dir;
  // A process started and ended here supplies an id that belonged to a real writer and is no
  // longer running.
  const Sleeper ended(dir.wide("ended.exe"));
  ended.End();
  const std::string dead = std::to_string(ended.pid());
  const std::string alive = std::to_string(platform::current_process_id());
  // The flag says whether the sweep must remove the file. A name that qualifies is a non-empty
  // file name, ".vexatmp-", the id of an ended process, a dash and digits only; the false rows do
  // not fit that.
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
  if (test_support::kTestsMakeSymlinks) {
    std::filesystem::create_directory(dir.path() / "elsewhere");
    dir.write("elsewhere/e.txt.vexatmp-" + dead + "-1", "x");
    std::filesystem::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "sub/link");
  }

  // The one file removed is sub/config.ini's temporary. The file behind sub/link would make it 2
  // if links were followed.
  EXPECT_EQ(platform::remove_stale_temporaries(dir.wide("sub")), 1u);  // not through the link
  EXPECT_EQ(std::filesystem::exists(dir.path() / ("elsewhere/e.txt.vexatmp-" + dead + "-1")),
            test_support::kTestsMakeSymlinks);
  // config.ini's temporary is already gone, so a.txt's is left, plus the one in elsewhere, now
  // reached by its real folder, where links could be made.
  EXPECT_EQ(platform::remove_stale_temporaries(dir.wide()), test_support::kTestsMakeSymlinks ? 2u : 1u);
  for (const auto& [name, swept] : files) EXPECT_EQ(std::filesystem::exists(dir.path() / name), !swept) << name;
}

TEST(FileSystem, CopyReplacesAnExecutableThatIsRunning) {
  TempDir dir;
  const std::wstring copy = dir.wide("sleeper.exe");
  const Sleeper running(copy);
  // Read before the copy replaces the file. The mask keeps the execute bits of owner, group and
  // others: with owner_all, 0700, it gives 0100 on POSIX.
  const unsigned runnable = platform::file_permissions(copy).value_or(0) & 0111u;
  const std::wstring replacement = dir.write("replacement", "renewed");
  // Linux refuses to open a running program's file for writing, so there this works only if the
  // copy puts a new file under the name.
  EXPECT_TRUE(platform::copy_file(replacement, copy, true));
  EXPECT_EQ(dir.read("sleeper.exe"), "renewed");
  // A downloaded replacement has no execute bit; the program it replaces stays runnable.
  EXPECT_NE(runnable, 0u);
  EXPECT_EQ(platform::file_permissions(copy).value_or(0) & 0111u, runnable);
}

TEST(FileSystem, ARunningProgramCannotDeleteItsOwnFileButOthersCan) {
  // The update copy's start-up clean-up relies on the deletion failing.
  TempDir dir;
  const std::wstring copy = dir.wide("__update__.exe");
  // A copy is run, so a deletion that goes through takes the copy and not the built helper.
  ASSERT_TRUE(platform::copy_file(platform::wide_path(DELETE_SELF_STAND_IN), copy, false));
  std::filesystem::permissions(platform::native_path(copy), std::filesystem::perms::owner_all);
  char said[64];
  // The count returned is the length of the output; the string is built from it and needs no
  // terminator in the buffer.
  const size_t n = platform::run_and_capture(said, platform::join_command_line({copy}), L"", false, 30s);
  EXPECT_EQ(std::string(said, n), "kept");  // "deleted": the program deleted its own file
  EXPECT_TRUE(platform::file_exists(copy));
  EXPECT_TRUE(platform::delete_file(copy));  // no longer anyone's running file
}

TEST(FileSystem, PrimitivesReportTheSystemError) {
  TempDir dir;
  const std::wstring nested = dir.wide("a/b/c");
  EXPECT_TRUE(platform::create_directories(nested));
  // A folder that is already there counts as success, but a file at that path does not, as the
  // call on f.txt shows.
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
  EXPECT_EQ(platform::last_error(), test_support::kMissingFileError);
  EXPECT_TRUE(platform::delete_file(dir.wide("a/g.txt")));
}

TEST(FileSystem, ARegularFileIsTheFileItselfNeverALinkToOne) {
  TempDir dir;
  const std::wstring file = dir.write("f.txt", "x");
  std::filesystem::create_directory(dir.path() / "folder");
  EXPECT_TRUE(platform::is_regular_file(file));
  EXPECT_FALSE(platform::is_regular_file(dir.wide("folder")));
  EXPECT_FALSE(platform::is_regular_file(dir.wide("missing")));
  // Checks that need no link belong above this line, since the test ends here on systems where
  // links are not made.
  if (!test_support::kTestsMakeSymlinks) return;
  std::filesystem::create_symlink(dir.path() / "f.txt", dir.path() / "link");
  EXPECT_FALSE(platform::is_regular_file(dir.wide("link")));
}

TEST(FileSystem, TheCreationMaskIsReadAsSetWithoutChangingIt) {
  for (const unsigned mask : {022u, 002u, 077u, 0u}) {
    const test_support::ScopedUmask umask(mask);
    EXPECT_EQ(platform::file_creation_mask(), test_support::on_windows_else(0u, mask)) << mask;
    // Asked twice because POSIX umask can be read only by setting it: a mask not put back would
    // show in the second answer.
    EXPECT_EQ(platform::file_creation_mask(), test_support::on_windows_else(0u, mask)) << mask;
  }
}

TEST(FileSystem, FileStatTellsVersionsOfAFileApart) {
  TempDir dir;
  const std::wstring file = dir.write("f.bin", "12345");
  const std::chrono::system_clock::time_point old_time{std::chrono::seconds(1'600'000'000) +
                                                       std::chrono::nanoseconds(123'456'700)};  // Windows counts in 100 ns
  ASSERT_TRUE(platform::set_file_modified_time(file, old_time));
  const std::optional<platform::FileStat> first = platform::file_stat(file);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size, 5u);
  // The fraction must survive to the last 100 ns step; a time cut to microseconds would end in
  // 123'456'000.
  EXPECT_EQ(first->modified_ns, 1'600'000'000'123'456'700);
  // Setting a time by hand is itself a change the change time records.
  EXPECT_GT(first->changed_ns, first->modified_ns);
  EXPECT_EQ(platform::file_stat(file), first);

  ASSERT_TRUE(platform::set_file_permissions(file, 0600));
  const std::optional<platform::FileStat> chmodded = platform::file_stat(file);
  ASSERT_TRUE(chmodded);
  EXPECT_EQ(chmodded->modified_ns, first->modified_ns);
  // Not strictly greater, because both changes may fall within one tick of the file system's
  // clock.
  EXPECT_GE(chmodded->changed_ns, first->changed_ns);

  // Same size as the file it replaces, so size cannot tell the two apart. Both exist at once
  // before the rename, so their inodes must differ.
  const std::wstring replacement = dir.write("g.bin", "54321");
  ASSERT_TRUE(platform::rename_file(replacement, file));
  const std::optional<platform::FileStat> replaced = platform::file_stat(file);
  ASSERT_TRUE(replaced);
  EXPECT_NE(replaced->inode, first->inode);

  EXPECT_FALSE(platform::file_stat(dir.wide()));
  EXPECT_EQ(platform::last_error(), test_support::kFolderGivenError);
  EXPECT_FALSE(platform::file_stat(dir.wide("missing")));
  EXPECT_EQ(platform::last_error(), test_support::kMissingFileError);
}

TEST(FileSystem, WidePathsWithChineseNamesReachTheSameFile) {
  TempDir dir;
  const std::wstring file = dir.wide() + L"/游戏中心.txt";
  const std::wstring copy = dir.wide() + L"/副本.txt";
  // These bytes are the UTF-8 form of 游戏中心.txt: the file is made by its narrow name and then
  // looked up by the wide one.
  dir.write("\xE6\xB8\xB8\xE6\x88\x8F\xE4\xB8\xAD\xE5\xBF\x83.txt", "x");
  EXPECT_TRUE(platform::file_exists(file));
  EXPECT_TRUE(platform::copy_file(file, copy, false));
  EXPECT_EQ(platform::wide_path(platform::native_path(copy)), copy);
}

}  // namespace
