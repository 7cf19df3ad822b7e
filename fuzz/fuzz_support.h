#pragma once
// What the fuzz targets share: a scratch directory of their own, and a check that stops the run
// with a message when a property of the code under test does not hold.
//
// A target that touches files does so only inside its ScratchDir: a fresh directory made under
// the temp dir (TMPDIR) when the target starts, removed with everything in it when the process
// ends normally. A crash leaves it for the post-mortem; scripts/fuzz points TMPDIR at a
// directory of each run's own and removes that whatever happened.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace fuzz {

// Aborts with `what` when `condition` is false, so libFuzzer records the input as a finding.
inline void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "property violated: %s\n", what);
  std::abort();
}

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vexa_fuzz_XXXXXX").string();
    check(::mkdtemp(pattern.data()) != nullptr, "a scratch directory can be made");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::wstring wide(std::string_view name = {}) const { return (path_ / name).wstring(); }

 private:
  std::filesystem::path path_;
};

}  // namespace fuzz
