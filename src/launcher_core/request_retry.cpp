/*
 * Makes one GET and, if that yields nothing, a second whose outcome is final.
 */
#include "launcher_core/request_retry.h"

#include "tq_common/curl/http_helper.h"
#include "tq_common/wait_settings.h"

int get_with_retry(const std::string& url, const std::string& header, std::string& response) {
  const int limit = static_cast<int>(wait_settings().request_limit.count());
  if (http_helper::http_get_with_header(url, header, response, limit) > 0) return 0;
  pause_for(wait_settings().retry_pause);
  // Unlike the call above, 0 means success here, matching this function's own result.
  return http_helper::http_get_with_header_code(url, header, response, limit);
}
