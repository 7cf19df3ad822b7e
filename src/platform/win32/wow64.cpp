#include "platform/wow64.h"

#include <windows.h>

namespace platform {
namespace {

template <typename Function>
Function entry(HMODULE kernel, const char* name) {
  // The signatures are those of the header, which mirror the documented ones.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(kernel, name)));
}

}  // namespace

Wow64EntryPoints wow64_entry_points() {
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return {};
  return {entry<Wow64EntryPoints::IsWow64Process>(kernel, "IsWow64Process"),
          entry<Wow64EntryPoints::DisableRedirection>(kernel, "Wow64DisableWow64FsRedirection"),
          entry<Wow64EntryPoints::RevertRedirection>(kernel, "Wow64RevertWow64FsRedirection")};
}

}  // namespace platform
