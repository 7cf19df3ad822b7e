#pragma once
// The launcher's small HTTP(S) GET requests over libcurl's easy interface. Every call creates
// its own transfer handle and frees it before returning, so calls share nothing (no
// connection, cookie or DNS cache) and may run on any thread. libcurl's process-wide set-up
// (http_helper::global_init) must have run before the first call.
//
// Only the URL, the write function, the body string, the whole-transfer time limit, the
// header lines (header variants) and the rules of every transfer handle (transfer_handle.h:
// http and https only, the trusted roots) are set, so libcurl's defaults hold for everything
// else: a 3xx reply is not followed (its own body is the result), no User-Agent is sent, the
// body is not decompressed, an HTTP error status is a successful transfer with its body, and
// certificates must chain to a trusted root and name the URL's host. A URL of another
// protocol is a failed transfer (CURLE_UNSUPPORTED_PROTOCOL); nothing is sent.
//
// A header block is text of name:value lines. It is split at every CR and at every LF; empty
// pieces are skipped and every other piece is sent unchanged (untrimmed) as one header line,
// so blank lines and a trailing CR LF add nothing and an empty block attaches no header list.
#include <string>

namespace http_helper {

// GET `url`. On success the result is the body's length in bytes and `response` is replaced
// by the body; on any failure (no handle, resolution, connection, TLS, time limit) the result
// is 0 and `response` is left as it was. A successful empty body gives 0 as well.
// Reports the request and its result code to the request event log.
int http_get(const std::string& url, std::string& response, int timeout_seconds);

// As http_get, with the lines of `header` sent as request headers; records nothing.
int http_get_with_header(const std::string& url, const std::string& header, std::string& response,
                         int timeout_seconds);

// As http_get_with_header, but every body byte that arrives is appended to `response`, also
// when the transfer then fails. The result is libcurl's code (0 = success), or
// CURLE_FAILED_INIT (2) when no transfer handle could be created.
int http_get_with_header_code(const std::string& url, const std::string& header,
                              std::string& response, int timeout_seconds);

// The text percent-encoded by libcurl (every byte, a zero byte included): letters, digits,
// "-", ".", "_" and "~" stay, every other byte becomes "%" and two upper-case hex digits.
// Empty when no transfer handle could be created.
std::string url_escape(const std::string& text);

}  // namespace http_helper
