#pragma once
// Writing to HKEY_CLASSES_ROOT and registering the launcher's URL scheme. Neither logs nor
// throws, and failures of single writes are not reported.
#include <string_view>

// Creates or opens `sub_key` and sets the value `name` (the key's default value when null) to
// `text`; does nothing when the key cannot be created.
void write_class_root_value(std::wstring_view sub_key, const wchar_t* name, std::wstring_view text);

// Registers `scheme` (such as L"vodoradarove") as a URL protocol handled by `exe_path`, unless
// "<scheme>\Shell\Open\Command" exists already: then nothing at all is written, even when it
// names another program. A registration writes
//   <scheme>                         default "URL:<scheme> protocol", "URL Protocol" empty
//   <scheme>\Shell\Open\Command      default "\"<exe_path>\" \"%1\""
//   <scheme>\DefaultIcon             default the executable's file name alone
// and installs the desktop's handler entry (platform/url_handler.h), so opening a URL of the
// scheme starts the executable with the URL. Always true.
bool register_url_protocol(std::wstring_view scheme, std::wstring_view exe_path);
