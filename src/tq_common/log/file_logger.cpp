#include "tq_common/log/file_logger.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <optional>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/thread_id.h"
#include "tq_common/deployment_settings.h"
#include "tq_common/directory_helper.h"
#include "tq_common/log/log_line.h"
#include "tq_common/path_helper.h"
#include "tq_common/string_helper.h"

FileLogger* g_logger = nullptr;

namespace {

struct LevelEntry {
  int level;
  std::string_view label;
  std::wstring_view name;
};

constexpr LevelEntry kLevels[] = {
    {log_level::kAll, "ALL", L"all"},       {log_level::kInfo, " INFO", L"info"},
    {log_level::kDebug, "DEBUG", L"debug"}, {log_level::kWarn, " WARN", L"warn"},
    {log_level::kError, "ERROR", L"error"}, {log_level::kFatal, "FATAL", L"fatal"},
    {log_level::kOff, " OFF ", L"off"},
};

std::string_view label_of(int level) {
  for (const LevelEntry& entry : kLevels)
    if (entry.level == level) return entry.label;
  return "NO_LEVEL";
}

std::chrono::sys_days date_of(const LocalTime& time) {
  using namespace std::chrono;
  return year_month_day{year{time.year}, month{static_cast<unsigned>(time.month)},
                        day{static_cast<unsigned>(time.day)}};
}

// Exactly eight digits, YYYYMMDD, forming a real calendar date.
std::optional<std::chrono::sys_days> undelimited_date(std::wstring_view text) {
  if (text.size() != 8 || text.find_first_not_of(L"0123456789") != text.npos) return std::nullopt;
  const auto number = [text](size_t from, size_t count) {
    unsigned value = 0;
    for (const wchar_t c : text.substr(from, count)) value = value * 10 + static_cast<unsigned>(c - L'0');
    return value;
  };
  const std::chrono::year_month_day date{std::chrono::year{static_cast<int>(number(0, 4))},
                                         std::chrono::month{number(4, 2)}, std::chrono::day{number(6, 2)}};
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days(date);
}

}  // namespace

FileLogger::FileLogger(std::wstring name, std::wstring file_prefix, std::wstring module_path)
    : name_ansi_(wide_to_ansi(name)), file_prefix_(std::move(file_prefix)), module_path_(std::move(module_path)) {}

void FileLogger::Write(int level, const char* file_name, const char* function, int line, const char* format,
                       va_list args) {
  if (level < Threshold()) return;
  try {
    Emit(level, local_now(), file_name, function, line, vstring_format(format, args));
  } catch (...) {
    // The line is lost; logging never fails its caller.
  }
}

void FileLogger::WriteW(int level, const wchar_t* file_name, const wchar_t* function, int line,
                        const wchar_t* format, va_list args) {
  if (level < Threshold()) return;
  try {
    Emit(level, local_now(), wide_to_ansi(file_name).c_str(), wide_to_ansi(function).c_str(), line,
         wide_to_ansi(vwstring_format(format, args)));
  } catch (...) {
    // As in Write.
  }
}

void FileLogger::SetLevel(int level) {
  std::lock_guard guard(lock_);
  threshold_.store(level, std::memory_order_relaxed);
  clear_expired_logs(module_path_.empty() ? nullptr : module_path_.c_str(), nullptr);
}

void FileLogger::SetLevelByName(std::wstring_view name) {
  for (const LevelEntry& entry : kLevels)
    if (entry.name == name) return SetLevel(entry.level);
}

void FileLogger::EnableCipher() { cipher_.store(true, std::memory_order_relaxed); }

std::wstring FileLogger::LevelLabel(int level) {
  const std::string_view label = label_of(level);
  return std::wstring(label.begin(), label.end());
}

bool FileLogger::Enciphered() const {
  return Threshold() != log_level::kAll || cipher_.load(std::memory_order_relaxed);
}

// The line is composed (and enciphered) before the lock is taken, so writers only queue for
// the file itself.
void FileLogger::Emit(int level, const LocalTime& now, const char* file_name, const char* function, int line,
                      std::string_view message) {
  const std::string header =
      string_format("[%s][%s][%04d/%02d/%02d %02d:%02d:%02d.%03ld][tid%7ld][%s][%s][%d]", name_ansi_.c_str(),
                  label_of(level).data(), now.year, now.month, now.day, now.hour, now.minute, now.second,
                  static_cast<long>(now.millisecond), platform::current_thread_id(), file_name, function, line);
  std::string text = Enciphered() ? enciphered_log_line(header, message, deployment::kLogKey)
                                  : plain_log_line(header, message);
  text += '\n';
  std::lock_guard guard(lock_);
  OpenFileFor(now);
  if (!file_.is_open()) return;
  file_.clear();  // a failed write earlier (a full disk) must not silence every later line
  file_.write(text.data(), static_cast<std::streamsize>(text.size()));
  file_.flush();
}

// The whole date is compared, not only the day of the month: a process that logs nothing
// for exactly a month must not append to last month's file.
void FileLogger::OpenFileFor(const LocalTime& now) {
  const int date = now.year * 10000 + now.month * 100 + now.day;
  if (file_prefix_.empty() || date == file_date_) return;
  file_.close();
  file_.clear();
  file_date_ = date;
  const std::wstring path = wstring_format(L"%ls%04d%02d%02d.txt", file_prefix_.c_str(), now.year, now.month, now.day);
  // Binary: the bytes are the lines as composed (a text stream would turn "\n" into CR LF on
  // Windows and so change enciphered lines).
  file_.open(platform::native_path(path), std::ios::out | std::ios::app | std::ios::binary);
}

namespace {

// A log line between a failing call and the read of its error must not change that error: the
// writing (and formatting) may set the system's last error along the way.
class LastErrorKept {
 public:
  LastErrorKept() : saved_(platform::last_error()) {}
  ~LastErrorKept() { platform::set_last_error(saved_); }
  LastErrorKept(const LastErrorKept&) = delete;
  LastErrorKept& operator=(const LastErrorKept&) = delete;

 private:
  int saved_;
};

}  // namespace

void log_write(FileLogger* logger, int level, const char* source_path, const char* function, int line,
               const char* format, ...) {
  if (logger == nullptr || level < logger->Threshold()) return;
  const LastErrorKept kept;
  const char* cut = std::strrchr(source_path, '\\');
  va_list args;
  va_start(args, format);
  logger->Write(level, cut != nullptr ? cut + 1 : source_path, function, line, format, args);
  va_end(args);
}

void log_write_w(FileLogger* logger, int level, const wchar_t* source_path, const wchar_t* function, int line,
                 const wchar_t* format, ...) {
  if (logger == nullptr || level < logger->Threshold()) return;
  const LastErrorKept kept;
  const wchar_t* cut = std::wcsrchr(source_path, L'\\');
  va_list args;
  va_start(args, format);
  logger->WriteW(level, cut != nullptr ? cut + 1 : source_path, function, line, format, args);
  va_end(args);
}

std::wstring log_directory(const wchar_t* module_path) {
  return join_path(module_path != nullptr ? get_parent_path(module_path) : get_module_dir(), L"lg_log");
}

void clear_expired_logs(const wchar_t* module_path, const wchar_t* marker) {
  try {
    std::vector<std::wstring> files;
    list_files(log_directory(module_path), files, false, L".txt", true);
    const std::chrono::sys_days today = date_of(local_now());
    for (const std::wstring& path : files) {
      const std::wstring text = text_between(get_file_name(path), marker != nullptr ? marker : L"log", L".");
      if (text.empty()) continue;
      const std::optional<std::chrono::sys_days> date = undelimited_date(text);
      if (!date) return;  // a name that is no date ends the walk; the rest wait for the next start
      const auto age = (today - *date).count();
      if (age >= 3 || age < 0) platform::delete_file(path);
    }
  } catch (...) {
    // Housekeeping only: whatever stopped it, the logger carries on.
  }
}
