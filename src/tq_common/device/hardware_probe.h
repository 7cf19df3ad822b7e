#pragma once
// The launcher's probes of the machine for its device identifier: the hardware query program
// ("wmic.exe") run with its output captured, and the permanent MAC address of the first
// network adapter. They never log: what they read is hardware text and serial numbers, which
// only ever leave the process as a digest (device_id.h). None of them throws.
#include <chrono>
#include <cstddef>
#include <string>

// Runs `program` with `args` and captures its standard output and standard error into
// `buffer` (at most `size` bytes, no terminator added). The command line is the program
// (quoted when it holds a blank, so the system never guesses where its name ends), a blank
// and `args`; it must fit 4096 characters. The child starts in `working_dir`; when that is
// null, in the program's directory when `program` is a path (it must fit 1024 characters),
// else in the launcher's own. Only a child that ends within `timeout` contributes its bytes;
// one still running is left running (see platform/captured_run.h for the POSIX meaning,
// including where a bare program name is found). Returns the number of bytes captured: 0 for
// a null buffer or program, a zero size, a command line or directory that does not fit, or a
// program that cannot be started.
size_t run_and_capture(char* buffer, size_t size, const wchar_t* working_dir, const wchar_t* program,
                       const wchar_t* args, bool show_window, std::chrono::milliseconds timeout);

// Runs the hardware query program "wmic.exe" with `query` (ANSI text, such as "wmic cpu get
// Manufacturer, Name, processorid") as its arguments, capturing at most 4095 bytes, and
// writes its first data row (the text between the first and the second line feed, white
// space trimmed, cut to size - 1 characters) into `buffer` with a terminator. Returns the
// row's length; 0 (an empty row) when nothing was captured, a line feed is missing, or fewer
// than two characters remain, and for a null buffer or a zero size.
size_t wmic_query(char* buffer, size_t size, const char* query, std::chrono::milliseconds timeout);

// The name of the adapter at `index` of the system's adapter list (platform/network_adapter.h);
// false when the list has no such entry.
bool get_adapter_name(std::string& name, size_t index);

// The adapter's permanent MAC address as "%02X:%02X:%02X:%02X:%02X:%02X"; false when it
// cannot be read or the device has none.
bool get_permanent_mac(std::string& mac, const std::string& adapter);
