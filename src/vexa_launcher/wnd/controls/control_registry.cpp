#include "vexa_launcher/wnd/controls/control_registry.h"

#include <map>

namespace {

// Made on first use, so registrations from any translation unit find it whatever the order
// of static initialisation.
std::map<std::wstring, ControlMaker, std::less<>>& registry() {
  static std::map<std::wstring, ControlMaker, std::less<>> makers;
  return makers;
}

}  // namespace

void register_control(std::wstring tag, ControlMaker maker) { registry()[std::move(tag)] = maker; }

std::unique_ptr<ui::Control> create_registered_control(std::wstring_view tag) {
  const auto found = registry().find(tag);
  return found != registry().end() ? found->second() : nullptr;
}
