#pragma once
// What the system under test reports in the few places where Windows and POSIX differ by
// nature, so that one test states one behaviour for both.
#include <cerrno>

namespace test_support {

// The last error of a call on a path whose folder does not exist.
#ifdef _WIN32
inline constexpr int kMissingFolderError = 3;  // ERROR_PATH_NOT_FOUND
#else
inline constexpr int kMissingFolderError = ENOENT;
#endif

// The permission bits a file set to `mode` reports: Windows keeps only the owner's write bit,
// as the read-only attribute, and shows every file as readable.
constexpr unsigned stored_mode(unsigned mode) {
#ifdef _WIN32
  return (mode & 0200u) != 0 ? 0666u : 0444u;
#else
  return mode;
#endif
}

}  // namespace test_support
