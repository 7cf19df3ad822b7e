#pragma once
// FailedDlg, the update-failed dialog: a small modal window with three buttons whose choice is
// its modal result. The update window acts on it. A click acts by the clicked control's name,
// so every control of one of these names is that button:
//
//   "cancel_btn"    closes with kCancel (0)
//   "retry_btn"     closes with kRetry (1)
//   "feedback_btn"  opens the feedback address in the user's browser (not waited for, its
//                   failure ignored), then closes with kFeedback (2)
//
// Any other way of closing (the window manager, Alt+F4) gives ui::kResultClosed. The layout is
// "layout/FailedDlg.xml" from the same source as the update window's, with no fallback: a
// layout that cannot be built ends the process through the toolkit's load-failure message.
#include <string>

#include "vexa_launcher/wnd/skinned_window.h"

class FailedDlg : public SkinnedWindow {
 public:
  enum Result { kCancel = 0, kRetry = 1, kFeedback = 2 };

  using SkinnedWindow::SkinnedWindow;

  // The customer-service page (narrow text) that "feedback_btn" opens.
  void SetFeedbackUrl(std::string address);

 protected:
  std::wstring GetWindowClassName() const override;
  std::wstring GetSkinFile() override;
  void OnClick(const ui::Notification& notification) override;

 private:
  std::string feedback_url_;
};
