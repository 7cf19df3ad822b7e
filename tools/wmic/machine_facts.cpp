#include "machine_facts.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

namespace wmic {
namespace {

namespace fs = std::filesystem;

std::string trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == text.npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string read_text(const fs::path& path) { return trimmed(read_bytes(path)); }

// The "name : value" lines of the first processor in /proc/cpuinfo.
std::map<std::string, std::string> first_processor() {
  std::ifstream in("/proc/cpuinfo");
  std::map<std::string, std::string> fields;
  for (std::string line; std::getline(in, line) && !trimmed(line).empty();) {
    const size_t colon = line.find(':');
    if (colon != line.npos) fields[trimmed(line.substr(0, colon))] = trimmed(line.substr(colon + 1));
  }
  return fields;
}

// CPUID leaf 1 as the query program prints it: EDX (feature bits) then EAX (signature), in
// hex. The kernel names the EDX bits in bit order; the gaps are reserved bits.
std::string processor_id(const std::map<std::string, std::string>& cpu) {
  static constexpr std::string_view kEdxFlags[32] = {"fpu",  "vme",   "de",   "pse",     "tsc",  "msr", "pae",  "mce",
                                                     "cx8",  "apic",  "",     "sep",     "mtrr", "pge", "mca",  "cmov",
                                                     "pat",  "pse36", "pn",   "clflush", "",     "dts", "acpi", "mmx",
                                                     "fxsr", "sse",   "sse2", "ss",      "ht",   "tm",  "ia64", "pbe"};
  const auto family = cpu.find("cpu family");
  const auto model = cpu.find("model");
  const auto stepping = cpu.find("stepping");
  const auto flags = cpu.find("flags");
  if (family == cpu.end() || model == cpu.end() || stepping == cpu.end() || flags == cpu.end()) return {};
  unsigned long f = 0;
  unsigned long m = 0;
  unsigned long s = 0;
  try {
    f = std::stoul(family->second);
    m = std::stoul(model->second);
    s = std::stoul(stepping->second);
  } catch (...) {
    return {};
  }
  // The signature holds a family of at most 15 + 255, a model below 256, a stepping below 16.
  if (f > 15 + 0xFF || m > 0xFF || s > 0xF) return {};
  const unsigned long base_family = std::min(f, 15ul);
  const auto eax =
      static_cast<std::uint32_t>(s | (m & 0xF) << 4 | base_family << 8 | (m >> 4) << 16 | (f - base_family) << 20);
  std::uint32_t edx = 0;
  const std::string names = " " + flags->second + " ";
  for (unsigned bit = 0; bit < 32; ++bit)
    if (!kEdxFlags[bit].empty() && names.find(" " + std::string(kEdxFlags[bit]) + " ") != names.npos) edx |= 1u << bit;
  char text[17];
  std::snprintf(text, sizeof text, "%08X%08X", edx, eax);
  return text;
}

std::vector<Instance> processors() {
  const auto cpu = first_processor();
  const auto field = [&](const char* name) { return cpu.contains(name) ? cpu.at(name) : std::string(); };
  return {{{"Manufacturer", field("vendor_id")}, {"Name", field("model name")}, {"ProcessorId", processor_id(cpu)}}};
}

std::vector<Instance> baseboards() {
  const fs::path dmi = "/sys/class/dmi/id";
  return {{{"Manufacturer", read_text(dmi / "board_vendor")},
           {"Product", read_text(dmi / "board_name")},
           {"SerialNumber", read_text(dmi / "board_serial")}}};
}

// String `number` (from 1) of a DMI structure's string set, which follows its formatted part.
std::string dmi_string(const std::string& raw, std::uint8_t number) {
  if (number == 0 || raw.size() < 2) return {};
  size_t at = static_cast<std::uint8_t>(raw[1]);
  for (std::uint8_t n = 1; at < raw.size(); ++n) {
    const size_t end = std::min(raw.find('\0', at), raw.size());
    if (n == number) return trimmed(std::string_view(raw).substr(at, end - at));
    if (end == at) break;  // the empty string closes the set
    at = end + 1;
  }
  return {};
}

// DMI type 17 (memory device): size at 0x0C (0: an empty slot), manufacturer, serial number and
// part number as string numbers at 0x17, 0x18 and 0x1A. The tables are for root only.
std::vector<Instance> memory_modules() {
  std::vector<fs::path> entries;
  std::error_code error;
  for (fs::directory_iterator it("/sys/firmware/dmi/entries", error), end; !error && it != end; it.increment(error))
    if (it->path().filename().string().starts_with("17-")) entries.push_back(it->path() / "raw");
  std::sort(entries.begin(), entries.end());
  std::vector<Instance> modules;
  for (const auto& entry : entries) {
    const std::string raw = read_bytes(entry);
    if (raw.size() < 0x1B || static_cast<std::uint8_t>(raw[1]) < 0x1B) continue;
    if (raw[0x0C] == 0 && raw[0x0D] == 0) continue;
    const auto string_at = [&](size_t offset) { return dmi_string(raw, static_cast<std::uint8_t>(raw[offset])); };
    modules.push_back(
        {{"Manufacturer", string_at(0x17)}, {"PartNumber", string_at(0x1A)}, {"SerialNumber", string_at(0x18)}});
  }
  return modules;
}

// A disk's serial number: the device's own, the block layer's (virtio), or the unit serial
// number page of a SCSI disk (length in byte 3, text from byte 4).
std::string disk_serial(const fs::path& disk) {
  for (const auto& candidate : {disk / "device" / "serial", disk / "serial"})
    if (std::string serial = read_text(candidate); !serial.empty()) return serial;
  const std::string page = read_bytes(disk / "device" / "vpd_pg80");
  if (page.size() < 4) return {};
  return trimmed(std::string_view(page).substr(4, static_cast<std::uint8_t>(page[3])));
}

// Disks are the block devices backed by a device (loop, zram and mapper devices have none).
std::vector<Instance> disks() {
  std::vector<fs::path> names;
  std::error_code error;
  for (fs::directory_iterator it("/sys/block", error), end; !error && it != end; it.increment(error))
    if (fs::exists(it->path() / "device", error)) names.push_back(it->path());
  std::sort(names.begin(), names.end());
  std::vector<Instance> found;
  for (const auto& disk : names)
    found.push_back({{"Model", read_text(disk / "device" / "model")}, {"SerialNumber", disk_serial(disk)}});
  return found;
}

}  // namespace

std::vector<Instance> instances_of(const std::string& query_class) {
  if (query_class == "cpu") return processors();
  if (query_class == "baseboard") return baseboards();
  if (query_class == "memorychip") return memory_modules();
  if (query_class == "diskdrive") return disks();
  return {};
}

std::vector<std::string> properties_of(const std::string& query_class) {
  if (query_class == "cpu") return {"Manufacturer", "Name", "ProcessorId"};
  if (query_class == "baseboard") return {"Manufacturer", "Product", "SerialNumber"};
  if (query_class == "memorychip") return {"Manufacturer", "PartNumber", "SerialNumber"};
  if (query_class == "diskdrive") return {"Model", "SerialNumber"};
  return {};
}

}  // namespace wmic
