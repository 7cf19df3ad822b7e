#include "vexa_launcher/core_wrapper.h"

#include <utility>

CoreWrapper::CoreWrapper(std::wstring exe_dir) { exe_dir_ = std::move(exe_dir); }

std::wstring CoreWrapper::PathBesideExe(std::wstring_view name) const { return join_path(exe_dir_, name); }
