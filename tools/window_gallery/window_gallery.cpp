// The launcher's windows in real windows of the system, as they look at a DPI, held on the
// screen for a while so that a person (or a screenshot) can look at them: the update page with
// notes and progress, the launch page animating, and the failure dialog. The layouts come from
// the skin archive linked in, like the launcher's own. With a PNG path, the window's pixels as
// they were last presented are written there at the end (scripts/screenshots).
//
//   window_gallery <update|launch|dialog> <dpi> [seconds, default 5] [png]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tq_common/string_helper.h"
#include "ui/controls/rich_edit.h"
#include "ui/controls/tab_layout.h"
#include "ui/window/toolkit.h"
#include "vexa_launcher/wnd/controls/frame_image_ui.h"
#include "vexa_launcher/wnd/controls/launch_progress_ui.h"
#include "vexa_launcher/wnd/controls/update_progress_ui.h"
#include "vexa_launcher/wnd/skinned_window.h"

namespace {

const wchar_t kNotes[] =
    L"本次更新内容：\n"
    L"1. 新增好友在线状态提醒，组队更方便；\n"
    L"2. 优化大厅加载速度，启动时间缩短约 30%；\n"
    L"3. 修复部分情况下语音聊天无声音的问题；\n"
    L"4. 修复窗口在高分辨率屏幕上显示模糊的问题。";

class GalleryWindow : public SkinnedWindow {
 public:
  explicit GalleryWindow(std::wstring skin_file) : SkinnedWindow({}), skin_file_(std::move(skin_file)) {}

  template <typename T>
  T* Find(std::wstring_view name) {
    return dynamic_cast<T*>(GetPaintManager().FindControl(name));
  }

 protected:
  std::wstring GetWindowClassName() const override { return L"window_gallery"; }
  std::wstring GetSkinFile() override { return skin_file_; }

 private:
  std::wstring skin_file_;
};

void show_update_page(GalleryWindow& window) {
  window.Find<ui::RichEdit>(L"content")->SetText(kNotes);
  auto* bar = window.Find<UpdateProgressUI>(L"dl_progress");
  bar->BindLabel();
  bar->Start();
  bar->SetBytes(4096, 1741);
}

void show_launch_page(GalleryWindow& window) {
  window.Find<ui::TabLayout>(L"MainTab")->SelectItem(1);
  window.ResizeClient(ui::ScaleByPercent(180, window.GetPaintManager().GetScale()),
                      ui::ScaleByPercent(180, window.GetPaintManager().GetScale()));
  auto* frame = window.Find<FrameImageUI>(L"launch_frame");
  frame->CenterInWindow();
  frame->Play(true);
  auto* bar = window.Find<LaunchProgressUI>(L"launch_progress");
  bar->BindLabel();
  bar->Start();
  bar->SetBytes(1000, 512);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string page = argc > 1 ? argv[1] : "";
  const int dpi = argc > 2 ? std::atoi(argv[2]) : 0;
  const int seconds = argc > 3 ? std::atoi(argv[3]) : 5;
  const std::string png = argc > 4 ? argv[4] : "";
  if ((page != "update" && page != "launch" && page != "dialog") || dpi < 96 || dpi > 192 || seconds < 1) {
    std::fprintf(stderr, "usage: window_gallery <update|launch|dialog> <dpi 96-192> [seconds] [png]\n");
    return 2;
  }
  GalleryWindow window(page == "dialog" ? L"layout/FailedDlg.xml" : L"layout/MainWnd.xml");
  if (!window.Create(nullptr, page == "dialog" ? L"update_failed_wnd" : L"VEXA_UPDATE_WND")) return 1;
  window.GetPaintManager().SetDPI(dpi);
  if (page == "update") show_update_page(window);
  if (page == "launch") show_launch_page(window);
  window.CenterWindow();
  window.ShowWindow();
  ui::Toolkit::Get().RunFor(std::chrono::seconds(seconds));
  return png.empty() || window.GetCanvas().SavePng(utf8_to_wide(png)) ? 0 : 1;
}
