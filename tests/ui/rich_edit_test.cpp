// The update notes box: long text scrolls with the wheel and the scroll bar, short text does not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/file_system.h"
#include "test_window.h"
#include "ui/controls/rich_edit.h"

namespace ui_test {
namespace {

// Drives the notes box of a headless window with injected mouse input and reads the result back
// from the box's vertical scroll bar. SetUp creates and shows the window before it looks up the
// box, and box_ belongs to window_, so it must not be used beyond it. Both tests set a text and
// call PaintPending before they read the bar's range.
class RichEditTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_TRUE(window_.Create(nullptr, L"update"));
    window_.ShowWindow();
    box_ = window_.Find<ui::RichEdit>(L"content");
    ASSERT_NE(box_, nullptr);
    ASSERT_NE(box_->GetVerticalScrollBar(), nullptr);
  }
  ui::ScrollBar& Bar() { return *box_->GetVerticalScrollBar(); }
  ui::Point Inside() const { return {box_->GetPos().left + 20, box_->GetPos().top + 20}; }
  // Negative notches scroll down and positive ones up; the pointer is placed inside the box so
  // that the box gets the event.
  void Wheel(int notches) { window_.Headless().Inject({ui::MouseInput::Kind::kWheel, Inside(), {}, notches}); }

  TestWindow window_;
  ui::RichEdit* box_ = nullptr;
};

TEST_F(RichEditTest, ShortTextHasNothingToScroll) {
  box_->SetText(L"一行说明");
  window_.PaintPending();
  EXPECT_EQ(Bar().GetRange(), 0);
  Wheel(-3);
  EXPECT_EQ(Bar().GetScrollPos(), 0);
}

TEST_F(RichEditTest, LongTextScrollsWithTheWheelAndTheThumb) {
  std::wstring notes;
  for (int i = 1; i <= 40; ++i) notes += L"第" + std::to_wstring(i) + L"条：修复了一个问题。\n";
  box_->SetText(notes);
  window_.PaintPending();
  const int range = Bar().GetRange();
  ASSERT_GT(range, 171);
  EXPECT_EQ(Bar().GetPos().Width(), 5);

  Wheel(-1);
  const int one_notch = Bar().GetScrollPos();
  EXPECT_GT(one_notch, 0);
  Wheel(+1);
  EXPECT_EQ(Bar().GetScrollPos(), 0);
  // Far more notches than the text needs: the position must stop at the range.
  Wheel(-1000);
  EXPECT_EQ(Bar().GetScrollPos(), range);

  // Dragging the thumb from the bottom back to the top.
  window_.PaintPending();
  const ui::Rect track = Bar().GetPos();
  ui::HeadlessWindow& native = window_.Headless();
  native.Inject({ui::MouseInput::Kind::kLeftDown, {track.left + 2, track.bottom - 3}, {}});
  // The pointer ends 200 pixels above the track, so the drag overshoots and the position must stop
  // at 0.
  native.Inject({ui::MouseInput::Kind::kMove, {track.left + 2, track.top - 200}, {}});
  native.Inject({ui::MouseInput::Kind::kLeftUp, {track.left + 2, track.top - 200}, {}});
  EXPECT_EQ(Bar().GetScrollPos(), 0);

  // New text starts at the top again.
  Wheel(-2);
  // The two notches before this leave a position to reset.
  box_->SetText(notes + L"最后一条。");
  EXPECT_EQ(Bar().GetScrollPos(), 0);
  Wheel(-4);
  window_.PaintPending();
  if (const char* keep = std::getenv("VEXA_UI_SNAPSHOT_DIR"))
    window_.GetCanvas().SavePng(platform::wide_path(std::filesystem::path(keep) / "update_page_scrolled.png"));
  EXPECT_EQ(window_.GetPaintManager().MissingGlyphs(), 0);
}

}  // namespace
}  // namespace ui_test
