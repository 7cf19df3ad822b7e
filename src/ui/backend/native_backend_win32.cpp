#include "ui/backend/native_backend.h"
#include "ui/backend/win32_backend.h"

namespace ui {

std::unique_ptr<Backend> open_native_backend() { return Win32Backend::Open(); }

}  // namespace ui
