#pragma once
// What the launcher's two windows share: where their layouts come from, and who makes the
// launcher's own controls. The layouts come from the skin package the front end names (a zip
// file beside the executable) or, when it names none, from the skin archive linked into the
// executable as resource "ZIPRES" 129; the layout builder's unknown tags go to the control
// registry (CDuiCallback).
#include <memory>
#include <string>

#include "ui/window/window_base.h"
#include "vexa_launcher/wnd/controls/dui_callback.h"

class SkinnedWindow : public ui::WindowBase {
 public:
  // `skin_package_path` is CoreWrapper::GetSkinPackagePath() as the window is built: the
  // package's full path, or empty for the linked archive.
  explicit SkinnedWindow(std::wstring skin_package_path);

 protected:
  int GetResourceType() const override;
  int GetResourceID() const override;
  std::wstring GetSkinFolder() override;
  std::wstring GetZIPFileName() const override;
  std::unique_ptr<ui::Control> CreateControl(std::wstring_view class_name) override;

 private:
  std::wstring skin_package_path_;
  CDuiCallback callback_;
};
