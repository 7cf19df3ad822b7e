// The downloader against a real web server (Debian's nginx, on 127.0.0.1 with a configuration
// of the test's own), so that our client and our own local service cannot agree on a mistake:
// the length from HEAD, a whole download, and a resume with Range.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "support/child_process.h"
#include "support/temp_dir.h"
#include "tq_common/curl/curl_downloader_new.h"

namespace {

constexpr const char* kNginx = "/usr/sbin/nginx";

// A port nobody listens on right now.
int free_port() {
  // The port in the zeroed address is 0, so bind lets the kernel pick an unused one and
  // getsockname reads it back. If either call fails, the result stays 0.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

// True once something accepts a TCP connection on this loopback port. The connection closes
// without sending a request, so polling with it adds no line to the access log that the tests
// compare word for word.
bool answers(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

class NginxDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kNginx)) GTEST_SKIP() << "nginx is not installed";
    port_ = free_port();
    std::string bytes(3'000'000, '\0');
    // The first term alone would repeat every 256 bytes. Adding i / 977 shifts the pattern as it
    // goes on: byte 0 is 0, but byte 1024 is 1, so data written at a wrong offset shows up in the
    // comparison.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + i / 977) & 0xFF);
    bytes_ = bytes;
    dir_.write("root/game.bin", bytes_);
    const std::string prefix = dir_.path().string();
    // With daemon and master process off, nginx stays one foreground process, which is the very
    // child that server_ holds. In the log format, $http_range prints the request's Range header,
    // or "-" when there was none.
    dir_.write("nginx.conf", "daemon off;\nmaster_process off;\npid " + prefix + "/nginx.pid;\nerror_log " + prefix +
                                 "/error.log;\nevents { worker_connections 16; }\nhttp {\n"
                                 "  log_format ranges '$request_method $uri $status $http_range';\n"
                                 "  access_log " + prefix + "/access.log ranges;\n"
                                 "  client_body_temp_path " + prefix + "/tmp;\n"
                                 "  server { listen 127.0.0.1:" + std::to_string(port_) + "; root " + prefix + "/root; }\n}\n");
    server_ = std::make_unique<test_support::ChildProcess>(
        kNginx, std::vector<std::string>{"-c", prefix + "/nginx.conf", "-p", prefix, "-e", prefix + "/error.log"});
    // Up to 500 tries 10 ms apart give the server about five seconds to start listening; if it
    // never does, the assertion below prints its error log.
    for (int i = 0; i < 500 && !answers(port_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(answers(port_)) << dir_.read("error.log");
  }

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/game.bin"; }
  int Download() {
    return downloader_.DownloadFile(Url(), dir_.wide("game.bin"), static_cast<std::int64_t>(bytes_.size()), nullptr,
                                    nullptr);
  }
  // The requests nginx saw: method, path, status and Range header, a line each.
  std::string Requests() {
    server_.reset();  // the log is complete once the server has stopped
    return dir_.read("access.log");
  }

  test_support::TempDir dir_;
  int port_ = 0;
  std::string bytes_;
  // Declared after dir_ and so destroyed before it: the server goes before the directory it serves
  // from and logs to.
  std::unique_ptr<test_support::ChildProcess> server_;
  CurlDownloader downloader_;
};

TEST_F(NginxDownload, TheLengthComesFromHeadAndAWholeDownloadIsTheFile) {
  EXPECT_EQ(downloader_.GetDownloadFileLength(Url()), 3'000'000.0);
  EXPECT_EQ(Download(), 0);
  EXPECT_TRUE(dir_.read("game.bin") == bytes_);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "game.bin.part"));
  // The first HEAD belongs to GetDownloadFileLength and the second to DownloadFile, which asks for
  // itself before its GET.
  EXPECT_EQ(Requests(), "HEAD /game.bin 200 -\nHEAD /game.bin 200 -\nGET /game.bin 200 -\n");
}

TEST_F(NginxDownload, AResumeAsksForTheRestWithRangeAndCompletesTheFile) {
  // The 1000 bytes already in the .part file are offsets 0 to 999, so the request must start at
  // 1000 and nginx answers 206 instead of 200.
  dir_.write("game.bin.part", bytes_.substr(0, 1000));
  EXPECT_EQ(Download(), 0);
  EXPECT_TRUE(dir_.read("game.bin") == bytes_);
  EXPECT_EQ(Requests(), "HEAD /game.bin 200 -\nGET /game.bin 206 bytes=1000-\n");
}

}  // namespace
