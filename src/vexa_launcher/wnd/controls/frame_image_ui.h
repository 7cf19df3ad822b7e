#pragma once
// An animation from a horizontal strip of equally sized frames: a label whose background image
// description (file='...' source='l,t,r,b' ...) gets a new source rectangle on each tick of its
// timer (id 1003), one frame further along the strip. After the last frame one idle tick
// passes before the strip starts again at frame 0.
//
// Layout attributes, handled before the label's:
//   interval        milliseconds between frames (a decimal number; 50 when absent), held to
//                   [10, 60000]: a skin package is downloaded, and a faster timer costs a core
//   frame           index of the last frame (the strip has frame + 1); taken only above 0
//   autoplay        "true" plays at once; any other value prepares without animating
//   default_width   width of one frame in image pixels
//   default_height  height of one frame in image pixels
// Numbers that are not numbers read as 0, with the effects below (an interval as 10); the
// others are held to the toolkit's ranges (attribute_values.h).
//
// Without a last frame above 0 the control shows its image statically. A description without a
// non-empty source value is replaced by an empty one on the first tick: nothing shows from then.
//
// States: not playing -> playing (Play) -> stopped (Stop, Halt); Play starts over at frame 0.

#include "ui/controls/label.h"

class FrameImageUI : public ui::Label {
 public:
  static constexpr int kTimerId = 1003;
  static constexpr double kMinIntervalMs = 10;
  static constexpr double kMaxIntervalMs = 60000;

  std::wstring_view GetClass() const override;
  ui::Control* GetInterface(std::wstring_view name) override;
  bool SetAttribute(std::wstring_view name, std::wstring_view value) override;
  void DoEvent(ui::Event& event) override;

  // Starts over from frame 0. Frame sizes not given take the control's fixed size. With
  // `start` and a last frame above 0 the timer runs every interval (whole milliseconds);
  // otherwise the control's timers stop. Playing either way.
  void Play(bool start);
  // Stopped and not playing; timers off. Later ticks change nothing.
  void Stop();
  // Stop, but only while playing (for the window's destruction).
  void Halt();
  bool IsPlaying() const { return playing_; }
  // Places the control at the centre of its window: half the window's size less half the
  // control's, both in device pixels, divided by the DPI scale into layout pixels.
  void CenterInWindow();

 private:
  void NextFrame();

  float interval_ = 50.0f;
  int index_ = 0;
  int last_frame_ = 0;
  bool stopped_ = false;
  bool playing_ = false;
  int frame_width_ = 0;
  int frame_height_ = 0;
};
