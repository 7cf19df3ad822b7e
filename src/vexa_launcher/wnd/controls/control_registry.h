#pragma once
// The process-wide registry of the launcher's own controls: a map from a layout tag (compared
// exactly, case included) to a function that makes a new control of the tag's class. It is
// filled during static initialisation by the CAutoCreate objects (auto_create.h) and read by
// the windows' CDuiCallback when the layout builder meets a tag it does not know.
#include <memory>
#include <string>
#include <string_view>

#include "ui/controls/control.h"

using ControlMaker = std::unique_ptr<ui::Control> (*)();

// Inserts the tag's maker; a later registration of the same tag replaces it.
void register_control(std::wstring tag, ControlMaker maker);

// A new control for the tag, or null when no class is registered under exactly this tag.
std::unique_ptr<ui::Control> create_registered_control(std::wstring_view tag);
