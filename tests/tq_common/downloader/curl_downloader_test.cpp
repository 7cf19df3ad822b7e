/*
 * Runs the downloader against a local server whose faults are set for each test. A download first
 * asks for the file's length and compares it with the expected size, then fetches the body into a
 * ".part" file next to the target, and replaces the target only on success. The tests therefore
 * look at four things after a call: the result code, the target, the part file and the GET
 * requests the server recorded. Several also read the log, which is captured through the global
 * logger pointer.
 */
#include "tq_common/curl/curl_downloader_new.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/foreign_urls.h"
#include "support/temp_dir.h"
#include "tq_common/curl/trusted_roots.h"
#include "tq_common/log/file_logger.h"
#include "update_server.h"

namespace {

using update_server::ServerConfig;
using update_server::UpdateServer;

// Makes the byte depend on its position. The first term alone would repeat every 256 bytes; the
// second shifts it every 977, so offset 0 gives 0 and offset 1024 gives 1. A resume that joins the
// file at a wrong offset thus changes the contents.
std::string payload(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 977) & 0xFF);
  return bytes;
}

// Collects the progress calls of one download. The downloader knows only a plain function and a
// context pointer, so the object must stay alive until the download returns.
struct Progress {
  std::vector<std::pair<std::int64_t, std::int64_t>> calls;  // (total, done)
  CurlDownloader* cancel_at_first_byte = nullptr;

  static void Record(void* context, std::int64_t total, std::int64_t done, std::int64_t) {
    auto* self = static_cast<Progress*>(context);
    self->calls.emplace_back(total, done);
    // Cancels from inside the callback, while the transfer is running. Calls with done still at 0
    // are let through, so some of the body has arrived by then.
    if (self->cancel_at_first_byte != nullptr && done > 0) self->cancel_at_first_byte->Cancel();
  }
};

// The lines the downloader logs while the object lives, at every level.
class CapturedLog {
 public:
  // The logger is set to log every level before it is published through g_logger. The destructor
  // sets the pointer to null and does not restore an earlier one, so two of these objects must not
  // overlap.
  CapturedLog() {
    logger_.SetLevelByName(L"all");
    g_logger = &logger_;
  }
  ~CapturedLog() { g_logger = nullptr; }
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  // Joins all files of the log directory while the logger is still open, and so relies on each
  // line having reached its file by then.
  std::string Text() const {
    std::string text;
    for (const auto& file : std::filesystem::directory_iterator(dir_.path()))
      text += dir_.read(file.path().filename().string());
    return text;
  }
  // The one line that holds `text`, or "" (with a failure) when there is not exactly one.
  std::string LineWith(const std::string& text) const {
    std::vector<std::string> found;
    std::istringstream in(Text());
    for (std::string line; std::getline(in, line);)
      if (line.find(text) != std::string::npos) found.push_back(line);
    EXPECT_EQ(found.size(), 1u) << text << "\n" << Text();
    return found.size() == 1 ? found[0] : "";
  }

 private:
  // Must be declared before logger_, whose initializer asks it for paths; it is also destroyed
  // after the logger.
  test_support::TempDir dir_;
  FileLogger logger_{L"dl", dir_.wide("dl_log"), dir_.wide("module")};
};

// A release directory with one file served by the local service, and a download target.
class Downloader : public ::testing::Test {
 protected:
  static constexpr size_t kSize = 256 * 1024;

  void SetUp() override {
    release_.write("release/game.bin", bytes_);
    Configure("{}");
    ASSERT_TRUE(server_.Start());
    url_ = server_.HttpBase() + "game.bin";
  }

  // Sets the faults of "/game.bin" (a JSON object of switches).
  void Configure(const std::string& faults) {
    std::string error;
    // Each call replaces the whole configuration, so Configure("{}") ends the faults set before
    // it.
    auto config = ServerConfig::Parse(R"({"faults": {"/game.bin": )" + faults + "}}", release_.path(), error);
    ASSERT_TRUE(config) << error;
    server_.SetConfig(std::move(*config));
  }

  // A download of url_ into target_, the file expected to have `size` bytes.
  int Download(Progress* progress = nullptr, std::int64_t size = kSize) {
    // Without a Progress the downloader gets a null callback, so both ways of calling it are
    // covered.
    return downloader_.DownloadFile(url_, target_, size, progress, progress ? &Progress::Record : nullptr);
  }
  // file_size throws when there is no part, which fails the test that asked.
  std::uintmax_t PartSize() const { return std::filesystem::file_size(dir_.path() / "game.bin.part"); }

  std::vector<update_server::RecordedRequest> Gets() const {
    std::vector<update_server::RecordedRequest> gets;
    // The length query is not a GET, so this counts body transfers only. The cast is there because
    // this method is const.
    for (auto& request : const_cast<UpdateServer&>(server_).Record().ForPath("/game.bin"))
      if (request.method == "GET") gets.push_back(request);
    return gets;
  }

  const std::string bytes_ = payload(kSize);
  test_support::TempDir release_;
  test_support::TempDir dir_;
  UpdateServer server_;
  CurlDownloader downloader_;
  std::string url_;
  // Built from dir_, which must therefore be declared earlier.
  std::wstring target_ = dir_.wide("game.bin");
};

TEST_F(Downloader, SuccessReplacesTheTargetAndRemovesThePart) {
  dir_.write("game.bin", "old contents");
  Progress progress;
  EXPECT_EQ(Download(&progress), 0);
  EXPECT_EQ(dir_.read("game.bin"), bytes_);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "game.bin.part"));
  ASSERT_FALSE(progress.calls.empty());
  // The last call reports the download as complete, with done equal to total.
  EXPECT_EQ(progress.calls.back(), std::make_pair(std::int64_t{kSize}, std::int64_t{kSize}));
}

TEST_F(Downloader, AStatedLengthOtherThanTheExpectedSizeFetchesNothing) {
  // One byte too few, one too many, and zero: the match is exact, and 0 does not stand for an
  // unknown size.
  for (const std::int64_t expected : {std::int64_t{kSize} - 1, std::int64_t{kSize} + 1, std::int64_t{0}}) {
    SCOPED_TRACE(expected);
    dir_.write("game.bin", "old");
    // A new log for each pass, because LineWith demands exactly one matching line.
    CapturedLog log;
    EXPECT_EQ(Download(nullptr, expected), CurlDownloader::kWrongLength);
    EXPECT_NE(log.LineWith("] stated length " + std::to_string(kSize) + " is not the expected " +
                           std::to_string(expected))
                  .find("[CurlDownloader::DownloadFile]"),
              std::string::npos);
    EXPECT_TRUE(Gets().empty());
    EXPECT_TRUE(dir_.read("game.bin") == "old");
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "game.bin.part"));
  }
}

TEST_F(Downloader, ABodyThatRunsPastTheExpectedSizeIsCutOffWithoutWritingPastIt) {
  // The length the server states is the expected one; its body goes on for 20 MiB, with that
  // as its own length or chunked without one.
  for (const char* framing : {"", R"(, "omit_content_length": true)"}) {
    SCOPED_TRACE(framing);
    // A part left by the first framing could turn the second pass into a resumed download, which
    // is another case.
    std::filesystem::remove(dir_.path() / "game.bin.part");
    Configure(R"({"stated_length": )" + std::to_string(kSize) + R"(, "stream_bytes": 20971520)" + framing + "}");
    CapturedLog log;
    EXPECT_EQ(Download(), CurlDownloader::kWrongLength);
    EXPECT_NE(log.LineWith("] body longer than " + std::to_string(kSize)).find("[CurlDownloader::DownloadFile]"),
              std::string::npos);
    // The part may end below the limit, depending on how the body arrived, but never holds more
    // than 262144 bytes.
    EXPECT_LE(PartSize(), kSize);
    EXPECT_FALSE(std::filesystem::exists(target_));
  }
}

TEST_F(Downloader, APartAtOrPastTheExpectedSizeIsNotResumedFrom) {
  // Such a part holds no prefix that a Range request could complete: the file is fetched whole.
  for (const size_t size : {kSize, kSize + 5}) {
    SCOPED_TRACE(size);
    // Forgets the requests of the previous pass, so that exactly one GET can be expected below.
    server_.Record().Clear();
    // The filler differs from the real contents, so any byte taken over from the part would show
    // in the result.
    dir_.write("game.bin.part", std::string(size, 'p'));
    EXPECT_EQ(Download(), 0);
    EXPECT_TRUE(dir_.read("game.bin") == bytes_);
    const auto gets = Gets();
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_FALSE(gets[0].Header("Range"));
  }
}

TEST_F(Downloader, ResumesFromThePartWithARangeAndCountsTheEarlierBytes) {
  dir_.write("game.bin.part", bytes_.substr(0, 1000));
  Progress progress;
  EXPECT_EQ(Download(&progress), 0);
  EXPECT_EQ(dir_.read("game.bin"), bytes_);
  const auto gets = Gets();
  ASSERT_EQ(gets.size(), 1u);
  // Ranges count from zero: the part holds bytes 0 to 999, so the first one missing is 1000.
  EXPECT_EQ(gets[0].Header("Range"), "bytes=1000-");
  ASSERT_FALSE(progress.calls.empty());
  // Totals and counts include the 1000 bytes of the earlier attempt, and the callback is
  // never called before the total is known.
  for (const auto& [total, done] : progress.calls) {
    EXPECT_EQ(total, std::int64_t{kSize});
    EXPECT_GE(done, 1000);
  }
  EXPECT_EQ(progress.calls.back().second, std::int64_t{kSize});
}

TEST_F(Downloader, NoContentLengthMeansNoDownloadAtAll) {
  Configure(R"({"omit_content_length": true})");
  dir_.write("game.bin", "old");
  // Without a stated length there is nothing to compare with the expected size, so the call ends
  // before the GET and touches neither target nor part.
  EXPECT_EQ(Download(), CurlDownloader::kPreparationFailed);
  EXPECT_TRUE(Gets().empty());
  EXPECT_EQ(dir_.read("game.bin"), "old");
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "game.bin.part"));
}

TEST_F(Downloader, HttpErrorGives22WithTwoErrorLinesAndKeepsTheTarget) {
  std::string text;
  {
    CapturedLog log;
    dir_.write("game.bin", "old");
    url_ = server_.HttpBase() + "missing.bin";
    EXPECT_EQ(Download(), CURLE_HTTP_RETURNED_ERROR);
    // The text is copied out here because the log and its directory go away at the end of this
    // block.
    text = log.Text();
  }
  EXPECT_EQ(dir_.read("game.bin"), "old");
  EXPECT_NE(text.find("[CurlDownloader::DownloadFile]"), std::string::npos) << text;
  EXPECT_NE(text.find("] error:22:" + std::string(curl_easy_strerror(CURLE_HTTP_RETURNED_ERROR)) + "\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("] HTTP error code:404\n"), std::string::npos) << text;
}

TEST_F(Downloader, EveryLineNamesTheOperationItBelongsTo) {
  const std::string kDownload = "[CurlDownloader::DownloadFile]";
  const std::string kLength = "[CurlDownloader::GetDownloadFileLength]";
  {
    CapturedLog log;
    url_ = server_.HttpBase() + "missing.bin";  // the length is stated, the body is a 404
    EXPECT_EQ(Download(), CURLE_HTTP_RETURNED_ERROR);
    EXPECT_NE(log.LineWith("] error:22:").find(kDownload), std::string::npos);
    EXPECT_NE(log.LineWith("] HTTP error code:404").find(kDownload), std::string::npos);
  }
  {
    CapturedLog log;
    // Nothing is expected to listen on port 1, so the length query already fails. It logs
    // libcurl's error 7, could not connect, under its own name, and DownloadFile then adds a line
    // under its name.
    url_ = "http://127.0.0.1:1/refused";
    EXPECT_EQ(Download(), CurlDownloader::kPreparationFailed);
    EXPECT_NE(log.LineWith("] error:7:").find(kLength), std::string::npos);
    EXPECT_NE(log.LineWith("] getDownloadFileLength error").find(kDownload), std::string::npos);
  }
}

TEST_F(Downloader, ServerIgnoringTheRangeGives33AndLeavesThePart) {
  Configure(R"({"ignore_range": true})");
  dir_.write("game.bin.part", bytes_.substr(0, 1000));
  // The server answers the request for bytes from 1000 on with the whole file. Appending that
  // would put byte 0 at offset 1000, so the transfer ends with an error and the part stays as it
  // was, ready for another attempt.
  EXPECT_EQ(Download(), CURLE_RANGE_ERROR);
  EXPECT_EQ(dir_.read("game.bin.part"), bytes_.substr(0, 1000));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "game.bin"));
}

TEST_F(Downloader, DroppedConnectionResumesToTheExactFile) {
  Configure(R"({"drop_after": 100000})");
  // Only failure is required here, not a particular code. What matters is that the part holds
  // exactly the 100000 bytes that arrived, since the second call continues from its length.
  EXPECT_NE(Download(), 0);
  EXPECT_EQ(dir_.read("game.bin.part"), bytes_.substr(0, 100000));
  Configure("{}");
  EXPECT_EQ(Download(), 0);
  EXPECT_EQ(dir_.read("game.bin"), bytes_);
}

TEST_F(Downloader, CancelEndsTheTransferWith42AndALaterCallRunsNormally) {
  // The server sends 4096 bytes and then pauses for 20 seconds, so the transfer is still open when
  // the callback cancels it.
  Configure(R"({"stall_after": 4096, "stall_ms": 20000})");
  Progress progress;
  progress.cancel_at_first_byte = &downloader_;
  EXPECT_EQ(Download(&progress), CURLE_ABORTED_BY_CALLBACK);
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "game.bin.part"));
  Configure("{}");
  // The cancellation applied to the running call only: the same object resumes from the part and
  // completes the file.
  EXPECT_EQ(Download(), 0);
  EXPECT_EQ(dir_.read("game.bin"), bytes_);
}

TEST_F(Downloader, AStopRequestEndsTheTransferAndHoldsForLaterCalls) {
  Configure(R"({"stall_after": 4096, "stall_ms": 20000})");
  std::stop_source stop;
  // The callback is a plain function pointer and cannot capture anything, so the stop source
  // reaches it through the context.
  struct StopAtFirstByte {
    std::stop_source* stop;
    static void Record(void* context, std::int64_t, std::int64_t done, std::int64_t) {
      if (done > 0) static_cast<StopAtFirstByte*>(context)->stop->request_stop();
    }
  } on_progress{&stop};
  EXPECT_EQ(downloader_.DownloadFile(url_, target_, kSize, &on_progress, &StopAtFirstByte::Record, stop.get_token()),
            CURLE_ABORTED_BY_CALLBACK);
  // The base for the check after the next call: the count must still be 1, which proves that the
  // second call sent no GET.
  EXPECT_EQ(Gets().size(), 1u);

  // Unlike Cancel, a start does not clear it: nothing more is fetched.
  Configure("{}");
  EXPECT_NE(downloader_.DownloadFile(url_, target_, kSize, nullptr, nullptr, stop.get_token()), 0);
  EXPECT_EQ(Gets().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "game.bin"));
  EXPECT_EQ(Download(), 0);  // a call without the token runs normally
  EXPECT_EQ(dir_.read("game.bin"), bytes_);
}

TEST_F(Downloader, FullDiskEndsWithAWriteErrorAndKeepsWhatWasWritten) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no file-size limit to stand in for a full disk";
#else
  // The file-size limit stands in for a full disk: writes past it fail (SIGXFSZ ignored).
  signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit limit = old;
  // Only the soft limit is lowered; the hard limit stays, so the process may raise it again
  // afterwards.
  limit.rlim_cur = 50000;
  setrlimit(RLIMIT_FSIZE, &limit);
  const int result = Download();
  // The limit holds for every file the process writes, so it is lifted straight after the
  // download, before the checks.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(result, CURLE_WRITE_ERROR);
  EXPECT_EQ(dir_.read("game.bin.part"), bytes_.substr(0, 50000));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "game.bin"));
#endif
}

TEST_F(Downloader, HttpsNeedsACertificateThatChainsToTheTrustedRoots) {
  url_ = server_.HttpsBase() + "game.bin";
  // Roots of another authority. (Not the system store: Wine's TLS checks nothing against it.)
  const auto stranger = update_server::CertificateAuthority::Create("another CA");
  ASSERT_TRUE(stranger && stranger->WriteCertificateFile(dir_.path() / "other-ca.pem"));
  http_helper::set_trusted_roots_file(dir_.wide("other-ca.pem"));
  // The length query is the first to meet the untrusted certificate, so the result is the
  // downloader's own code and not libcurl's.
  EXPECT_EQ(Download(), CurlDownloader::kPreparationFailed);
  ASSERT_TRUE(server_.Authority()->WriteCertificateFile(dir_.path() / "cacert.pem"));
  http_helper::set_trusted_roots_file(dir_.wide("cacert.pem"));
  EXPECT_EQ(Download(), 0);
  // This fixture has no TearDown that resets the roots, so the test does it itself; otherwise
  // later tests would point at a file in this test's directory.
  http_helper::set_trusted_roots_file(std::nullopt);
  EXPECT_EQ(dir_.read("game.bin"), bytes_);
}

TEST_F(Downloader, OnlyHttpAndHttpsAreSpokenForTheRequestAndItsRedirects) {
  release_.write("private/secret.txt", "private bytes");
  const std::string secret = test_support::file_url(release_.path() / "private/secret.txt");
  Configure(R"({"redirect": ")" + secret + R"("})");
  const struct {
    const char* what;
    std::string url;
    double length;
    int result;
  } cases[] = {
      {"a local file", secret, -1.0, CurlDownloader::kPreparationFailed},
      {"bytes of the URL's choosing to a port", test_support::gopher_request_url(server_.HttpBase(), "/smuggled"),
       -1.0, CurlDownloader::kPreparationFailed},
      // The 302 reply itself, with its own (empty) body.
      {"a redirect to a local file", url_, 0.0, CurlDownloader::kWrongLength},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    url_ = c.url;
    // A refused protocol has no length, hence -1. The redirect reply has a length of 0, which is a
    // valid answer but not the expected 262144, so the download fails with kWrongLength instead.
    EXPECT_EQ(downloader_.GetDownloadFileLength(url_), c.length);
    EXPECT_EQ(Download(), c.result);
    EXPECT_FALSE(std::filesystem::exists(target_));
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "game.bin.part"));
  }
  EXPECT_TRUE(server_.Record().ForPath("/smuggled").empty());
}

TEST_F(Downloader, LengthOfTheFileOrMinusOne) {
  EXPECT_EQ(downloader_.GetDownloadFileLength(url_), static_cast<double>(kSize));
  Configure(R"({"omit_content_length": true})");
  EXPECT_EQ(downloader_.GetDownloadFileLength(url_), -1.0);
  // A failed connection gives the same -1 as a missing length, which keeps both apart from 0, the
  // length of an empty body.
  EXPECT_EQ(downloader_.GetDownloadFileLength("http://127.0.0.1:1/none"), -1.0);
}

}  // namespace
