#pragma once
// What the front end's tests share: the engine's temp installation, plain log and local update
// service, and a CoreWrapper whose executable directory is that installation, with its state in
// reach.
#include "launcher_core/engine_fixture.h"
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

}  // namespace front_end_test
