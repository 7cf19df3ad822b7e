#pragma once
// A window of the toolkit for tests: its hooks are plain values, it records what reaches it,
// and it builds the launcher's own controls through CDuiCallback like the real windows. The
// fixture HeadlessTest gives every test a fresh toolkit on the headless backend.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/backend/headless_backend.h"
#include "ui/controls/tab_layout.h"
#include "ui/window/toolkit.h"
#include "ui/window/window_base.h"
#include "vexa_launcher/wnd/controls/dui_callback.h"
#include "vexa_launcher/wnd/controls/frame_image_ui.h"

namespace ui_test {

struct Hooks {
  std::wstring skin_file = L"layout/MainWnd.xml";
  int resource_type = ui::kResourceZipResource;
  int resource_id = 129;
  std::wstring folder;
  std::wstring zip_name;
  int default_type = ui::kResourceNone;
};

// The failure dialog's layout from the linked archive.
inline Hooks dialog_hooks() {
  Hooks hooks;
  hooks.skin_file = L"layout/FailedDlg.xml";
  return hooks;
}

class TestWindow : public ui::WindowBase {
 public:
  explicit TestWindow(Hooks hooks = {}) : hooks_(std::move(hooks)) {}

  ui::HeadlessWindow& Headless() { return dynamic_cast<ui::HeadlessWindow&>(*GetNativeWindow()); }
  template <typename T>
  T* Find(std::wstring_view name) {
    return dynamic_cast<T*>(GetPaintManager().FindControl(name));
  }
  // The centre of a control, in window pixels.
  ui::Point CentreOf(std::wstring_view name) {
    const ui::Rect r = GetPaintManager().FindControl(name)->GetPos();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  // The launch page as the launcher shows it (a window made from the main layout): its tab, the
  // window's size, the animation centred in it. The animation, not yet playing.
  FrameImageUI* ShowLaunchPage() {
    Find<ui::TabLayout>(L"MainTab")->SelectItem(1);
    ResizeClient(180, 180);
    auto* frame = Find<FrameImageUI>(L"launch_frame");
    frame->CenterInWindow();
    return frame;
  }

  std::vector<std::wstring> clicks;
  std::vector<std::uint32_t> messages;
  std::function<void(std::uint32_t)> on_message;
  std::function<void(const std::wstring&)> on_click;
  int default_type_calls = 0;
  int init_calls = 0;
  int final_calls = 0;

 protected:
  std::wstring GetWindowClassName() const override { return L"TestWindow"; }
  std::wstring GetSkinFile() override { return hooks_.skin_file; }
  int GetResourceType() const override { return hooks_.resource_type; }
  int GetResourceID() const override { return hooks_.resource_id; }
  std::wstring GetSkinFolder() override { return hooks_.folder; }
  std::wstring GetZIPFileName() const override { return hooks_.zip_name; }
  int GetDefaultResourceType() override {
    ++default_type_calls;
    return hooks_.default_type;
  }
  std::unique_ptr<ui::Control> CreateControl(std::wstring_view class_name) override {
    return callback_.CreateControl(class_name);
  }
  void InitWindow() override { ++init_calls; }
  void OnClick(const ui::Notification& notification) override {
    clicks.push_back(notification.sender->GetName());
    if (on_click) on_click(notification.sender->GetName());
  }
  ui::LResult HandleCustomMessage(std::uint32_t message, ui::WParam, ui::LParam, bool& handled) override {
    messages.push_back(message);
    if (on_message) on_message(message);
    handled = false;
    return 0;
  }
  void OnFinalMessage() override { ++final_calls; }

 private:
  Hooks hooks_;
  CDuiCallback callback_;
};

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<ui::HeadlessBackend>();
    backend_ = backend.get();
    ui::Toolkit::UseBackend(std::move(backend));
  }

  ui::Toolkit& toolkit() { return ui::Toolkit::Get(); }

  ui::HeadlessBackend* backend_ = nullptr;
};

}  // namespace ui_test
