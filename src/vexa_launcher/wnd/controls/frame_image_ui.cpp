/*
 * Animates a strip of frames by rewriting the source rectangle in the label's background image
 * description. SetAttribute collects the timing and frame sizes, Play resets the index and sets
 * the timer, and each tick reaches NextFrame through DoEvent. Stop sets a flag besides killing the
 * timer, so a tick still under way draws nothing.
 */
#include "vexa_launcher/wnd/controls/frame_image_ui.h"

#include "tq_common/string_helper.h"
#include "ui/attribute_values.h"
#include "ui/core/paint_manager.h"

std::wstring_view FrameImageUI::GetClass() const { return L"FrameImageUI"; }

ui::Control* FrameImageUI::GetInterface(std::wstring_view name) {
  return name == L"FrameImage" ? this : ui::Label::GetInterface(name);
}

bool FrameImageUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
  if (name == L"interval") {
    interval_ = static_cast<float>(ui::attr::ToDouble(value, kMinIntervalMs, kMaxIntervalMs));
  } else if (name == L"frame") {
    if (const int last = ui::attr::ToInt(value, 0, ui::attr::kMaxLength); last > 0) last_frame_ = last;
  } else if (name == L"autoplay") {
    // Play reads interval_ and last_frame_ at this moment, so those attributes have to come before
    // autoplay to shape its timer.
    Play(value == L"true");
  } else if (name == L"default_width") {
    frame_width_ = ui::attr::ToLength(value);
  } else if (name == L"default_height") {
    frame_height_ = ui::attr::ToLength(value);
  } else {
    return ui::Label::SetAttribute(name, value);
  }
  return true;
}

void FrameImageUI::Play(bool start) {
  index_ = 0;
  stopped_ = false;
  if (frame_height_ == 0) frame_height_ = GetFixedHeight();
  if (frame_width_ == 0) frame_width_ = GetFixedWidth();
  if (ui::PaintManager* manager = GetManager()) {
    if (start && last_frame_ > 0) {
      manager->SetTimer(this, kTimerId, static_cast<int>(interval_));
    } else {
      manager->KillTimer(this);
    }
  }
  playing_ = true;
}

void FrameImageUI::Stop() {
  stopped_ = true;
  playing_ = false;
  if (GetManager() != nullptr) GetManager()->KillTimer(this);
}

void FrameImageUI::Halt() {
  if (playing_) Stop();
}

void FrameImageUI::DoEvent(ui::Event& event) {
  if (event.type == ui::EventType::kTimer && event.timer_id == kTimerId) {
    if (stopped_) return;
    // With last_frame_ 3, four ticks draw frames 0 to 3 and leave index_ at 4; the fifth only
    // resets it.
    if (index_ > last_frame_) {
      index_ = 0;
    } else {
      NextFrame();
    }
  }
  ui::Label::DoEvent(event);
}

void FrameImageUI::NextFrame() {
  if (GetFixedWidth() != 0) {
    std::wstring image = GetBkImage();
    // A failed search passes npos down the chain, so the one test on close covers a missing key or
    // quote. With 180 x 180 frames, index_ 2 writes "360,0,540,180" between the quotes.
    const size_t key = image.find(L"source");
    const size_t open = key == image.npos ? key : image.find(L'\'', key);
    const size_t close = open == image.npos ? open : image.find(L'\'', open + 1);
    if (close == image.npos || close == open + 1) {
      image.clear();
    } else {
      image.replace(open + 1, close - open - 1,
                    wstring_format(L"%d,%d,%d,%d", index_ * frame_width_, 0, (index_ + 1) * frame_width_, frame_height_));
    }
    SetBkImage(image);
  }
  ++index_;
}

void FrameImageUI::CenterInWindow() {
  ui::PaintManager* manager = GetManager();
  if (manager == nullptr) return;
  const ui::Size window = manager->GetClientSize();
  int x = window.cx / 2 - manager->Scale(GetFixedWidth()) / 2;
  int y = window.cy / 2 - manager->Scale(GetFixedHeight()) / 2;
  // At scale 150, a client width of 270 and a fixed width of 100 give 135 - 75 = 60 device pixels,
  // then 60 / 1.5 = 40.
  if (manager->GetScale() > 100) {
    const double factor = manager->GetScale() / 100.0;
    x = static_cast<int>(x / factor);
    y = static_cast<int>(y / factor);
  }
  SetFixedXY({x, y});
}
