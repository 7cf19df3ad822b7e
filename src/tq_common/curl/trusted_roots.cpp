/*
 * Picks the root certificate file, from the override or the executable's directory, and sets its
 * path on a handle.
 */
#include "tq_common/curl/trusted_roots.h"

#include "platform/file_system.h"
#include "tq_common/path_helper.h"

namespace http_helper {
namespace {

std::optional<std::wstring>& override_file() {
  static std::optional<std::wstring> file;
  return file;
}

}  // namespace

std::wstring trusted_roots_file_in(std::wstring_view dir) {
  std::wstring file = join_path(dir, L"cacert.pem");
  return platform::file_exists(file) && !platform::is_directory(file) ? file : std::wstring();
}

std::wstring trusted_roots_file() {
  // An override holding an empty path still counts as set, so the lookup beside the executable is
  // skipped.
  if (override_file()) return *override_file();
  return trusted_roots_file_in(get_module_dir());
}

CURLcode apply_trusted_roots(CURL* curl) {
  const std::wstring file = trusted_roots_file();
  if (file.empty()) return CURLE_OK;
  // libcurl copies the string, so the temporary may end here.
  return curl_easy_setopt(curl, CURLOPT_CAINFO, platform::native_path(file).string().c_str());
}

void set_trusted_roots_file(std::optional<std::wstring> path) { override_file() = std::move(path); }

}  // namespace http_helper
