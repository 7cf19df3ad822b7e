/*
 * Answers two questions about network interfaces through ioctls on a throwaway socket: which
 * adapter stands at a given position, and what its permanent hardware address is. Both paths build
 * their requests with name_request, which clears the request and checks the name's length. A
 * failure at any step gives nullopt, and the owning wrappers release the socket and the interface
 * list on each return.
 */
#include "platform/network_adapter.h"

#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/posix/unique_fd.h"

namespace platform {
namespace {

// A socket is only the handle that interface ioctls travel through.
UniqueFd control_socket() { return UniqueFd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)); }

// The request names the interface; false for a name that does not fit (IFNAMSIZ).
bool name_request(ifreq& request, std::string_view name) {
  std::memset(&request, 0, sizeof request);
  // The longest name is 15 bytes: the 16th byte of the field stays zero from the memset and ends
  // the string.
  if (name.empty() || name.size() >= sizeof request.ifr_name) return false;
  std::memcpy(request.ifr_name, name.data(), name.size());
  return true;
}

bool listed_by_windows(const UniqueFd& control, const char* name) {
  ifreq request;
  // An interface that vanished since it was listed fails the ioctl and counts as not listed.
  if (!name_request(request, name) || ioctl(control.get(), SIOCGIFFLAGS, &request) != 0) return false;
  return (request.ifr_flags & IFF_UP) != 0 && (request.ifr_flags & IFF_LOOPBACK) == 0;
}

struct NameIndexFree {
  void operator()(struct if_nameindex* list) const { if_freenameindex(list); }
};

}  // namespace

std::optional<std::string> adapter_name(size_t index) {
  const UniqueFd control = control_socket();
  std::unique_ptr<struct if_nameindex, NameIndexFree> list(if_nameindex());
  if (!control.valid() || !list) return std::nullopt;
  std::vector<struct if_nameindex> adapters;
  // The list ends at an entry with index 0. The copied entries still point to names the list owns,
  // so it must outlive them.
  for (const struct if_nameindex* entry = list.get(); entry->if_index != 0; ++entry)
    if (listed_by_windows(control, entry->if_name)) adapters.push_back(*entry);
  // Sorting by kernel index makes the position independent of the order in which the list came.
  std::sort(adapters.begin(), adapters.end(), [](const auto& a, const auto& b) { return a.if_index < b.if_index; });
  if (index >= adapters.size()) return std::nullopt;
  return std::string(adapters[index].if_name);
}

std::optional<MacAddress> permanent_mac(std::string_view adapter) {
  const UniqueFd control = control_socket();
  ifreq request;
  if (!control.valid() || !name_request(request, adapter)) return std::nullopt;
  // The kernel writes the address behind the header, up to the longest hardware address
  // it knows (MAX_ADDR_LEN, 32 bytes).
  constexpr std::uint32_t kRoom = 32;
  alignas(ethtool_perm_addr) std::array<std::uint8_t, sizeof(ethtool_perm_addr) + kRoom> buffer{};
  auto* query = reinterpret_cast<ethtool_perm_addr*>(buffer.data());
  query->cmd = ETHTOOL_GPERMADDR;
  // On the way in, size is the room for the address; the kernel overwrites it with the address
  // length.
  query->size = kRoom;
  request.ifr_data = reinterpret_cast<char*>(query);
  if (ioctl(control.get(), SIOCETHTOOL, &request) != 0 || query->size < 6) return std::nullopt;
  MacAddress mac;
  std::copy_n(buffer.data() + sizeof(ethtool_perm_addr), mac.size(), mac.begin());
  // An all-zero address counts as having no permanent one.
  if (std::all_of(mac.begin(), mac.end(), [](std::uint8_t b) { return b == 0; })) return std::nullopt;
  return mac;
}

}  // namespace platform
