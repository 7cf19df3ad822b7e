// The window toolkit's costs: the CPU a headless window uses over a stretch of real time while
// the launch page's progress timer and frame animation run (with a worker handing over byte
// counts ten times a second), the time to draw one whole 730 x 500 update page at 100 % and at
// 200 %, and one whole frame of the launch page. With $DISPLAY set, the launch page's animation runs once more in a real window
// on that X server (each frame finished in memory and copied to the window in one request).
// Usage: ui_window_bench [seconds of animation, default 10] [frames to draw, default 200]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "bench_row.h"
#include "platform/cpu_time.h"
#include "ui/backend/headless_backend.h"
#include "ui/backend/native_backend.h"
#include "ui/controls/rich_edit.h"
#include "ui/controls/tab_layout.h"
#include "ui/window/toolkit.h"
#include "ui/window/window_base.h"
#include "vexa_launcher/wnd/controls/dui_callback.h"
#include "vexa_launcher/wnd/controls/frame_image_ui.h"
#include "vexa_launcher/wnd/controls/launch_progress_ui.h"

namespace {

using Clock = std::chrono::steady_clock;

class BenchWindow : public ui::WindowBase {
 protected:
  std::wstring GetWindowClassName() const override { return L"BenchWindow"; }
  std::wstring GetSkinFile() override { return L"layout/MainWnd.xml"; }
  int GetResourceID() const override { return 129; }
  std::unique_ptr<ui::Control> CreateControl(std::wstring_view name) override { return callback_.CreateControl(name); }

 private:
  CDuiCallback callback_;
};

double cpu_seconds() { return platform::process_cpu_time().count(); }

// The share of one core the window used, in per cent.
double animation_cpu(int seconds, const char* where) {
  BenchWindow window;
  if (!window.Create(nullptr, L"bench")) std::exit(1);
  static_cast<ui::TabLayout*>(window.GetPaintManager().FindControl(L"MainTab"))->SelectItem(1);
  window.ResizeClient(180, 180);
  window.ShowWindow();
  auto* frame = static_cast<FrameImageUI*>(window.GetPaintManager().FindControl(L"launch_frame"));
  auto* bar = static_cast<LaunchProgressUI*>(window.GetPaintManager().FindControl(L"launch_progress"));
  frame->CenterInWindow();
  frame->Play(true);
  bar->BindLabel();
  bar->Start();
  std::atomic<bool> running{true};
  std::jthread worker([&] {
    for (std::int64_t done = 0; running; done += 1 << 20) {
      bar->SetBytes(std::int64_t{1} << 40, done);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  const double cpu_before = cpu_seconds();
  const auto start = Clock::now();
  ui::Toolkit::Get().RunFor(std::chrono::seconds(seconds));
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = cpu_seconds() - cpu_before;
  running = false;
  std::printf("launch page, %d s of animation %-8s %.2f %% of one core (%.3f s CPU in %.2f s)\n", seconds, where,
              100.0 * cpu / wall, cpu, wall);
  return 100.0 * cpu / wall;
}

// The time one whole frame of the shown window takes to draw, in ms.
double frame_ms(BenchWindow& window, int frames) {
  window.ShowWindow();
  const ui::Size size = window.GetClientSize();
  const auto start = Clock::now();
  for (int i = 0; i < frames; ++i) {
    window.GetPaintManager().Invalidate({0, 0, size.cx, size.cy});
    window.PaintPending();
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
}

void update_page_frame(int dpi, int frames) {
  BenchWindow window;
  if (!window.Create(nullptr, L"bench")) std::exit(1);
  window.GetPaintManager().SetDPI(dpi);
  static_cast<ui::RichEdit*>(window.GetPaintManager().FindControl(L"content"))
      ->SetText(L"本次更新内容：\n1. 新增好友在线状态提醒；\n2. 优化大厅加载速度；\n3. 修复语音聊天无声音的问题。");
  const double ms = frame_ms(window, frames);
  const ui::Size size = window.GetClientSize();
  std::printf("update page %4d x %-4d (%3d %%)  %.2f ms per whole frame\n", size.cx, size.cy,
              window.GetPaintManager().GetScale(), ms);
}

// One frame of the launch page's animation: the badge, its text and its progress bar.
void launch_page_frame(int frames) {
  BenchWindow window;
  if (!window.Create(nullptr, L"bench")) std::exit(1);
  static_cast<ui::TabLayout*>(window.GetPaintManager().FindControl(L"MainTab"))->SelectItem(1);
  window.ResizeClient(180, 180);
  auto* bar = static_cast<LaunchProgressUI*>(window.GetPaintManager().FindControl(L"launch_progress"));
  static_cast<FrameImageUI*>(window.GetPaintManager().FindControl(L"launch_frame"))->CenterInWindow();
  bar->BindLabel();
  bar->Start();
  bar->SetBytes(1000, 612);
  ui::Toolkit::Get().RunFor(std::chrono::milliseconds(300));  // the label shows the bytes
  std::printf("launch page  180 x 180  (100 %%)  %.3f ms per whole frame\n", frame_ms(window, frames));
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  const int frames = argc > 2 ? std::atoi(argv[2]) : 200;
  ui::Toolkit::UseBackend(std::make_unique<ui::HeadlessBackend>(ui::HeadlessBackend::Clock::kReal));
  update_page_frame(96, frames);
  update_page_frame(192, frames);
  launch_page_frame(frames * 10);
  print_row("window CPU, animating during a download", animation_cpu(seconds, "headless"), -1, "% of a core",
            "ours<=2");
  if (auto native = ui::open_native_backend()) {
    ui::Toolkit::UseBackend(std::move(native));
    animation_cpu(seconds, "in a real window");
    ui::Toolkit::UseBackend(std::make_unique<ui::HeadlessBackend>(ui::HeadlessBackend::Clock::kReal));
  }
  return 0;
}
