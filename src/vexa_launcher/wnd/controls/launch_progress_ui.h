#pragma once
// The progress bar of the small launch page, next to the text control "launch_percent_text"
// ("35.0%正在下载中..."). Its percentage runs 10 points ahead of the fraction of the bytes
// done and is held at 99 once it would pass 100 (exactly 100 stays 100) until the bar
// completes. Layout tag "LaunchProgress"; timer id 1002.
#include "vexa_launcher/wnd/controls/byte_progress_ui.h"

class LaunchProgressUI : public ByteProgressUI {
 public:
  static constexpr int kTimerId = 1002;

  std::wstring_view GetClass() const override;
  ui::Control* GetInterface(std::wstring_view name) override;

 protected:
  std::wstring_view LabelName() const override { return L"launch_percent_text"; }
  int TimerId() const override { return kTimerId; }
  float Percent(std::int64_t total, std::int64_t done) const override;
  std::wstring RunningText(float percent) const override;
  std::wstring CompletedText() const override;
};
