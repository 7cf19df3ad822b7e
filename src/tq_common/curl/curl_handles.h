#pragma once
// Owners of libcurl's per-transfer objects: the easy handle and the header list. Both free
// their object when they go out of scope and cannot be copied.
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

}  // namespace http_helper
