// Both windows of the skin archive drawn on the headless backend and written as PNG files,
// as a person would see them. VEXA_UI_SNAPSHOT_DIR, when set, keeps copies for a look.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/file_system.h"
#include "support/temp_dir.h"
#include "test_window.h"
#include "ui/controls/label.h"
#include "ui/controls/rich_edit.h"
#include "ui/render/painter.h"
#include "ui/render/png_decoder.h"
#include "ui/controls/tab_layout.h"
#include "vexa_launcher/wnd/controls/frame_image_ui.h"
#include "vexa_launcher/wnd/controls/launch_progress_ui.h"
#include "vexa_launcher/wnd/controls/update_progress_ui.h"

namespace ui_test {
namespace {

using namespace std::chrono_literals;

const wchar_t kNotes[] =
    L"本次更新内容：\n"
    L"1. 新增好友在线状态提醒，组队更方便；\n"
    L"2. 优化大厅加载速度，启动时间缩短约 30%；\n"
    L"3. 修复部分情况下语音聊天无声音的问题；\n"
    L"4. 修复窗口在高分辨率屏幕上显示模糊的问题；\n"
    L"5. 调整商城界面布局，浏览更清晰；\n"
    L"6. 其他已知问题修复与稳定性提升。";

class SkinRenderTest : public HeadlessTest {
 protected:
  // Draws the whole window, writes it as PNG and returns the PNG's size read back from disk.
  ui::Size Render(TestWindow& window, const char* name) {
    window.GetPaintManager().Invalidate({0, 0, 1 << 14, 1 << 14});
    window.PaintPending();
    const std::wstring path = dir_.wide(name);
    EXPECT_TRUE(window.GetCanvas().SavePng(path));
    if (const char* keep = std::getenv("VEXA_UI_SNAPSHOT_DIR"))
      std::filesystem::copy_file(platform::native_path(path), std::filesystem::path(keep) / name,
                                 std::filesystem::copy_options::overwrite_existing);
    return ui::decode_png(dir_.read(name)).GetSize();
  }

  test_support::TempDir dir_;
};

TEST_F(SkinRenderTest, UpdatePageAtEachScale) {
  for (const int dpi : {96, 144, 192}) {
    TestWindow window;
    ASSERT_TRUE(window.Create(nullptr, L"update"));
    window.GetPaintManager().SetDPI(dpi);
    window.Find<ui::RichEdit>(L"content")->SetText(kNotes);
    auto* bar = window.Find<UpdateProgressUI>(L"dl_progress");
    bar->BindLabel();
    bar->Start();
    bar->SetBytes(4096, 1741);
    toolkit().RunFor(50ms);
    const int scale = window.GetPaintManager().GetScale();
    const std::string name = "update_page_" + std::to_string(dpi) + ".png";
    EXPECT_EQ(Render(window, name.c_str()), (ui::Size{730 * scale / 100, 500 * scale / 100}));
    EXPECT_EQ(window.GetPaintManager().MissingGlyphs(), 0) << dpi;
    EXPECT_EQ(window.GetPaintManager().FindControl(L"percent_text")->GetText(), L"正在更新中...42.5%");
  }
}

TEST_F(SkinRenderTest, UpdatePageAtAHundredPercentShowsTheWholeText) {
  TestWindow window;
  ASSERT_TRUE(window.Create(nullptr, L"update"));
  auto* bar = window.Find<UpdateProgressUI>(L"dl_progress");
  bar->BindLabel();
  bar->Start();
  bar->SetBytes(100000, 99999);
  toolkit().RunFor(50ms);
  auto* text = window.Find<ui::Label>(L"percent_text");
  ASSERT_EQ(text->GetText(), L"正在更新中...100.0%");
  EXPECT_EQ(Render(window, "update_page_100.png"), (ui::Size{730, 500}));
  // The text's one line fits its box: drawn again without a right edge, it looks the same.
  const ui::Rect box = text->GetPos();
  ui::Canvas wide;
  wide.Resize(window.GetCanvas().GetSize());
  {
    ui::Painter painter(wide, 100, ui::Rect::FromSize({}, wide.GetSize()));
    const ui::Font& font = window.GetPaintManager().Fonts().Get(text->GetFont());
    painter.DrawText(text->GetText(), font, text->GetTextColor(), {box.left, box.top, box.left + 1000, box.bottom},
                     ui::TextStyle{ui::HAlign::kLeft, text->GetTextStyle().v, false});
  }
  ui::Canvas alone;
  alone.Resize(window.GetCanvas().GetSize());
  {
    ui::Painter painter(alone, 100, ui::Rect::FromSize({}, alone.GetSize()));
    text->Paint(painter, box);
  }
  int differ = 0;
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.left + 1000 && x < wide.GetSize().cx; ++x)
      if (wide.PixelAt({x, y}) != alone.PixelAt({x, y})) ++differ;
  EXPECT_EQ(differ, 0);
}

TEST_F(SkinRenderTest, LaunchPageWithItsAnimationRunning) {
  TestWindow window;
  ASSERT_TRUE(window.Create(nullptr, L"update"));
  window.Find<ui::TabLayout>(L"MainTab")->SelectItem(1);
  window.ResizeClient(180, 180);
  auto* frame = window.Find<FrameImageUI>(L"launch_frame");
  frame->CenterInWindow();
  frame->Play(true);
  auto* bar = window.Find<LaunchProgressUI>(L"launch_progress");
  bar->BindLabel();
  bar->Start();
  bar->SetBytes(1000, 512);
  toolkit().RunFor(40ms * 7);
  EXPECT_EQ(Render(window, "launch_page.png"), (ui::Size{180, 180}));
  EXPECT_EQ(window.GetPaintManager().MissingGlyphs(), 0);
  EXPECT_EQ(window.GetPaintManager().FindControl(L"launch_percent_text")->GetText(), L"61.2%正在下载中...");
  // The badge's centre is opaque, its corners are transparent: the window takes the badge's shape.
  EXPECT_EQ(window.GetCanvas().PixelAt({90, 40}) >> 24, 0xFFu);
  EXPECT_EQ(window.GetCanvas().PixelAt({1, 1}) >> 24, 0u);
}

TEST_F(SkinRenderTest, FailureDialogNormalAndHovered) {
  TestWindow dialog(dialog_hooks());
  ASSERT_TRUE(dialog.Create(nullptr, L"update_failed_wnd"));
  EXPECT_EQ(Render(dialog, "failed_dialog.png"), (ui::Size{328, 180}));
  EXPECT_EQ(dialog.GetPaintManager().MissingGlyphs(), 0);
  EXPECT_EQ(dialog.GetCanvas().PixelAt({5, 5}), 0xFF263040u);
  dialog.Headless().MoveMouse(dialog.CentreOf(L"retry_btn"));
  EXPECT_EQ(Render(dialog, "failed_dialog_hot.png"), (ui::Size{328, 180}));
}

}  // namespace
}  // namespace ui_test
