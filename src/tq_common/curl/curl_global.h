#pragma once
// libcurl's process-wide set-up (curl_global_init with CURL_GLOBAL_ALL), which must be done
// before any transfer and while no other thread uses libcurl.

namespace http_helper {

// Runs the set-up the first time it is called and returns its outcome every time; the
// matching clean-up runs at normal process exit. The process entry calls it before anything
// makes a request; tests call it from their set-up.
bool global_init();

}  // namespace http_helper
