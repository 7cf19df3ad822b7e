#include "vexa_launcher/wnd/failed_dlg.h"

#include <utility>

#include "platform/shell_open.h"

void FailedDlg::SetFeedbackUrl(std::string address) { feedback_url_ = std::move(address); }

std::wstring FailedDlg::GetWindowClassName() const { return L"update_failed_wnd"; }

std::wstring FailedDlg::GetSkinFile() { return L"layout/FailedDlg.xml"; }

// By name, not by the controls found first: a skin may hold several controls of one name.
void FailedDlg::OnClick(const ui::Notification& notification) {
  if (notification.sender == nullptr) return;
  const std::wstring& name = notification.sender->GetName();
  if (name == L"cancel_btn") {
    Close(kCancel);
  } else if (name == L"retry_btn") {
    Close(kRetry);
  } else if (name == L"feedback_btn") {
    platform::shell_open(feedback_url_);
    Close(kFeedback);
  }
}
