// The two progress bars of the launcher's window, built from the embedded layout and driven
// through their timers on the headless backend.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "test_window.h"
#include "ui/controls/label.h"
#include "vexa_launcher/wnd/controls/launch_progress_ui.h"
#include "vexa_launcher/wnd/controls/update_progress_ui.h"

namespace ui_test {
namespace {

using namespace std::chrono_literals;

// Drives the download bar and the launch bar the way progress reports do: a test starts a bar,
// hands it a total and a done count, lets timer time pass, then reads back the value and the label
// text. SetUp builds the update window and binds both bars to their labels before a test body
// runs. Counts reach the screen through the timer, so checks of them need a Tick after SetBytes,
// while Finish and Stop take effect at once.
class ByteProgressTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_TRUE(window_.Create(nullptr, L"update"));
    update_ = window_.Find<UpdateProgressUI>(L"dl_progress");
    launch_ = window_.Find<LaunchProgressUI>(L"launch_progress");
    ASSERT_NE(update_, nullptr);
    ASSERT_NE(launch_, nullptr);
    update_->BindLabel();
    launch_->BindLabel();
  }

  // The cast gives both arms of the conditional a common base type; references to two sibling
  // classes have none.
  ByteProgressUI& Bar(bool launch) { return launch ? static_cast<ByteProgressUI&>(*launch_) : *update_; }
  std::wstring TextOf(bool launch) {
    return window_.GetPaintManager().FindControl(launch ? L"launch_percent_text" : L"percent_text")->GetText();
  }
  void Tick() { toolkit().RunFor(50ms); }

  TestWindow window_;
  UpdateProgressUI* update_ = nullptr;
  LaunchProgressUI* launch_ = nullptr;
};

struct TickCase {
  bool launch;
  std::int64_t total;
  std::int64_t done;
  // Whole percent, cut rather than rounded: 999 of 1000 gives 99 while the text says 99.9%.
  int value;
  const wchar_t* text;
};

TEST_F(ByteProgressTest, EachTickShowsTheCountsAsValueAndText) {
  // The launch bar shows its percentage 10 points up: 250 of 1000 is 25 + 10 = 35. A sum of
  // exactly 100 reads 100.0%, but 95 + 10 = 105 reads 99.0%; the form without a decimal appears
  // once the done count reaches the total.
  const TickCase cases[] = {
      {false, 1000, 250, 25, L"正在更新中...25.0%"},   {false, 1000, 999, 99, L"正在更新中...99.9%"},
      {false, 1000, 1000, 100, L"正在更新中...100%"},  {false, 1000, 1500, 100, L"正在更新中...100%"},
      {false, 3, 1, 33, L"正在更新中...33.3%"},        {true, 1000, 250, 35, L"35.0%正在下载中..."},
      {true, 1000, 900, 100, L"100.0%正在下载中..."},  {true, 1000, 950, 99, L"99.0%正在下载中..."},
      {true, 1000, 1000, 100, L"100%正在下载中..."},   {true, 1000, 0, 10, L"10.0%正在下载中..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.launch ? "launch " : "update ") << c.done << "/" << c.total);
    ByteProgressUI& bar = Bar(c.launch);
    // Start wipes the previous case: a completed bar would otherwise stay at 100 when 1 of 3
    // follows 1500 of 1000.
    bar.Start();
    bar.SetBytes(c.total, c.done);
    Tick();
    EXPECT_EQ(bar.GetValue(), c.value);
    EXPECT_EQ(TextOf(c.launch), c.text);
  }
}

TEST_F(ByteProgressTest, NothingMovesBeforeATickOrWithoutATotal) {
  for (const bool launch : {false, true}) {
    ByteProgressUI& bar = Bar(launch);
    bar.Start();
    bar.SetBytes(1000, 500);
    toolkit().RunFor(49ms);
    EXPECT_EQ(bar.GetValue(), 0) << "before the first 50 ms tick";
    // 49 + 50 = 99 ms have now passed, which holds one tick and not a second.
    Tick();
    const int value = bar.GetValue();
    const std::wstring text = TextOf(launch);
    // A total of zero or less gives no ratio, so ticks leave the last value and text standing.
    bar.SetBytes(0, 700);
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_EQ(bar.GetValue(), value);
    EXPECT_EQ(TextOf(launch), text);
    bar.SetBytes(-5, 10);
    Tick();
    EXPECT_EQ(bar.GetValue(), value);
  }
}

TEST_F(ByteProgressTest, CompletedBarKeepsTickingUntilFinishOrStop) {
  update_->Start();
  update_->SetBytes(10, 10);
  Tick();
  EXPECT_EQ(update_->GetValue(), 100);
  EXPECT_TRUE(window_.GetPaintManager().HasTimer(update_, UpdateProgressUI::kTimerId));
  // Every further tick completes again: a new lower count does not take the bar back.
  update_->SetBytes(10, 20);
  Tick();
  EXPECT_EQ(update_->GetValue(), 100);

  update_->Finish();
  EXPECT_FALSE(window_.GetPaintManager().HasTimer(update_, UpdateProgressUI::kTimerId));
  EXPECT_EQ(update_->GetValue(), 100);
  EXPECT_EQ(TextOf(false), L"正在更新中...100%");
}

TEST_F(ByteProgressTest, StopResetsTheBarButKeepsTheText) {
  launch_->Start();
  launch_->SetBytes(1000, 400);
  Tick();
  ASSERT_EQ(launch_->GetValue(), 50);
  launch_->Stop();
  EXPECT_EQ(launch_->GetValue(), 0);
  EXPECT_EQ(TextOf(true), L"50.0%正在下载中...");
  EXPECT_FALSE(window_.GetPaintManager().HasTimer(launch_, LaunchProgressUI::kTimerId));
  // Stopped means the old counts are gone: a restart begins from zero.
  launch_->Start();
  Tick();
  // Had the old total survived, this tick would show at least 10, as 0 of 1000 does on the launch
  // bar.
  EXPECT_EQ(launch_->GetValue(), 0);
}

TEST_F(ByteProgressTest, FinishCompletesAtOnceWithoutATick) {
  launch_->Start();
  launch_->Finish();
  EXPECT_EQ(launch_->GetValue(), 100);
  EXPECT_EQ(TextOf(true), L"100%正在下载中...");
}

TEST_F(ByteProgressTest, BarWithoutItsTextControlStillMoves) {
  window_.GetPaintManager().FindControl(L"percent_text")->SetName(L"renamed");
  // SetUp already bound the label, so this second call must also drop that binding when the name
  // is no longer found.
  update_->BindLabel();
  update_->Start();
  update_->SetBytes(200, 50);
  Tick();
  EXPECT_EQ(update_->GetValue(), 25);
  EXPECT_EQ(window_.GetPaintManager().FindControl(L"renamed")->GetText(), L"");
}

// The worker writes two pairs whose ratio is one half; a tick that combined the total of one
// with the count of the other would show 0 or 100.
TEST_F(ByteProgressTest, TicksNeverSeeAHalfWrittenPair) {
  update_->Start();
  update_->SetBytes(2, 1);
  // Declared before the worker so that it outlives it: locals die in reverse order, and the
  // jthread's destructor joins the thread that reads this flag.
  std::atomic<bool> done{false};
  std::jthread worker([&] {
    for (bool small = true; !done; small = !small) update_->SetBytes(small ? 2 : 2000, small ? 1 : 1000);
  });
  for (int i = 0; i < 2000; ++i) {
    Tick();
    ASSERT_EQ(update_->GetValue(), 50) << "tick " << i;
  }
  done = true;
}

}  // namespace
}  // namespace ui_test
