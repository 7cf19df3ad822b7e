// The hardware queries through the stand-in: which row a query gives, and how the query
// program is started.
#include "tq_common/device/hardware_probe.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/file_system.h"
#include "stand_in_install.h"
#include "tq_common/path_helper.h"

namespace {

using namespace std::chrono_literals;
using test_support::StandInInstall;

constexpr const char* kCpuQuery = "wmic cpu get Manufacturer, Name, processorid";
constexpr const char* kDiskQuery = "wmic diskdrive get Model, SerialNumber";

// size is the room reported to the query and must not exceed the 4096 characters of the array.
// Comparing the returned length with the length of the C string shows that the row is
// null-terminated and has no null inside.
std::string query(const char* text, size_t size = 4096) {
  std::array<char, 4096> row{};
  const size_t length = wmic_query(row.data(), size, text, 10s);
  EXPECT_EQ(length, std::string(row.data()).size());
  return std::string(row.data(), length);
}

TEST(WmicQuery, GivesTheFirstDataRowOfTheAnswer) {
  StandInInstall install;
  const std::string cpu = StandInInstall::first_row_of(kCpuQuery);
  EXPECT_FALSE(cpu.empty());
  EXPECT_EQ(query(kCpuQuery), cpu);
  EXPECT_EQ(query(kDiskQuery), StandInInstall::first_row_of(kDiskQuery));
  // Room for six characters holds five of the row and the terminating null.
  EXPECT_EQ(query(kCpuQuery, 6), cpu.substr(0, 5)) << "cut to the room";
}

TEST(WmicQuery, GivesAnEmptyRowForAnswersWithoutOne) {
  const std::pair<const char*, const char*> switches[] = {
      {"VEXA_WMIC_ONE_CHAR", "1"},     {"VEXA_WMIC_NO_SECOND_LF", "1"}, {"VEXA_WMIC_SILENT", "1"},
      {"VEXA_WMIC_NO_INSTANCES", "1"}, {"VEXA_WMIC_DELAY_MS", "300"},
  };
  for (const auto& [name, value] : switches) {
    // A fresh installation for each switch, so that only one is in force at a time.
    StandInInstall install;
    install.set(name, value);
    std::array<char, 64> row;
    // A first character of null can then only come from the call, which has to write an empty row
    // even when it finds nothing.
    row.fill('x');
    // Only the delayed answer gets a short limit, 30 ms against 300 ms. The others have ten
    // seconds, so their empty result comes from the answer and not from the clock.
    EXPECT_EQ(wmic_query(row.data(), row.size(), kCpuQuery, std::string(name) == "VEXA_WMIC_DELAY_MS" ? 30ms : 10s), 0u)
        << name;
    EXPECT_EQ(row[0], '\0') << name;
  }
  StandInInstall install;
  EXPECT_EQ(query("wmic nothing get Name"), "") << "an unknown query";
  install.without_stand_in();
  EXPECT_EQ(query(kCpuQuery), "") << "no query program";
  EXPECT_EQ(wmic_query(nullptr, 10, kCpuQuery, 10s), 0u);
}

TEST(RunAndCapture, StartsTheProgramWithItsArgumentsInTheRightDirectory) {
  StandInInstall install;
  const std::wstring path = platform::wide_path(install.bin() / "wmic.exe");
  const std::wstring own = get_module_dir();
  const std::wstring given = install.dir().wide();
  struct Case {
    const wchar_t* working_dir;
    std::wstring program;
    std::wstring expected_dir;
  };
  // The three rows give the order of choice for the working directory: the one passed in, else the
  // directory of the running module for a bare program name, else the directory of the program
  // when a path is given.
  const Case cases[] = {
      {given.c_str(), L"wmic.exe", given},
      {nullptr, L"wmic.exe", own},
      {nullptr, path, platform::wide_path(install.bin())},
  };
  for (const Case& c : cases) {
    // Drops the record of the previous round, so the line examined below belongs to this start.
    std::filesystem::remove(install.dir().path() / "starts.txt");
    std::array<char, 4096> out{};
    EXPECT_GT(
        run_and_capture(out.data(), out.size(), c.working_dir, c.program.c_str(), L"wmic cpu get Name", false, 10s),
        0u);
    const std::string start = install.dir().read("starts.txt");
    // The fields of a record are separated by tabs. Including the tabs around the directory makes
    // the whole field match, so a longer path that merely contains it is not accepted.
    EXPECT_NE(start.find("\t" + platform::native_path(c.expected_dir).string() + "\t"), std::string::npos) << start;
    EXPECT_TRUE(start.ends_with("\twmic\tcpu\tget\tName\n")) << start;
  }
}

TEST(RunAndCapture, QuotesAProgramPathWithBlanks) {
  StandInInstall install;
  // The blank in "Program Files" is the point: unquoted, the command line would break off there
  // and name a program that does not exist.
  const auto spaced = install.dir().path() / "Program Files" / "wmic.exe";
  std::filesystem::create_directories(spaced.parent_path());
  std::filesystem::copy_file(install.bin() / "wmic.exe", spaced);
  std::array<char, 4096> out{};
  EXPECT_GT(run_and_capture(out.data(), out.size(), nullptr, platform::wide_path(spaced).c_str(), L"wmic cpu get Name",
                            false, 10s),
            0u);
}

TEST(RunAndCapture, StartsNothingForACommandLineThatDoesNotFit) {
  StandInInstall install;
  std::array<char, 64> out{};
  // 18 characters and 4096 more make 4114. Such a line must be refused as a whole, not shortened
  // and started, which the empty start record confirms.
  const std::wstring args = L"wmic cpu get Name " + std::wstring(4096, L'x');
  EXPECT_EQ(run_and_capture(out.data(), out.size(), nullptr, L"wmic.exe", args.c_str(), false, 10s), 0u);
  EXPECT_TRUE(install.started_pids().empty());
  // An output without room and a missing program name also give 0.
  EXPECT_EQ(run_and_capture(out.data(), 0, nullptr, L"wmic.exe", L"wmic cpu get Name", false, 10s), 0u);
  EXPECT_EQ(run_and_capture(out.data(), out.size(), nullptr, nullptr, L"wmic cpu get Name", false, 10s), 0u);
}

}  // namespace
