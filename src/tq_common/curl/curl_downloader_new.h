#pragma once
// Resumable download of one URL into one file. The bytes go to "<target>.part"; only a
// completed transfer replaces the target with it, and a failed one leaves the .part file for
// the next call to resume from (with a Range request). Before downloading, a header-only
// request asks for the content length; a server that does not state one is not downloaded from.
//
// DownloadFile runs on the caller's thread until the transfer ends. Cancel may be called from
// any thread: the running transfer stops at its next progress call with CURLE_ABORTED_BY_CALLBACK.
// A download clears an earlier cancel request when it starts, so a caller that must be able to
// stop a series of downloads (a worker thread) passes its stop token instead: a stop request
// holds for every later call too. One transfer at a time.
//
// Each request has a transfer handle of its own (transfer_handle.h: http and https only, so a
// URL of another protocol fails the length request); the handles of one object share their
// connections, TLS sessions and name lookups, so the header request and the download, and the
// files of an update one after another, go over one connection to the server while it keeps
// it open.
#include <atomic>
#include <cstdint>
#include <stop_token>
#include <string>

#include "tq_common/curl/curl_handles.h"

// Progress of a download: the caller's context, the expected total and the bytes received so
// far (both counted from the start of the file, bytes of an earlier attempt included) and the
// average speed in bytes per second.
using DownloadProgressCallback = void (*)(void* context, std::int64_t total, std::int64_t done,
                                          std::int64_t speed);

class CurlDownloader {
 public:
  // Returned when the download could not be prepared (no content length, no transfer handle,
  // the .part file cannot be opened, an option cannot be set); otherwise libcurl's code.
  static constexpr int kPreparationFailed = -999;

  CurlDownloader();
  // Cancels a transfer still running on another thread; the owner must still make sure that
  // no transfer outlives the object.
  ~CurlDownloader();
  CurlDownloader(const CurlDownloader&) = delete;
  CurlDownloader& operator=(const CurlDownloader&) = delete;

  // 0 when `target` now holds the whole file, else kPreparationFailed or libcurl's code. The
  // directory of `target` must exist. `callback` (may be null) is called only once the total
  // is known. Once `stop` is requested, the header request and the transfer end at their next
  // progress call (the length request then fails, giving kPreparationFailed; the transfer
  // gives CURLE_ABORTED_BY_CALLBACK), whenever the request was made.
  int DownloadFile(const std::string& url, const std::wstring& target, void* context,
                   DownloadProgressCallback callback, std::stop_token stop = {});

  // The content length the server states (a HEAD request for HTTP), or -1.0. A cancel or stop
  // request ends the request as it ends a transfer.
  double GetDownloadFileLength(const std::string& url, std::stop_token stop = {});

  void Cancel() { cancel_ = true; }
  bool IsCancelled() const { return cancel_; }
  // Bytes that were already in the .part file when the last download started.
  std::int64_t ResumeByte() const { return resume_byte_; }

 private:
  // Joins `curl` to the object's share (connections, TLS sessions, name lookups); 0 when that
  // took or there is nothing to share.
  int ApplyShared(CURL* curl) const;

  http_helper::ShareHandle share_;  // null when libcurl could not make one: nothing is shared then
  double file_length_ = -1.0;
  std::int64_t resume_byte_ = -1;
  std::atomic<bool> cancel_{false};
};
