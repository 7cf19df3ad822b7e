#pragma once
// What the front end's tests share: the engine's temp installation, plain log and local update
// service, and a CoreWrapper whose executable directory is that installation, with its state in
// reach; and the stand-in client as the programs the front end starts or meets.
#include "launcher_core/engine_fixture.h"
#include "stub_record.h"
#include "support/eventually.h"
#include "support/running.h"
#include "support/scoped_env.h"
#include "tq_common/process/process_helper.h"
#include "vexa_launcher/core_wrapper.h"

namespace front_end_test {

class TestFrontEnd : public CoreWrapper {
 public:
  using CoreWrapper::CoreWrapper;
  using CoreWrapper::InitSettings;
  using CoreWrapper::ParseCmd;

  using CoreWrapper::done_bytes_;
  using CoreWrapper::is_gray_update_;
  using CoreWrapper::launch_state_;
  using CoreWrapper::main_wnd_;
  using CoreWrapper::need_bytes_;
  using CoreWrapper::skin_package_path_;
  using CoreWrapper::update_content_;
  using CoreWrapper::update_type_;
  using CoreWrapper::xml_url_;
};

class FrontEndTest : public engine_test::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    std::filesystem::create_directories(dir_.path() / "Games/L");
  }

  // How many log lines of `function` carry exactly `message`.
  size_t Logged(std::string_view function, std::string_view message) const {
    const std::vector<std::string> lines = LogLinesWith("[" + std::string(function) + "]");
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.ends_with("] " + std::string(message));
    }));
  }

  std::wstring ChannelConfig() const { return dir_.wide("Games/L/channelconfig.cfg"); }

  TestFrontEnd front_{ExeDir()};
};

// FrontEndTest with the stand-in client installed under the names of the programs: every start
// of it is recorded and stays running while the test looks, and the test ends them all.
class StandInTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    env_.set("VEXA_STUB_RECORD", (dir_.path() / "record.jsonl").string());
    env_.set("VEXA_STUB_STAY_SECONDS", "60");
    env_.set("VEXA_STUB_CHILDREN", "0");
  }
  // The stand-ins are gone before the next test looks for running clients: a killed one still
  // listed would count as the client running.
  void TearDown() override {
    for (const Json::Value& start : Starts()) {
      const platform::ProcessId pid = start["pid"].asUInt();
      process_helper::terminate_process(pid);
      EXPECT_TRUE(test_support::eventually([&] { return !test_support::is_running(pid); })) << pid;
    }
    FrontEndTest::TearDown();
  }

  // Copies the stand-in beside the executable under `name`.
  void InstallStub(std::wstring_view name) const {
    ASSERT_TRUE(platform::copy_file(utf8_to_wide(CORE_CLIENT_STUB), ExeDir() + L"/" + std::wstring(name), true));
  }

  // Every start the stand-in recorded so far.
  std::vector<Json::Value> Starts() const { return stub_record::read_starts(dir_.path() / "record.jsonl"); }

  test_support::ScopedEnv env_;
};

}  // namespace front_end_test
