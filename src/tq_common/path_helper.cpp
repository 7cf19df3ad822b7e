/*
 * Cuts and joins paths as plain text, asking the platform only for the module path and the
 * separator. One search for the last separator serves both the parent and the file name, so the
 * two halves of a path meet at the same place.
 */
#include "tq_common/path_helper.h"

#include "platform/file_system.h"
#include "platform/module.h"

namespace {

template <typename Char>
size_t last_separator(std::basic_string_view<Char> path) {
  // A backslash wins even over a later slash: "a\b/c" splits into "a\" and "b/c".
  const size_t backslash = path.rfind(Char('\\'));
  return backslash != path.npos ? backslash : path.rfind(Char('/'));
}

template <typename Char>
std::basic_string<Char> file_name_of(std::basic_string_view<Char> path) {
  const size_t at = last_separator(path);
  return at == path.npos ? std::basic_string<Char>() : std::basic_string<Char>(path.substr(at + 1));
}

}  // namespace

std::wstring get_module_path() { return platform::module_path(); }

std::wstring get_module_dir() {
  const std::wstring parent = get_parent_path(get_module_path());
  // A non-empty parent ends in its separator, so dropping one character is in range; "/app" gives
  // an empty directory.
  return parent.empty() ? parent : parent.substr(0, parent.size() - 1);
}

std::wstring get_parent_path(std::wstring_view path) {
  const size_t at = last_separator(path);
  return at == path.npos ? std::wstring() : std::wstring(path.substr(0, at + 1));
}

std::wstring get_file_name(std::wstring_view path) { return file_name_of(path); }
std::string get_file_name(std::string_view path) { return file_name_of(path); }

std::wstring get_file_title(std::wstring_view path) {
  const std::wstring name = get_file_name(path);
  // The first dot counts, so "a.b.exe" gives "a"; without a dot the name stays whole.
  return name.substr(0, name.find(L'.'));
}

std::wstring join_path(std::wstring_view dir, std::wstring_view name) {
  std::wstring path(dir);
  if (!path.empty() && !platform::is_path_separator(path.back())) path += platform::kPathSeparator;
  return path += name;
}
