/*
 * Writes the class-root entries that let the desktop open a URL scheme with a given executable,
 * and leaves them alone once an open command for the scheme exists.
 */
#include "tq_common/registry_helper.h"

#include <string>

#include "platform/class_root.h"
#include "platform/url_handler.h"
#include "tq_common/path_helper.h"
#include "tq_common/string_helper.h"

void write_class_root_value(std::wstring_view sub_key, const wchar_t* name, std::wstring_view text) {
  platform::set_class_root_value(sub_key, name, text);
}

bool register_url_protocol(std::wstring_view scheme, std::wstring_view exe_path) {
  // Owned copies end in a zero, which the %ls arguments need and a view does not promise.
  const std::wstring name(scheme);
  const std::wstring path(exe_path);
  const std::wstring command_key = wstring_format(L"%ls\\Shell\\Open\\Command", name.c_str());
  if (platform::class_root_key_exists(command_key)) return true;
  const std::wstring description = wstring_format(L"URL:%ls protocol", name.c_str());
  write_class_root_value(name, nullptr, description);
  write_class_root_value(name, L"URL Protocol", L"");
  // "%%1" leaves the formatter as "%1"; the quotes keep a path with spaces in one piece.
  write_class_root_value(command_key, nullptr, wstring_format(L"\"%ls\" \"%%1\"", path.c_str()));
  write_class_root_value(wstring_format(L"%ls\\DefaultIcon", name.c_str()), nullptr, get_file_name(path));
  platform::install_url_handler(name, description, path);
  return true;
}
