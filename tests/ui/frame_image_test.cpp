// The frame-strip animation: its source sequence, its timer rules and its attributes.
#include <gtest/gtest.h>

#include <chrono>

#include "support/temp_dir.h"
#include "test_window.h"
#include "tq_common/string_helper.h"
#include "vexa_launcher/wnd/controls/frame_image_ui.h"
#include "zip_writer.h"

namespace ui_test {
namespace {

using namespace std::chrono_literals;

// The launch page's animation as the embedded layout declares it.
class FrameImageTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_TRUE(window_.Create(nullptr, L"update"));
    frame_ = window_.Find<FrameImageUI>(L"launch_frame");
    ASSERT_NE(frame_, nullptr);
  }

  std::wstring Source() const {
    // Cuts out what stands between the quotes after source=, so the tests can compare the
    // rectangle without the rest of the description.
    const std::wstring& image = frame_->GetBkImage();
    return text_between(image, L"source='", L"'");
  }

  TestWindow window_;
  FrameImageUI* frame_ = nullptr;
};

// The strip has 23 frames, 0 to 22, each 360 pixels wide, and a cycle takes 24 ticks of 40 ms: one
// for each frame and one that leaves the last frame up.
TEST_F(FrameImageTest, PlaysTheStripFrameByFrameWithOneIdleTickPerCycle) {
  frame_->Play(true);
  std::vector<std::wstring> sources;
  // Two whole cycles and one tick more, so index 48 is the first frame of the third cycle.
  for (int tick = 0; tick < 24 * 2 + 1; ++tick) {
    toolkit().RunFor(40ms);
    sources.push_back(Source());
  }
  for (int i = 0; i <= 22; ++i) {
    // Frame i spans i * 360 to (i + 1) * 360 across the strip; frame 22 is 7920 to 8280.
    const std::wstring expected = wstring_format(L"%d,0,%d,360", i * 360, (i + 1) * 360);
    EXPECT_EQ(sources[static_cast<size_t>(i)], expected) << "tick " << i;
    EXPECT_EQ(sources[static_cast<size_t>(i + 24)], expected) << "second cycle, tick " << i;
  }
  EXPECT_EQ(sources[22], L"7920,0,8280,360");
  EXPECT_EQ(sources[23], L"7920,0,8280,360") << "the idle tick shows nothing new";
  EXPECT_EQ(sources[48], L"0,0,360,360");
  // The rest of the description stays as it was.
  EXPECT_EQ(frame_->GetBkImage(), L"file='framework/launch_update_frame.png' source='0,0,360,360' fade='255'");
}

TEST_F(FrameImageTest, StopFreezesTheFrameAndPlayStartsOver) {
  frame_->Play(true);
  toolkit().RunFor(40ms * 5);
  // The first tick shows frame 0, so five ticks end on frame 4: 4 * 360 = 1440.
  ASSERT_EQ(Source(), L"1440,0,1800,360");
  frame_->Stop();
  EXPECT_FALSE(frame_->IsPlaying());
  // Ten intervals long, so a timer left running would have moved the picture.
  toolkit().RunFor(400ms);
  EXPECT_EQ(Source(), L"1440,0,1800,360");
  frame_->Play(true);
  EXPECT_TRUE(frame_->IsPlaying());
  toolkit().RunFor(40ms);
  EXPECT_EQ(Source(), L"0,0,360,360");
}

TEST_F(FrameImageTest, HaltActsOnlyWhilePlaying) {
  frame_->Halt();
  frame_->Play(true);
  frame_->Halt();
  EXPECT_FALSE(frame_->IsPlaying());
  // The timer is checked apart from IsPlaying, because a control can count as playing with no
  // timer set.
  EXPECT_FALSE(window_.GetPaintManager().HasTimer(frame_, FrameImageUI::kTimerId));
}

// Half the window less half the control, in device pixels, cut to layout pixels: at 150 % a
// 1095-pixel window puts the 270-pixel control at (547 - 135) / 1.5 = 274.
TEST_F(FrameImageTest, CentresItselfInTheWindowAtEveryScale) {
  const struct {
    int dpi;
    ui::Point in_large_window;
  } cases[] = {{96, {275, 160}}, {144, {274, 160}}, {192, {275, 160}}};
  for (const auto& [dpi, in_large_window] : cases) {
    window_.GetPaintManager().SetDPI(dpi);
    // Read after SetDPI, since the scale in percent follows from it: 144 DPI gives 150.
    const int scale = window_.GetPaintManager().GetScale();
    // The window is now as large as the control, so no margin is left at any of the scales. This
    // also moves the control off the place the previous case gave it, so the second check cannot
    // pass on a stale position.
    window_.ResizeClient(180 * scale / 100, 180 * scale / 100);
    frame_->CenterInWindow();
    EXPECT_EQ(frame_->GetFixedXY(), (ui::Point{0, 0})) << dpi;
    // At 96 DPI the margins are 365 - 90 = 275 across and 250 - 90 = 160 down.
    window_.ResizeClient(730 * scale / 100, 500 * scale / 100);
    frame_->CenterInWindow();
    EXPECT_EQ(frame_->GetFixedXY(), in_large_window) << dpi;
  }
}

// Layouts of our own for the attribute rules.
class FrameImageAttributeTest : public HeadlessTest {
 protected:
  // Returns the control built from the given attributes, or null when the window or the control
  // could not be made. The pointer leads into window_, so it is good until the next Build replaces
  // that window.
  FrameImageUI* Build(const std::string& attributes) {
    // The package must be on disk before Create, which loads the layout from it.
    write_zip(dir_.path() / "skin.zip",
              {{"layout/frame.xml", layout_xml("size=\"100,100\"", "<FrameImage name=\"f\" float=\"true\" pos=\"0,0\" "
                                                                   "width=\"50\" height=\"40\" " +
                                                                       attributes + "/>")}});
    window_ = std::make_unique<TestWindow>(Hooks{L"layout/frame.xml", ui::kResourceZipFile, 0, dir_.wide(), L"skin.zip"});
    if (!window_->Create(nullptr, L"frame")) return nullptr;
    return window_->Find<FrameImageUI>(L"f");
  }
  bool Animating(FrameImageUI* frame) { return window_->GetPaintManager().HasTimer(frame, FrameImageUI::kTimerId); }

  // Declared before window_ so that the directory is removed after the window is gone.
  test_support::TempDir dir_;
  std::unique_ptr<TestWindow> window_;
};

TEST_F(FrameImageAttributeTest, AutoplayFalsePlaysWithoutAnimating) {
  FrameImageUI* frame = Build("frame=\"3\" autoplay=\"false\" bkimage=\"file='x.png' source='0,0,50,40'\"");
  ASSERT_NE(frame, nullptr);
  // Playing is a state of its own: with autoplay off the control reports it although no timer
  // runs.
  EXPECT_TRUE(frame->IsPlaying());
  EXPECT_FALSE(Animating(frame));
  toolkit().RunFor(1s);
  EXPECT_EQ(frame->GetBkImage(), L"file='x.png' source='0,0,50,40'");
  frame->Stop();
  EXPECT_FALSE(frame->IsPlaying());
}

TEST_F(FrameImageAttributeTest, AutoplayTrueAnimatesAtOnceWithTheFixedSizeAsFrameSize) {
  FrameImageUI* frame = Build("frame=\"3\" interval=\"25.9\" autoplay=\"true\" bkimage=\"file='x.png' source='0,0,1,1'\"");
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(Animating(frame));
  // Ticks at 25 and 50 ms show frames 0 and 1. An interval rounded to 26 ms would put the second
  // tick at 52 ms and leave the source at 0,0,50,40.
  toolkit().RunFor(25ms * 2);  // the interval is cut to whole milliseconds
  EXPECT_EQ(frame->GetBkImage(), L"file='x.png' source='50,0,100,40'");
}

TEST_F(FrameImageAttributeTest, WithoutALastFrameTheImageStaysStill) {
  for (const char* frame_attribute : {"", "frame=\"0\"", "frame=\"-2\"", "frame=\"many\""}) {
    // Autoplay is on in each case, so it is the frame attribute alone that keeps the timer from
    // being set.
    FrameImageUI* frame = Build(std::string(frame_attribute) + " autoplay=\"true\" bkimage=\"file='x.png' source='0,0,5,5'\"");
    ASSERT_NE(frame, nullptr) << frame_attribute;
    EXPECT_TRUE(frame->IsPlaying()) << frame_attribute;
    EXPECT_FALSE(Animating(frame)) << frame_attribute;
  }
}

TEST_F(FrameImageAttributeTest, DescriptionWithoutASourceIsEmptiedOnTheFirstTick) {
  for (const char* image : {"x.png", "file='x.png' source=''", "file='x.png'"}) {
    FrameImageUI* frame = Build(std::string("frame=\"2\" interval=\"10\" bkimage=\"") + image + "\"");
    ASSERT_NE(frame, nullptr) << image;
    // The layout gives no autoplay attribute, so the test starts the animation itself.
    frame->Play(true);
    toolkit().RunFor(10ms);
    EXPECT_EQ(frame->GetBkImage(), L"") << image;
  }
}

TEST_F(FrameImageAttributeTest, HostileIntervalsGiveATimerOfSaneSpeed) {
  // Neither faster than every 10 ms (a 1 ms timer costs a fifth of a core) nor slower than a minute.
  for (const char* interval : {"0", "-40", "nan", "1e10", "inf", "0.2"}) {
    // The first tick changes the image: no frame has this source.
    FrameImageUI* frame = Build(std::string("frame=\"3\" interval=\"") + interval +
                                "\" autoplay=\"true\" bkimage=\"file='x.png' source='1,1,1,1'\"");
    ASSERT_NE(frame, nullptr) << interval;
    EXPECT_TRUE(Animating(frame)) << interval;
    // Just short of the 10 ms floor: an interval taken as 0 or 0.2 ms would already have ticked.
    toolkit().RunFor(9ms);
    EXPECT_EQ(frame->GetBkImage(), L"file='x.png' source='1,1,1,1'") << interval;
    // Long enough for one tick at the slowest allowed interval, so 1e10 and inf must have been cut
    // down to it.
    toolkit().RunFor(60s);
    EXPECT_NE(frame->GetBkImage(), L"file='x.png' source='1,1,1,1'") << interval;
  }
}

// Unchecked, the second frame would end at 2 * 2000000000, beyond the 2147483647 that a 32-bit int
// can hold.
TEST_F(FrameImageAttributeTest, HugeFrameSizesMoveTheSourceWithoutOverflowing) {
  FrameImageUI* frame = Build("frame=\"2000000000\" default_width=\"2000000000\" default_height=\"-5\" "
                              "interval=\"40\" autoplay=\"true\" bkimage=\"file='x.png' source='0,0,50,40'\"");
  ASSERT_NE(frame, nullptr);
  // The frame width is held to the largest image; a negative height counts as none given.
  for (const wchar_t* source : {L"0,0,32767,40", L"32767,0,65534,40", L"65534,0,98301,40"}) {
    toolkit().RunFor(40ms);
    EXPECT_EQ(frame->GetBkImage(), std::wstring(L"file='x.png' source='") + source + L"'");
  }
}

}  // namespace
}  // namespace ui_test
