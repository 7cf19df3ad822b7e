#pragma once
// Where transfers take their trusted root certificates from: a "cacert.pem" file in the
// executable's directory when one is there (so a deployment or a test installation can bring
// its own roots), else libcurl's default store as it was built (the system's).
#include <curl/curl.h>

#include <optional>
#include <string>
#include <string_view>

namespace http_helper {

// "cacert.pem" in `dir` when that file exists, else empty.
std::wstring trusted_roots_file_in(std::wstring_view dir);

// The file transfers use: the test override when one is set, else trusted_roots_file_in of
// the executable's directory. Empty means libcurl's default store.
std::wstring trusted_roots_file();

// Points `curl` at trusted_roots_file() (CURLOPT_CAINFO) when that names a file; returns
// CURLE_OK, or libcurl's code when the option could not be set.
CURLcode apply_trusted_roots(CURL* curl);

// Test seam: every later trusted_roots_file() returns `path` (empty: the default store);
// nullopt returns to the lookup beside the executable. The directory of a test executable is
// shared by tests running in parallel, so tests point here instead of writing cacert.pem there.
// Set it before the threads that make requests start.
void set_trusted_roots_file(std::optional<std::wstring> path);

}  // namespace http_helper
