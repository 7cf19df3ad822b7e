/*
 * Makes an easy handle and sets its rules before handing it out.
 */
#include "tq_common/curl/transfer_handle.h"

#include "tq_common/curl/trusted_roots.h"

namespace http_helper {

EasyHandle new_transfer_handle() {
  EasyHandle curl(curl_easy_init());
  if (!curl) return curl;
  constexpr const char* kWebOnly = "http,https";
  const bool held = curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, kWebOnly) == CURLE_OK &&
                    curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, kWebOnly) == CURLE_OK &&
                    apply_trusted_roots(curl.get()) == CURLE_OK;
  // One refused option drops the whole handle, so no caller gets one with a rule unset.
  if (!held) curl.reset();
  return curl;
}

}  // namespace http_helper
