#pragma once
// Where every transfer handle of the launcher comes from, so that none can miss the rules each
// one is held to: it speaks only http and https, for the URL it is given and for any redirect
// (libcurl would otherwise also read local files through file:// URLs, or send bytes of a
// URL's choosing to any port through gopher:// and the like, and every URL the launcher fetches
// comes from a server), and it checks certificates against the trusted roots (trusted_roots.h).
// A URL of another protocol fails at once with CURLE_UNSUPPORTED_PROTOCOL; nothing is sent.
#include "tq_common/curl/curl_handles.h"

namespace http_helper {

// A new easy handle held to those rules; null when libcurl cannot make one or cannot set a
// rule (a transfer that cannot be held to them is not made at all).
EasyHandle new_transfer_handle();

}  // namespace http_helper
