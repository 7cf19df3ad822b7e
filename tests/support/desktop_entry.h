#pragma once
// Reading freedesktop desktop entries in tests, independent of the code that writes them: a
// key's raw value, what a desktop runs for an Exec value, and the verdict of
// desktop-file-validate (Debian package desktop-file-utils).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace test_support {

// The raw value of `key` in the entry's text; nothing when the key is missing.
inline std::optional<std::string> key_of(const std::string& entry, std::string_view key) {
  const std::string prefix = "\n" + std::string(key) + "=";
  const size_t at = entry.find(prefix);
  if (at == std::string::npos) return std::nullopt;
  const size_t begin = at + prefix.size();
  return entry.substr(begin, entry.find('\n', begin) - begin);
}

// What a desktop does with an Exec value, by the Desktop Entry rules: undo the string escapes;
// split at blanks outside quotes, where reserved characters may not stand, and inside which
// '"', '`', '$' and '\' must take a backslash; then expand the field codes (%% a percent sign,
// %u the URL). Nothing when the value breaks a rule.
inline std::optional<std::vector<std::string>> run_exec(std::string_view value, const std::string& url) {
  std::string text;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      text += value[i];
      continue;
    }
    const char c = value[++i];
    text += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
  }
  constexpr std::string_view kReserved = "\t\n\"'\\><~|&;$*?#()`";
  constexpr std::string_view kEscaped = "\"`$\\";
  std::vector<std::string> args;
  std::optional<std::string> arg;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!quoted && c == ' ') {
      if (arg) args.push_back(*arg);
      arg.reset();
      continue;
    }
    if (!arg) arg.emplace();
    if (c == '"') {
      quoted = !quoted;
    } else if (quoted && c == '\\') {
      if (i + 1 == text.size() || kEscaped.find(text[i + 1]) == std::string_view::npos) return std::nullopt;
      *arg += text[++i];
    } else if (kEscaped.find(c) != std::string_view::npos || (!quoted && kReserved.find(c) != std::string_view::npos)) {
      return std::nullopt;
    } else {
      *arg += c;
    }
  }
  if (quoted) return std::nullopt;
  if (arg) args.push_back(*arg);
  for (auto& expanded : args) {
    std::string out;
    for (size_t i = 0; i < expanded.size(); ++i) {
      if (expanded[i] != '%') {
        out += expanded[i];
      } else if (i + 1 < expanded.size() && (expanded[i + 1] == '%' || expanded[i + 1] == 'u')) {
        out += expanded[++i] == 'u' ? url : "%";
      } else {
        return std::nullopt;
      }
    }
    expanded = out;
  }
  return args;
}

struct Validation {
  int exit_code = -1;  // -1: desktop-file-validate could not be run
  std::string output;  // its standard output and error
};

// Runs desktop-file-validate on the entry (through the search path, never a shell).
inline Validation validate_desktop_entry(const std::filesystem::path& entry) {
  const std::filesystem::path output = entry.string() + ".validation";
  std::string program = "desktop-file-validate";
  std::string file = entry.string();
  char* argv[] = {program.data(), file.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  Validation result;
  if (rc != 0) return result;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  std::ostringstream text;
  text << std::ifstream(output).rdbuf();
  result.output = text.str();
  std::filesystem::remove(output);
  return result;
}

}  // namespace test_support
