#include "tq_common/process/process_helper.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <fstream>
#include <sstream>

#include "platform/command_line.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "stub_record.h"
#include "support/eventually.h"
#include "support/scoped_env.h"
#include "support/system_facts.h"
#include "support/temp_dir.h"
#include "tq_common/log/file_logger.h"
#include "tq_common/path_helper.h"
#include "tq_common/string_helper.h"

namespace {

using test_support::eventually;

using process_helper::ProcessId;
using process_helper::ProcessInformation;

// Used in two roles: as the suffix that makes file names unique to this run, and as the parent id
// expected of the processes started directly from here.
const ProcessId kSelf = platform::current_process_id();

// Copies of the stand-in client under names unique to this test run, each start recorded.
class ProcessHelper : public ::testing::Test {
 protected:
  // These are the defaults: stay alive for a minute and start no children. Sixty seconds keeps a
  // copy alive while a test inspects it, yet bounds its life should TearDown miss it.
  void SetUp() override {
    env_.set("VEXA_STUB_RECORD", (dir_.path() / "record.jsonl").string());
    env_.set("VEXA_STUB_STAY_SECONDS", "60");
    env_.set("VEXA_STUB_CHILDREN", "0");
  }

  void TearDown() override {
    // Every start first, so that none outlives the test (a stand-in that has not yet recorded
    // itself would stay its minute, holding the test's output open).
    for (const auto& record : records(started_)) process_helper::terminate_process(record["pid"].asUInt());
  }

  // Lookups by name see the whole system, so a fixed name could match a process of another run.
  // With process id 4242, name("twin") gives "twin4242".
  std::wstring name(const std::string& base) const { return utf8_to_wide(base + std::to_string(kSelf)); }

  // Two starts under one name copy to the same path twice, so the copy must also succeed while an
  // earlier instance of that file is running.
  std::wstring install(const std::wstring& exe_name) const {
    const std::wstring path = join_path(dir_.wide(), exe_name);
    EXPECT_TRUE(platform::copy_file(utf8_to_wide(CORE_CLIENT_STUB), path, true));
    return path;
  }

  // Returns 0 when the start fails. Such a start isn't counted in started_, as TearDown would
  // otherwise wait for a record that no process will write.
  ProcessId start(const std::wstring& exe_name, const std::wstring& command_line = L"") {
    ProcessInformation info;
    EXPECT_TRUE(process_helper::create_process(install(exe_name), command_line, dir_.wide(), info));
    started_ += info.process_id != 0 ? 1 : 0;
    return info.process_id;
  }

  // Polls until the file holds at_least lines. If that never happens, the lines of the last read
  // are returned without a failure, so a caller that depends on the count has to check it.
  std::vector<Json::Value> records(size_t at_least) const {
    std::vector<Json::Value> lines;
    eventually([&] {
      lines = stub_record::read_starts(dir_.path() / "record.jsonl");
      return lines.size() >= at_least;
    });
    return lines;
  }

  test_support::TempDir dir_;
  test_support::ScopedEnv env_;
  size_t started_ = 0;
};

TEST_F(ProcessHelper, NamesMatchWholeAndWithoutRegardToCase) {
  const std::wstring exe = name("Lounge") + L".exe";
  const ProcessId pid = start(exe);
  std::wstring upper = exe;
  for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));

  EXPECT_TRUE(process_helper::process_is_exist(exe));
  EXPECT_TRUE(process_helper::process_is_exist(upper));
  // Without ".exe" the name is merely a prefix of the running one, and this lookup must not accept
  // a prefix.
  EXPECT_FALSE(process_helper::process_is_exist(name("Lounge")));

  // The 42 already in the vector must survive: matches are appended and the caller's entries are
  // kept.
  std::vector<ProcessId> ids{42};
  EXPECT_TRUE(process_helper::get_process_ids(upper, ids, 0));
  EXPECT_EQ(ids, (std::vector<ProcessId>{42, pid}));
  // The last argument filters by parent. This process started the copy, so kSelf finds it while 1
  // does not; the 0 passed earlier applied no filter.
  EXPECT_TRUE(process_helper::get_process_ids(exe, ids, kSelf));
  EXPECT_FALSE(process_helper::get_process_ids(exe, ids, 1));
  EXPECT_EQ(process_helper::get_parent_process_id(pid), kSelf);
  EXPECT_EQ(process_helper::get_process_path(pid), join_path(dir_.wide(), exe));
}

TEST_F(ProcessHelper, TerminateByPrefixSparesThisProcess) {
  // This program's own name is a prefix of the victims' names, so the walk meets it too.
  const std::wstring self = get_file_name(std::wstring_view(get_module_path()));
  const std::wstring exe = self + name("_victim") + L".exe";
  // Two victims begin with this program's name, one of them ending in ".old", so a match on the
  // whole name or on the extension would miss one. The bystander lacks the prefix and has to
  // survive.
  start(exe);
  start(exe + L".old");
  start(name("bystander"));

  EXPECT_TRUE(process_helper::terminate_process(std::wstring_view(self)));
  EXPECT_TRUE(eventually([&] { return !process_helper::process_is_exist(exe); }));
  EXPECT_TRUE(eventually([&] { return !process_helper::process_is_exist(exe + L".old"); }));
  EXPECT_TRUE(process_helper::process_is_exist(name("bystander")));
  // An empty text is a prefix of every name. The call is expected to report success, and reaching
  // the end of the test shows that this process was spared.
  EXPECT_TRUE(process_helper::terminate_process(std::wstring_view()));
}

TEST_F(ProcessHelper, RootProcessIsTheParentOfItsNamesakes) {
  const std::wstring exe = name("family") + L".exe";
  env_.set("VEXA_STUB_CHILDREN", "2");
  const ProcessId parent = start(exe);
  ASSERT_EQ(records(3).size(), 3u);
  std::vector<ProcessId> ids;
  ASSERT_TRUE(process_helper::get_process_ids(exe, ids, parent));
  EXPECT_EQ(ids.size(), 2u);

  // 7 is a marker value. It must be replaced by the parent's id here, and must stay as it is
  // below, where no process has the name although the call still returns true.
  ProcessId root = 7;
  EXPECT_TRUE(process_helper::find_root_process(exe, root));
  EXPECT_EQ(root, parent);

  root = 7;
  EXPECT_TRUE(process_helper::find_root_process(name("nobody"), root));
  EXPECT_EQ(root, 7u);
}

// Both copies are children of this test, so neither is the parent of the other and there is no
// real root. The expected answer is then the first id that get_process_ids lists.
TEST_F(ProcessHelper, UnrelatedInstancesGiveTheFirstInSnapshotOrder) {
  const std::wstring exe = name("twin") + L".exe";
  start(exe);
  start(exe);
  std::vector<ProcessId> ids;
  ASSERT_TRUE(process_helper::get_process_ids(exe, ids));
  ASSERT_EQ(ids.size(), 2u);
  ProcessId root = 0;
  process_helper::find_root_process(exe, root);
  EXPECT_EQ(root, ids[0]);
}

TEST_F(ProcessHelper, CommandLineSurvivesStartProcFileAndSplit) {
  const std::wstring line = LR"("C:\Program Files\x.exe" "a b" q\"uote "tail\\" 游戏)";
  const ProcessId pid = start(name("cmd"), line);
  const auto record = records(1).at(0);
  const std::vector<std::wstring> expected = platform::split_command_line(line);
  ASSERT_EQ(record["argv"].size(), expected.size());
  for (Json::ArrayIndex i = 0; i < record["argv"].size(); ++i)
    EXPECT_EQ(utf8_to_wide(record["argv"][i].asString()), expected[i]);
  EXPECT_EQ(record["cwd"].asString(), dir_.path().string());
  // The line read back from the system is compared after splitting, so only the arguments have to
  // agree and not the quoting around them.
  EXPECT_EQ(platform::split_command_line(process_helper::get_process_command_line(pid)), expected);
}

TEST_F(ProcessHelper, BarePayloadIsTheFirstArgumentAndEmptyLineNamesTheProgram) {
  const std::wstring payload = name("payload");
  const std::wstring bare = name("bare");
  // The command line is passed on without a program name in front, so the payload itself arrives
  // as argv[0] and is the only argument. With an empty line argv[0] is the full path of the
  // program.
  start(payload, L"--data=0A1B2C");
  start(bare);
  // The two processes may record themselves in either order, so each record is recognised by its
  // exe name and not by its position.
  for (const auto& record : records(2)) {
    const std::wstring exe = utf8_to_wide(record["exe"].asString());
    ASSERT_EQ(record["argv"].size(), 1u);
    const std::wstring first = utf8_to_wide(record["argv"][0].asString());
    EXPECT_EQ(first, exe == payload ? L"--data=0A1B2C" : join_path(dir_.wide(), bare)) << exe;
  }
}

TEST_F(ProcessHelper, FailedStartLeavesTheSystemError) {
  ProcessInformation info;
  // Preset to a value other than zero, so the last check proves that a failed start clears the id.
  info.process_id = 99;
  EXPECT_FALSE(process_helper::create_process(dir_.wide("missing.exe"), L"", L"", info));
  // Checked directly after the failed call, since a later system call could replace the last
  // error.
  EXPECT_EQ(platform::last_error(), test_support::kMissingFileError);
  EXPECT_EQ(info.process_id, 0u);
}

TEST_F(ProcessHelper, AProgramThatEndsAtOnceWasStarted) {
  // The stand-in ends within milliseconds when told not to stay; a start is a start however
  // short it runs.
  env_.set("VEXA_STUB_STAY_SECONDS", "0");
  // Installed once, outside the loop, so the rounds repeat nothing but the start. They call
  // create_process directly, which leaves started_ at 0, and TearDown then waits for no record.
  const std::wstring brief = install(name("brief"));
  for (int round = 0; round < 20; ++round) {
    ProcessInformation info;
    EXPECT_TRUE(process_helper::create_process(brief, L"", L"", info)) << round;
    EXPECT_NE(info.process_id, 0u);
  }
}

TEST_F(ProcessHelper, AbsentProcessGivesTheEmptyResults) {
  // The first id fits a signed 32-bit number (2147483632) and is assumed to be unused. The second
  // becomes -1 when converted to a signed 32-bit id.
  for (ProcessId pid : {ProcessId{0x7FFFFFF0}, ProcessId{0xFFFFFFFF}}) {
    EXPECT_EQ(process_helper::get_process_command_line(pid), L"");
    EXPECT_EQ(process_helper::get_process_path(pid), L"");
    EXPECT_EQ(process_helper::get_parent_process_id(pid), -1);
    // 0xFFFFFFFF must never reach the system as -1, which would signal every process.
    EXPECT_FALSE(process_helper::terminate_process(pid));
  }
  // Id 0 counts as nothing to end and gives success. Handed to the POSIX kill call, 0 would mean
  // the caller's whole process group.
  EXPECT_TRUE(process_helper::terminate_process(ProcessId{0}));
}

TEST_F(ProcessHelper, TerminationsAreLoggedAtDebug) {
  test_support::TempDir logs;
  FileLogger logger(L"proc", logs.wide("proc_log"), logs.wide("module"));
  logger.SetLevelByName(L"all");
  g_logger = &logger;
  const std::wstring by_name = name("logged");
  const std::wstring by_id = name("logged_id");
  start(by_name);
  process_helper::terminate_process(std::wstring_view(by_name));
  process_helper::terminate_process(start(by_id));
  // The logger is a local object, while TearDown terminates processes after this body has ended.
  // The global pointer has to be cleared first, or that later logging would go through a destroyed
  // object.
  g_logger = nullptr;

  std::string text;
  // The test doesn't rely on the name of the log file; it joins the text of whatever files the
  // directory holds.
  for (const auto& file : std::filesystem::directory_iterator(logs.path())) text += logs.read(file.path().filename().string());
  EXPECT_NE(text.find("[DEBUG]"), std::string::npos) << text;
  EXPECT_NE(text.find("[process_helper::terminate_process][") , std::string::npos) << text;
  // The two overloads log different things: termination by name writes the name it was given,
  // termination by id writes the full path of the program.
  EXPECT_NE(text.find("] terminate_process = " + wide_to_utf8(by_name) + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("] terminate_process_by_id = " + (dir_.path() / wide_to_utf8(by_id)).string() + "\n"),
            std::string::npos)
      << text;
}

TEST_F(ProcessHelper, TerminateByIdEndsTheProcess) {
  const std::wstring exe = name("byid");
  const ProcessId pid = start(exe);
  EXPECT_TRUE(process_helper::terminate_process(pid));
  // A terminated process can stay in the process list for a moment, so its absence is polled for.
  EXPECT_TRUE(eventually([&] { return !process_helper::process_is_exist(exe); }));
}

}  // namespace
