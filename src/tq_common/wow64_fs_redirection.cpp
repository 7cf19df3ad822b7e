/*
 * Wraps the redirection calls in a guard whose flag, set by a successful Disable and cleared by a
 * successful Revert, tells the destructor whether anything is left to undo.
 */
#include "tq_common/wow64_fs_redirection.h"

Wow64FsRedirection::Wow64FsRedirection(platform::Wow64EntryPoints entry_points)
    : is_wow64_process_(entry_points.is_wow64_process),
      disable_(entry_points.disable),
      revert_(entry_points.revert) {}

Wow64FsRedirection::~Wow64FsRedirection() {
  if (disabled_) Revert();
}

bool Wow64FsRedirection::Disable() {
  if (disable_ == nullptr || disable_(&old_value_) == 0) return false;
  disabled_ = true;
  return true;
}

bool Wow64FsRedirection::Revert() {
  if (revert_ == nullptr || revert_(old_value_) == 0) return false;
  disabled_ = false;
  return true;
}
