/*
 * Makes names for temporary files and recognises those whose writer is gone. The writer's process
 * id inside the name links the two, so both functions must agree on its layout.
 */
#include "platform/posix/temporary_file_name.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <random>

namespace platform::posix {
namespace {

constexpr std::string_view kMark = ".vexatmp-";

bool all_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// EPERM means that the process exists but belongs to someone else, so it still counts as running.
bool runs(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

std::string temporary_sibling(const std::string& target) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  return target + std::string(kMark) + std::to_string(::getpid()) + "-" + std::to_string(random() % 1000000000u);
}

bool is_stale_temporary(std::string_view file_name) {
  // The last mark counts, because the target's own name may contain one.
  const size_t mark = file_name.rfind(kMark);
  if (mark == std::string_view::npos || mark == 0) return false;
  const std::string_view rest = file_name.substr(mark + kMark.size());
  const size_t dash = rest.find('-');
  if (dash == std::string_view::npos || !all_digits(rest.substr(0, dash)) || !all_digits(rest.substr(dash + 1)))
    return false;
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
  // A number too large for pid_t fails to parse, and the file is then not called stale.
  return error == std::errc() && end == rest.data() + dash && pid > 0 && !runs(pid);
}

}  // namespace platform::posix
