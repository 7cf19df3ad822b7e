/*
 * Lists network adapters by position and asks an adapter's driver for its permanent hardware
 * address. A name from adapter_name is what permanent_mac turns into a device path.
 */
#include "platform/network_adapter.h"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <winioctl.h>

#include <algorithm>
#include <vector>

#include "platform/win32/unique_handle.h"

namespace platform {
namespace {

// From the driver kit's ntddndis.h, which the compiler's headers do not carry.
constexpr DWORD kQueryGlobalStats = CTL_CODE(FILE_DEVICE_PHYSICAL_NETCARD, 0, METHOD_OUT_DIRECT, FILE_ANY_ACCESS);
constexpr DWORD kPermanentAddress = 0x01010101;  // OID_802_3_PERMANENT_ADDRESS

std::vector<std::byte> adapter_list() {
  ULONG size = 16 * 1024;
  for (int attempt = 0; attempt < 3; ++attempt) {
    // The entries link to each other by address within this buffer. Returning it keeps the same
    // allocation, whereas a copy would still link into the old one.
    std::vector<std::byte> buffer(size);
    const ULONG result = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
    if (result == ERROR_SUCCESS) return buffer;
    // On overflow the call has put the needed size into size, so the next attempt allocates that
    // much; the list may grow again in between, hence several attempts.
    if (result != ERROR_BUFFER_OVERFLOW) break;
  }
  return {};
}

}  // namespace

std::optional<std::string> adapter_name(size_t index) {
  const auto buffer = adapter_list();
  if (buffer.empty()) return std::nullopt;
  for (auto* adapter = reinterpret_cast<const IP_ADAPTER_INFO*>(buffer.data()); adapter != nullptr;
       adapter = adapter->Next, --index) {
    // Tested before the step lowers index: 2 passes two adapters and returns the third. Past the
    // end the result is empty.
    if (index == 0) return std::string(adapter->AdapterName);
  }
  return std::nullopt;
}

std::optional<MacAddress> permanent_mac(std::string_view adapter) {
  // Adapter names are GUIDs in braces; anything else cannot name a device here.
  if (adapter.empty() || adapter.find_first_of("\\/") != std::string_view::npos) return std::nullopt;
  const std::string device = "\\\\.\\" + std::string(adapter);
  // No read or write access is requested, as the control code is defined with FILE_ANY_ACCESS.
  const UniqueHandle file(CreateFileA(device.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      0, nullptr));
  if (!file.valid()) return std::nullopt;
  DWORD oid = kPermanentAddress;
  std::uint8_t bytes[32]{};
  DWORD got = 0;
  if (!DeviceIoControl(file.get(), kQueryGlobalStats, &oid, sizeof oid, bytes, sizeof bytes, &got, nullptr) ||
      got < 6)
    return std::nullopt;
  MacAddress mac{};
  std::copy_n(bytes, mac.size(), mac.begin());
  if (std::ranges::all_of(mac, [](std::uint8_t b) { return b == 0; })) return std::nullopt;
  return mac;
}

}  // namespace platform
