/*
 * Gives callers a default Wow64EntryPoints without looking anything up.
 */
#include "platform/wow64.h"

namespace platform {

Wow64EntryPoints wow64_entry_points() { return {}; }

}  // namespace platform
