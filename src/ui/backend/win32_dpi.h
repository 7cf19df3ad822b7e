#pragma once
// DPI on Windows, from the newest means the running system has: Windows 10 (1703 on) has
// per-monitor awareness v2, Windows 8.1 per-monitor awareness and each monitor's DPI, older
// systems one DPI for the whole system. Functions a system may lack are looked up at run time
// (shcore.dll by its full path in the system folder, never by the search order), so the
// program starts on all of them. Only the Win32 backend's own files include this header.
#include <windows.h>

namespace ui {

// Makes the process DPI aware, per monitor where the system can: windows are then sized in
// device pixels and get WM_DPICHANGED when they move to a monitor of another DPI. Before the
// first window is made; later calls change nothing.
void make_process_dpi_aware();

// The effective DPI of `monitor`; the system's DPI where monitors have none of their own.
int monitor_dpi(HMONITOR monitor);

}  // namespace ui
