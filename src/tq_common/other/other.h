#pragma once
// Process-wide set-up steps of the launcher that belong to no other helper.

namespace other_helper {

// Sets up the process's daily log: creates the directory "lg_log" beside the module when it
// is missing, creates the one FileLogger of the process and stores it in g_logger, with the
// module's file title as its name and "<dir>/lg_log/<title>_log" as its file prefix, sets the
// threshold to ALL (which deletes the expired logs) and writes the INFO line "开始". Lines are
// enciphered unless `plain_allowed` (a test installation) and not `always_encipher`.
// `module_path` is the module's full path, the executable when null (POSIX has no module
// handles; the path stands in for one). Called once, early in the process entry; a later call
// replaces g_logger without destroying the previous logger.
void enable_file_log(bool plain_allowed, const wchar_t* module_path, bool always_encipher);

// Switches the process's debug privilege on or off; true when the change was made (always on
// POSIX, which has nothing to switch).
bool enable_debug_privilege(bool enable);

}  // namespace other_helper
