/*
 * Drives FileLogger through log_write, log_write_w and the LOG_WRITE macros, then reads back the
 * files it really wrote in a temporary directory. The fixture pins the clock to 2024/01/15
 * 08:03:07.042 through now_, so the dated file name and the header of a line are known in advance.
 * A test usually sets the threshold with Logger(), writes, reads with TodaysLines() and compares
 * with a prefix rebuilt by Header(); enciphered lines first go through decipher(). The clock and
 * the ANSI code page outlive a test and are reset in TearDown, but g_logger is not, so a test that
 * sets it must clear it itself.
 */
#include "tq_common/log/file_logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <thread>
#include <utility>

#include "log_fixture.h"
#include "platform/file_system.h"
#include "platform/thread_id.h"
#include "tq_common/codec_helper.h"
#include "tq_common/deployment_settings.h"
#include "tq_common/log/log_line.h"

namespace {

using log_test::LogFixture;

class FileLoggerTest : public LogFixture {
 protected:
  // A logger named vxlauncher writing to <dir>/vxlauncher_logYYYYMMDD.txt; SetLevel clears
  // <dir>/lg_log, never the test program's own.
  FileLogger& Logger(int threshold = log_level::kAll) {
    // The threshold is set again on each call, so a test that has changed the level goes on with
    // logger_ or a kept reference instead of calling Logger() again.
    logger_.SetLevel(threshold);
    return logger_;
  }
  // The date is that of the initial now_. A test that moves now_ to another day has to name the
  // file itself through Lines().
  std::vector<std::string> TodaysLines() const { return Lines("vxlauncher_log20240115.txt"); }

  // Path() reads dir_ of the base class, which is constructed before this member and destroyed
  // after it, so the logger's paths belong to a live directory for its whole life.
  FileLogger logger_{L"vxlauncher", Path("vxlauncher_log"), Path("vxlauncher.exe")};
};

// Splits an enciphered line and deciphers both blocks with the deployment key.
std::pair<std::string, std::string> decipher(const std::string& line) {
  // Hex digits never contain a dash, so the first one is the separator. The checks are EXPECT, as
  // ASSERT needs a function returning void. Without a dash the function still runs through: dash
  // is npos, dash + 1 wraps to 0, and both parts become the whole line.
  const size_t dash = line.find('-');
  EXPECT_NE(dash, std::string::npos) << line;
  EXPECT_EQ(line.find_first_not_of("0123456789ABCDEF-"), std::string::npos) << line;
  return {rc4_hex_decrypt(line.substr(0, dash), deployment::kLogKey),
          rc4_hex_decrypt(line.substr(dash + 1), deployment::kLogKey)};
}

TEST_F(FileLoggerTest, PlainLineHasTheExactLayout) {
  // The escaped bytes are the UTF-8 form of 开始, so the expected text below shows that the narrow
  // path writes them unchanged.
  log_write(&Logger(), log_level::kInfo, "src\\tq_common\\other\\other.cpp",
            "tq_common::other_helper::enable_file_log", 809, "%s", "\xE5\xBC\x80\xE5\xA7\x8B");
  // %7ld pads the id to seven columns, so 4120 becomes three spaces and 4120. The header is
  // spelled out by hand here, which pins the layout independently of Header(), on which the other
  // tests rely.
  const std::string tid = string_format("%7ld", platform::current_thread_id());
  EXPECT_EQ(TodaysLines(), std::vector<std::string>{
                               "[vxlauncher][ INFO][2024/01/15 08:03:07.042][tid" + tid +
                               "][other.cpp][tq_common::other_helper::enable_file_log][809] 开始"});
  // Lines() strips line ends, so the raw file is read to see that the last line is terminated.
  EXPECT_EQ(dir_.read("vxlauncher_log20240115.txt").back(), '\n');
}

TEST_F(FileLoggerTest, EncipheredLineHoldsHeaderAndMessageEachEnciphered) {
  // EnableCipher is not called: a threshold other than kAll is enough to have lines enciphered.
  // The two numbers also show that formatting happens before the cipher, since the deciphered
  // message holds 1002 and 5.
  log_write(&Logger(log_level::kDebug), log_level::kError, "a\\b.cpp", "CoreWrapper::CanRun", 77,
            "scene[%d]code[%d]", 1002, 5);
  const std::vector<std::string> lines = TodaysLines();
  ASSERT_EQ(lines.size(), 1u);
  const auto [header, message] = decipher(lines[0]);
  EXPECT_EQ(header, Header("vxlauncher", "ERROR", "b.cpp", "CoreWrapper::CanRun", 77));
  EXPECT_EQ(message, "scene[1002]code[5]");
  // Each block is enciphered from a fresh key schedule.
  EXPECT_EQ(lines[0], rc4_hex_encrypt(header, deployment::kLogKey) + "-" +
                          rc4_hex_encrypt(message, deployment::kLogKey));
}

TEST_F(FileLoggerTest, OnlyThresholdAllWithoutCipherWritesPlainLines) {
  // The written form depends on both settings: kAll with the cipher off gives plain text, and
  // either a higher threshold or EnableCipher gives hex blocks.
  struct Case {
    int threshold;
    bool cipher;
    bool plain;
  };
  for (const Case c : {Case{log_level::kAll, false, true}, Case{log_level::kAll, true, false},
                       Case{log_level::kInfo, false, false}, Case{log_level::kDebug, false, false}}) {
    // A new directory and a new logger for each case keep the file to one line and stop the cipher
    // switch of one case from reaching the next.
    test_support::TempDir dir;
    FileLogger logger(L"vx", dir.wide("vx_log"), dir.wide("vx.exe"));
    logger.SetLevel(c.threshold);
    if (c.cipher) logger.EnableCipher();
    log_write(&logger, log_level::kFatal, "f.cpp", "F", 1, "text");
    const std::string line = dir.read("vx_log20240115.txt");
    // read() returns the raw bytes, so the newline is cut off first. On an empty text size() - 1
    // wraps to npos, and substr still returns an empty string instead of throwing.
    EXPECT_EQ(is_plain_log_line(line.substr(0, line.size() - 1)), c.plain) << line;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // line begins with a bracket, which a hex block cannot.
    EXPECT_EQ(line.rfind('[', 0) == 0, c.plain) << line;
  }
}

TEST_F(FileLoggerTest, LabelsOfEveryLevel) {
  // Values that are no known level, such as 0, 10001 and -1, share the label NO_LEVEL. The padding
  // inside the labels is part of the file format, so a changed space fails here.
  const std::pair<int, const wchar_t*> cases[] = {
      {log_level::kAll, L"ALL"},     {log_level::kInfo, L" INFO"},  {log_level::kDebug, L"DEBUG"},
      {log_level::kWarn, L" WARN"},  {log_level::kError, L"ERROR"}, {log_level::kFatal, L"FATAL"},
      {log_level::kOff, L" OFF "},   {0, L"NO_LEVEL"},              {10001, L"NO_LEVEL"},
      {-1, L"NO_LEVEL"},
  };
  // Threshold kAll lets even the unknown values and -1 through, so each case yields one line and
  // lines[i] belongs to cases[i].
  FileLogger& logger = Logger();
  for (const auto& [level, label] : cases) {
    EXPECT_EQ(FileLogger::LevelLabel(level), label) << level;
    log_write(&logger, level, "f.cpp", "F", 1, "x");
  }
  const std::vector<std::string> lines = TodaysLines();
  ASSERT_EQ(lines.size(), std::size(cases));
  // The 14 counts the 13 characters up to and including the label's opening bracket, plus the
  // closing one. For the label " INFO" the first 19 characters are compared. The labels are ASCII,
  // so their wide length equals their byte length.
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].substr(0, 14 + std::wcslen(cases[i].second)),
              "[vxlauncher][" + wide_to_utf8(cases[i].second) + "]");
}

TEST_F(FileLoggerTest, LevelsBelowTheThresholdAreDropped) {
  struct Case {
    int threshold;
    int level;
    bool written;
  };
  // A message is written when its level is at or above the threshold. Equality counts, which is
  // why a message of level kOff still passes the threshold kOff while kFatal does not.
  const Case cases[] = {
      {log_level::kDebug, log_level::kInfo, false}, {log_level::kDebug, log_level::kDebug, true},
      {log_level::kDebug, log_level::kWarn, true},  {log_level::kAll, log_level::kAll, true},
      {log_level::kAll, -5, true},                  {log_level::kOff, log_level::kFatal, false},
      {log_level::kOff, log_level::kOff, true},
  };
  for (const Case& c : cases) {
    test_support::TempDir dir;
    FileLogger logger(L"vx", dir.wide("vx_log"), dir.wide("vx.exe"));
    logger.SetLevel(c.threshold);
    // Both entry points write to the same logger, so for a dropped level the file must still be
    // empty after the narrow and the wide call.
    log_write(&logger, c.level, "f.cpp", "F", 1, "x");
    log_write_w(&logger, c.level, L"f.cpp", L"F", 1, L"x");
    EXPECT_EQ(dir.read("vx_log20240115.txt").empty(), !c.written) << c.threshold << " " << c.level;
  }
}

TEST_F(FileLoggerTest, SetLevelByNameTakesOnlyTheExactNames) {
  FileLogger& logger = Logger(log_level::kWarn);
  // The cases run in order on one logger, and a name that is not recognised leaves the threshold
  // as it was. So "Info" still finds the kWarn set above, and only "info" moves it to kInfo.
  // Reordering the rows changes what the unrecognised names must yield.
  const std::pair<const wchar_t*, int> cases[] = {
      {L"Info", log_level::kWarn}, {L"INFO", log_level::kWarn},   {L"", log_level::kWarn},
      {L"info", log_level::kInfo}, {L"debug", log_level::kDebug}, {L"warn", log_level::kWarn},
      {L"error", log_level::kError}, {L"fatal", log_level::kFatal}, {L"off", log_level::kOff},
      {L"all", log_level::kAll},   {L"all ", log_level::kAll},
  };
  for (const auto& [name, expected] : cases) {
    logger.SetLevelByName(name);
    EXPECT_EQ(logger.Threshold(), expected) << wide_to_utf8(name);
  }
}

TEST_F(FileLoggerTest, SourcePathIsCutAtTheLastBackslashOnly) {
  // A forward slash is no separator here: a/b/c.cpp stays whole, while a/b\c.cpp is cut to c.cpp.
  const std::pair<const char*, const char*> cases[] = {
      {"a\\b\\c.cpp", "c.cpp"}, {"a/b/c.cpp", "a/b/c.cpp"}, {"a/b\\c.cpp", "c.cpp"}, {"c.cpp", "c.cpp"}};
  FileLogger& logger = Logger();
  for (const auto& [path, cut] : cases) {
    log_write(&logger, log_level::kInfo, path, "F", 1, "narrow");
    log_write_w(&logger, log_level::kInfo, utf8_to_wide(path).c_str(), L"F", 1, L"wide");
  }
  const std::vector<std::string> lines = TodaysLines();
  ASSERT_EQ(lines.size(), 2 * std::size(cases));
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string expected = Header("vxlauncher", " INFO", cases[i / 2].second, "F", 1);
    EXPECT_EQ(lines[i], expected + (i % 2 == 0 ? " narrow" : " wide"));
  }
}

TEST_F(FileLoggerTest, WideLinesAreWrittenInTheAnsiCodePage) {
  // The code page is global state, so it affects later conversions outside this logger too;
  // TearDown puts it back.
  platform::set_ansi_code_page("CP936");
  log_write_w(&Logger(), log_level::kInfo, L"下载.cpp", L"CurlDownloader::DownloadFile", 12, L"%ls %d",
              L"开始", 7);
  log_write_w(&logger_, log_level::kInfo, L"f.cpp", L"F", 1, L"%ls", L"\u00C5");  // not in the page
  const std::vector<std::string> lines = TodaysLines();
  ASSERT_EQ(lines.size(), 2u);
  // CF C2 D4 D8 are the CP936 bytes of 下载 and BF AA CA BC those of 开始, so the file name in the
  // header is converted just like the message.
  EXPECT_EQ(lines[0], Header("vxlauncher", " INFO", "\xCF\xC2\xD4\xD8.cpp", "CurlDownloader::DownloadFile", 12) +
                          " \xBF\xAA\xCA\xBC 7");
  EXPECT_EQ(lines[1], Header("vxlauncher", " INFO", "f.cpp", "F", 1) + " ?");

  // Leaving kAll switches the same file over to enciphered lines. The first two lines stay plain,
  // and the third deciphers to CP936 bytes, so the conversion comes before the cipher.
  logger_.SetLevel(log_level::kDebug);
  log_write_w(&logger_, log_level::kWarn, L"f.cpp", L"F", 1, L"%ls", L"开始");
  EXPECT_EQ(decipher(TodaysLines().at(2)).second, "\xBF\xAA\xCA\xBC");
}

TEST_F(FileLoggerTest, EmptyAndLongMessagesAreWrittenWhole) {
  // A formatting buffer of a fixed size below 100000 bytes would cut this text, and one below 5000
  // characters the wide one.
  const std::string long_text(100000, 'x');
  const std::wstring long_wide(5000, L'w');
  FileLogger& logger = Logger();
  log_write(&logger, log_level::kInfo, "f.cpp", "F", 1, "%s", "");
  log_write(&logger, log_level::kInfo, "f.cpp", "F", 1, "[%s]", long_text.c_str());
  log_write_w(&logger, log_level::kInfo, L"f.cpp", L"F", 1, L"%ls", long_wide.c_str());
  logger.EnableCipher();
  log_write(&logger, log_level::kInfo, "f.cpp", "F", 1, "%s", "");
  log_write(&logger, log_level::kInfo, "f.cpp", "F", 1, "%s", long_text.c_str());

  const std::vector<std::string> lines = TodaysLines();
  ASSERT_EQ(lines.size(), 5u);
  const std::string header = Header("vxlauncher", " INFO", "f.cpp", "F", 1);
  EXPECT_EQ(lines[0], header + " ");
  EXPECT_EQ(lines[1], header + " [" + long_text + "]");
  EXPECT_EQ(lines[2], header + " " + std::string(5000, 'w'));
  // An empty message enciphers to an empty block, so the line ends in its separator. In decipher()
  // the second part then starts exactly at the end of the string, where substr gives an empty
  // result and does not throw.
  EXPECT_EQ(lines[3].back(), '-');
  EXPECT_EQ(decipher(lines[3]), std::make_pair(header, std::string()));
  EXPECT_EQ(decipher(lines[4]), std::make_pair(header, long_text));
}

TEST_F(FileLoggerTest, FilesFollowTheLocalDate) {
  FileLogger& logger = Logger();
  // The fixture's clock returns now_ as it stands at the moment of the call, so assigning it
  // before the write is enough to move the logger in time.
  const auto write_at = [&](LocalTime time, const char* text) {
    now_ = time;
    log_write(&logger, log_level::kInfo, "f.cpp", "F", 1, "%s", text);
  };
  write_at({2024, 1, 15, 8, 0, 0, 0}, "a");
  // The last millisecond of the day still goes to the old file, and midnight itself opens the next
  // one.
  write_at({2024, 1, 15, 23, 59, 59, 999}, "b");
  write_at({2024, 1, 16, 0, 0, 0, 0}, "c");
  write_at({2024, 2, 16, 0, 0, 0, 0}, "d");  // the same day of the month, a month later
  write_at({2024, 2, 16, 9, 0, 0, 0}, "e");

  const auto messages = [&](std::string_view name) {
    std::vector<std::string> out;
    // Takes the text after the last space, which is the whole message only because the messages
    // here contain no spaces.
    for (const std::string& line : Lines(name)) out.push_back(line.substr(line.rfind(' ') + 1));
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(messages("vxlauncher_log20240115.txt"), V({"a", "b"}));
  EXPECT_EQ(messages("vxlauncher_log20240116.txt"), V({"c"}));
  EXPECT_EQ(messages("vxlauncher_log20240216.txt"), V({"d", "e"}));
}

TEST_F(FileLoggerTest, AFileThatCannotBeOpenedIsRetriedOnlyOnTheNextDate) {
  // The directory does not exist yet, so the first write cannot open its file.
  FileLogger logger(L"vx", Path("missing/vx_log"), Path("vx.exe"));
  logger.SetLevel(log_level::kAll);
  log_write(&logger, log_level::kInfo, "f.cpp", "F", 1, "lost");
  ASSERT_TRUE(platform::create_directories(Path("missing")));
  // The directory exists by now, yet the line is still dropped: after a failed open the logger
  // does not try again while the date stays the same.
  log_write(&logger, log_level::kInfo, "f.cpp", "F", 1, "lost too");
  EXPECT_FALSE(platform::file_exists(Path("missing/vx_log20240115.txt")));

  // A new date makes the logger open a file again, and this time the directory is there. Only the
  // line written after the change arrives; the two earlier ones are not made up for.
  now_.day = 16;
  log_write(&logger, log_level::kInfo, "f.cpp", "F", 1, "kept");
  ASSERT_EQ(Lines("missing/vx_log20240116.txt").size(), 1u);
  EXPECT_TRUE(Lines("missing/vx_log20240116.txt")[0].ends_with(" kept"));
}

TEST_F(FileLoggerTest, AnEmptyPrefixOrNoLoggerWritesNothing) {
  FileLogger logger(L"vx", L"", Path("vx.exe"));
  logger.SetLevel(log_level::kAll);
  log_write(&logger, log_level::kInfo, "f.cpp", "F", 1, "x");
  log_write(nullptr, log_level::kFatal, "f.cpp", "F", 1, "x");
  log_write_w(nullptr, log_level::kFatal, L"f.cpp", L"F", 1, L"x");
  // The macros write through g_logger, so this test depends on every test that sets the pointer
  // having set it back to null.
  ASSERT_EQ(g_logger, nullptr);
  LOG_WRITE(log_level::kFatal, "no logger yet: %d", 1);
  // Looks at the whole directory, not at one file name, so an empty or oddly named file would fail
  // as well.
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(FileLoggerTest, MacrosPassTheBareFileNameAndTheQualifiedFunction) {
  g_logger = &Logger();
  // __LINE__ is that of this statement, so the macro call has to stay on the very next line; a
  // line put between them breaks the expected number.
  const int narrow_line = __LINE__ + 1;
  LOG_WRITE(log_level::kInfo, "terminate_process = %s", "arcadelounge.exe");
  const int wide_line = __LINE__ + 1;
  LOG_WRITE_W(log_level::kInfo, L"RenameLaunch FAILED[%d]", 13);
  // Cleared before the checks, because logger_ dies with the fixture and g_logger would be left
  // pointing to it.
  g_logger = nullptr;
  // GoogleTest builds the class name from the fixture, the test name and _Test, and runs the body
  // as TestBody. Renaming the test means changing this text too.
  const std::string function =
      "{anonymous}::FileLoggerTest_MacrosPassTheBareFileNameAndTheQualifiedFunction_Test::TestBody";
  EXPECT_EQ(TodaysLines(), std::vector<std::string>({
                               Header("vxlauncher", " INFO", "file_logger_test.cpp", function, narrow_line) +
                                   " terminate_process = arcadelounge.exe",
                               Header("vxlauncher", " INFO", "file_logger_test.cpp", function, wide_line) +
                                   " RenameLaunch FAILED[13]",
                           }));
}

TEST_F(FileLoggerTest, WritingALineKeepsTheLastErrorOfTheFailedCallBeforeIt) {
  // A start fails, its line is logged, then the caller reports the error: the line must not
  // change it (formatting and writing set and clear it along the way).
  FileLogger& logger = Logger();
  // ENOENT shows that a write does not clear an error, and 0 that it does not leave one behind.
  for (const int error : {ENOENT, 0}) {
    platform::set_last_error(error);
    log_write(&logger, log_level::kDebug, "a.cpp", "CoreWrapper::LaunchMainExe", 1, "launch core exe error");
    EXPECT_EQ(platform::last_error(), error);
    log_write_w(&logger, log_level::kDebug, L"a.cpp", L"CoreWrapper::LaunchSelf", 2, L"launch self error %ls", L"x");
    EXPECT_EQ(platform::last_error(), error);
  }
  // Two rounds of two writes give four lines, which proves that the writes really happened; a
  // dropped message would keep the error without effort.
  EXPECT_EQ(TodaysLines().size(), 4u);
}

TEST_F(FileLoggerTest, TheThreadIdIsTheIdOfTheWritingThread) {
  FileLogger& logger = Logger();
  long writer_id = 0;
  // The join comes before the checks, so writer_id is set and the line is finished when this
  // thread reads them.
  std::thread([&] {
    writer_id = platform::current_thread_id();
    log_write(&logger, log_level::kInfo, "f.cpp", "F", 1, "x");
  }).join();
  // If both ids were equal, the check below could not tell the writing thread's id from that of
  // the thread that made the logger.
  ASSERT_NE(writer_id, platform::current_thread_id());
  EXPECT_NE(TodaysLines().at(0).find(string_format("][tid%7ld][", writer_id)), std::string::npos);
}

// Lines from many threads at once: none torn, none lost, each thread's in its order.
TEST_F(FileLoggerTest, LinesFromManyThreadsNeverInterleave) {
  constexpr int kThreads = 8;
  constexpr int kLines = 1000;
  const std::string payload(200, '.');
  for (const bool cipher : {false, true}) {
    test_support::TempDir dir;
    FileLogger logger(L"vx", dir.wide("vx_log"), dir.wide("vx.exe"));
    logger.SetLevel(log_level::kAll);
    if (cipher) logger.EnableCipher();
    {
      // The threads are joined when the vector is destroyed, so the closing brace of this block
      // guarantees that all lines are written before the file is read.
      std::vector<std::jthread> threads;
      for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
          for (int i = 0; i < kLines; ++i)
            log_write(&logger, log_level::kInfo, "f.cpp", "F", 1, "%d %d %s", t, i, payload.c_str());
        });
    }
    std::istringstream in(dir.read("vx_log20240115.txt"));
    // Holds the next line number expected from each thread.
    std::vector<int> next(kThreads, 0);
    int count = 0;
    for (std::string line; std::getline(in, line); ++count) {
      // A line that cannot be deciphered becomes an empty string, which then fails the plain-line
      // check below.
      const std::string plain = cipher ? decipher_log_line(line, deployment::kLogKey).value_or("") : line;
      ASSERT_TRUE(is_plain_log_line(plain)) << line;
      int t = -1;
      int i = -1;
      char tail[256] = {};
      // The 5 skips the end of the header, "][1] ", so scanning starts at the message: "3 42 ..."
      // gives t = 3 and i = 42. tail has room for the 255 characters that the format allows and
      // the terminator; the payload needs 200.
      ASSERT_EQ(std::sscanf(plain.c_str() + plain.rfind("][1] ") + 5, "%d %d %255s", &t, &i, tail), 3) << plain;
      ASSERT_TRUE(t >= 0 && t < kThreads) << plain;
      // Threads may alternate freely, but the numbers of each one must rise by one from 0, so a
      // lost, repeated or swapped line shows up here.
      EXPECT_EQ(i, next[static_cast<size_t>(t)]++) << plain;
      EXPECT_EQ(tail, payload);
    }
    // Catches lines missing at the end of a thread's run, which the running numbers cannot show: 8
    // times 1000 lines must be there.
    EXPECT_EQ(count, kThreads * kLines);
  }
}

}  // namespace
