// The skin service's reply: any text is read without harm; only a success with data counts as
// one; a reply that leaves no package URL withdraws the brand (both packages go), and one that
// names a package keeps them for the download to compare; nothing outside the installation's
// resource folder is touched.
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "launcher_core/json_members.h"
#include "launcher_core/skin_manager.h"

namespace {

namespace fs = std::filesystem;

class Skins : public SkinManager {
 public:
  using SkinManager::Init;
  using SkinManager::install_bag_url_;
  using SkinManager::update_bag_url_;
};

// True for the reply the service sends on success: an object with "success" true and "retData".
bool is_success(const std::string& text) {
  const std::optional<Json::Value> root = parse_json(text);
  return root && root->isObject() && (*root)["success"].isBool() && (*root)["success"].asBool() &&
         !(*root)["retData"].isNull();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ScratchDir scratch;
  static const fs::path exe_dir = scratch.path() / "L";
  static const fs::path outside = scratch.path() / "outside.txt";
  static const bool prepared = [] {
    fs::create_directories(exe_dir / "res");
    std::ofstream(outside) << "outside";
    return true;
  }();
  (void)prepared;
  for (const char* name : {"skinex.zip", "skinun.zip"}) std::ofstream(exe_dir / "res" / name) << "package";

  Skins skins;
  skins.Init("{}", L"Quorra", exe_dir.wstring());
  const std::string reply(reinterpret_cast<const char*>(data), size);
  fuzz::check(skins.ParseData(reply) == is_success(reply), "only a success with data counts");
  const bool withdrawn = skins.update_bag_url_.empty() && skins.install_bag_url_.empty();
  for (const char* name : {"skinex.zip", "skinun.zip"})
    fuzz::check(fs::exists(exe_dir / "res" / name) != withdrawn, "the packages go exactly when no URL is left");
  fuzz::check(fs::exists(outside), "nothing outside the installation is touched");
  return 0;
}
