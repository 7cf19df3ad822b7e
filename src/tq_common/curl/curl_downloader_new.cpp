#include "tq_common/curl/curl_downloader_new.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/file_system.h"
#include "tq_common/curl/curl_handles.h"
#include "tq_common/curl/transfer_handle.h"
#include "tq_common/log/file_logger.h"
#include "tq_common/string_helper.h"

namespace {

using Easy = http_helper::EasyHandle;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// What libcurl's progress function gets to see.
struct Transfer {
  void* context;
  CurlDownloader* downloader;
  CURL* handle;
  DownloadProgressCallback callback;
  std::stop_token stop;
};

// The .part file of a download, and the bytes it may still take before it holds the expected
// size.
struct PartFile {
  std::FILE* file;
  std::int64_t room;
  bool overran = false;
};

// A short write (a full disk) returns fewer bytes than offered, which ends the transfer with
// libcurl's write error; the .part file keeps what was written. Bytes past the expected size
// are refused the same way, the whole piece that would pass it, so the file never grows past it.
size_t append_to_part(char* data, size_t size, size_t count, void* context) {
  auto* part = static_cast<PartFile*>(context);
  if (static_cast<std::uint64_t>(size) * count > static_cast<std::uint64_t>(part->room)) {
    part->overran = true;
    return 0;
  }
  const size_t written = std::fwrite(data, size, count, part->file) * size;
  part->room -= static_cast<std::int64_t>(written);
  return written;
}

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

int report_progress(void* data, curl_off_t total, curl_off_t done, curl_off_t, curl_off_t) {
  const auto* transfer = static_cast<Transfer*>(data);
  if (transfer->downloader->IsCancelled() || transfer->stop.stop_requested()) return 1;
  curl_off_t speed = 0;
  curl_easy_getinfo(transfer->handle, CURLINFO_SPEED_DOWNLOAD_T, &speed);
  if (transfer->callback == nullptr || total <= 0) return 0;
  const std::int64_t resumed = transfer->downloader->ResumeByte();
  transfer->callback(transfer->context, total + resumed, done + resumed, std::int64_t{speed});
  return 0;
}

// libcurl's description of a code, cut to the 99 characters the error line takes. The callers
// write the line themselves, so it names the operation that failed.
std::wstring curl_error_text(CURLcode code) {
  return utf8_to_wide(std::string(curl_easy_strerror(code)).substr(0, 99));
}

// The options of a download's transfer; 0 when every one took. No total time limit: a slow
// transfer runs as long as data keeps arriving.
int set_download_options(CURL* curl, const std::string& url, PartFile* part, Transfer* transfer) {
  int options = curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  options |= curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append_to_part);
  options |= curl_easy_setopt(curl, CURLOPT_WRITEDATA, part);
  options |= curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  options |= curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, report_progress);
  options |= curl_easy_setopt(curl, CURLOPT_XFERINFODATA, transfer);
  options |= curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  options |= curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
  return options;
}

// The error lines of a download's failed transfer, under the download's name.
void log_transfer_error(CURL* curl, CURLcode code) {
  constexpr std::string_view kDownload = "CurlDownloader::DownloadFile";
  LOG_WRITE_W_AS(kDownload, log_level::kError, L"error:%d:%ls", static_cast<int>(code), curl_error_text(code).c_str());
  if (code == CURLE_HTTP_RETURNED_ERROR) {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    LOG_WRITE_W_AS(kDownload, log_level::kError, L"HTTP error code:%d", static_cast<int>(status));
  }
}

// A .part file that already holds the expected size or more is no beginning that a Range
// request could complete: the download starts afresh.
void drop_unresumable_part(const std::wstring& part, std::int64_t expected_size) {
  const std::optional<std::uintmax_t> size = platform::file_size(part);
  if (size && *size >= static_cast<std::uintmax_t>(expected_size)) platform::delete_file(part);
}

}  // namespace

CurlDownloader::~CurlDownloader() { cancel_ = true; }

CurlDownloader::CurlDownloader() : share_(curl_share_init()) {
  // No lock functions: one object runs one request at a time.
  for (const curl_lock_data data : {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_SSL_SESSION, CURL_LOCK_DATA_DNS}) {
    if (share_ && curl_share_setopt(share_.get(), CURLSHOPT_SHARE, data) != CURLSHE_OK) share_.reset();
  }
}

int CurlDownloader::ApplyShared(CURL* curl) const {
  return share_ ? curl_easy_setopt(curl, CURLOPT_SHARE, share_.get()) : CURLE_OK;
}

int CurlDownloader::DownloadFile(const std::string& url, const std::wstring& target, std::int64_t expected_size,
                                 void* context, DownloadProgressCallback callback, std::stop_token stop) {
  const std::wstring part = target + L".part";
  cancel_ = false;
  resume_byte_ = 0;
  file_length_ = GetDownloadFileLength(url, stop);
  if (file_length_ < 0) {
    LOG_WRITE_W(log_level::kError, L"getDownloadFileLength error");
    return kPreparationFailed;
  }
  // An error reply states its error document's length; the transfer then fails on its status.
  if (length_status_ < 400 && file_length_ != static_cast<double>(expected_size)) {
    LOG_WRITE_W(log_level::kError, L"stated length %lld is not the expected %lld", static_cast<long long>(file_length_),
                static_cast<long long>(expected_size));
    return kWrongLength;
  }
  const Easy curl(http_helper::new_transfer_handle());
  if (!curl) {
    LOG_WRITE_W(log_level::kError, L"curl_easy_init error");
    return kPreparationFailed;
  }
  drop_unresumable_part(part, expected_size);
  File file(platform::open_file(part, "ab+"));
  if (!file) return kPreparationFailed;
  // Unbuffered, so a short write (a full disk) shows at once as a short count to libcurl
  // instead of surfacing, unseen, when a buffer is flushed at the end.
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  // The size is read whole (64 bits), so a .part file of 2 GiB or more resumes too.
  resume_byte_ = static_cast<std::int64_t>(platform::file_size(part).value_or(0));
  PartFile sink{file.get(), expected_size - resume_byte_};
  Transfer transfer{context, this, curl.get(), callback, std::move(stop)};
  int options = set_download_options(curl.get(), url, &sink, &transfer) | ApplyShared(curl.get());
  if (resume_byte_ > 0) {
    LOG_WRITE_W(log_level::kError, L"resume_byte_ = %lld", static_cast<long long>(resume_byte_));
    options |= curl_easy_setopt(curl.get(), CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(resume_byte_));
  }
  if (options != 0) return kPreparationFailed;

  int result = curl_easy_perform(curl.get());
  if (sink.overran) {
    LOG_WRITE_W(log_level::kError, L"body longer than %lld bytes", static_cast<long long>(expected_size));
    result = kWrongLength;
  } else if (result != CURLE_OK) {
    log_transfer_error(curl.get(), static_cast<CURLcode>(result));
  }
  file.reset();
  // One rename replaces the target, so there is never a moment without it.
  if (result == CURLE_OK) platform::rename_file(part, target);
  return result;
}

double CurlDownloader::GetDownloadFileLength(const std::string& url, std::stop_token stop) {
  length_status_ = 0;
  const Easy curl(http_helper::new_transfer_handle());
  if (!curl) {
    LOG_WRITE_W(log_level::kError, L"curl_easy_init error");
    return -1.0;
  }
  // No time limit is set, so only the progress function can end a request that hangs.
  Transfer transfer{nullptr, this, curl.get(), nullptr, std::move(stop)};
  int options = curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  options |= curl_easy_setopt(curl.get(), CURLOPT_HEADER, 1L);
  options |= curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
  options |= curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, discard);
  options |= curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
  options |= curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, report_progress);
  options |= curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &transfer);
  options |= ApplyShared(curl.get());
  if (options != 0) {
    LOG_WRITE_W(log_level::kError, L"curl_easy_setopt error");
    return -1.0;
  }
  const CURLcode code = curl_easy_perform(curl.get());
  if (code != CURLE_OK) {
    LOG_WRITE_W(log_level::kError, L"error:%d:%ls", static_cast<int>(code), curl_error_text(code).c_str());
    return -1.0;
  }
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &length_status_);
  curl_off_t length = -1;
  if (curl_easy_getinfo(curl.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) {
    LOG_WRITE_W(log_level::kError, L"curl_easy_getinfo error");
    return -1.0;
  }
  return static_cast<double>(length);
}
