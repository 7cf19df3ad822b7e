/*
 * Defines the deleters out of line, so that curl_handles.h can do without libcurl's own header.
 */
#include "tq_common/curl/curl_handles.h"

#include <curl/curl.h>

namespace http_helper {

void EasyCleanup::operator()(CURL* curl) const { curl_easy_cleanup(curl); }

void HeaderListFree::operator()(curl_slist* list) const { curl_slist_free_all(list); }

void ShareCleanup::operator()(CURLSH* share) const { curl_share_cleanup(share); }

}  // namespace http_helper
