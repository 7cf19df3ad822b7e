#pragma once
// The daily file log of the process and the entries every call site writes through.
#include <atomic>
#include <climits>
#include <cstdarg>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>

#include "tq_common/clock.h"
#include "tq_common/log/function_name.h"
#include "tq_common/printf_format.h"

// Levels are plain numbers: a line is written when its level is at least the threshold.
// (syslog.h defines LOG_INFO and friends as macros, hence these names.)
namespace log_level {
inline constexpr int kAll = INT_MIN;
inline constexpr int kInfo = 10000;
inline constexpr int kDebug = 20000;
inline constexpr int kWarn = 30000;
inline constexpr int kError = 40000;
inline constexpr int kFatal = 50000;
inline constexpr int kOff = INT_MAX;
}  // namespace log_level

// A FileLogger writes one line per message to a file per local date, named by its file prefix
// followed by "YYYYMMDD.txt" and opened for appending in text mode (so a line ends with CR LF
// on Windows and LF elsewhere). It opens the file with the first line of a date and switches
// files when a line comes on another date; a file that cannot be opened is not tried again
// before the date changes, and the lines of that date are dropped. With an empty prefix it
// writes nothing.
//
// Each line starts with the header
//   [name][label][YYYY/MM/DD HH:MM:SS.mmm][tid%7ld][file][function][line]
// (the label is LevelLabel of the line's level, the thread id the system's id of the writing
// thread). When the threshold is kAll and the cipher flag is clear the line is plain: header,
// one space, message. Otherwise it is enciphered: header and message, each enciphered with
// the deployment's log key into upper-case hex, joined by "-" (see log_line.h). The key itself
// is never written.
//
// Narrow lines take the file name, function and message as given (the callers pass UTF-8 or
// ANSI text); the logger's name goes in converted to the ANSI code page. Wide lines are
// converted to the ANSI code page whole, in both forms, so characters outside it become "?".
//
// Any thread may write. One non-recursive mutex covers the file switch and the write and
// flush of a whole line, so lines never interleave; the threshold is read without it, so
// filtered lines cost no lock. Nothing the logger does throws or reports to its caller: a
// line that cannot be composed or written is lost.
class FileLogger {
 public:
  // `name` goes into every line. `module_path` names the module whose log directory SetLevel
  // clears (see clear_expired_logs); empty means the executable. The threshold starts at
  // kDebug and the cipher flag clear.
  FileLogger(std::wstring name, std::wstring file_prefix, std::wstring module_path = {});
  FileLogger(const FileLogger&) = delete;
  FileLogger& operator=(const FileLogger&) = delete;

  // Write one line unless `level` is below the threshold. `file_name` is the bare source file
  // name; `format` and `args` give the message, formatted whole whatever its length.
  void Write(int level, const char* file_name, const char* function, int line, const char* format,
             va_list args) VEXA_PRINTF(6, 0);
  void WriteW(int level, const wchar_t* file_name, const wchar_t* function, int line, const wchar_t* format,
              va_list args);

  // Sets the threshold and deletes the expired log files, under the lock.
  void SetLevel(int level);
  // "off", "fatal", "error", "warn", "debug", "info" and "all" (exactly so) set that level;
  // any other text changes nothing.
  void SetLevelByName(std::wstring_view name);
  // Enciphers every later line, whatever the threshold.
  void EnableCipher();
  // "ALL", " INFO", "DEBUG", " WARN", "ERROR", "FATAL", " OFF " for the levels, "NO_LEVEL"
  // for any other number.
  static std::wstring LevelLabel(int level);

  int Threshold() const { return threshold_.load(std::memory_order_relaxed); }

 private:
  bool Enciphered() const;
  void Emit(int level, const LocalTime& now, const char* file_name, const char* function, int line,
            std::string_view message);
  void OpenFileFor(const LocalTime& now);

  std::mutex lock_;
  std::atomic<bool> cipher_{false};
  std::atomic<int> threshold_{log_level::kDebug};
  std::ofstream file_;
  int file_date_ = 0;  // YYYYMMDD of the open (or last tried) file
  const std::string name_ansi_;
  const std::wstring file_prefix_;
  const std::wstring module_path_;
};

// The process's logger, set up once by other_helper::enable_file_log and never destroyed (lines
// may come from other threads until the process ends). Null until then: logging is a no-op.
extern FileLogger* g_logger;

// The entries behind the call-site macros. A null logger or a level below the threshold
// returns at once, before any formatting. `source_path` is cut after its last "\" (only that
// separator: a path without one is used whole) and the rest goes to Write / WriteW.
void log_write(FileLogger* logger, int level, const char* source_path, const char* function, int line,
               const char* format, ...) VEXA_PRINTF(6, 7);
void log_write_w(FileLogger* logger, int level, const wchar_t* source_path, const wchar_t* function, int line,
                 const wchar_t* format, ...);

// The log directory of a module: "lg_log" in the module's directory. `module_path` is the
// module's full path, the executable when null (POSIX has no module handles; the path stands
// in for one).
std::wstring log_directory(const wchar_t* module_path);

// Deletes the expired dated logs in log_directory(module_path): every regular "*.txt" file
// (extension exactly so) whose name, between the first `marker` (default "log") and the next
// ".", holds a date YYYYMMDD that lies three or more days back or in the future. Names without
// that text are left alone; a text that is not such a date ends the walk there.
void clear_expired_logs(const wchar_t* module_path, const wchar_t* marker);

// Call sites: LOG_WRITE(log_level::kInfo, "process %u started", pid). The source file is the
// bare file name (the "\" cut is the rule for Windows compiler paths) and the function its
// qualified name; LOG_WRITE_W takes a wide format. Text that is not itself a format is always
// logged through "%s".
//
// LOG_WRITE_AS / LOG_WRITE_W_AS name the function explicitly (a constant narrow text, such as a
// constexpr std::string_view): for helpers whose lines must carry the name of the operation
// they serve, which is what support staff search the logs for.
#define LOG_WRITE_AS(function, level, format, ...)                                                 \
  do {                                                                                             \
    static constexpr auto vexa_log_function_ = VEXA_NAME_ARRAY(char, function);                   \
    log_write(g_logger, level, __FILE_NAME__, vexa_log_function_.data(), __LINE__,                 \
              format __VA_OPT__(, ) __VA_ARGS__);                                                  \
  } while (false)

#define LOG_WRITE_W_AS(function, level, format, ...)                                               \
  do {                                                                                             \
    static constexpr auto vexa_log_function_ = VEXA_NAME_ARRAY(wchar_t, function);                \
    log_write_w(g_logger, level, L"" __FILE_NAME__, vexa_log_function_.data(), __LINE__,           \
                format __VA_OPT__(, ) __VA_ARGS__);                                                \
  } while (false)

#define LOG_WRITE(level, format, ...)                                                              \
  LOG_WRITE_AS(::log_detail::qualified_function_name(__PRETTY_FUNCTION__), level,                 \
               format __VA_OPT__(, ) __VA_ARGS__)

#define LOG_WRITE_W(level, format, ...)                                                            \
  LOG_WRITE_W_AS(::log_detail::qualified_function_name(__PRETTY_FUNCTION__), level,               \
                 format __VA_OPT__(, ) __VA_ARGS__)
