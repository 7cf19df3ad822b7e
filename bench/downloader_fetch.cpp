// One download with CurlDownloader, for downloader_bench to time and to weigh: a program that
// links nothing but the common library, so its peak memory is the downloader's.
// Usage: downloader_fetch URL TARGET SIZE CA-FILE; prints the result and the peak RSS.
#include <cstdio>
#include <cstdlib>

#include "peak_memory.h"

#include "platform/file_system.h"
#include "tq_common/curl/curl_downloader_new.h"
#include "tq_common/curl/curl_global.h"
#include "tq_common/curl/trusted_roots.h"
#include "tq_common/string_helper.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  http_helper::global_init();
  http_helper::set_trusted_roots_file(utf8_to_wide(argv[4]));
  CurlDownloader downloader;
  const int result = downloader.DownloadFile(argv[1], utf8_to_wide(argv[2]), std::atoll(argv[3]), nullptr, nullptr);
  std::printf("result %d, peak RSS %ld KiB\n", result, peak_memory_kib());
  return result == 0 ? 0 : 1;
}
