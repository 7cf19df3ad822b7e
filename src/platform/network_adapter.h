#pragma once
// The system's network adapters, as far as the device identifier needs them: the name of an
// adapter of the system's list, and the permanent (factory) hardware address of one.
//
// On POSIX the list holds the interfaces the Windows adapter list would hold, those that are
// up and not loopback, in the order of their interface index; an adapter's name is its
// interface name ("eth0"). The permanent address comes from the ethtool query
// ETHTOOL_GPERMADDR, which any user may make. On Windows the list is GetAdaptersInfo's, a name
// is the adapter's GUID name, and the permanent address is the NDIS query
// OID_802_3_PERMANENT_ADDRESS on the adapter's device. Neither call writes anything anywhere.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

using MacAddress = std::array<std::uint8_t, 6>;

// The name of the adapter at `index` of the list; nullopt when the list has no such entry
// or cannot be read.
std::optional<std::string> adapter_name(size_t index);

// The adapter's permanent address; nullopt when the adapter is unknown, the query fails, or
// the device has none (an address of fewer than six bytes, or all zero, as virtual devices
// report).
std::optional<MacAddress> permanent_mac(std::string_view adapter);

}  // namespace platform
