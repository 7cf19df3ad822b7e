// The hand-over to a copy of the launcher, with the stand-in client as the launcher's file.
#include <json/json.h>


#include "engine_fixture.h"
#include "support/eventually.h"
#include "support/scoped_env.h"
#include "tq_common/process/process_helper.h"

namespace {

using test_support::eventually;

using engine_test::EngineTest;

class HandOverEngine : public engine_test::TestEngine {
 public:
  std::wstring GetUpdateProcessArgs() const override { return L"HANDOVER \"two words\""; }
};

TEST_F(EngineTest, RenameLaunchStartsTheCopyWithTheHandOverArguments) {
  test_support::ScopedEnv env;
  env.set("VEXA_STUB_RECORD", (dir_.path() / "record.jsonl").string());
  env.set("VEXA_STUB_STAY_SECONDS", "60");  // present when the start is checked; ended below
  env.set("VEXA_STUB_CHILDREN", "0");
  HandOverEngine engine;
  ASSERT_TRUE(engine.InitSettings(Settings(), ExeDir()));
  ASSERT_TRUE(platform::copy_file(utf8_to_wide(CORE_CLIENT_STUB), engine.self_path_, true));
  dir_.write("Games/L/__update__.exe", "stale copy");

  ASSERT_TRUE(engine.RenameLaunch());
  Json::Value record;
  ASSERT_TRUE(eventually([&] { return Json::Reader().parse(dir_.read("record.jsonl"), record); }));
  process_helper::terminate_process(record["pid"].asUInt());
  EXPECT_EQ(record["exe"].asString(), "__update__.exe");
  Json::Value argv(Json::arrayValue);
  argv.append("HANDOVER");
  argv.append("two words");
  EXPECT_EQ(record["argv"], argv);
  EXPECT_EQ(record["cwd"].asString(), std::filesystem::current_path().string());
}

TEST_F(EngineTest, FailedStartOfTheCopyLeavesNoCopyBehind) {
  Init();  // the launcher's file is missing, so the copy cannot be made or started
  dir_.write("Games/L/__update__.exe", "stale copy");
  EXPECT_FALSE(engine_.RenameLaunch());
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "Games/L/__update__.exe"));
  const std::vector<std::string> lines = LogLinesWith("RenameLaunch FAILED[");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("[FATAL]"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("[LauncherCoreWrapper::RenameLaunch]"), std::string::npos) << lines[0];
}

}  // namespace
