#include "support/temp_dir.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/file_system.h"

namespace test_support {

// A random name created exclusively (create_directory fails on one that exists), as mkdtemp
// does, on every system.
TempDir::TempDir() {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate = base / ("vexa-test-" + std::to_string(random() % 1000000000u));
    std::error_code ec;
    if (std::filesystem::create_directory(candidate, ec)) {
      std::filesystem::permissions(candidate, std::filesystem::perms::owner_all, ec);
      path_ = std::move(candidate);
      return;
    }
  }
  throw std::runtime_error("no temp dir could be created");
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// Names are UTF-8 on every system (Windows would read a narrow path in its ANSI code page), and
// their "/" becomes the system's separator, as the paths the code under test builds have it.
std::filesystem::path TempDir::inside(std::string_view name) const {
  const std::u8string_view utf8(reinterpret_cast<const char8_t*>(name.data()), name.size());
  return (path_ / utf8).make_preferred();
}

std::wstring TempDir::wide(std::string_view name) const {
  return platform::wide_path(name.empty() ? path_ : inside(name));
}

std::wstring TempDir::write(std::string_view name, std::string_view bytes) const {
  const auto file = inside(name);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
  return wide(name);
}

std::string TempDir::read(std::string_view name) const {
  std::ifstream in(inside(name), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace test_support
