#include "vexa_launcher/wnd/failed_dlg.h"

#include <utility>

#include "platform/shell_open.h"

void FailedDlg::SetFeedbackUrl(std::string address) { feedback_url_ = std::move(address); }

std::wstring FailedDlg::GetWindowClassName() const { return L"update_failed_wnd"; }

std::wstring FailedDlg::GetSkinFile() { return L"layout/FailedDlg.xml"; }

void FailedDlg::InitWindow() {
  ui::PaintManager& manager = GetPaintManager();
  cancel_btn_ = dynamic_cast<ui::Button*>(manager.FindControl(L"cancel_btn"));
  retry_btn_ = dynamic_cast<ui::Button*>(manager.FindControl(L"retry_btn"));
  feedback_btn_ = dynamic_cast<ui::Button*>(manager.FindControl(L"feedback_btn"));
}

void FailedDlg::OnClick(const ui::Notification& notification) {
  if (notification.sender == nullptr) return;
  if (notification.sender == cancel_btn_) {
    Close(kCancel);
  } else if (notification.sender == retry_btn_) {
    Close(kRetry);
  } else if (notification.sender == feedback_btn_) {
    platform::shell_open(feedback_url_);
    Close(kFeedback);
  }
}
