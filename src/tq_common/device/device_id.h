#pragma once
// The device identifier: 32 upper-case hex digits that stay the same for one machine from run
// to run, computed at every start from the machine's hardware descriptions and four system
// texts. Only digests leave these functions: the hardware text and the serial numbers in it
// are never logged, stored or sent, and nothing here logs at all. None of them throws, and the
// identifier is always produced, however little of the machine can be read.
//
//   hardware text       "|processor|baseboard|memory|disk|MAC|": the first data row of each of
//                       the four hardware queries (an empty field when a query fails, times
//                       out or prints no row; the separators stay), then the permanent MAC of
//                       adapter 0 and its "|" only when both can be read
//   hardware digest     MD5 of the hardware text, 32 upper-case hex digits
//   system composite    the four system texts (platform/system_texts.h, at most 254 bytes
//                       each) joined by ","
//   system digest       MD5 of "%s,%s,%s,%s" over the first, the second, the deployment's
//                       fixed 21-character text in place of the third, and the fourth
//   device identifier   MD5 of hardware digest + system digest + system composite
//
// Cost: the four hardware queries run one after the other, each given the hardware query
// limit of wait_settings() (1000 ms).
#include <chrono>
#include <cstddef>
#include <string>

std::string get_device_id();

// The hardware digest, collected into a 40 960-byte zeroed buffer with a size of 40 950;
// empty when the hardware text is empty.
std::string get_hardware_digest();

// Writes the hardware text into `buffer` (at most size - 1 characters and a terminator: a
// text that does not fit is cut) with `timeout` for each query. Returns its length; 0 for a
// null buffer or a zero size.
size_t collect_hardware_text(char* buffer, size_t size, std::chrono::milliseconds timeout);

// Sets `composite` to the system composite and returns the system digest; an empty digest
// when the texts cannot be gathered.
std::string get_system_texts(std::string& composite);
