#pragma once
// The system's WOW64 entry points, through which a 32-bit program on 64-bit Windows switches
// file-system redirection (System32 seen as SysWOW64) off and on for the calling thread. Each
// is null when the running system lacks it; POSIX has no WOW64, so there all three are null.
#ifdef _WIN32
#define PLATFORM_SYSTEM_CALL __stdcall
#else
#define PLATFORM_SYSTEM_CALL
#endif

namespace platform {

struct Wow64EntryPoints {
  using IsWow64Process = int(PLATFORM_SYSTEM_CALL*)(void* process, int* wow64);
  using DisableRedirection = int(PLATFORM_SYSTEM_CALL*)(void** old_value);
  using RevertRedirection = int(PLATFORM_SYSTEM_CALL*)(void* old_value);

  IsWow64Process is_wow64_process = nullptr;   // kernel32 "IsWow64Process"
  DisableRedirection disable = nullptr;        // kernel32 "Wow64DisableWow64FsRedirection"
  RevertRedirection revert = nullptr;          // kernel32 "Wow64RevertWow64FsRedirection"
};

Wow64EntryPoints wow64_entry_points();

}  // namespace platform
