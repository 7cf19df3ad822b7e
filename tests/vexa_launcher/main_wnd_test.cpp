// The update window on the headless backend: its DPI, its pages, and its ends.
#include "vexa_launcher/wnd/main_wnd.h"

#include <json/json.h>

#include <atomic>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>

#include "front_end_fixture.h"
#include "support/eventually.h"
#include "support/scoped_env.h"
#include "ui/backend/headless_backend.h"
#include "ui/window/load_failure.h"
#include "ui/window/toolkit.h"
#include "ui/zip_writer.h"

namespace {

using test_support::eventually;

// Posted by a test behind the window's own messages: its turn runs `on_turn`.
constexpr std::uint32_t kTestTurn = ui::kWmUser + 1;

// The window with the end of the process recorded instead of done.
class TestMainWnd : public MainWnd {
 public:
  using MainWnd::MainWnd;
  std::atomic<int> ends{0};
  std::function<void()> on_turn;

  ByteProgressUI& UpdateBar() { return *dynamic_cast<ByteProgressUI*>(GetPaintManager().FindControl(L"dl_progress")); }
  bool UpdateBarRuns() { return GetPaintManager().HasTimer(&UpdateBar(), UpdateProgressUI::kTimerId); }

 protected:
  void EndProcess() override { ++ends; }
  ui::LResult HandleCustomMessage(std::uint32_t message, ui::WParam wparam, ui::LParam lparam, bool& handled) override {
    if (message == kTestTurn && on_turn) on_turn();
    return MainWnd::HandleCustomMessage(message, wparam, lparam, handled);
  }
};

// The headless backend, keeping the native window of the failure dialog built last.
class DialogKeepingBackend : public ui::HeadlessBackend {
 public:
  ui::HeadlessWindow* dialog = nullptr;  // valid while that dialog exists

  std::unique_ptr<ui::NativeWindow> CreateNativeWindow(const ui::NativeWindowOptions& options,
                                                       ui::NativeWindowClient& client) override {
    std::unique_ptr<ui::NativeWindow> window = HeadlessBackend::CreateNativeWindow(options, client);
    if (options.class_name == L"update_failed_wnd") dialog = dynamic_cast<ui::HeadlessWindow*>(window.get());
    return window;
  }
};

class MainWndTest : public front_end_test::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    auto backend = std::make_unique<DialogKeepingBackend>();
    backend_ = backend.get();
    ui::Toolkit::UseBackend(std::move(backend));
    WaitSettings waits = wait_settings();
    waits.final_launch_delay = std::chrono::milliseconds(0);
    waits.client_exit_poll = std::chrono::milliseconds(0);
    set_wait_settings(waits);
  }

  // A window of `host` created for this launch state and update decision.
  static std::shared_ptr<TestMainWnd> OpenFor(front_end_test::TestFrontEnd& host, int launch_state, int update_type) {
    auto window = std::make_shared<TestMainWnd>(host);
    host.main_wnd_ = window;
    window->SetLaunchInfo(launch_state, update_type);
    EXPECT_TRUE(window->Create(nullptr, L"Quorra", ui::kStyleMaximizeBox | ui::kStyleThickFrame));
    return window;
  }
  std::shared_ptr<TestMainWnd> Open(int launch_state, int update_type) { return OpenFor(front_, launch_state, update_type); }

  // The stand-in program as the launcher beside the executable, recording its start.
  void StandInLauncher(test_support::ScopedEnv& env) {
    env.set("VEXA_STUB_RECORD", (dir_.path() / "record.jsonl").string());
    env.set("VEXA_STUB_STAY_SECONDS", "0");
    ASSERT_TRUE(platform::copy_file(utf8_to_wide(CORE_CLIENT_STUB), ExeDir() + L"/arcadeloungelauncher.exe", true));
  }
  // The record of the started program, which writes it once it runs (maybe after the window ended).
  Json::Value StartedProgram() const {
    Json::Value start;
    EXPECT_TRUE(eventually([&] { return Json::Reader().parse(dir_.read("record.jsonl"), start); }));
    return start;
  }
  // The URL of a published update list naming the published file bin/a.txt with `listed_md5`.
  std::string ListOfA(std::string_view bytes, const std::string& listed_md5) {
    const std::string url = Publish("bin/a.txt", bytes);
    const std::string size = std::to_string(bytes.size());
    return Publish("update.xml",
                   engine_test::update_list(engine_test::list_item("bin\\a.txt", listed_md5, size, "0", url), std::nullopt));
  }

  // Runs the loop until the window has ended the process.
  static bool RunUntilEnded(const TestMainWnd& window) {
    return eventually([&] {
      ui::Toolkit::Get().RunFor(std::chrono::milliseconds(10));
      return window.ends > 0;
    });
  }

  DialogKeepingBackend* backend_ = nullptr;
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
  StandInLauncher(env);
  ASSERT_TRUE(front_.InitSettings(Settings(false), ExeDir()));
  front_.xml_url_ = ListOfA("new bytes", md5_hex("new bytes"));

  // The running test is not the launcher's file: it finishes as the update copy does.
  const auto window = Open(kUpdateCopyStart, 3);
  EXPECT_TRUE(RunUntilEnded(*window));
  EXPECT_EQ(window->ends, 1);
  EXPECT_EQ(dir_.read("Games/L/bin/a.txt"), "new bytes");
  EXPECT_EQ(StartedProgram()["exe"].asString(), "arcadeloungelauncher.exe");
  front_.main_wnd_.reset();
}

// An update may install or remove the skin package while the window is up: the dialog is built
// from what is there when it opens.
TEST_F(MainWndTest, TheDialogIsBuiltFromTheSkinPackageThereWhenItOpens) {
  const std::filesystem::path package = dir_.path() / "Games/L/res/skinex.zip";
  std::filesystem::create_directories(package.parent_path());
  front_.skin_package_path_ = package.wstring();
  std::vector<std::wstring> load_failures;
  ui::set_load_failure_handler([&](const std::wstring& file) { load_failures.push_back(file); });
  struct Case {
    bool package_at_window;
    bool package_at_dialog;
    ui::Size dialog;  // 200 x 120 from the package, 328 x 180 from the linked archive
  };
  for (const Case& c : {Case{false, true, {200, 120}}, Case{true, false, {328, 180}}}) {
    const auto place_package = [&](bool present) {
      std::filesystem::remove(package);
      if (!present) return;
      ui_test::write_zip(package, {{"layout/MainWnd.xml", ui_test::layout_xml("size=\"730,500\"", "<VerticalLayout/>")},
                                   {"layout/FailedDlg.xml", ui_test::layout_xml("size=\"200,120\"", "<VerticalLayout/>")}});
    };
    place_package(c.package_at_window);
    backend_->dialog = nullptr;
    const auto window = Open(kLaunchFailed, 0);  // opens on the failure dialog
    place_package(c.package_at_dialog);
    ui::Size shown;
    window->on_turn = [&] {
      if (backend_->dialog == nullptr) return;
      shown = backend_->dialog->GetScreenRect().GetSize();
      backend_->dialog->RequestClose();
    };
    window->PostMessage(kTestTurn);  // its turn comes while the dialog runs
    ASSERT_TRUE(RunUntilEnded(*window));
    EXPECT_EQ(shown.cx, c.dialog.cx) << "package at the window: " << c.package_at_window;
    EXPECT_EQ(shown.cy, c.dialog.cy) << "package at the window: " << c.package_at_window;
    window->DestroyWindow();
  }
  ui::set_load_failure_handler({});
  EXPECT_TRUE(load_failures.empty());
}

// The engine holds its byte counts at the largest 64-bit value; the front end's hand-over of
// the bytes done does too.
TEST_F(MainWndTest, TheBytesDoneReachTheBarHeldAtTheLimit) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::int64_t need;
    std::int64_t files_done;
    std::int64_t file_done;
    int value;
  };
  ASSERT_TRUE(front_.InitSettings(Settings(false), ExeDir()));
  const auto window = Open(kOrdinaryStart, 1);  // no update list: nothing runs
  for (const Case& c : {Case{1000, 400, 100, 50}, Case{kMax, kMax - 10, 100, 100}, Case{kMax, kMax, kMax, 100}}) {
    window->UpdateBar().Start();
    front_.need_bytes_ = c.need;
    front_.done_bytes_ = c.files_done;
    front_.OnUpdateStatus(kUpdateProgress, 0, c.file_done, 0);
    ui::Toolkit::Get().RunFor(std::chrono::milliseconds(ByteProgressUI::kTickMs));
    EXPECT_EQ(window->UpdateBar().GetValue(), c.value) << c.files_done << " + " << c.file_done;
  }
  front_.main_wnd_.reset();
}

// The front end with a worker that ends before the window has posted its start message:
// while `wait_for_end` holds, StartUpdate returns only once the worker has reported its end
// (and the window has posted that).
class FastWorkerFrontEnd : public front_end_test::TestFrontEnd {
 public:
  using TestFrontEnd::TestFrontEnd;
  std::atomic<bool> wait_for_end{true};

  bool StartUpdate() override {
    ended_ = false;
    return TestFrontEnd::StartUpdate() && (!wait_for_end || eventually([&] { return ended_.load(); }));
  }
  void OnUpdateStatus(std::int32_t code, std::int64_t file_total, std::int64_t file_done, std::int64_t speed) override {
    TestFrontEnd::OnUpdateStatus(code, file_total, file_done, speed);
    if (code == kUpdateFailed || code == kUpdateFinished) ended_ = true;
  }

 private:
  std::atomic<bool> ended_{false};
};

// The worker's end and the window's start message, in the order a fast worker gives them.
class MessageOrderTest : public MainWndTest {
 protected:
  void SetUp() override {
    MainWndTest::SetUp();
    ASSERT_TRUE(fast_.InitSettings(Settings(false), ExeDir()));
  }
  void TearDown() override {
    fast_.ResetUpdate();  // the worker ends before the window goes
    fast_.main_wnd_.reset();
    MainWndTest::TearDown();
  }

  FastWorkerFrontEnd fast_{ExeDir()};
};

TEST_F(MessageOrderTest, AFinishBeforeItsStartMessageLeavesTheBarCompleteAndLaunches) {
  test_support::ScopedEnv env;
  StandInLauncher(env);
  fast_.xml_url_ = ListOfA("new bytes", md5_hex("new bytes"));
  const auto window = OpenFor(fast_, kUpdateCopyStart, 1);
  ASSERT_TRUE(RunUntilEnded(*window));
  EXPECT_EQ(window->UpdateBar().GetValue(), 100);
  EXPECT_FALSE(window->UpdateBarRuns());
  EXPECT_EQ(StartedProgram()["exe"].asString(), "arcadeloungelauncher.exe");
}

TEST_F(MessageOrderTest, AFailureBeforeItsStartMessageLeavesNothingRunningBehindTheDialog) {
  fast_.xml_url_ = ListOfA("new bytes", md5_hex("other bytes"));  // the download fails its check
  const auto window = OpenFor(fast_, kOrdinaryStart, 1);
  std::optional<bool> bar_runs;
  window->on_turn = [&] {  // the start message has been taken, the dialog runs
    if (backend_->dialog == nullptr) return;
    bar_runs = window->UpdateBarRuns();
    backend_->dialog->RequestClose();
  };
  window->PostMessage(kTestTurn);
  ASSERT_TRUE(RunUntilEnded(*window));
  EXPECT_EQ(bar_runs, std::optional(false));
}

// The dialog's retry is a new attempt: its own start message starts the bar again.
TEST_F(MessageOrderTest, ARetryAfterAnEarlyFailureStartsTheBarAgain) {
  fast_.xml_url_ = ListOfA("new bytes", md5_hex("other bytes"));
  const auto window = OpenFor(fast_, kOrdinaryStart, 1);
  window->on_turn = [&] {
    // The retry's worker is held in its download, so its start message comes first.
    Serve(R"({"faults": {"/bin/a.txt": {"stall_ms": 20000}}})");
    fast_.xml_url_ = ListOfA("new bytes", md5_hex("new bytes"));
    fast_.wait_for_end = false;
    backend_->dialog->Click({168 + 136 / 2, 114 + 42 / 2});  // "retry_btn" of the linked layout
  };
  window->PostMessage(kTestTurn);
  EXPECT_TRUE(eventually([&] {
    ui::Toolkit::Get().RunFor(std::chrono::milliseconds(10));
    return window->UpdateBarRuns();
  }));
  EXPECT_EQ(window->ends, 0);
}

}  // namespace
