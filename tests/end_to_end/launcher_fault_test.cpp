// The fault matrix: the launcher executable updating from a service that misbehaves in one way at
// a time. Whatever the fault, no torn file reaches the installation, and once the fault is gone
// the next start completes the update.
#include <sys/wait.h>

#include <filesystem>
#include <optional>
#include <ostream>

#include "certificate_authority.h"
#include "launcher_window.h"
#include "make_release/zip_writer.h"

namespace end_to_end {
namespace {

// What the first run shows, as the launcher's rules define it for the fault.
enum class Outcome {
  kCompletes,      // the update completes despite the fault
  kFailureDialog,  // the update fails: the failure dialog, nothing installed
  kNoUpdate,       // the version service cannot be asked: the installed client starts as it is
};

struct Fault {
  const char* name;
  std::string faults;  // the service's fault table for the release files
  Outcome outcome;
  bool untrusted = false;  // the launcher trusts another authority than the service's
  bool partial = false;    // a .part of the large file is left from an earlier run
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

class LauncherFault : public LauncherWindow, public ::testing::WithParamInterface<Fault> {
 protected:
  // How the run ended: the launcher's exit, or the failure dialog it shows (its window id).
  struct Ending {
    std::optional<int> exit_code;
    std::string dialog;
  };
  Ending WaitForEnding(pid_t launcher) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(launcher, &status, WNOHANG) == launcher) return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}};
      std::vector<std::string> search = {"search"};
      search.insert(search.end(), kFailureDialog.begin(), kFailureDialog.end());
      const std::string ids = Xdotool(search);
      if (!ids.empty()) return {std::nullopt, ids.substr(0, ids.find('\n'))};
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
  }

  const std::string big_ = std::string(2 << 20, 'b');
  const std::vector<File> files_ = {{"bin\\a.txt", "new text"}, {"big.dat", big_}, kFullPackage};
};

TEST_P(LauncherFault, NoTornFileReachesTheInstallationAndTheNextStartCompletes) {
  const Fault& fault = GetParam();
  InstallStub("arcadelounge.exe");
  dir_.write("inst/config/config.ini", "[Install]\r\nflag=1\r\n");
  dir_.write("inst/bin/a.txt", "old");
  dir_.write("inst/big.dat", "old big");
  Publish("files/copy_of_big.dat", big_);
  if (fault.partial) dir_.write("inst/update/big.dat.part", big_.substr(0, 300000));
  if (fault.untrusted) {
    const auto other = update_server::CertificateAuthority::Create("another authority");
    ASSERT_TRUE(other->WriteCertificateFile(Install("cacert.pem")));
  }
  Release(files_, fault.faults);

  const pid_t launcher = StartLauncher();
  const Ending ending = WaitForEnding(launcher);
  // Whatever the service sends, no file in the update folder holds more than the list gives.
  for (const char* name : {"update/big.dat", "update/big.dat.part"})
    EXPECT_LE(std::filesystem::exists(Install(name)) ? std::filesystem::file_size(Install(name)) : 0, big_.size())
        << name;
  if (fault.outcome == Outcome::kFailureDialog) {
    ASSERT_FALSE(ending.dialog.empty()) << "no failure dialog";
    Xdotool({"mousemove", "--window", ending.dialog, "92", "135", "click", "1"});  // cancel
    EXPECT_EQ(WaitForExit(launcher), 0);
  } else {
    ASSERT_EQ(ending.exit_code, 0) << "the launcher did not end by itself";
    EXPECT_TRUE(test_support::eventually([&] { return StartsOf("arcadelounge.exe").size() == 1; }));
  }
  const bool installed = fault.outcome == Outcome::kCompletes;
  // Each file is the old or the new one as a whole: nothing half installed.
  EXPECT_TRUE(file_bytes(Install("big.dat")) == (installed ? big_ : "old big"));
  EXPECT_EQ(file_bytes(Install("bin/a.txt")), installed ? "new text" : "old");

  ASSERT_TRUE(server_.Authority()->WriteCertificateFile(Install("cacert.pem")));
  Release(files_);
  EXPECT_EQ(RunLauncher(), 0);
  EXPECT_TRUE(file_bytes(Install("big.dat")) == big_);
  EXPECT_EQ(file_bytes(Install("bin/a.txt")), "new text");
  EXPECT_TRUE(test_support::eventually([&] { return !StartsOf("arcadelounge.exe").empty(); }));
}

// A release whose full package reaches the player cut short, as from a server that keeps a
// truncated copy and states its shorter length: an installation without product files takes
// the package, through the launcher's update copy.
TEST_F(LauncherWindow, ATruncatedFullPackageInstallsNothingAndTheNextStartCompletes) {
  InstallStub("arcadelounge.exe");
  const std::filesystem::path package = dir_.path() / "product.zip";
  const std::string big(2 << 20, 'b');
  release::ZipWriter zip(package);
  ASSERT_TRUE(zip.AddBytes("bin/a.txt", "new text", {}) && zip.AddBytes("big.dat", big, {}) && zip.Commit());
  const std::string whole = file_bytes(package);
  // A release lists the package's files one by one as well; installations that have them take those.
  const std::vector<File> release = {{"bin\\a.txt", "new text"}, {"big.dat", big}, {"product.zip", whole}};
  Release(release);
  Publish("files/product.zip", whole.substr(0, whole.size() / 2));

  EXPECT_EQ(RunLauncher(), 0);  // it hands over to its copy, which fails
  const std::string dialog = FailureDialog();
  ASSERT_FALSE(dialog.empty()) << "no failure dialog";
  Xdotool({"mousemove", "--window", dialog, "92", "135", "click", "1"});  // cancel
  ASSERT_TRUE(test_support::eventually([&] { return RunningFromInstall().empty(); }, kWholeChain));
  EXPECT_FALSE(std::filesystem::exists(Install("bin/a.txt")));
  EXPECT_FALSE(std::filesystem::exists(Install("big.dat")));
  EXPECT_TRUE(StartsOf("arcadelounge.exe").empty());

  Release(release);
  EXPECT_EQ(RunLauncher(), 0);
  ASSERT_TRUE(test_support::eventually([&] { return StartsOf("arcadelounge.exe").size() == 1; }, kWholeChain));
  EXPECT_EQ(Requests("/files/big.dat"), 0u);  // the package brought it
  EXPECT_EQ(file_bytes(Install("bin/a.txt")), "new text");
  EXPECT_TRUE(file_bytes(Install("big.dat")) == big);
}

INSTANTIATE_TEST_SUITE_P(
    Matrix, LauncherFault,
    // Redirects are not followed and a length the server does not state, or states otherwise
    // than the list, is not downloaded: each fails as the downloader's rules say. The worker
    // starts each file afresh, so a server that ignores Range never meets a resume.
    ::testing::Values(
        Fault{"ConnectionDroppedMidFile", R"({"/files/big.dat": {"drop_after": 500000}})", Outcome::kFailureDialog},
        Fault{"NoContentLength", R"({"/files/big.dat": {"omit_content_length": true}})", Outcome::kFailureDialog},
        Fault{"RangeIgnored", R"({"/files/big.dat": {"ignore_range": true}})", Outcome::kCompletes, false, true},
        Fault{"NotFound", R"({"/files/big.dat": {"status": 404}})", Outcome::kFailureDialog},
        Fault{"ServerError", R"({"/files/big.dat": {"status": 500}})", Outcome::kFailureDialog},
        Fault{"Redirect", R"({"/files/big.dat": {"redirect": "/files/copy_of_big.dat"}})", Outcome::kFailureDialog},
        Fault{"StalledTransfer", R"({"/files/big.dat": {"stall_after": 100000, "stall_ms": 2000}})",
              Outcome::kCompletes},
        Fault{"WrongDigest", R"({"/files/big.dat": {"body": "wrong bytes"}})", Outcome::kFailureDialog},
        Fault{"WrongDigestOfTheListedLength", R"({"/files/big.dat": {"stream_bytes": 2097152}})",
              Outcome::kFailureDialog},
        // A server that does not keep to the listed length: it states another, or its body runs on
        // past it (20 MiB, with that length or chunked without one).
        Fault{"AnotherLengthStated", R"({"/files/big.dat": {"stream_bytes": 20971520}})", Outcome::kFailureDialog},
        Fault{"BodyPastTheListedLength", R"({"/files/big.dat": {"stated_length": 2097152, "stream_bytes": 20971520}})",
              Outcome::kFailureDialog},
        Fault{"ChunkedBodyPastTheListedLength",
              R"({"/files/big.dat": {"stated_length": 2097152, "stream_bytes": 20971520, "omit_content_length": true}})",
              Outcome::kFailureDialog},
        Fault{"UntrustedCertificate", "{}", Outcome::kNoUpdate, true}),
    [](const ::testing::TestParamInfo<Fault>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace end_to_end
