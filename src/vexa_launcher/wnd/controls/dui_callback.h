#pragma once
// The layout builder's callback of the launcher's windows: each window holds one and forwards
// the toolkit's create-control callback to it. It answers a tag with a new control of the class
// registered under exactly that tag (control_registry.h), and with no control otherwise, so
// the builder skips the element.
//
// The registrations of UpdateProgress, LaunchProgress and FrameImage live in this class's
// source file: a static library's object is linked only when something refers to it, and
// every window that can meet these tags refers to this callback.
#include <memory>
#include <string_view>

#include "ui/layout/control_factory.h"

class CDuiCallback : public ui::ControlCreator {
 public:
  virtual ~CDuiCallback() = default;
  std::unique_ptr<ui::Control> CreateControl(std::wstring_view class_name) override;
};
