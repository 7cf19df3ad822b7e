#pragma once
// The common part of the launcher's two progress bars: a toolkit progress bar (0 to 100) fed
// with a pair of byte counts, the whole update's and those done so far, which it turns into a
// bar value and a percentage text on its own 50 ms timer on the window's thread.
//
// The update worker only calls SetBytes; the pair is stored and read under one lock, so a
// timer tick never combines a new total with an old count. Everything else runs on the
// window's thread.
//
// On each tick of its timer: with a total above 0 and the count at or past it, the bar
// completes (Complete); with a total above 0 otherwise, the bar shows the percentage with its
// fraction cut off and the text control shows the running text; with a total of 0 or less
// nothing changes. The timer keeps running after Complete until Finish or Stop.
//
// States: idle (built, Stop, Finish) -> running (Start) -> completed (Complete). Each Start
// begins from zero.
//
// Subclasses fix the text control's name, the timer id, the percentage and the texts.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "ui/controls/progress.h"

class ByteProgressUI : public ui::Progress {
 public:
  static constexpr int kTickMs = 50;

  // Finds the text control by its fixed name in the window's layout; without one the bar
  // still moves and no text is shown.
  void BindLabel();
  // Counts 0, bar 0, timer on.
  void Start();
  // Any thread: the update's byte counts.
  void SetBytes(std::int64_t total, std::int64_t done);
  // Counts 0, timers off, then Complete.
  void Finish();
  // Timers off, counts 0, bar 0; the text keeps what it showed.
  void Stop();
  // Bar 100 and the completed text.
  void Complete();

  void DoEvent(ui::Event& event) override;

 protected:
  virtual std::wstring_view LabelName() const = 0;
  virtual int TimerId() const = 0;
  // The percentage shown for `done` of `total` bytes (total above 0), in single precision.
  virtual float Percent(std::int64_t total, std::int64_t done) const = 0;
  virtual std::wstring RunningText(float percent) const = 0;
  virtual std::wstring CompletedText() const = 0;

 private:
  struct Counts {
    std::int64_t total = 0;
    std::int64_t done = 0;
  };

  Counts ReadCounts() const;
  void Tick();
  void ShowText(const std::wstring& text);

  mutable std::mutex counts_lock_;
  Counts counts_;
  ui::Control* text_control_ = nullptr;
};
