/*
 * Supplies the update page's percentage and texts to the ticks of ByteProgressUI.
 */
#include "vexa_launcher/wnd/controls/update_progress_ui.h"

#include "tq_common/string_helper.h"

std::wstring_view UpdateProgressUI::GetClass() const { return L"UpdateProgressUI"; }

ui::Control* UpdateProgressUI::GetInterface(std::wstring_view name) {
  return name == L"UpdateProgress" ? this : ByteProgressUI::GetInterface(name);
}

// Tick calls this only with a total above 0. 1 of 3 bytes gives 33.33: the bar takes 33, the text
// shows 33.3%.
float UpdateProgressUI::Percent(std::int64_t total, std::int64_t done) const {
  return static_cast<float>(done) / static_cast<float>(total) * 100.0f;
}

std::wstring UpdateProgressUI::RunningText(float percent) const {
  return wstring_format(L"正在更新中...%.1f%%", static_cast<double>(percent));
}

std::wstring UpdateProgressUI::CompletedText() const { return L"正在更新中...100%"; }
