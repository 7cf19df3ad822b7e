#pragma once
// A fresh directory under the system's temp dir for one test, removed with everything in it
// when the test ends.
#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The wide path of `name` inside the directory.
  std::wstring wide(std::string_view name = {}) const;
  // Writes `bytes` to `name` (creating parent folders) and returns its wide path.
  std::wstring write(std::string_view name, std::string_view bytes) const;
  std::string read(std::string_view name) const;

 private:
  std::filesystem::path inside(std::string_view name) const;

  std::filesystem::path path_;
};

}  // namespace test_support
