/*
 * Ties libcurl's process-wide set-up to a function-local static, so the first call runs it and
 * later calls only read the stored result code.
 */
#include "tq_common/curl/curl_global.h"

#include <curl/curl.h>

namespace http_helper {
namespace {

class CurlGlobal {
 public:
  CurlGlobal() : code_(curl_global_init(CURL_GLOBAL_ALL)) {}
  ~CurlGlobal() {
    // A set-up that failed is not paired with a clean-up.
    if (ok()) curl_global_cleanup();
  }
  CurlGlobal(const CurlGlobal&) = delete;
  CurlGlobal& operator=(const CurlGlobal&) = delete;

  bool ok() const { return code_ == CURLE_OK; }

 private:
  CURLcode code_;
};

}  // namespace

bool global_init() {
  static const CurlGlobal global;
  return global.ok();
}

}  // namespace http_helper
