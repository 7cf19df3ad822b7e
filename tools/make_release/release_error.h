#pragma once
// How the release builder gives up: a ReleaseError carries the message for standard error and
// the exit status. Refusals (2) mean the input would make a release the launcher cannot use;
// I/O failures (1) mean the disk let us down. Nothing has been written or replaced when a
// refusal is thrown: every check runs before the first write.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace release {

inline constexpr int kIoFailure = 1;
inline constexpr int kRefused = 2;

class ReleaseError : public std::runtime_error {
 public:
  ReleaseError(int exit_status, const std::string& message) : std::runtime_error(message), exit_status_(exit_status) {}
  int exit_status() const { return exit_status_; }

 private:
  int exit_status_;
};

// "<path>: <reason>" as a refusal; the path is made printable (release_names.h).
[[noreturn]] void refuse(const std::filesystem::path& path, std::string_view reason);
// "<path>: <what> (<system error>)" as an I/O failure.
[[noreturn]] void fail_io(const std::filesystem::path& path, std::string_view what, int error);

}  // namespace release
