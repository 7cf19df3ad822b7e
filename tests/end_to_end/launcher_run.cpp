#include "launcher_run.h"

#include <algorithm>
#include <iostream>

#include "make_release/list_signer.h"
#include "platform/process.h"
#include "tq_common/xmd5.h"

namespace end_to_end {

void LauncherRun::SetUp() {
  if (std::string_view(LOCAL_SERVICE).empty())
    GTEST_SKIP() << "the build does not point the test environments at a local service";
  ASSERT_TRUE(server_.Start());
  ASSERT_TRUE(install_.LayOut(LAUNCHER_EXE, WMIC_EXE, server_.HttpsPort()));
  ASSERT_TRUE(server_.Authority()->WriteCertificateFile(Install("cacert.pem")));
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

void LauncherRun::Serve(const std::string& json) {
  std::string error;
  std::optional<update_server::ServerConfig> config = update_server::ServerConfig::Parse(json, dir_.path(), error);
  ASSERT_TRUE(config) << error;
  server_.SetConfig(std::move(*config));
}

std::string LauncherRun::Publish(std::string_view name, std::string_view bytes) const {
  dir_.write("release/" + std::string(name), bytes);
  return server_.HttpBase() + std::string(name);
}

void LauncherRun::Release(const std::vector<File>& files, const std::string& faults) {
  std::string items;
  for (const File& file : files) {
    std::string path = file.name;
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::string url = Publish("files/" + path, file.bytes);
    char md5[32];
    ASSERT_TRUE(xmd5_hex(md5, file.bytes.data(), file.bytes.size()));
    items += "<F><N>" + file.name + "</N><M>" + std::string(md5, 32) + "</M><URL>" + url + "</URL><L>" +
             std::to_string(file.bytes.size()) + "</L><TP>" + std::to_string(file.tp) + "</TP></F>";
  }
  const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<UpdateList><Product>" + items +
                          "</Product></UpdateList>";
  const std::string list = Publish("update.xml", xml);
  // Signed as the build's pinned key expects (a build without one ignores the signature).
  Publish("update.xml.sig", release::ListSigner(LIST_SIGNING_KEY).Sign(xml));
  Serve(R"({"faults": )" + faults + R"(, "upgrade": {"body": {"retData": {"version": 1849, "metaXml": ")" + list +
        R"(", "isUpdate": 1, "content": "更新说明"}}}})");
}

std::vector<std::string> LauncherRun::LogLinesWith(std::string_view text) const {
  std::vector<std::string> lines = LogLines();
  std::erase_if(lines, [&](const std::string& line) { return line.find(text) == line.npos; });
  return lines;
}

}  // namespace end_to_end
