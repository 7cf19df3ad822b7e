#pragma once
// Owners of libcurl's objects: the easy handle and the header list of one transfer, and the
// share object through which transfers reuse connections. Each frees its object when it goes
// out of scope and cannot be copied.
#include <curl/curl.h>

#include <memory>

namespace http_helper {

struct EasyCleanup {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;

struct HeaderListFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListFree>;

struct ShareCleanup {
  void operator()(CURLSH* share) const { curl_share_cleanup(share); }
};
using ShareHandle = std::unique_ptr<CURLSH, ShareCleanup>;

}  // namespace http_helper
