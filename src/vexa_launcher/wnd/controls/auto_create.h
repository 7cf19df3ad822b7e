#pragma once
// One static object of CAutoCreate<T> puts the class T into the control registry under its
// layout tag while the program starts, before main runs.
#include <memory>
#include <string>

#include "vexa_launcher/wnd/controls/control_registry.h"

template <typename T>
class CAutoCreate {
 public:
  explicit CAutoCreate(std::wstring tag) {
    register_control(std::move(tag), []() -> std::unique_ptr<ui::Control> { return std::make_unique<T>(); });
  }
};
