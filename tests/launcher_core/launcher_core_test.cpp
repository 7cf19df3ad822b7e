// The engine's settings, paths and persisted state.
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "engine_fixture.h"
#include "tq_common/path_helper.h"

namespace {

using engine_test::EngineTest;

// The leftover `__update__.exe` is written before Init, so its absence afterwards shows that
// initialisation deleted it, while the update, config and third-party directories must exist by
// then.
TEST_F(EngineTest, SettingsFillTheFieldsAndThePathsFollowTheExecutablesDirectory) {
  dir_.write("Games/L/__update__.exe", "left over by an earlier hand-over");
  Init();
  EXPECT_EQ(engine_.version_, 1848);
  EXPECT_EQ(engine_.product_id_, 3);
  EXPECT_EQ(engine_.product_type_, "0");
  EXPECT_EQ(engine_.base_channel_, "arcadelounge");
  EXPECT_EQ(engine_.retry_times_, 0);
  EXPECT_EQ(engine_.launcher_exe_name_, L"arcadeloungelauncher.exe");
  EXPECT_EQ(engine_.third_party_path_, ThirdPartyDir());

  EXPECT_EQ(engine_.exe_dir_, ExeDir());
  EXPECT_EQ(engine_.update_dir_, ExeDir("update/"));
  EXPECT_EQ(engine_.config_ini_, ExeDir("config/config.ini"));
  EXPECT_EQ(engine_.update_exe_path_, ExeDir("__update__.exe"));
  // The file name comes from the running module, here the test binary, and only the directory
  // comes from the argument. It can therefore differ from `launcher_exe_name_`, which the settings
  // supply.
  EXPECT_EQ(engine_.self_path_, ExeDir() + platform::kPathSeparator + get_file_name(get_module_path()));

  EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "Games/L/update"));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "Games/L/config"));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "Games/TP"));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "Games/L/__update__.exe"));
  EXPECT_TRUE(engine_.HasThirdPartyPath());
}

TEST_F(EngineTest, MissingOrMistypedSettingsReadAsZeroOrEmpty) {
  // All three texts are valid JSON, so InitSettings succeeds. The second gives every key a value
  // of the wrong type, and nothing is converted: "1848" does not become 1848, 3.5 is not cut to 3
  // and true does not count as 1. The third has an array as its root, so no key can be looked up
  // at all.
  for (const std::string text : {
           "{}",
           R"({"version":"1848","product_id":3.5,"retry_times":true,"product_type":0,"base_channel":[],)"
           R"("vxlauncer_exe":{},"third_party_path":7})",
           "[1, 2]",
       }) {
    engine_test::TestEngine engine;
    ASSERT_TRUE(engine.InitSettings(text, ExeDir())) << text;
    EXPECT_EQ(engine.version_, 0) << text;
    EXPECT_EQ(engine.product_id_, 0) << text;
    EXPECT_EQ(engine.retry_times_, 0) << text;
    EXPECT_EQ(engine.product_type_, "") << text;
    EXPECT_EQ(engine.base_channel_, "") << text;
    EXPECT_EQ(engine.launcher_exe_name_, L"") << text;
    EXPECT_FALSE(engine.HasThirdPartyPath()) << text;
    EXPECT_EQ(engine.exe_dir_, ExeDir()) << text;
  }
}

TEST_F(EngineTest, SettingsThatAreNotJsonChangeNothing) {
  // Empty text, plain words and an object that is cut off. The paths must stay empty too, although
  // the directory argument was usable.
  for (const std::string text : {"", "not json", R"({"version":)"}) {
    engine_test::TestEngine fresh;
    EXPECT_FALSE(fresh.InitSettings(text, ExeDir())) << text;
    EXPECT_EQ(fresh.exe_dir_, L"");
    EXPECT_EQ(fresh.update_dir_, L"");
    EXPECT_EQ(fresh.config_ini_, L"");
    EXPECT_EQ(fresh.update_exe_path_, L"");
    EXPECT_EQ(fresh.self_path_, L"");
  }
  Init();
  // A failed second call must not leave a mix of old and new: the directory passed here differs
  // from the first, so a path set before the parse fails would show in `exe_dir_`.
  EXPECT_FALSE(engine_.InitSettings("{", dir_.wide("elsewhere")));
  EXPECT_EQ(engine_.version_, 1848);
  EXPECT_EQ(engine_.exe_dir_, ExeDir());
}

TEST_F(EngineTest, ResetUpdateStopsAndJoinsTheWorkerThenClearsOnlyTheAttempt) {
  Init();
  // The worker writes to this local by reference while `engine_` belongs to the fixture, so the
  // thread has to be joined before the test returns.
  std::atomic<bool> worker_ended{false};
  // A worker that runs until it is asked to stop.
  engine_.update_thread_ = std::jthread([&](std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    // Nothing notifies this condition and its predicate stays false, so only the stop request ends
    // the wait. A reset that joined without asking for a stop would hang here.
    never.wait(lock, stop, [] { return false; });
    worker_ended = true;
  });
  // Each value differs from what the reset leaves, so a field it skipped would fail its check
  // below.
  engine_.status_ = 1003;
  engine_.need_bytes_ = 10;
  engine_.done_bytes_ = 4;
  engine_.error_desc_ = "scene[1001]code[28]desc[]";
  engine_.items_.push_back(UpdateItem{1, L"a.dll", L"a.dll", L"M", "u", 0, ""});
  engine_.xml_url_ = "http://127.0.0.1/list.xml";
  engine_.update_content_ = "notes";

  engine_.ResetUpdate();
  EXPECT_TRUE(worker_ended);
  EXPECT_FALSE(engine_.update_thread_.joinable());
  EXPECT_EQ(engine_.status_, -1);
  EXPECT_EQ(engine_.need_bytes_, 0);
  EXPECT_EQ(engine_.done_bytes_, 0);
  EXPECT_EQ(engine_.error_desc_, "");
  EXPECT_TRUE(engine_.items_.empty());
  // The list's address, the notes and the settings outlive the attempt.
  EXPECT_EQ(engine_.xml_url_, "http://127.0.0.1/list.xml");
  EXPECT_EQ(engine_.update_content_, "notes");
  EXPECT_EQ(engine_.version_, 1848);
  engine_.ResetUpdate();  // without a worker
  EXPECT_EQ(engine_.status_, -1);
}

TEST_F(EngineTest, InstallIsPendingWhileTheInstallFlagIsZeroOrMissing) {
  struct Case {
    std::optional<std::string> ini;
    bool pending;
  };
  // Only zero counts as pending, so 7 and -2 both mean installed. The `[install]` and `FLAG` case
  // shows that section and key are matched whatever their case.
  for (const Case& c : std::vector<Case>{
           {std::nullopt, true},
           {"[General]\r\nxml_url=\r\n", true},
           {"[Install]\r\nflag=0\r\n", true},
           {"[Install]\r\nflag=1\r\n", false},
           {"[install]\r\nFLAG=7\r\n", false},
           {"[Install]\r\nflag=-2\r\n", false},
       }) {
    test_support::TempDir dir;
    engine_test::TestEngine engine;
    if (c.ini) dir.write("config/config.ini", *c.ini);
    ASSERT_TRUE(engine.InitSettings("{}", dir.wide()));
    EXPECT_EQ(engine.IsInstallPending(), c.pending) << c.ini.value_or("no config.ini");
  }
}

TEST_F(EngineTest, HotUpdateEntryMatchesTheLocalDigestIgnoringCaseAndAnEmptyOneNever) {
  Init();
  SetIni(L"hot_update", L"bin\\x.dll", L"0CC175B9C0F1B6A831C399E269772661");
  SetIni(L"hot_update", L"empty.dll", L"");
  EXPECT_TRUE(engine_.IsHotUpdated(L"bin\\x.dll", L"0cc175b9c0f1b6a831c399e269772661"));
  EXPECT_TRUE(engine_.IsHotUpdated(L"BIN\\X.DLL", L"0CC175B9C0F1B6A831C399E269772661"));
  EXPECT_FALSE(engine_.IsHotUpdated(L"bin\\x.dll", L"92EB5FFEE6AE2FEC3AD71C777531578F"));
  // The stored and the given digest are equal here, both empty, yet this must not count as a
  // match.
  EXPECT_FALSE(engine_.IsHotUpdated(L"empty.dll", L""));
  EXPECT_FALSE(engine_.IsHotUpdated(L"other.dll", L""));
}

TEST_F(EngineTest, GrayStateIsWrittenToBothKeys) {
  Init();
  engine_.SetGrayState(1);
  EXPECT_EQ(Ini(L"AutoUpdate", L"GrayState"), L"1");
  EXPECT_EQ(Ini(L"AutoUpdate", L"GrayUpdate"), L"1");
  engine_.SetGrayState(0);
  EXPECT_EQ(Ini(L"AutoUpdate", L"GrayState"), L"0");
  EXPECT_EQ(Ini(L"AutoUpdate", L"GrayUpdate"), L"0");
}

TEST_F(EngineTest, ErrorDescriptionRecordsOnlyTheErrorScenes) {
  struct Case {
    int scene;
    int code;
    std::string expected;
  };
  // Gives the description a known text, so that an ignored scene shows as this text unchanged.
  engine_.SetErrorDesc(7, 7, "");
  // The order matters: the four ignored scenes run while the text from scene 7 still stands, then
  // each recorded scene replaces the one before it.
  for (const Case& c : std::vector<Case>{
           {0, 0, "scene[7]code[7]desc[]"},
           {1, 1, "scene[7]code[7]desc[]"},
           {3, 3, "scene[7]code[7]desc[]"},
           {1002, 2, "scene[7]code[7]desc[]"},
           {5, 5, "scene[5]code[5]desc[]"},
           {9, 9, "scene[9]code[9]desc[]"},
           {1001, 28, "scene[1001]code[28]desc[]"},
       }) {
    engine_.SetErrorDesc(c.scene, c.code, "");
    EXPECT_EQ(engine_.GetErrorDesc(), c.expected) << "scene " << c.scene;
  }
  // The description is kept as plain text: a `%s` in it must not be taken as a format.
  engine_.SetErrorDesc(8, 3, "text %s");
  EXPECT_EQ(engine_.GetErrorDesc(), "scene[8]code[3]desc[text %s]");
}

TEST_F(EngineTest, ErrorCodesAreExactlyFiveToNine) {
  // 1001 is no error code here, although SetErrorDesc records it as a scene, so the two sets
  // differ. 4 and 10 pin the ends of the range.
  for (int code : {-1, 0, 1, 3, 4, 10, 1001, 1002}) EXPECT_FALSE(LauncherCoreWrapper::IsErrorCode(code)) << code;
  for (int code : {5, 6, 7, 8, 9}) EXPECT_TRUE(LauncherCoreWrapper::IsErrorCode(code)) << code;
}

}  // namespace
