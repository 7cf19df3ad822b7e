#pragma once
// What the log tests share: a fresh directory, a clock the test sets, and reading back the
// files the logger wrote.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/thread_id.h"
#include "support/temp_dir.h"
#include "tq_common/clock.h"
#include "tq_common/string_helper.h"

namespace log_test {

class LogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    set_local_clock([this] { return now_; });
  }
  void TearDown() override {
    set_local_clock({});
    platform::set_ansi_code_page("");
  }

  // The wide path of `name` inside the test's directory.
  std::wstring Path(std::string_view name) const { return dir_.wide(name); }

  // The lines of a file of the directory, without their line ends.
  std::vector<std::string> Lines(std::string_view name) const {
    std::vector<std::string> lines;
    std::istringstream in(dir_.read(name));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // The header the logger writes for a line of this thread at now_.
  std::string Header(std::string_view name, std::string_view label, std::string_view file,
                     std::string_view function, int line) const {
    return string_format("[%.*s][%.*s][%04d/%02d/%02d %02d:%02d:%02d.%03d][tid%7ld][%.*s][%.*s][%d]",
                         static_cast<int>(name.size()), name.data(), static_cast<int>(label.size()), label.data(),
                         now_.year, now_.month, now_.day, now_.hour, now_.minute, now_.second, now_.millisecond,
                         platform::current_thread_id(), static_cast<int>(file.size()), file.data(),
                         static_cast<int>(function.size()), function.data(), line);
  }

  test_support::TempDir dir_;
  LocalTime now_{2024, 1, 15, 8, 3, 7, 42};
};

}  // namespace log_test
