// Both windows of the skin archive drawn on the headless backend and written as PNG files,
// as a person would see them. VEXA_UI_SNAPSHOT_DIR, when set, keeps copies for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "support/temp_dir.h"
#include "test_window.h"
#include "ui/controls/container.h"
#include "ui/controls/label.h"
#include "ui/controls/rich_edit.h"
#include "ui/render/painter.h"
#include "ui/render/pixel_ops.h"
#include "ui/render/png_decoder.h"
#include "vexa_launcher/wnd/controls/launch_progress_ui.h"
#include "vexa_launcher/wnd/controls/update_progress_ui.h"

namespace ui_test {
namespace {

using namespace std::chrono_literals;

// Renders the skin's windows without a screen and checks sizes, label texts and single pixels.
// Render forces a full repaint, saves the canvas and measures the decoded file, while repainted
// returns the raw words so that two states can be compared. Progress pages bind the bar's label,
// start the bar and set its bytes, then let the toolkit run before anything is drawn or read. This
// text fills the notes box where a test needs long content.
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
    // A square of 16,384 pixels a side exceeds the windows drawn here, so the whole window is
    // repainted and not just what changed.
    window.GetPaintManager().Invalidate({0, 0, 1 << 14, 1 << 14});
    window.PaintPending();
    const std::wstring path = dir_.wide(name);
    EXPECT_TRUE(window.GetCanvas().SavePng(path));
    // Names repeat from run to run, and copy_file fails on an existing target unless told to
    // overwrite it.
    if (const char* keep = std::getenv("VEXA_UI_SNAPSHOT_DIR"))
      std::filesystem::copy_file(platform::native_path(path), std::filesystem::path(keep) / name,
                                 std::filesystem::copy_options::overwrite_existing);
    // Measuring the decoded file checks the PNG writer along with the window's size.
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
    // 1741 of 4096 is 42.505 percent, which the label shows as 42.5%.
    bar->SetBytes(4096, 1741);
    toolkit().RunFor(50ms);
    const int scale = window.GetPaintManager().GetScale();
    const std::string name = "update_page_" + std::to_string(dpi) + ".png";
    // Multiplying before dividing keeps the integer arithmetic exact: at a scale of 150 the page
    // is 1095 x 750.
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
  // 99.999 percent rounds to 100.0%, one character longer than a two-digit percentage, which makes
  // the fit in the box tighter.
  bar->SetBytes(100000, 99999);
  toolkit().RunFor(50ms);
  auto* text = window.Find<ui::Label>(L"percent_text");
  ASSERT_EQ(text->GetText(), L"正在更新中...100.0%");
  EXPECT_EQ(Render(window, "update_page_100.png"), (ui::Size{730, 500}));
  // The text's one line fits its box: drawn again without a right edge, it looks the same.
  const ui::Rect box = text->GetPos();
  ui::Canvas wide;
  // Both canvases get the window's size, so the same coordinates can be compared in each.
  wide.Resize(window.GetCanvas().GetSize());
  {
    ui::Painter painter(wide, 100, ui::Rect::FromSize({}, wide.GetSize()));
    const ui::Font& font = window.GetPaintManager().Fonts().Get(text->GetFont());
    // The box keeps its left, top and bottom edges but reaches 1000 pixels to the right, so the
    // label's own right edge cannot cut or wrap the line.
    painter.DrawText(text->GetText(), font, text->GetTextColor(), {box.left, box.top, box.left + 1000, box.bottom},
                     ui::TextStyle{ui::HAlign::kLeft, text->GetTextStyle().v, false});
  }
  ui::Canvas alone;
  alone.Resize(window.GetCanvas().GetSize());
  {
    // Here the label paints itself into its real box, with its own style.
    ui::Painter painter(alone, 100, ui::Rect::FromSize({}, alone.GetSize()));
    text->Paint(painter, box);
  }
  // The comparison runs on past the box's right edge, because a cut-off glyph would leave its
  // missing pixels there. Columns beyond the canvas are skipped.
  int differ = 0;
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.left + 1000 && x < wide.GetSize().cx; ++x)
      if (wide.PixelAt({x, y}) != alone.PixelAt({x, y})) ++differ;
  EXPECT_EQ(differ, 0);
}

TEST_F(SkinRenderTest, LaunchPageWithItsAnimationRunning) {
  TestWindow window;
  ASSERT_TRUE(window.Create(nullptr, L"update"));
  window.ShowLaunchPage()->Play(true);
  auto* bar = window.Find<LaunchProgressUI>(L"launch_progress");
  bar->BindLabel();
  bar->Start();
  bar->SetBytes(1000, 512);
  // Seven steps of 40 ms, 280 ms in all, pass before the page is drawn.
  toolkit().RunFor(40ms * 7);
  EXPECT_EQ(Render(window, "launch_page.png"), (ui::Size{180, 180}));
  EXPECT_EQ(window.GetPaintManager().MissingGlyphs(), 0);
  EXPECT_EQ(window.GetPaintManager().FindControl(L"launch_percent_text")->GetText(), L"61.2%正在下载中...");
  // The badge's centre is opaque, its corners are transparent: the window takes the badge's shape.
  EXPECT_EQ(window.GetCanvas().PixelAt({90, 40}) >> 24, 0xFFu);
  EXPECT_EQ(window.GetCanvas().PixelAt({1, 1}) >> 24, 0u);
}

// The visible controls below `control` that show a text.
void collect_texts(ui::Control* control, std::vector<ui::Label*>& texts) {
  // A hidden control ends the walk for everything below it, so labels on a page that is not shown
  // are left out.
  if (control == nullptr || !control->IsVisible()) return;
  if (auto* label = dynamic_cast<ui::Label*>(control); label != nullptr && !label->GetText().empty())
    texts.push_back(label);
  // Tested separately from the label check, so a control that is both is collected and also
  // searched.
  if (auto* container = dynamic_cast<ui::Container*>(control))
    for (int i = 0; i < container->GetCount(); ++i) collect_texts(container->GetItemAt(i), texts);
}

// The whole window drawn again: its pixels, row after row.
std::vector<std::uint32_t> repainted(TestWindow& window) {
  window.GetPaintManager().Invalidate({0, 0, 1 << 14, 1 << 14});
  window.PaintPending();
  const ui::Canvas& canvas = window.GetCanvas();
  // Copies all rows as one range from the first, which relies on the canvas storing them back to
  // back without padding.
  return {canvas.Row(0), canvas.Row(0) + canvas.GetSize().cx * canvas.GetSize().cy};
}

// Glyphs differ between systems, so text is checked where every system agrees: drawn again
// without their texts, the windows change nowhere outside the text boxes, and each box holds
// ink of its text's colour (a glyph's fully covered pixels).
TEST_F(SkinRenderTest, TextsStayInTheirBoxesWithInkOfTheirColour) {
  for (const auto& [layout, dpi] : {std::pair(L"layout/MainWnd.xml", 96), std::pair(L"layout/MainWnd.xml", 144),
                                    std::pair(L"layout/FailedDlg.xml", 96)}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(layout)) + " at " + std::to_string(dpi));
    Hooks hooks;
    // The layout is chosen in the hooks, which must be filled in before the window is built from
    // them.
    hooks.skin_file = layout;
    TestWindow window(hooks);
    ASSERT_TRUE(window.Create(nullptr, L"texts"));
    window.GetPaintManager().SetDPI(dpi);
    // The same steps serve both layouts, so these two controls are filled only where the layout
    // has them.
    if (auto* notes = window.Find<ui::RichEdit>(L"content")) notes->SetText(kNotes);
    if (auto* percent = window.Find<ui::Label>(L"percent_text")) percent->SetText(L"正在更新中...42.5%");
    std::vector<ui::Label*> texts;
    // Gathered before the texts are cleared, since the walk skips empty labels; the pointers then
    // still give the boxes and colours.
    collect_texts(window.GetPaintManager().GetRoot(), texts);
    ASSERT_FALSE(texts.empty());
    const std::vector<std::uint32_t> with = repainted(window);
    for (ui::Label* text : texts) text->SetText(L"");
    const std::vector<std::uint32_t> without = repainted(window);

    // Turns an index back into a point: with a width of 730, index 1465 is column 5 of row 2.
    const int width = window.GetCanvas().GetSize().cx;
    const auto in_a_box = [&](ui::Point p) {
      return std::any_of(texts.begin(), texts.end(), [&](ui::Label* text) { return text->GetPos().Contains(p); });
    };
    int changed_outside = 0;
    for (size_t i = 0; i < with.size(); ++i)
      if (with[i] != without[i] && !in_a_box({static_cast<int>(i) % width, static_cast<int>(i) / width})) ++changed_outside;
    EXPECT_EQ(changed_outside, 0);
    for (ui::Label* text : texts) {
      const ui::Rect box = text->GetPos();
      // Canvas words are premultiplied, so the text colour is converted before comparing. Smoothed
      // glyph edges are blends and do not match, so one fully covered pixel is enough to pass.
      int inked = 0;
      for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
          if (with[static_cast<size_t>(y * width + x)] == ui::premultiply(text->GetTextColor())) ++inked;
      EXPECT_GT(inked, 0) << testing::PrintToString(text->GetName());
    }
  }
}

TEST_F(SkinRenderTest, FailureDialogNormalAndHovered) {
  TestWindow dialog(dialog_hooks());
  ASSERT_TRUE(dialog.Create(nullptr, L"update_failed_wnd"));
  EXPECT_EQ(Render(dialog, "failed_dialog.png"), (ui::Size{328, 180}));
  EXPECT_EQ(dialog.GetPaintManager().MissingGlyphs(), 0);
  EXPECT_EQ(dialog.GetCanvas().PixelAt({5, 5}), 0xFF263040u);
  // The hovered look is drawn after the pointer has moved onto the button, and must leave the
  // dialog's size unchanged.
  dialog.Headless().MoveMouse(dialog.CentreOf(L"retry_btn"));
  EXPECT_EQ(Render(dialog, "failed_dialog_hot.png"), (ui::Size{328, 180}));
}

}  // namespace
}  // namespace ui_test
