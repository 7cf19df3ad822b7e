// logdecode run as a child process on logs written by the real logger.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/temp_dir.h"
#include "tq_common/clock.h"
#include "tq_common/log/file_logger.h"

namespace {

using test_support::TempDir;

// One end of a pipe, closed with its owner.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

struct Pipe {
  Pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
    read_end = std::make_unique<Fd>(fds[0]);
    write_end = std::make_unique<Fd>(fds[1]);
  }
  std::unique_ptr<Fd> read_end;
  std::unique_ptr<Fd> write_end;
};

// logdecode with `args`, its standard streams on pipes.
class Logdecode {
 public:
  explicit Logdecode(std::vector<std::string> args) {
    args.insert(args.begin(), LOGDECODE);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_.read_end->get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out_.write_end->get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_.write_end->get(), STDERR_FILENO);
    const int rc = posix_spawn(&pid_, LOGDECODE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("posix_spawn");
    in_.read_end->Close();
    out_.write_end->Close();
    err_.write_end->Close();
  }
  ~Logdecode() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Logdecode(const Logdecode&) = delete;
  Logdecode& operator=(const Logdecode&) = delete;

  // Feeds `input` to standard input and closes it, reads both outputs to their end and
  // returns the exit status.
  int Finish(std::string_view input = {}) {
    std::jthread writer([&] {
      for (size_t done = 0; done < input.size();) {
        const ssize_t n = ::write(in_.write_end->get(), input.data() + done, input.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      in_.write_end->Close();
    });
    while (ReadSome(-1)) {
    }
    int status = 0;
    ::waitpid(std::exchange(pid_, 0), &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Reads until standard output holds `text` (false if it ended first).
  bool ReadUntil(std::string_view text) {
    while (out.find(text) == std::string::npos)
      if (!ReadSome(60000)) return false;  // a guard against a hang, not a speed limit
    return true;
  }

  std::string out;
  std::string err;

 private:
  // Waits for either output, appends what came; false once both have ended or on a timeout.
  bool ReadSome(int timeout_ms) {
    pollfd fds[] = {{out_.read_end->get(), POLLIN, 0}, {err_.read_end->get(), POLLIN, 0}};
    if (fds[0].fd < 0 && fds[1].fd < 0) return false;
    if (::poll(fds, 2, timeout_ms) <= 0) return false;
    Drain(fds[0], *out_.read_end, out);
    Drain(fds[1], *err_.read_end, err);
    return true;
  }
  static void Drain(const pollfd& polled, Fd& fd, std::string& to) {
    if (polled.fd < 0 || polled.revents == 0) return;
    char buffer[4096];
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n <= 0)
      fd.Close();
    else
      to.append(buffer, static_cast<size_t>(n));
  }

  Pipe in_;
  Pipe out_;
  Pipe err_;
  pid_t pid_ = 0;
};

class LogdecodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_local_clock([] { return LocalTime{2024, 1, 15, 8, 3, 7, 42}; });
  }
  void TearDown() override { set_local_clock({}); }

  // The same lines written by a plain and by an enciphering logger: the plain file is what
  // decoding the enciphered one must give.
  void WriteBoth(const std::vector<std::string>& messages) {
    for (const bool cipher : {false, true}) {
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

const std::vector<std::string> kMessages = {
    "\xE5\xBC\x80\xE5\xA7\x8B", "", "scene[5]code[-1] - [x]", std::string(5000, 'z'), "last"};

TEST_F(LogdecodeTest, EncipheredLinesComeOutAsThePlainLoggerWritesThem) {
  WriteBoth(kMessages);
  Logdecode file({EncipheredPath()});
  EXPECT_EQ(file.Finish(), 0) << file.err;
  EXPECT_EQ(file.out, Plain());
  EXPECT_EQ(file.err, "");

  Logdecode standard_input({"--key", "{7B3F1A6D-5C2E-4E91-8D07-9A6C3B5F2E18}"});
  EXPECT_EQ(standard_input.Finish(Enciphered()), 0);
  EXPECT_EQ(standard_input.out, Plain());
}

TEST_F(LogdecodeTest, PlainLinesAndWindowsLineEndsPassUnchanged) {
  WriteBoth(kMessages);
  std::string mixed;
  std::istringstream plain(Plain());
  std::istringstream enciphered(Enciphered());
  for (std::string a, b; std::getline(plain, a) && std::getline(enciphered, b);) mixed += a + "\r\n" + b + "\n";

  Logdecode decoder({"-"});
  EXPECT_EQ(decoder.Finish(mixed), 0) << decoder.err;
  std::string twice;
  std::istringstream again(Plain());
  for (std::string line; std::getline(again, line);) twice += line + "\n" + line + "\n";
  EXPECT_EQ(decoder.out, twice);
}

TEST_F(LogdecodeTest, BrokenLinesAreReportedAndDecodingGoesOn) {
  WriteBoth({"one", "two", "three"});
  std::istringstream in(Enciphered());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u);
  const std::string input = lines[0] + "\n" + lines[1].substr(0, lines[1].size() - 1) + "\n" +  // cut short
                            "garbage\n" + lines[2];                                            // no line end

  Logdecode decoder({});
  EXPECT_EQ(decoder.Finish(input), 1);
  std::istringstream plain(Plain());
  std::string first, second, third;
  std::getline(plain, first);
  std::getline(plain, second);
  std::getline(plain, third);
  EXPECT_EQ(decoder.out, first + "\n" + third + "\n");
  EXPECT_NE(decoder.err.find("line 2:"), std::string::npos) << decoder.err;
  EXPECT_NE(decoder.err.find("line 3:"), std::string::npos) << decoder.err;
  EXPECT_EQ(decoder.err.find("line 1:"), std::string::npos) << decoder.err;
  EXPECT_EQ(decoder.err.find("line 4:"), std::string::npos) << decoder.err;
}

TEST_F(LogdecodeTest, AnotherKeyDeciphersNothing) {
  WriteBoth({"secret"});
  Logdecode decoder({"--key=another key", EncipheredPath()});
  EXPECT_EQ(decoder.Finish(), 1);
  EXPECT_EQ(decoder.out, "");
  EXPECT_NE(decoder.err.find("line 1:"), std::string::npos);
}

TEST_F(LogdecodeTest, APlainMessageOverSeveralLinesPassesWhole) {
  WriteBoth({"{\n  \"code\": 0\n}", "after"});
  Logdecode decoder({});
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
  EXPECT_TRUE(follower.ReadUntil("] first\n")) << follower.err;
  // A line may reach the file in pieces; it is printed once it is whole.
  log << lines[1].substr(0, 10) << std::flush;
  log << lines[1].substr(10) << '\n' << lines[2] << '\n' << std::flush;
  EXPECT_TRUE(follower.ReadUntil("] third\n")) << follower.err;
  EXPECT_EQ(follower.out, Plain());
}

TEST_F(LogdecodeTest, HelpAndWrongArguments) {
  Logdecode help({"--help"});
  EXPECT_EQ(help.Finish(), 0);
  for (const char* word : {"--key", "--follow", "standard error", "line number", "Exit status"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;

  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--follow"}, {"--bogus"}, {"a", "b"}, {"--key="}, {"--key"}}) {
    Logdecode wrong(args);
    EXPECT_EQ(wrong.Finish(), 2) << args[0];
    EXPECT_NE(wrong.err.find("--help"), std::string::npos);
  }
  Logdecode missing({(dir_.path() / "missing.txt").string()});
  EXPECT_EQ(missing.Finish(), 2);
}

}  // namespace
