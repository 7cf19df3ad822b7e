#pragma once
// Window messages: numbers and parameters as the windows of the system the launcher was made
// for use them, so window code names them the same way everywhere.
#include <cstdint>

namespace ui {

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

inline constexpr std::uint32_t kWmDestroy = 0x0002;
inline constexpr std::uint32_t kWmClose = 0x0010;
inline constexpr std::uint32_t kWmDisplayChange = 0x007E;
inline constexpr std::uint32_t kWmSysCommand = 0x0112;
inline constexpr std::uint32_t kWmDpiChanged = 0x02E0;
inline constexpr std::uint32_t kWmUser = 0x0400;

inline constexpr WParam kScMinimize = 0xF020;  // kWmSysCommand's wparam

// Window styles that matter here: without both the window cannot be resized or maximised.
inline constexpr std::uint32_t kStyleMaximizeBox = 0x00010000;
inline constexpr std::uint32_t kStyleThickFrame = 0x00040000;

// The modal result of a window closed by the user through the system (the close button of a
// window manager, Alt+F4) rather than by the window's own code.
inline constexpr int kResultClosed = -1;

}  // namespace ui
