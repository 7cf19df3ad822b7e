// The update-failed dialog's choices, clicked as a person would on the headless backend.
#include "vexa_launcher/wnd/failed_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/eventually.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "ui/backend/headless_backend.h"
#include "ui/window/toolkit.h"

namespace {

constexpr std::uint32_t kClickNow = ui::kWmUser + 1;

// The dialog, with a button clicked from inside its modal run.
class ClickedDialog : public FailedDlg {
 public:
  ClickedDialog() : FailedDlg(L"") {}
  std::wstring button;

 protected:
  ui::LResult HandleCustomMessage(std::uint32_t message, ui::WParam, ui::LParam, bool& handled) override {
    handled = false;
    if (message != kClickNow) return 0;
    auto& window = dynamic_cast<ui::HeadlessWindow&>(*GetNativeWindow());
    if (button.empty()) {
      window.RequestClose();
    } else {
      const ui::Rect r = GetPaintManager().FindControl(button)->GetPos();
      window.Click({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    return 0;
  }
};

class FailedDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Toolkit::UseBackend(std::make_unique<ui::HeadlessBackend>());
    // A stand-in browser opener that records the address it was given.
    dir_.write("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.opened\"\n");
    std::filesystem::permissions(dir_.path() / "bin/xdg-open", std::filesystem::perms::owner_all);
    env_.set("PATH", (dir_.path() / "bin").string());
  }

  int Choose(const std::wstring& button) {
    ClickedDialog dialog;
    dialog.button = button;
    EXPECT_TRUE(dialog.Create(nullptr, L"update_failed_wnd"));
    dialog.SetFeedbackUrl("https://127.0.0.1/customer?tenantID=7&channelType=2");
    dialog.PostMessage(kClickNow);
    return dialog.ShowModal();
  }

  test_support::TempDir dir_;
  test_support::ScopedEnv env_;
};

TEST_F(FailedDlgTest, EachButtonIsItsResult) {
  EXPECT_EQ(Choose(L"cancel_btn"), FailedDlg::kCancel);
  EXPECT_EQ(Choose(L"retry_btn"), FailedDlg::kRetry);
  EXPECT_EQ(Choose(L""), ui::kResultClosed);  // the window manager's close, Alt+F4
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "bin/xdg-open.opened"));
}

TEST_F(FailedDlgTest, FeedbackOpensTheCustomerServicePageThenCloses) {
  EXPECT_EQ(Choose(L"feedback_btn"), FailedDlg::kFeedback);
  ASSERT_TRUE(test_support::eventually([&] { return std::filesystem::exists(dir_.path() / "bin/xdg-open.opened"); }));
  EXPECT_TRUE(test_support::eventually(
      [&] { return dir_.read("bin/xdg-open.opened") == "https://127.0.0.1/customer?tenantID=7&channelType=2"; }));
}

TEST_F(FailedDlgTest, FeedbackClosesEvenWhenNoBrowserCanBeOpened) {
  env_.set("PATH", (dir_.path() / "nothing-here").string());
  EXPECT_EQ(Choose(L"feedback_btn"), FailedDlg::kFeedback);
}

}  // namespace
