#pragma once
// Four texts that describe this installation of the system and stay the same from run to
// run on one machine. Every user may read them, none of them is a secret, and the launcher
// only ever digests them into its device identifier.
//
// On POSIX, in this order:
//   1. the machine id (/etc/machine-id, else /var/lib/dbus/machine-id), 32 hex digits;
//   2. the system's identity: ID and VERSION_ID of os-release, joined by a blank ("debian 12");
//   3. the processor architecture the system runs (uname's machine: "x86_64");
//   4. the UUID of the file system the system boots from (the /dev/disk/by-uuid entry of the
//      device that holds "/").
// On Windows: the MachineGuid of the cryptography key, the product name and build number of
// the system, the processor architecture ("AMD64", "x86", "ARM64") and the serial number of the
// volume holding the Windows folder.
// A text that cannot be read is empty. Each ends before a zero byte and is cut to
// `max_length` bytes.
#include <array>
#include <cstddef>
#include <string>

namespace platform {

std::array<std::string, 4> system_texts(size_t max_length);

}  // namespace platform
