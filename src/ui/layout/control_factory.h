#pragma once
// The controls the layout builder knows by tag, and the callback through which a window adds
// its own.
#include <memory>
#include <string_view>

#include "ui/controls/control.h"

namespace ui {

// A window's answer for tags the builder does not know: a new control, or null when the tag
// means nothing to the window either (the builder then skips the element).
class ControlCreator {
 public:
  virtual std::unique_ptr<Control> CreateControl(std::wstring_view class_name) = 0;

 protected:
  ~ControlCreator() = default;
};

// A new control for one of the toolkit's tags: Control, Container, VerticalLayout, TabLayout,
// Label, Text, Button, Progress, RichEdit (exactly so); null for any other tag.
std::unique_ptr<Control> create_builtin_control(std::wstring_view tag);

}  // namespace ui
