// The update list, from any text through the name rules and both package filters: every item
// the engine keeps has a safe name whose path stays inside the installation, a digest, a URL
// and a size in range, the byte total is the sum of the kept sizes, and nothing outside the
// stand-in drive root is touched. Any name the rules call safe stays below any directory, and
// the release a list's root names is whole.
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "launcher_core/drive_root.h"
#include "launcher_core/launcher_core.h"
#include "launcher_core/list_release.h"
#include "platform/file_system.h"
#include "tq_common/string_helper.h"
#include "tq_common/utc_time.h"

namespace {

namespace fs = std::filesystem;

class Engine : public LauncherCoreWrapper {
 public:
  using LauncherCoreWrapper::exe_dir_;
  using LauncherCoreWrapper::InitSettings;
  using LauncherCoreWrapper::items_;
  using LauncherCoreWrapper::need_bytes_;
  using LauncherCoreWrapper::third_party_path_;
};

// True when `path`, taken lexically, lies strictly below `dir`.
bool is_below(std::wstring_view dir, std::wstring_view path) {
  const fs::path relative =
      platform::native_path(path).lexically_normal().lexically_relative(platform::native_path(dir).lexically_normal());
  return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// The scratch layout: root/ stands in for the drive root, root/Games/L is the installation
// (with one ordinary file and one TP file installed), and outside.txt beside root/ must stay.
struct Installation {
  fuzz::ScratchDir scratch;
  fs::path root = scratch.path() / "root";
  fs::path outside = scratch.path() / "outside.txt";
  Engine engine;

  Installation() {
    fs::create_directories(root / "Games" / "L");
    std::ofstream(root / "Games" / "L" / "client.dll") << "client";
    std::ofstream(root / "Games" / "L" / "tp.dll") << "tp";
    std::ofstream(outside) << "outside";
    set_drive_root(root.wstring());
    const std::string settings =
        R"({"version":1848,"product_id":3,"product_type":"0","base_channel":"arcadelounge","retry_times":0,)"
        R"("vxlauncer_exe":"arcadeloungelauncher.exe","third_party_path":")" +
        (root / "Games" / "TP").string() + "\"}";
    fuzz::check(engine.InitSettings(settings, (root / "Games" / "L").wstring()), "the engine takes its settings");
  }
  ~Installation() { set_drive_root(std::nullopt); }
};

void check_name_rule(const std::string& text) {
  const std::wstring name = utf8_to_wide(text.substr(0, 256));
  if (!is_safe_item_name(name)) return;
  constexpr std::wstring_view kDir = L"/base/dir";
  fuzz::check(is_below(kDir, item_path(kDir, name)), "a safe name stays below its directory");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Installation installation;
  Engine& engine = installation.engine;
  const std::string xml(reinterpret_cast<const char*>(data), size);
  check_name_rule(xml);

  if (const std::optional<ListRelease> release = read_list_release(xml)) {
    fuzz::check(release->version > 0, "a list's release is a positive build number");
    fuzz::check(parse_utc(format_utc(release->expires)) == release->expires, "a list's expiry reads back as written");
  }

  engine.ResetUpdate();
  const int result = engine.ParseUpdateList(xml);
  fuzz::check(result == 0 || result == 3 || result == 8 || result == 9, "the list gives one of its results");
  if (result == 8 || result == 9) return 0;  // the engine stops before it counts
  std::int64_t total = 0;
  for (const UpdateItem& item : engine.items_) {
    fuzz::check(is_safe_item_name(item.name), "a kept item has a safe name");
    fuzz::check(is_below(engine.exe_dir_, item.local_path) || is_below(engine.third_party_path_, item.local_path),
                "a kept item is installed inside the installation or the TP directory");
    fuzz::check(item.size > 0 && item.size <= kMaxItemSize, "a kept item's size is in range");
    fuzz::check(!item.md5.empty() && !item.url.empty(), "a kept item has a digest and a URL");
    fuzz::check(item.sha256.empty() || item.sha256.size() == 64, "a kept item's SHA-256 is whole");
    total = add_sizes(total, item.size);
  }
  fuzz::check(engine.need_bytes_ == total, "the bytes to fetch are the kept items' sizes");
  fuzz::check(result != 3 || total > 0, "files to fetch have bytes");
  fuzz::check(fs::exists(installation.outside), "nothing outside the drive root is touched");
  return 0;
}
