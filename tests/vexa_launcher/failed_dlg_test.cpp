// The update-failed dialog's choices, clicked as a person would on the headless backend.
#include "vexa_launcher/wnd/failed_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <utility>

#include "support/eventually.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "ui/backend/headless_backend.h"
#include "ui/window/toolkit.h"
#include "ui/zip_writer.h"

namespace {

constexpr std::uint32_t kClickNow = ui::kWmUser + 1;
constexpr std::uint32_t kCloseNow = ui::kWmUser + 2;

// Where to click in the laid-out dialog; none: close it through the window manager.
using ClickPoint = std::function<std::optional<ui::Point>(ui::PaintManager&)>;

// The dialog, clicked from inside its modal run. A click that closes nothing is followed by
// the window manager's close, so the run always ends.
class ClickedDialog : public FailedDlg {
 public:
  using FailedDlg::FailedDlg;
  ClickPoint where;

 protected:
  ui::LResult HandleCustomMessage(std::uint32_t message, ui::WParam, ui::LParam, bool& handled) override {
    handled = false;
    if (message != kClickNow && message != kCloseNow) return 0;
    auto& window = dynamic_cast<ui::HeadlessWindow&>(*GetNativeWindow());
    const std::optional<ui::Point> click = message == kClickNow ? where(GetPaintManager()) : std::nullopt;
    if (click) {
      window.Click(*click);
      PostMessage(kCloseNow);
    } else {
      window.RequestClose();
    }
    return 0;
  }
};

ui::Point centre_of(const ui::Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class FailedDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Toolkit::UseBackend(std::make_unique<ui::HeadlessBackend>());
    // A stand-in browser opener that records the address it was given.
    dir_.write("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.opened\"\n");
    std::filesystem::permissions(dir_.path() / "bin/xdg-open", std::filesystem::perms::owner_all);
    env_.set("PATH", (dir_.path() / "bin").string());
  }

  // The result of the dialog built from `skin_package` (empty: the linked archive) when it is
  // clicked where `where` says.
  int ChooseAt(const std::wstring& skin_package, ClickPoint where) {
    ClickedDialog dialog(skin_package);
    EXPECT_TRUE(dialog.Create(nullptr, L"update_failed_wnd"));
    dialog.SetFeedbackUrl("https://127.0.0.1/customer?tenantID=7&channelType=2");
    dialog.where = std::move(where);
    dialog.PostMessage(kClickNow);
    return dialog.ShowModal();
  }

  // The result when the linked archive's control `button` is clicked (empty: closed).
  int Choose(const std::wstring& button) {
    return ChooseAt(L"", [&](ui::PaintManager& manager) -> std::optional<ui::Point> {
      if (button.empty()) return std::nullopt;
      return centre_of(manager.FindControl(button)->GetPos());
    });
  }

  bool BrowserOpened() const { return std::filesystem::exists(dir_.path() / "bin/xdg-open.opened"); }

  test_support::TempDir dir_;
  test_support::ScopedEnv env_;
};

TEST_F(FailedDlgTest, EachButtonIsItsResult) {
  EXPECT_EQ(Choose(L"cancel_btn"), FailedDlg::kCancel);
  EXPECT_EQ(Choose(L"retry_btn"), FailedDlg::kRetry);
  EXPECT_EQ(Choose(L""), ui::kResultClosed);  // the window manager's close, Alt+F4
  EXPECT_FALSE(BrowserOpened());
}

TEST_F(FailedDlgTest, FeedbackOpensTheCustomerServicePageThenCloses) {
  EXPECT_EQ(Choose(L"feedback_btn"), FailedDlg::kFeedback);
  ASSERT_TRUE(test_support::eventually([&] { return BrowserOpened(); }));
  EXPECT_TRUE(test_support::eventually(
      [&] { return dir_.read("bin/xdg-open.opened") == "https://127.0.0.1/customer?tenantID=7&channelType=2"; }));
}

TEST_F(FailedDlgTest, FeedbackClosesEvenWhenNoBrowserCanBeOpened) {
  env_.set("PATH", (dir_.path() / "nothing-here").string());
  EXPECT_EQ(Choose(L"feedback_btn"), FailedDlg::kFeedback);
}

// A skin may name two controls alike: the second acts as the first does.
TEST_F(FailedDlgTest, EveryControlOfAButtonsNameIsThatButton) {
  std::string buttons;
  for (const char* name : {"cancel_btn", "retry_btn", "feedback_btn"}) {
    buttons += std::string("<Button name=\"") + name + "\" float=\"true\" pos=\"0,0\" width=\"1\" height=\"1\"/>";
  }
  // The second of each name, in a row at y 100: cancel at x 10, retry at x 110, feedback at x 210.
  buttons += "<Button name=\"cancel_btn\" float=\"true\" pos=\"0,80\" width=\"100\" height=\"40\"/>"
             "<Button name=\"retry_btn\" float=\"true\" pos=\"100,80\" width=\"100\" height=\"40\"/>"
             "<Button name=\"feedback_btn\" float=\"true\" pos=\"200,80\" width=\"100\" height=\"40\"/>";
  std::filesystem::create_directories(dir_.path() / "res");
  ui_test::write_zip(dir_.path() / "res/skinex.zip",
                     {{"layout/FailedDlg.xml",
                       ui_test::layout_xml("size=\"328,180\"", "<VerticalLayout>" + buttons + "</VerticalLayout>")}});
  struct Case {
    int x;
    int result;
  };
  for (const Case& c : {Case{10, FailedDlg::kCancel}, Case{110, FailedDlg::kRetry}, Case{210, FailedDlg::kFeedback}}) {
    EXPECT_EQ(ChooseAt(dir_.wide("res/skinex.zip"), [&](ui::PaintManager&) { return std::optional(ui::Point{c.x, 100}); }), c.result)
        << "x " << c.x;
  }
  EXPECT_TRUE(test_support::eventually([&] { return BrowserOpened(); }));
}

}  // namespace
