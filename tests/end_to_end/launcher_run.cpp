/*
 * Sets up what one launcher test runs against and publishes the releases it may update to. SetUp
 * starts the service first and then lays out the installation, which has to be given the service's
 * port. Release ties the helpers together: PublishRelease writes the files and returns a signed
 * list, Publish places the list and its signature beside them, and Serve then announces the
 * version with the list's URL. TearDown ends whatever programs the installation still has running.
 */
#include "launcher_run.h"

#include <algorithm>
#include <chrono>
#include <iostream>

#include "make_release/list_signer.h"
#include "platform/process.h"
#include "support/eventually.h"
#include "tq_common/utc_time.h"
#include "tq_common/xmd5.h"

namespace end_to_end {
namespace {

// Where the service serves a release file: the folder and its name, "/" between folders.
std::string served_path(const std::string& folder, const std::string& name) {
  std::string path = folder + "/" + name;
  // The list names files with backslashes, while URLs and the release folder need slashes: "files"
  // and "bin\a.txt" give "files/bin/a.txt".
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace

void LauncherRun::SetUp() {
  if (std::string_view(LOCAL_SERVICE).empty())
    GTEST_SKIP() << "the build does not point the test environments at a local service";
  ASSERT_TRUE(std::filesystem::exists(LAUNCHER_EXE)) << LAUNCHER_EXE << " is not built";
  ASSERT_TRUE(server_.Start());
  ASSERT_TRUE(install_.LayOut(LAUNCHER_EXE, WMIC_EXE, server_.HttpsPort(), display_));
  ASSERT_TRUE(server_.Authority()->WriteCertificateFile(Install("cacert.pem")));
  // The starting answer announces no update, so a test that never calls Release sees version 1848
  // with isUpdate 0.
  Serve(R"({"upgrade": {"body": {"retData": {"version": 1848, "metaXml": "", "isUpdate": 0}}}})");
}

void LauncherRun::TearDown() {
  if (HasFailure()) {
    for (const std::string& line : LogLines()) std::cerr << "launcher log: " << line.substr(0, 300) << "\n";
  }
  // Nothing of a test outlives it, whatever it left running.
  for (const std::uint32_t pid : install_.RunningPrograms()) platform::terminate_process(pid);
}

void LauncherRun::InstallStub(std::string_view name) const { ASSERT_TRUE(install_.AddProgram(CORE_CLIENT_STUB, name)); }

std::uint32_t LauncherRun::StartStub(std::string_view name, const std::vector<std::string>& args) const {
  const std::string exe = std::filesystem::path(name).filename().string();
  // The same program may have been started earlier in the test, so success means one more record
  // than before, not merely some record.
  const size_t before = StartsOf(exe).size();
  const pid_t pid = install_.StartProgram(name, args, {"VEXA_STUB_STAY_SECONDS=60"});
  const bool recorded = pid != 0 && test_support::eventually([&] { return StartsOf(exe).size() > before; });
  return recorded ? static_cast<std::uint32_t>(pid) : 0;
}

void LauncherRun::Serve(const std::string& json) {
  std::string error;
  std::optional<update_server::ServerConfig> config = update_server::ServerConfig::Parse(json, dir_.path(), error);
  // A configuration that does not parse fails the test here, and the service keeps the one it had.
  ASSERT_TRUE(config) << error;
  server_.SetConfig(std::move(*config));
}

std::string LauncherRun::Publish(std::string_view name, std::string_view bytes) const {
  dir_.write("release/" + std::string(name), bytes);
  return server_.HttpBase() + std::string(name);
}

LauncherRun::SignedList LauncherRun::PublishRelease(const std::vector<File>& files, int version,
                                                    const std::string& folder) const {
  std::string items;
  for (const File& file : files) {
    const std::string url = Publish(served_path(folder, file.name), file.bytes);
    char md5[32];
    // The digest fills all 32 characters with no terminator, hence the explicit length where it is
    // appended.
    EXPECT_TRUE(xmd5_hex(md5, file.bytes.data(), file.bytes.size()));
    items += "<F><N>" + file.name + "</N><M>" + std::string(md5, 32) + "</M><URL>" + url + "</URL><L>" +
             std::to_string(file.bytes.size()) + "</L><TP>" + std::to_string(file.tp) + "</TP></F>";
  }
  const auto tomorrow = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) + std::chrono::days(1);
  const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<UpdateList version=\"" +
                          std::to_string(version) + "\" channel=\"arcadelounge\" expires=\"" + format_utc(tomorrow) +
                          "\"><Product>" + items + "</Product></UpdateList>";
  // The signature covers this exact text, so the list must be published unchanged.
  const std::string signature = release::ListSigner(LIST_SIGNING_KEY).Sign(xml);
  // The first line takes 64 characters and the second the rest; substr throws if the signature is
  // shorter than 64.
  return {xml, signature.substr(0, 64) + "\n" + signature.substr(64) + "\n"};
}

void LauncherRun::Release(const std::vector<File>& files, const std::string& faults, int version,
                          const std::string& skin) {
  const SignedList list = PublishRelease(files, version);
  const std::string url = Publish("update.xml", list.xml);
  Publish("update.xml.sig", list.signature);
  // Faults and skin are pasted in as raw JSON, so each must be a valid value; an empty skin leaves
  // its key out.
  Serve(R"({"faults": )" + faults + (skin.empty() ? "" : R"(, "skin": )" + skin) +
        R"(, "upgrade": {"body": {"retData": {"version": )" + std::to_string(version) + R"(, "metaXml": ")" + url +
        R"(", "isUpdate": 1, "content": "更新说明"}}}})");
}

std::vector<std::string> LauncherRun::LogLinesWith(std::string_view text) const {
  std::vector<std::string> lines = LogLines();
  std::erase_if(lines, [&](const std::string& line) { return line.find(text) == line.npos; });
  return lines;
}

}  // namespace end_to_end
