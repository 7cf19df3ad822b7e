#pragma once
// A brand logo for the skin packages of the demo and the tests: a small .ico the launcher puts
// on the shortcut and the window.
#include <filesystem>

namespace harness {

// Writes a 48 x 48 .ico (an orange disc with a light ring) with the system's image library;
// throws std::runtime_error when it cannot.
void write_logo_icon(const std::filesystem::path& path);

}  // namespace harness
