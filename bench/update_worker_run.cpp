// One update run of the engine's worker, for update_worker_bench to time and to weigh: the
// update list at URL is installed into INSTALL-DIR. Prints the final status and the peak RSS.
// Usage: update_worker_run LIST-URL INSTALL-DIR
#include <cstdio>

#include "peak_memory.h"

#include "launcher_core/launcher_core.h"
#include "tq_common/curl/curl_global.h"
#include "tq_common/string_helper.h"

namespace {

class BenchEngine : public LauncherCoreWrapper {
 public:
  bool Prepare(const std::string& list_url, const std::wstring& install_dir) {
    xml_url_ = list_url;
    return InitSettings(R"({"version":1848,"product_id":3,"product_type":"0"})", install_dir);
  }
  void Wait() {
    if (update_thread_.joinable()) update_thread_.join();
  }
  void OnUpdateStatus(std::int32_t code, std::int64_t, std::int64_t, std::int64_t) override { status_ = code; }
  int Status() const { return status_; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  http_helper::global_init();
  BenchEngine engine;
  if (!engine.Prepare(argv[1], utf8_to_wide(argv[2])) || !engine.StartUpdate()) return 1;
  engine.Wait();
  std::printf("status %d, peak RSS %ld KiB\n", engine.Status(), peak_memory_kib());
  return engine.Status() == kUpdateFinished ? 0 : 1;
}
