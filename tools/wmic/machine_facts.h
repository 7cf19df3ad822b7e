#pragma once
// What the hardware query stand-in knows about the machine, read from /proc/cpuinfo,
// /sys/class/dmi/id, the DMI tables under /sys/firmware/dmi and the block devices in
// /sys/block. A fact the system does not offer, or keeps from a normal user (serial numbers
// usually), is an empty text, never an error (on Windows, which lacks these files, usually
// every fact is).
#include <map>
#include <string>
#include <vector>

namespace wmic {

// One instance of a query class: property name (as the query program spells it) to value.
using Instance = std::map<std::string, std::string>;

// The instances of a class ("cpu", "baseboard", "memorychip", "diskdrive"), in the system's
// order: the first processor, the baseboard, the installed memory modules, the disks.
std::vector<Instance> instances_of(const std::string& query_class);

// The properties a class knows, in the order the query program prints them (by name).
std::vector<std::string> properties_of(const std::string& query_class);

}  // namespace wmic
