#pragma once
// The progress bar of the update page: the plain fraction of the bytes done, next to the text
// control "percent_text" ("正在更新中...25.0%"). Layout tag "UpdateProgress"; timer id 1001.
#include "vexa_launcher/wnd/controls/byte_progress_ui.h"

class UpdateProgressUI : public ByteProgressUI {
 public:
  static constexpr int kTimerId = 1001;

  std::wstring_view GetClass() const override;
  ui::Control* GetInterface(std::wstring_view name) override;

 protected:
  std::wstring_view LabelName() const override { return L"percent_text"; }
  int TimerId() const override { return kTimerId; }
  float Percent(std::int64_t total, std::int64_t done) const override;
  std::wstring RunningText(float percent) const override;
  std::wstring CompletedText() const override;
};
