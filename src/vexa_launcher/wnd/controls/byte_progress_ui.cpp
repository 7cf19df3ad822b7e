/*
 * Turns a pair of byte counts into a bar value and a text. SetBytes stores the pair under the
 * lock, and each timer tick copies it out through ReadCounts and formats it with the subclass's
 * Percent and RunningText. BindLabel has to run before a text can appear, since ShowText writes
 * only to the control it found.
 */
#include "vexa_launcher/wnd/controls/byte_progress_ui.h"

#include "ui/core/paint_manager.h"

void ByteProgressUI::BindLabel() {
  text_control_ = GetManager() != nullptr ? GetManager()->FindControl(LabelName()) : nullptr;
}

void ByteProgressUI::Start() {
  SetBytes(0, 0);
  SetValue(0);
  if (GetManager() != nullptr) GetManager()->SetTimer(this, TimerId(), kTickMs);
}

void ByteProgressUI::SetBytes(std::int64_t total, std::int64_t done) {
  std::lock_guard lock(counts_lock_);
  counts_ = {total, done};
}

void ByteProgressUI::Finish() {
  SetBytes(0, 0);
  if (GetManager() != nullptr) GetManager()->KillTimer(this);
  Complete();
}

void ByteProgressUI::Stop() {
  if (GetManager() != nullptr) GetManager()->KillTimer(this);
  SetBytes(0, 0);
  SetValue(0);
}

void ByteProgressUI::Complete() {
  SetValue(100);
  ShowText(CompletedText());
}

ByteProgressUI::Counts ByteProgressUI::ReadCounts() const {
  std::lock_guard lock(counts_lock_);
  return counts_;
}

void ByteProgressUI::DoEvent(ui::Event& event) {
  if (event.type == ui::EventType::kTimer && event.timer_id == TimerId()) Tick();
  ui::Progress::DoEvent(event);
}

// The zero total set by Start returns early, which also keeps the subclasses' Percent from
// dividing by zero.
void ByteProgressUI::Tick() {
  const Counts counts = ReadCounts();
  if (counts.total <= 0) return;
  if (counts.done >= counts.total) {
    Complete();
    return;
  }
  const float percent = Percent(counts.total, counts.done);
  SetValue(static_cast<int>(percent));
  ShowText(RunningText(percent));
}

void ByteProgressUI::ShowText(const std::wstring& text) {
  if (text_control_ != nullptr) text_control_->SetText(text);
}
