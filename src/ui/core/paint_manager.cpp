/*
 * A new root, client size or scale only sets a flag; the layout itself waits for the next mouse
 * input or paint, both of which run UpdateLayout first. A layout pass marks the whole client area
 * dirty, and Paint clears the dirty rectangle and has the tree draw into it. The timer queue and
 * the input router hold raw control pointers, so ForgetControl has to drop a control from both
 * before it dies.
 */
#include "ui/core/paint_manager.h"

#include <algorithm>

#include "ui/render/painter.h"

namespace ui {

PaintManager::~PaintManager() {
  // Controls leaving with the tree must not call back into a half-destroyed manager.
  if (root_) root_->Attach(nullptr, nullptr);
}

void PaintManager::SetRoot(std::unique_ptr<Control> root) {
  if (root_) root_->Attach(nullptr, nullptr);
  root_ = std::move(root);
  if (root_) root_->Attach(this, nullptr);
  NeedUpdate();
}

Control* PaintManager::FindControl(std::wstring_view name) const {
  return root_ ? root_->FindControl(name) : nullptr;
}

void PaintManager::AddDefaultAttributes(std::wstring class_name, AttributeList attributes) {
  defaults_[std::move(class_name)] = std::move(attributes);
}

const AttributeList& PaintManager::DefaultAttributes(std::wstring_view class_name) const {
  static const AttributeList none;
  const auto found = defaults_.find(class_name);
  return found != defaults_.end() ? found->second : none;
}

void PaintManager::SetDPI(int dpi) {
  dpi_ = dpi;
  const int old_scale = scale_;
  // Adding 48, half of 96, rounds to the nearest percent: 120 DPI gives 12048 / 96 = 125. 72 DPI
  // would give 75 and is raised to 100.
  scale_ = std::clamp((dpi * 100 + 48) / 96, 100, 200);
  if (scale_ == old_scale) return;
  NeedUpdate();
  // The host is told last, so a resize made inside this call already finds the new scale.
  host_.OnScaleChanged(old_scale, scale_);
}

int PaintManager::Scale(int value) const { return ScaleByPercent(value, scale_); }

bool PaintManager::SetTimer(Control* control, int id, int elapse_ms) {
  if (control == nullptr) return false;
  timers_.Set(control, id, std::chrono::milliseconds(elapse_ms), host_.Now());
  return true;
}

bool PaintManager::KillTimer(Control* control, int id) { return timers_.Kill(control, id); }

void PaintManager::KillTimer(Control* control) { timers_.KillAll(control); }

void PaintManager::FireTimers(TimePoint now) {
  // PopDue moves a timer past `now` before its event goes out, which lets the loop end. No
  // iterator into the queue is held here, so a handler may set or kill timers.
  while (const auto due = timers_.PopDue(now)) {
    Event event;
    event.type = EventType::kTimer;
    event.timer_id = due->second;
    due->first->DoEvent(event);
  }
}

void PaintManager::SetClientSize(Size size) {
  if (size == client_) return;
  client_ = size;
  NeedUpdate();
}

void PaintManager::NeedUpdate() { needs_layout_ = true; }

void PaintManager::Invalidate(const Rect& rect) {
  dirty_ = dirty_.Union(rect.Intersect(Rect::FromSize({}, client_)));
}

void PaintManager::UpdateLayout() {
  if (!needs_layout_) return;
  // Cleared before SetPos, so that a NeedUpdate made during the layout is kept for another pass.
  needs_layout_ = false;
  if (root_) root_->SetPos(Rect::FromSize({}, client_));
  dirty_ = Rect::FromSize({}, client_);
}

void PaintManager::HandleMouse(const MouseInput& input) {
  UpdateLayout();
  input_.Route(root_.get(), input);
}

Rect PaintManager::Paint(Canvas& canvas) {
  UpdateLayout();
  const Rect dirty = dirty_.Intersect(Rect::FromSize({}, canvas.GetSize()));
  // Reset before drawing, so that an Invalidate made while the controls paint counts for the next
  // frame.
  dirty_ = {};
  if (dirty.IsEmpty() || canvas.IsEmpty()) return {};
  Painter painter(canvas, scale_, dirty);
  painter.Clear(dirty);
  if (root_) root_->Paint(painter, dirty);
  missing_glyphs_ = painter.MissingGlyphs();
  return dirty;
}

void PaintManager::SendNotify(Control* control, std::wstring_view type) {
  host_.OnNotify({std::wstring(type), control});
}

void PaintManager::ForgetControl(Control* control) {
  timers_.KillAll(control);
  input_.Forget(control);
}

}  // namespace ui
