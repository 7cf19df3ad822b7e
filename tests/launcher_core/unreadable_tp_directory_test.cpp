// A TP directory the engine cannot read, in a temp installation: Linux permissions and
// capabilities make the unreadable folder.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "engine_fixture.h"

namespace {

// Runs `work` on a thread of its own without the privilege to read folders whatever their
// permissions say (capabilities are per thread), so a folder without read permission cannot
// be read there even when the tests run as root.
template <typename Work>
void without_read_override(Work&& work) {
  std::thread([&] {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    ASSERT_EQ(syscall(SYS_capget, &header, data), 0);
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    ASSERT_EQ(syscall(SYS_capset, &header, data), 0);
    work();
  }).join();
}

using engine_test::EngineTest;
using engine_test::list_item;
using engine_test::update_list;

const std::string kTpPackages = list_item("third_party.zip", "M", "50", "1") + list_item("tp_extra.zip", "M", "5", "1");

TEST_F(EngineTest, ATpDirectoryThatCannotBeReadIsKeptAndStillTakesTheTpItems) {
  Init();
  dir_.write("Games/TP/locked/cef/libcef.dll", "installed tp file");
  const std::filesystem::path locked = dir_.path() / "Games/TP/locked";
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  without_read_override([&] { engine_.ParseUpdateList(update_list(kTpPackages, "")); });
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);

  EXPECT_EQ(dir_.read("Games/TP/locked/cef/libcef.dll"), "installed tp file");
  EXPECT_EQ(engine_.Find(L"third_party.zip"), nullptr);
  ASSERT_NE(engine_.Find(L"tp_extra.zip"), nullptr);
  EXPECT_EQ(engine_.Find(L"tp_extra.zip")->local_path, ThirdPartyDir("tp_extra.zip"));
  const std::vector<std::string> lines = LogLinesWith("cannot read the TP directory at [");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("[ERROR]"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(locked.string() + "] error[" + std::to_string(EACCES) + "]"), std::string::npos)
      << lines[0];
}

}  // namespace
