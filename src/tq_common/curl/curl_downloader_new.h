#pragma once
// Resumable download of one URL into one file. The bytes go to "<target>.part"; only a
// completed transfer replaces the target with it, and a failed one leaves the .part file for
// the next call to resume from (with a Range request). Before downloading, a header-only
// request asks for the content length; a server that does not state one, or states another
// than the size the caller expects (in a reply whose status is below 400: an error status
// fails the transfer on its own), is not downloaded from. A body that runs past the expected
// size is cut off at the first piece that would pass it, so the .part file never holds more
// (a server's word on the length is not enough: the body may still go on without end). A
// .part file already at that size or past it is no beginning to resume from: it is replaced.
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
  // Returned when the server states another length than the expected size, or its body runs
  // past that size.
  static constexpr int kWrongLength = -998;

  CurlDownloader();
  // Cancels a transfer still running on another thread; the owner must still make sure that
  // no transfer outlives the object.
  ~CurlDownloader();
  CurlDownloader(const CurlDownloader&) = delete;
  CurlDownloader& operator=(const CurlDownloader&) = delete;

  // 0 when the transfer completed and `target` now holds the file: never more than
  // `expected_size` bytes (a body that ends short of it is the caller's to notice, by its
  // digest); else kPreparationFailed, kWrongLength or libcurl's code. The directory of
  // `target` must exist. `callback` (may be null) is called only once the total
  // is known. Once `stop` is requested, the header request and the transfer end at their next
  // progress call (the length request then fails, giving kPreparationFailed; the transfer
  // gives CURLE_ABORTED_BY_CALLBACK), whenever the request was made.
  int DownloadFile(const std::string& url, const std::wstring& target, std::int64_t expected_size, void* context,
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
  long length_status_ = 0;  // the HTTP status of the last length request; 0 when it failed
  std::int64_t resume_byte_ = -1;
  std::atomic<bool> cancel_{false};
};
