#pragma once
// A guard that switches off WOW64 file-system redirection for the calling thread, so that a
// 32-bit program on 64-bit Windows sees the native System32 while it reads files there.
// Callers construct it, call Disable, read, and call Revert, all on one thread; the destructor
// reverts a guard that is still disabled. Where the system lacks the entry points (older
// Windows, and POSIX, which has no WOW64) Disable and Revert do nothing and answer false.
#include "platform/wow64.h"

class Wow64FsRedirection {
 public:
  // Resolves the entry points; tests may hand in their own.
  explicit Wow64FsRedirection(platform::Wow64EntryPoints entry_points = platform::wow64_entry_points());
  ~Wow64FsRedirection();
  Wow64FsRedirection(const Wow64FsRedirection&) = delete;
  Wow64FsRedirection& operator=(const Wow64FsRedirection&) = delete;

  // True when redirection was switched off; the system's previous state is kept for Revert.
  bool Disable();
  // True when redirection was switched back to the state Disable saved.
  bool Revert();

 private:
  bool disabled_ = false;
  void* old_value_ = nullptr;
  // Resolved, never called: kept as the entry point set the system offers, so the guard holds
  // the whole set it was handed (clang warns on a private field nothing reads).
  [[maybe_unused]] platform::Wow64EntryPoints::IsWow64Process is_wow64_process_;
  platform::Wow64EntryPoints::DisableRedirection disable_;
  platform::Wow64EntryPoints::RevertRedirection revert_;
};
