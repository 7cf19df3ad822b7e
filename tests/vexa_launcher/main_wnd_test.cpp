// The update window on the headless backend: its DPI, its pages, and its ends.
#include "vexa_launcher/wnd/main_wnd.h"

#include <json/json.h>

#include <atomic>

#include "front_end_fixture.h"
#include "support/eventually.h"
#include "support/scoped_env.h"
#include "ui/backend/headless_backend.h"
#include "ui/window/toolkit.h"

namespace {

using test_support::eventually;

// The window with the end of the process recorded instead of done.
class TestMainWnd : public MainWnd {
 public:
  using MainWnd::MainWnd;
  std::atomic<int> ends{0};

 protected:
  void EndProcess() override { ++ends; }
};

class MainWndTest : public front_end_test::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    auto backend = std::make_unique<ui::HeadlessBackend>();
    backend_ = backend.get();
    ui::Toolkit::UseBackend(std::move(backend));
    WaitSettings waits = wait_settings();
    waits.final_launch_delay = std::chrono::milliseconds(0);
    waits.client_exit_poll = std::chrono::milliseconds(0);
    set_wait_settings(waits);
  }

  // A window created for this launch state and update decision.
  std::unique_ptr<TestMainWnd> Open(int launch_state, int update_type) {
    auto window = std::make_unique<TestMainWnd>(front_);
    window->SetLaunchInfo(launch_state, update_type);
    EXPECT_TRUE(window->Create(nullptr, L"Quorra", ui::kStyleMaximizeBox | ui::kStyleThickFrame));
    return window;
  }

  ui::HeadlessBackend* backend_ = nullptr;
};

TEST_F(MainWndTest, DpiIsBoundedByTheScreenAndRaisedToAStep) {
  struct Case {
    ui::Size screen;
    int dpi;
    int applied;
  };
  for (const Case& c : {Case{{2560, 1440}, 240, 192}, Case{{1920, 1080}, 144, 120}, Case{{2560, 1440}, 110, 120},
                        Case{{1920, 1080}, 96, 96}, Case{{1366, 768}, 72, 96}, Case{{3840, 2160}, 168, 168}}) {
    backend_->SetScreen(c.screen, c.dpi);
    const auto window = Open(kLaunchFailed, 0);  // the failure dialog waits for the loop
    EXPECT_EQ(window->GetPaintManager().GetDPI(), c.applied) << c.screen.cx << "x" << c.screen.cy << " " << c.dpi;
    window->DestroyWindow();
  }
  EXPECT_EQ(Logged("MainWnd::InitMaxDpi", "max_dpi = 192"), 3u);
  EXPECT_EQ(Logged("MainWnd::InitMaxDpi", "max_dpi = 120"), 3u);
}

TEST_F(MainWndTest, EachDecisionShowsItsPageAtItsSize) {
  struct Case {
    int update_type;
    int dpi;
    ui::Size size;
  };
  ASSERT_TRUE(front_.InitSettings(Settings(false), ExeDir()));
  for (const Case& c : {Case{1, 96, {730, 500}}, Case{1, 192, {1460, 1000}}, Case{3, 96, {180, 180}}}) {
    backend_->SetScreen({2560, 1440}, c.dpi);
    const auto window = Open(kOrdinaryStart, c.update_type);  // no update list: the worker cannot start
    EXPECT_EQ(window->GetWindowRect().GetSize().cx, c.size.cx) << c.update_type << " " << c.dpi;
    EXPECT_EQ(window->GetWindowRect().GetSize().cy, c.size.cy) << c.update_type << " " << c.dpi;
    EXPECT_TRUE(window->GetNativeWindow()->IsShown());
    EXPECT_EQ(window->ends, 1);  // the failed start of the worker ended the process
    window->DestroyWindow();
  }
}

TEST_F(MainWndTest, TheUpdateCopyInstallsThenStartsTheLauncher) {
  test_support::ScopedEnv env;
  env.set("VEXA_STUB_RECORD", (dir_.path() / "record.jsonl").string());
  env.set("VEXA_STUB_STAY_SECONDS", "0");
  ASSERT_TRUE(front_.InitSettings(Settings(false), ExeDir()));
  ASSERT_TRUE(platform::copy_file(utf8_to_wide(CORE_CLIENT_STUB), ExeDir() + L"/arcadeloungelauncher.exe", true));
  const std::string url = Publish("bin/a.txt", "new bytes");
  front_.xml_url_ = Publish(
      "update.xml", engine_test::update_list(engine_test::list_item("bin\\a.txt", md5_hex("new bytes"), "9", "0", url),
                                             std::nullopt));

  // The running test is not the launcher's file: it finishes as the update copy does.
  const auto window = std::make_shared<TestMainWnd>(front_);
  front_.main_wnd_ = window;
  window->SetLaunchInfo(kUpdateCopyStart, 3);
  ASSERT_TRUE(window->Create(nullptr, L"Quorra", ui::kStyleMaximizeBox | ui::kStyleThickFrame));
  EXPECT_TRUE(eventually([&] {
    ui::Toolkit::Get().RunFor(std::chrono::milliseconds(10));
    return window->ends == 1;
  }));
  EXPECT_EQ(dir_.read("Games/L/bin/a.txt"), "new bytes");
  Json::Value start;
  // The started program records itself once it runs, maybe after the window has ended.
  ASSERT_TRUE(eventually([&] { return Json::Reader().parse(dir_.read("record.jsonl"), start); }));
  EXPECT_EQ(start["exe"].asString(), "arcadeloungelauncher.exe");
  front_.main_wnd_.reset();
}

}  // namespace
