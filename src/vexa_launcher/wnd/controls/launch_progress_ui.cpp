/*
 * Supplies the launch page's percentage and texts to the ticks of ByteProgressUI.
 */
#include "vexa_launcher/wnd/controls/launch_progress_ui.h"

#include "tq_common/string_helper.h"

std::wstring_view LaunchProgressUI::GetClass() const { return L"LaunchProgressUI"; }

ui::Control* LaunchProgressUI::GetInterface(std::wstring_view name) {
  return name == L"LaunchProgress" ? this : ByteProgressUI::GetInterface(name);
}

// 25 of 100 bytes show as 35; 95 of 100 would give 105 and show as 99.
float LaunchProgressUI::Percent(std::int64_t total, std::int64_t done) const {
  const float percent = static_cast<float>(done) / static_cast<float>(total) * 100.0f + 10.0f;
  return percent > 100.0f ? 99.0f : percent;
}

std::wstring LaunchProgressUI::RunningText(float percent) const {
  return wstring_format(L"%.1f%%正在下载中...", static_cast<double>(percent));
}

// Returned as it stands, not used as a format, so its percent sign is single.
std::wstring LaunchProgressUI::CompletedText() const { return L"100%正在下载中..."; }
