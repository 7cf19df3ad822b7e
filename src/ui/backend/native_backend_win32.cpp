/*
 * Opens the Win32 backend for the toolkit and shows fatal errors in a modal, ownerless message
 * box.
 */
#include <windows.h>

#include "ui/backend/native_backend.h"
#include "ui/backend/win32_backend.h"

namespace ui {

std::unique_ptr<Backend> open_native_backend() { return Win32Backend::Open(); }

void show_fatal_dialog(const std::wstring& text) {
  MessageBoxW(nullptr, text.c_str(), nullptr, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace ui
