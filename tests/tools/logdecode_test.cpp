// logdecode run as a child process on logs written by the real logger.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"
#include "tq_common/clock.h"
#include "tq_common/log/file_logger.h"

namespace {

using test_support::TempDir;

// logdecode with `args`, its standard streams on pipes.
class Logdecode : public test_support::ChildProcess {
 public:
  explicit Logdecode(std::vector<std::string> args) : ChildProcess(LOGDECODE, std::move(args)) {}
};

class LogdecodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed time gives both logs the same time stamps and makes their names predictable: 2024,
    // 1, 15 becomes the 20240115 that Plain and Enciphered read.
    set_local_clock([] { return LocalTime{2024, 1, 15, 8, 3, 7, 42}; });
  }
  void TearDown() override { set_local_clock({}); }

  // The same lines written by a plain and by an enciphering logger: the plain file is what
  // decoding the enciphered one must give.
  void WriteBoth(const std::vector<std::string>& messages) {
    for (const bool cipher : {false, true}) {
      // Both loggers get the same name, program path, level and messages, so the cipher is the
      // only difference. Each is destroyed at the end of its round, before a test reads the files.
      FileLogger logger(L"vxlauncher", dir_.wide(cipher ? "enc_log" : "plain_log"), dir_.wide("vx.exe"));
      logger.SetLevel(log_level::kAll);
      if (cipher) logger.EnableCipher();
      for (const std::string& message : messages)
        log_write(&logger, log_level::kError, "a\\other.cpp", "CoreWrapper::CanRun", 42, "%s", message.c_str());
    }
  }
  std::string Plain() const { return dir_.read("plain_log20240115.txt"); }
  std::string Enciphered() const { return dir_.read("enc_log20240115.txt"); }
  std::string EncipheredPath() const { return (dir_.path() / "enc_log20240115.txt").string(); }

  TempDir dir_;
};

// Non-ASCII bytes, an empty message, brackets like those in a line's own prefix, a message of 5000
// characters, and a short one to show that decoding carries on after it.
const std::vector<std::string> kMessages = {
    "\xE5\xBC\x80\xE5\xA7\x8B", "", "scene[5]code[-1] - [x]", std::string(5000, 'z'), "last"};

TEST_F(LogdecodeTest, EncipheredLinesComeOutAsThePlainLoggerWritesThem) {
  WriteBoth(kMessages);
  Logdecode file({EncipheredPath()});
  EXPECT_EQ(file.Finish(), 0) << file.err;
  EXPECT_EQ(file.out, Plain());
  EXPECT_EQ(file.err, "");

  // Without a file name the log comes from standard input. The key given here must match the one
  // used when none is given, since both runs have to yield the same text.
  Logdecode standard_input({"--key", "{7B3F1A6D-5C2E-4E91-8D07-9A6C3B5F2E18}"});
  EXPECT_EQ(standard_input.Finish(Enciphered()), 0);
  EXPECT_EQ(standard_input.out, Plain());
}

TEST_F(LogdecodeTest, PlainLinesAndWindowsLineEndsPassUnchanged) {
  WriteBoth(kMessages);
  std::string mixed;
  std::istringstream plain(Plain());
  std::istringstream enciphered(Enciphered());
  // Each message goes in twice, first plain with a Windows line end, then enciphered with a bare
  // line feed.
  for (std::string a, b; std::getline(plain, a) && std::getline(enciphered, b);) mixed += a + "\r\n" + b + "\n";

  Logdecode decoder({"-"});
  EXPECT_EQ(decoder.Finish(mixed), 0) << decoder.err;
  std::string twice;
  std::istringstream again(Plain());
  // Both copies are expected with a bare line feed, so the carriage return of the plain one does
  // not reach the output.
  for (std::string line; std::getline(again, line);) twice += line + "\n" + line + "\n";
  EXPECT_EQ(decoder.out, twice);
}

TEST_F(LogdecodeTest, BrokenLinesAreReportedAndDecodingGoesOn) {
  WriteBoth({"one", "two", "three"});
  std::istringstream in(Enciphered());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u);
  // Four input lines: 1 is whole, 2 lacks its last character, 3 was never a log line, and 4 is
  // whole but ends without a line feed.
  const std::string input = lines[0] + "\n" + lines[1].substr(0, lines[1].size() - 1) + "\n" +  // cut short
                            "garbage\n" + lines[2];                                            // no line end

  Logdecode decoder({});
  // Two bad lines make the status 1, though the good lines around them are still printed.
  EXPECT_EQ(decoder.Finish(input), 1);
  std::istringstream plain(Plain());
  std::string first, second, third;
  std::getline(plain, first);
  std::getline(plain, second);
  std::getline(plain, third);
  // The last line gains the line feed it lacked in the input.
  EXPECT_EQ(decoder.out, first + "\n" + third + "\n");
  EXPECT_NE(decoder.err.find("line 2:"), std::string::npos) << decoder.err;
  EXPECT_NE(decoder.err.find("line 3:"), std::string::npos) << decoder.err;
  EXPECT_EQ(decoder.err.find("line 1:"), std::string::npos) << decoder.err;
  EXPECT_EQ(decoder.err.find("line 4:"), std::string::npos) << decoder.err;
}

TEST_F(LogdecodeTest, AnotherKeyDeciphersNothing) {
  WriteBoth({"secret"});
  // This is the joined form of the option; the first test passes the key as a separate argument. A
  // wrong key must show up as a reported line and status 1, not as garbled text on standard
  // output.
  Logdecode decoder({"--key=another key", EncipheredPath()});
  EXPECT_EQ(decoder.Finish(), 1);
  EXPECT_EQ(decoder.out, "");
  EXPECT_NE(decoder.err.find("line 1:"), std::string::npos);
}

TEST_F(LogdecodeTest, APlainMessageOverSeveralLinesPassesWhole) {
  WriteBoth({"{\n  \"code\": 0\n}", "after"});
  Logdecode decoder({});
  // The message's own line feeds leave lines such as "}" that do not look like log lines. They
  // must pass with status 0, unlike the "garbage" that follows an enciphered line in the test of
  // broken lines.
  EXPECT_EQ(decoder.Finish(Plain()), 0) << decoder.err;
  EXPECT_EQ(decoder.out, Plain());
}

TEST_F(LogdecodeTest, FollowPrintsLinesAsTheLogGrows) {
  WriteBoth({"first", "second", "third"});
  std::istringstream in(Enciphered());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::string path = (dir_.path() / "growing.txt").string();
  std::ofstream log(path, std::ios::binary);
  log << lines[0] << '\n' << std::flush;

  Logdecode follower({"--follow", path});
  // Waiting for the first line proves that the follower has read the file before it grows, so the
  // later lines can only come from following. The bracket and the line feed in the text make sure
  // the line is complete.
  EXPECT_TRUE(follower.ReadUntil("] first\n")) << follower.err;
  // A line may reach the file in pieces; it is printed once it is whole.
  log << lines[1].substr(0, 10) << std::flush;
  log << lines[1].substr(10) << '\n' << lines[2] << '\n' << std::flush;
  EXPECT_TRUE(follower.ReadUntil("] third\n")) << follower.err;
  // Comparing the whole output shows that the line written in two pieces came out once and in
  // order. Finish is not called; the destructor ends the follower.
  EXPECT_EQ(follower.out, Plain());
}

TEST_F(LogdecodeTest, HelpAndWrongArguments) {
  Logdecode help({"--help"});
  EXPECT_EQ(help.Finish(), 0);
  for (const char* word : {"--key", "--follow", "standard error", "line number", "Exit status"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;

  // In turn: --follow without a file, an unknown option, two files, an empty key, and --key
  // without a value. Each must give status 2 and point to --help.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--follow"}, {"--bogus"}, {"a", "b"}, {"--key="}, {"--key"}}) {
    Logdecode wrong(args);
    EXPECT_EQ(wrong.Finish(), 2) << args[0];
    EXPECT_NE(wrong.err.find("--help"), std::string::npos);
  }
  // A file that cannot be found shares status 2 with wrong arguments, which keeps it apart from
  // the 1 for lines that could not be decoded.
  Logdecode missing({(dir_.path() / "missing.txt").string()});
  EXPECT_EQ(missing.Finish(), 2);
}

}  // namespace
