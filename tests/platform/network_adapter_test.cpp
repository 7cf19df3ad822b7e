// The adapter list and the permanent address, against what the system shows in /sys.
#include "platform/network_adapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string sys_value(const std::string& adapter, const char* leaf) {
  std::ifstream in(fs::path("/sys/class/net") / adapter / leaf);
  std::string value;
  in >> value;
  return value;
}

// The interfaces that are up (IFF_UP, 0x1) and not loopback (IFF_LOOPBACK, 0x8), by index.
std::vector<std::string> listed_adapters() {
  std::map<int, std::string> by_index;
  for (const auto& entry : fs::directory_iterator("/sys/class/net")) {
    const std::string name = entry.path().filename().string();
    const unsigned long flags = std::stoul(sys_value(name, "flags"), nullptr, 16);
    if ((flags & 0x1) != 0 && (flags & 0x8) == 0) by_index[std::stoi(sys_value(name, "ifindex"))] = name;
  }
  std::vector<std::string> names;
  for (const auto& [index, name] : by_index) names.push_back(name);
  return names;
}

std::string mac_text(const platform::MacAddress& mac) {
  char text[18];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

TEST(NetworkAdapter, ListsTheAdaptersThatAreUpAndNotLoopbackInIndexOrder) {
  const std::vector<std::string> expected = listed_adapters();
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(platform::adapter_name(i), expected[i]) << i;
  EXPECT_EQ(platform::adapter_name(expected.size()), std::nullopt);
}

// An address the system marks as permanent (addr_assign_type 0) is the one the device had
// from the factory, unless it was changed since.
TEST(NetworkAdapter, ReadsThePermanentAddressOfAnAdapterThatHasOne) {
  size_t checked = 0;
  for (const std::string& name : listed_adapters()) {
    if (sys_value(name, "addr_assign_type") != "0") continue;
    const auto mac = platform::permanent_mac(name);
    ASSERT_TRUE(mac) << name;
    EXPECT_EQ(mac_text(*mac), sys_value(name, "address")) << name;
    ++checked;
  }
  if (checked == 0) GTEST_SKIP() << "no adapter with a permanent address on this machine";
}

TEST(NetworkAdapter, HasNoPermanentAddressForLoopbackOrUnknownNames) {
  EXPECT_EQ(platform::permanent_mac("lo"), std::nullopt);  // all zero
  EXPECT_EQ(platform::permanent_mac("vexa-none0"), std::nullopt);
  EXPECT_EQ(platform::permanent_mac(""), std::nullopt);
  EXPECT_EQ(platform::permanent_mac(std::string(64, 'e')), std::nullopt);
}

}  // namespace
