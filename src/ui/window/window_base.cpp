/*
 * Builds a window from its layout and ties three parts together: the native window, which delivers
 * input and shows pixels; the paint manager, which holds the controls and draws them; and the
 * toolkit, whose loop reaches the window by its id. Create must succeed before the window can be
 * shown or run, and DestroyWindow undoes it. In between, native mouse input either drags the
 * window or goes to the paint manager, and changed areas are drawn into the canvas and presented
 * from there. A null native window marks one not yet created or already destroyed.
 */
#include "ui/window/window_base.h"

#include <algorithm>

#include "tq_common/log/file_logger.h"
#include "tq_common/string_helper.h"
#include "ui/layout/layout_builder.h"
#include "ui/window/load_failure.h"
#include "ui/window/toolkit.h"

namespace ui {

WindowBase::WindowBase() : manager_(*this) {}

// After DestroyWindow the id is already 0, so the toolkit is not asked again; otherwise removing
// the id keeps a dangling pointer out of its window map.
WindowBase::~WindowBase() {
  // A window dying without DestroyWindow leaves quietly: no hooks run from a destructor.
  if (const int id = id_.exchange(0)) Toolkit::Get().RemoveWindow(id);
}

bool WindowBase::Create(WindowBase* owner, std::wstring_view title, std::uint32_t style, std::uint32_t) {
  std::unique_ptr<Control> root = LoadLayout();
  if (!root) {
    report_load_failure(GetSkinFile());
    return false;
  }
  manager_.SetRoot(std::move(root));
  owner_ = owner;
  style_ = style;
  const WindowSpec& window_spec = manager_.Window();
  const Size size{manager_.Scale(window_spec.size.cx), manager_.Scale(window_spec.size.cy)};
  NativeWindowOptions options{GetWindowClassName(), std::wstring(title), size, window_spec.transparent,
                              owner != nullptr ? owner->GetNativeWindow() : nullptr};
  native_ = Toolkit::Get().GetBackend().CreateNativeWindow(options, *this);
  native_->SetResizable((style & kStyleThickFrame) != 0);
  // From here on the loop fires this window's timers and paints it, and PostMessage has an id to
  // post to.
  id_ = Toolkit::Get().AddWindow(*this);
  // Runs once the native window exists, so that the size is held to the monitor the window is
  // really on; it also sizes the canvas before InitWindow can use it.
  ResizeClient(size.cx, size.cy);
  InitWindow();
  return true;
}

std::unique_ptr<Control> WindowBase::LoadLayout() {
  if (auto root = BuildFrom(GetResourceType())) return root;
  const int fallback = GetDefaultResourceType();
  return fallback != kResourceNone ? BuildFrom(fallback) : nullptr;
}

std::unique_ptr<Control> WindowBase::BuildFrom(int resource_type) {
  SkinSource source{resource_type, GetSkinFolder(), GetZIPFileName(), L"ZIPRES", GetResourceID()};
  auto archive = open_skin_archive(source);
  if (!archive) return nullptr;
  const auto xml = archive->Read(GetSkinFile());
  if (!xml) return nullptr;
  // The layout text is read above because the archive is moved away here. The images get it before
  // the build, so that they come from the same archive as the layout; a second attempt from
  // another source replaces it.
  manager_.Images().SetArchive(std::make_shared<const SkinArchive>(std::move(*archive)));
  return LayoutBuilder::Build(*xml, manager_, this);
}

void WindowBase::ShowWindow(bool show, bool take_focus) {
  if (!native_) return;
  // Painted first, so that the window appears with its content already in place.
  PaintPending();
  native_->Show(show);
  if (show && take_focus) native_->Activate();
}

void WindowBase::BringToForeground() {
  if (native_) native_->Activate();
}

void WindowBase::CenterWindow() {
  if (!native_) return;
  const Rect area = owner_ != nullptr && owner_->IsWindow() ? owner_->GetWindowRect()
                                                            : Toolkit::Get().GetBackend().WorkArea(GetMonitor());
  const Size size = native_->GetScreenRect().GetSize();
  // An area starting at 100 and 800 wide puts a window 400 wide at 100 + 200 = 300; a window
  // larger than the area sticks out on both sides.
  native_->Move({area.left + (area.Width() - size.cx) / 2, area.top + (area.Height() - size.cy) / 2});
}

Rect WindowBase::GetMonitor() const {
  const Backend& backend = Toolkit::Get().GetBackend();
  if (!native_) return backend.PrimaryMonitor();
  const Rect rect = native_->GetScreenRect();
  return backend.MonitorAt({rect.left + rect.Width() / 2, rect.top + rect.Height() / 2});
}

void WindowBase::ResizeClient(int cx, int cy) {
  // No larger than its monitor: a layout's size is downloaded input, and each pixel costs four
  // bytes from the first paint on.
  const Size screen = GetMonitor().GetSize();
  const Size size{std::clamp(cx, 0, std::max(screen.cx, 1)), std::clamp(cy, 0, std::max(screen.cy, 1))};
  const int scale = manager_.GetScale();
  // Converts back to layout pixels, rounded to nearest by adding half the scale: 301 device pixels
  // at 150 percent give (30100 + 75) / 150 = 201.
  layout_size_ = {(size.cx * 100 + scale / 2) / scale, (size.cy * 100 + scale / 2) / scale};
  canvas_.Resize(size);
  manager_.SetClientSize(size);
  if (native_) native_->SetSize(size);
}

Rect WindowBase::GetWindowRect() const { return native_ ? native_->GetScreenRect() : Rect{}; }

void WindowBase::ModifyStyle(std::uint32_t remove, std::uint32_t add) {
  // Removal comes first, so a bit given in both masks ends up set.
  style_ = (style_ & ~remove) | add;
  if (native_) native_->SetResizable((style_ & kStyleThickFrame) != 0);
}

bool WindowBase::SetIcon(const std::wstring& ico_path) { return native_ && native_->SetIcon(ico_path); }

int WindowBase::ShowModal() {
  if (!native_) return kResultClosed;
  if (!Toolkit::Get().WindowsAreSeen()) return DismissUnseen();
  // Makes the owner ignore mouse input in OnNativeMouse, whatever the system does with the
  // disabled native window.
  if (owner_ != nullptr) owner_->input_enabled_ = false;
  EnableOwnerWindow(false);
  ShowWindow();
  modal_ = true;
  // Set before the run, so that a quit which leaves the window standing still yields
  // kResultClosed.
  modal_result_ = kResultClosed;
  Toolkit::Get().Run();
  // Cleared before the DestroyWindow below, which would otherwise quit the enclosing run as well.
  // That is also why the owner is enabled by hand there.
  modal_ = false;
  if (owner_ != nullptr) owner_->input_enabled_ = true;
  if (native_) {
    EnableOwnerWindow(true);
    DestroyWindow(kResultClosed);
  }
  return modal_result_;
}

void WindowBase::EnableOwnerWindow(bool enabled) {
  if (owner_ != nullptr && owner_->native_) owner_->native_->SetEnabled(enabled);
}

// A modal run nobody can end would hold the process (and what it holds) for ever.
int WindowBase::DismissUnseen() {
  const std::string name = wide_to_utf8(GetWindowClassName());
  LOG_WRITE(log_level::kWarn, "no display: the modal window %s is dismissed", name.c_str());
  DestroyWindow(kResultClosed);
  // A constant, so that no member is read after OnFinalMessage, which may have deleted the object.
  return kResultClosed;
}

void WindowBase::Close(int result) { PostMessage(kWmClose, static_cast<WParam>(result)); }

void WindowBase::DestroyWindow(int result) {
  if (!native_) return;
  modal_result_ = result;
  // The owner of a modal window is enabled before the window goes: the system then activates
  // the owner, not another program's window.
  if (modal_) EnableOwnerWindow(true);
  // Sent while the native window and the id still exist, so the handler can use both.
  SendMessage(kWmDestroy);
  native_.reset();
  // With the id at 0, later posts are ignored; those already queued no longer find the window.
  Toolkit::Get().RemoveWindow(id_.exchange(0));
  if (modal_) Toolkit::Get().Quit(result);
  OnFinalMessage();
}

LResult WindowBase::SendMessage(std::uint32_t message, WParam wparam, LParam lparam) {
  return HandleMessage(message, wparam, lparam);
}

void WindowBase::PostMessage(std::uint32_t message, WParam wparam, LParam lparam) {
  // The id is atomic because other threads read it here while the loop thread may be destroying
  // the window.
  if (const int id = id_.load()) Toolkit::Get().Post(id, message, wparam, lparam);
}

LResult WindowBase::HandleMessage(std::uint32_t message, WParam wparam, LParam lparam) {
  if (message == kWmClose) {
    OnClose(static_cast<int>(static_cast<LParam>(wparam)));
    return 0;
  }
  if (message == kWmSysCommand && wparam == kScMinimize) {
    if (native_) native_->Minimize();
    return 0;
  }
  bool handled = false;
  return HandleCustomMessage(message, wparam, lparam, handled);
}

LResult WindowBase::HandleCustomMessage(std::uint32_t, WParam, LParam, bool& handled) {
  handled = false;
  return 0;
}

void WindowBase::Notify(const Notification& notification) {
  if (notification.type == kNotifyClick) OnClick(notification);
}

void WindowBase::PaintPending() {
  if (!native_ || !manager_.NeedsPaint()) return;
  const Rect painted = manager_.Paint(canvas_);
  if (!painted.IsEmpty()) native_->Present(canvas_, painted);
}

void WindowBase::OnScaleChanged(int, int new_percent) {
  const Size size = layout_size_;
  ResizeClient(ScaleByPercent(size.cx, new_percent), ScaleByPercent(size.cy, new_percent));
  // ResizeClient has just derived the layout size from rounded and possibly clamped pixels.
  // Putting the old value back keeps such losses from adding up over repeated scale changes.
  layout_size_ = size;
}

TimePoint WindowBase::Now() const { return Toolkit::Get().GetBackend().Now(); }

void WindowBase::OnNativeMouse(const MouseInput& input) {
  if (!input_enabled_) return;
  // During a drag the controls get no mouse input at all, not even the release that ends it.
  if (dragging_) {
    if (input.kind == MouseInput::Kind::kMove) DragTo(input.screen);
    if (input.kind == MouseInput::Kind::kLeftUp) dragging_ = false;
    return;
  }
  if (input.kind == MouseInput::Kind::kLeftDown && InCaption(input)) {
    dragging_ = true;
    drag_start_screen_ = input.screen;
    const Rect rect = GetWindowRect();
    drag_start_window_ = {rect.left, rect.top};
    return;
  }
  manager_.HandleMouse(input);
}

bool WindowBase::InCaption(const MouseInput& input) const {
  const Rect& caption = manager_.Window().caption;
  const Size client = manager_.GetClientSize();
  // The caption's right value is an inset from the client's right edge, while its bottom is a
  // coordinate: at 100 percent, a caption of 0, 0, 60, 30 in a client 800 wide covers x from 0 to
  // 740 and y from 0 to 30.
  const Rect area{manager_.Scale(caption.left), manager_.Scale(caption.top), client.cx - manager_.Scale(caption.right),
                  manager_.Scale(caption.bottom)};
  if (!area.Contains(input.pt)) return false;
  Control* under = manager_.GetRoot() != nullptr ? manager_.GetRoot()->FindControlAt(input.pt) : nullptr;
  return under == nullptr || (under->GetInterface(L"Button") == nullptr && under->GetInterface(L"ScrollBar") == nullptr);
}

// Works from the positions at the press, in screen coordinates, because client ones shift as the
// window moves. Pressed at (500, 300) with the window at (100, 50), a pointer at (520, 310) puts
// it at (120, 60).
void WindowBase::DragTo(Point screen) {
  if (native_)
    native_->Move({drag_start_window_.x + screen.x - drag_start_screen_.x,
                   drag_start_window_.y + screen.y - drag_start_screen_.y});
}

void WindowBase::OnNativeExpose() {
  // Shows the last painted pixels again in full, without drawing any control.
  if (native_) native_->Present(canvas_, Rect::FromSize({}, canvas_.GetSize()));
}

}  // namespace ui
