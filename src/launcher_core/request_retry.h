#pragma once
// The engine's small GET with one retry: the version query and the update-list download both
// try once more, after the retry pause, when the first attempt brings no body.
#include <string>

// GETs `url` with the header block `header` (empty: none) within the request limit. When that
// brings no body (a failed transfer, or an empty body), waits the retry pause and tries once
// more, appending what arrives to `response`. 0 when the first attempt brought a body or the
// second transfer succeeded (its body may be empty), else libcurl's code of the second.
// The pause and the limit come from wait_settings().
int get_with_retry(const std::string& url, const std::string& header, std::string& response);
