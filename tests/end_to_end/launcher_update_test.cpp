// Updates run by the launcher executable: in its own window, and through the update copy when
// the update replaces the launcher itself.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "launcher_run.h"
#include "tq_common/xmd5.h"

namespace end_to_end {
namespace {

// Polls `condition` for up to a minute: a whole update chain runs several programs in turn.
template <typename Condition>
bool within_a_minute(Condition&& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class LauncherUpdate : public LauncherRun {
 protected:
  struct File {
    std::string name;  // as the list names it, "\" between folders
    std::string bytes;
  };
  // The full package a release lists beside its single files; an installation that has files
  // already takes the single files and never fetches it.
  inline static const File kFullPackage{"product.zip", "not fetched by an existing installation"};

  // Publishes the files and a list of them, and makes the version service announce it.
  void Release(const std::vector<File>& files) {
    std::string items;
    for (const File& file : files) {
      std::string path = file.name;
      std::replace(path.begin(), path.end(), '\\', '/');
      const std::string url = Publish("files/" + path, file.bytes);
      char md5[32];
      ASSERT_TRUE(xmd5_hex(md5, file.bytes.data(), file.bytes.size()));
      items += "<F><N>" + file.name + "</N><M>" + std::string(md5, 32) + "</M><URL>" + url + "</URL><L>" +
               std::to_string(file.bytes.size()) + "</L><TP>0</TP></F>";
    }
    const std::string list = Publish("update.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<UpdateList><Product>" +
                                                       items + "</Product></UpdateList>");
    Serve(R"({"upgrade": {"body": {"retData": {"version": 1849, "metaXml": ")" + list +
          R"(", "isUpdate": 1, "content": "更新说明"}}}})");
  }
};

TEST_F(LauncherUpdate, AnUpdateRunsInTheWindowThenStartsTheCoreClient) {
  InstallStub("arcadelounge.exe");
  dir_.write("inst/config/config.ini", "[Install]\r\nflag=1\r\n");  // installed: a regular update
  dir_.write("inst/bin/a.txt", "old");
  Release({{"bin\\a.txt", "new text"}, {"数据\\b.dat", std::string(100000, 'b')}, kFullPackage});

  EXPECT_EQ(RunLauncher(), 0);
  EXPECT_EQ(file_bytes(Install("bin/a.txt")), "new text");
  EXPECT_TRUE(file_bytes(Install("数据/b.dat")) == std::string(100000, 'b'));
  ASSERT_TRUE(within_a_minute([&] { return StartsOf("arcadelounge.exe").size() == 1; }));
  EXPECT_NE(LaunchPayload(StartsOf("arcadelounge.exe")[0]), "");
  EXPECT_EQ(LogLinesWith("] max_dpi = ").size(), 1u);  // the window opened
}

TEST_F(LauncherUpdate, AnUpdateOfTheLauncherRunsInItsCopyAndEndsInTheRenewedLauncher) {
  InstallStub("arcadelounge.exe");
  dir_.write("inst/bin/a.txt", "old");
  const std::string renewed = file_bytes(LAUNCHER_EXE) + "\nbuild 1849\n";  // an ELF file runs with a tail
  Release({{"bin\\a.txt", "new text"}, {"arcadeloungelauncher.exe", renewed}, kFullPackage});

  EXPECT_EQ(RunLauncher(), 0);  // the first launcher hands over and ends
  ASSERT_TRUE(within_a_minute([&] { return StartsOf("arcadelounge.exe").size() == 1; }));
  EXPECT_TRUE(within_a_minute([&] { return !std::filesystem::exists(Install("__update__.exe")); }));
  EXPECT_TRUE(file_bytes(Install("arcadeloungelauncher.exe")) == renewed);
  EXPECT_EQ(file_bytes(Install("bin/a.txt")), "new text");
  // The first and the renewed launcher ask the version service; the copy takes over the answer.
  EXPECT_EQ(Requests("/kd-version/version/upgrade"), 2u);
  EXPECT_EQ(LogLinesWith("] max_dpi = ").size(), 1u);
  EXPECT_EQ(StartsOf("arcadelounge.exe").size(), 1u);
  EXPECT_TRUE(within_a_minute([&] { return RunningFromInstall().empty(); }));  // every program has ended
}

}  // namespace
}  // namespace end_to_end
