// What users meet besides the happy path: many launchers at once, and a launcher killed in the
// middle of an update, after which the next start must still end with the whole release.
#include <signal.h>

#include <filesystem>
#include <sstream>
#include <thread>

#include "launcher_run.h"
#include "support/eventually.h"
#include "tq_common/deployment_settings.h"
#include "x_server.h"

namespace end_to_end {
namespace {

using test_support::eventually;

// The files below the installation whose names mark a transfer or a write under way.
std::vector<std::string> unfinished_files(const std::filesystem::path& install) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(install)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".part") || name.find(".tmp") != std::string::npos) found.push_back(entry.path().string());
  }
  return found;
}

using LauncherReliability = LauncherRun;

TEST_F(LauncherReliability, OfTwentyLaunchersStartedAtOnceExactlyOneProceeds) {
  InstallStub("arcadelounge.exe");
  // The one that proceeds holds the name while its version query waits, so every other start
  // meets it, however slowly twenty processes come up.
  Serve(R"({"faults": {"/kd-version/version/upgrade": {"stall_ms": 4000}},
            "upgrade": {"body": {"retData": {"version": 1848, "metaXml": "", "isUpdate": 0}}}})");
  std::vector<pid_t> launchers;
  for (int i = 0; i < 20; ++i) launchers.push_back(StartLauncher());
  for (const pid_t launcher : launchers) EXPECT_EQ(WaitForExit(launcher), 0);

  EXPECT_EQ(LogLinesWith("] quit 1").size(), 19u);
  EXPECT_EQ(Requests("/kd-version/version/upgrade"), 1u);
  EXPECT_TRUE(eventually([&] { return StartsOf("arcadelounge.exe").size() == 1; }));
}

class InterruptedUpdate : public LauncherRun {
 protected:
  // An installed client with an update of three files, the middle one large.
  void SetUp() override {
    LauncherRun::SetUp();
    InstallStub("arcadelounge.exe");
    dir_.write("inst/config/config.ini", "[Install]\r\nflag=1\r\n");
    dir_.write("inst/bin/a.txt", "old a");
    dir_.write("inst/big.dat", "old big");
  }
  const std::vector<File> files_ = {
      {"bin\\a.txt", "new a"}, {"big.dat", std::string(8 << 20, 'b')}, {"zz.txt", "new z"}, kFullPackage};

  // The next start completes the update: every file as released, nothing unfinished left.
  void ExpectCompletedByTheNextStart() {
    Release(files_);
    EXPECT_EQ(RunLauncher(), 0);
    EXPECT_EQ(file_bytes(Install("bin/a.txt")), "new a");
    EXPECT_TRUE(file_bytes(Install("big.dat")) == files_[1].bytes);
    EXPECT_EQ(file_bytes(Install("zz.txt")), "new z");
    EXPECT_TRUE(eventually([&] { return !StartsOf("arcadelounge.exe").empty(); }, kWholeChain));
    EXPECT_EQ(unfinished_files(Install()), std::vector<std::string>{});
  }
};

TEST_F(InterruptedUpdate, AKillDuringTheDownloadsLeavesTheOldFilesAndTheNextStartCompletes) {
  Release(files_, R"({"/files/big.dat": {"stall_after": 1000000, "stall_ms": 30000}})");
  const pid_t launcher = StartLauncher();
  ASSERT_TRUE(eventually([&] {
    std::error_code error;
    return std::filesystem::file_size(Install("update/big.dat.part"), error) >= 1000000 && !error;
  }));
  ::kill(launcher, SIGKILL);
  WaitForExit(launcher);
  // Nothing was installed: the old files are whole.
  EXPECT_EQ(file_bytes(Install("bin/a.txt")), "old a");
  EXPECT_EQ(file_bytes(Install("big.dat")), "old big");
  EXPECT_TRUE(Starts().empty());

  ExpectCompletedByTheNextStart();
}

TEST_F(InterruptedUpdate, AKillDuringTheInstallLeavesNoTornFileAndTheNextStartCompletes) {
  Release(files_);
  const pid_t launcher = StartLauncher();
  // The first file is in place: the install pass is under way, the others still to come.
  ASSERT_TRUE(eventually([&] { return file_bytes(Install("bin/a.txt")) == "new a"; }, kWholeChain));
  ::kill(launcher, SIGKILL);
  WaitForExit(launcher);
  // Each file is either the old or the new one, never a part of one.
  const std::string big = file_bytes(Install("big.dat"));
  EXPECT_TRUE(big == "old big" || big == files_[1].bytes) << big.size();

  ExpectCompletedByTheNextStart();
}

// A production installation: every line of its log enciphered, and no secret of the deployment
// in it, neither as written nor once deciphered (the payload key, six digits, cannot be told
// from other digits and is left out).
TEST_F(LauncherRun, AProductionLogHoldsNoSecretAsWrittenOrDeciphered) {
  InstallStub("arcadelounge.exe");
  dir_.write("inst/client.ini", "[General]\r\nLaunchMode=0\r\n");  // the production hosts
  EXPECT_EQ(RunLauncher(), 0);
  ASSERT_TRUE(eventually([&] { return StartsOf("arcadelounge.exe").size() == 1; }, kWholeChain));

  std::string written;
  std::string deciphered;
  for (const auto& file : std::filesystem::directory_iterator(Install("lg_log"))) {
    written += file_bytes(file.path());
    deciphered += harness::run_program({LOGDECODE, file.path().string()}, {});
  }
  ASSERT_FALSE(written.empty());
  std::istringstream lines(written);
  for (std::string line; std::getline(lines, line);)
    EXPECT_TRUE(line.find_first_not_of("0123456789ABCDEF-\r") == line.npos) << "a plain line: " << line;
  EXPECT_NE(deciphered.find("LauncherCoreWrapper"), std::string::npos);  // the key deciphers it
  for (const std::string_view secret : {deployment::kLogKey, deployment::kReportKey, deployment::kSignSalt,
                                        deployment::kLaunchFlagWord}) {
    EXPECT_EQ(written.find(secret), std::string::npos) << secret;
    EXPECT_EQ(deciphered.find(secret), std::string::npos) << secret;
  }
}

}  // namespace
}  // namespace end_to_end
