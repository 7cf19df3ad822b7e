/*
 * Builds both sides of the demo's update: the old installation, and the new release with the
 * service configuration that announces it. Product, component and skin are first written to a
 * staging folder; the product is then copied to the served folder, the skin is zipped there, and
 * the release builder adds its packages and signed list. The resulting `Release` carries the
 * paths, names and list URL that `service_config` puts into the service's answers, so the release
 * has to be made first.
 */
#include "demo_release.h"

#include <json/json.h>

#include <fstream>
#include <random>

#include "logo_icon.h"
#include "make_release/release_builder.h"
#include "make_release/release_folder.h"
#include "make_release/zip_packer.h"

namespace demo {
namespace {

namespace fs = std::filesystem;

// The largest file of the release: the one the slow demo stalls midway.
constexpr const char* kLargeFile = "data/levels.pak";
// 24 << 20 is 24 MiB, or 25,165,824 bytes.
constexpr size_t kLargeFileBytes = 24 << 20;
// The build the release makes: the version service announces it and the signed list names it.
constexpr int kReleaseBuild = 1849;

// Creates missing parent folders and replaces an existing file; binary mode keeps the bytes as
// given.
void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The same bytes on every run, so the lists and digests of two runs agree.
std::string filler(size_t size, unsigned seed) {
  // The C++ standard fixes the output of `mt19937` for a given seed, so the bytes do not depend on
  // the library either. Different seeds keep the files distinct.
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

void copy_program(const fs::path& program, const fs::path& target) {
  fs::create_directories(target.parent_path());
  fs::copy_file(program, target, fs::copy_options::overwrite_existing);
}

// The product of build 1849 as it is unpacked beside the launcher.
void write_product(const fs::path& dir, const Programs& programs) {
  copy_program(programs.next_launcher, dir / "arcadeloungelauncher.exe");
  copy_program(programs.core_client, dir / "arcadelounge.exe");
  write_file(dir / "bin/game_rules.json", R"({"build": 1849, "rules": ["new season", "ranked queue"]})" "\n");
  write_file(dir / "bin/engine.dat", filler(256 << 10, 1849));
  write_file(dir / kLargeFile, filler(kLargeFileBytes, 7));
  write_file(dir / "资源/界面/说明.txt", "Arcadia游戏中心 1849：新的赛季，新的界面。\n");
}

// The TP component: unpacked into the player's TP folder, outside the installation.
void write_third_party(const fs::path& dir) {
  write_file(dir / "cef/libcef.so", filler(96 << 10, 3));
  write_file(dir / "cef/locales/zh-CN.pak", filler(16 << 10, 4));
}

void pack(const fs::path& folder, const fs::path& archive) {
  fs::create_directories(archive.parent_path());
  release::pack_folder(release::scan_folder(folder), archive);
}

}  // namespace

// `LayOut` comes first, and the first step to report failure ends the work with false.
// `bin/engine.dat` differs from the release's in size and seed (128 KiB against 256 KiB) and the
// rules file differs in text, so both are out of date, while `data/levels.pak` is absent and
// therefore new to the player.
bool lay_out_installation(const harness::Installation& install, const Programs& programs, int service_port) {
  if (!install.LayOut(programs.launcher, programs.wmic, service_port)) return false;
  if (!install.AddProgram(programs.core_client, "arcadelounge.exe")) return false;
  write_file(install.Path("bin/game_rules.json"), R"({"build": 1848, "rules": ["old season"]})" "\n");
  write_file(install.Path("bin/engine.dat"), filler(128 << 10, 1848));
  write_file(install.Path("config/config.ini"), "[Install]\r\nflag=1\r\n");
  return true;
}

Release make_demo_release(const fs::path& work, const Programs& programs, const std::string& base_url) {
  // Initialised by position, in the order of the struct's fields; the two empty braces are the
  // public key and the items, filled in once the builder has run.
  Release made{work / "served", base_url + "files/update.xml", {}, {}, "星辰游戏中心", "星辰"};
  const fs::path staging = work / "staging";
  write_product(staging / "product", programs);
  write_third_party(staging / "third_party");
  harness::write_logo_icon(staging / "skin/logo.ico");
  // `fs::copy` creates only the last folder of its target, so `served` must exist beforehand.
  // Without an overwrite option it also throws on files already there, which is why `work` has to
  // be fresh.
  fs::create_directories(made.served);
  fs::copy(staging / "product", made.served / "files", fs::copy_options::recursive);
  pack(staging / "skin", made.served / "skin/skinex.zip");
  pack(staging / "skin", made.served / "skin/skinun.zip");

  release::ReleaseOptions options;
  options.base_url = base_url + "files/";
  // The builder gets the staged product for packing and the served copy as release folder, so the
  // product is copied above and not moved.
  options.pack_product = staging / "product";
  options.pack_third_party = staging / "third_party";
  options.release_dir = made.served / "files";
  options.sign_key = programs.list_key;
  options.version = kReleaseBuild;
  options.channel = "arcadelounge";  // the launcher's base channel
  release::ReleaseResult result = release::make_release(options);
  made.items = std::move(result.items);
  made.list_public_key = std::move(result.public_key);
  return made;
}

std::string service_config(const Release& release, bool slow) {
  Json::Value config;
  config["release_dir"] = release.served.string();
  Json::Value& reply = config["upgrade"]["body"]["retData"];
  // The same constant as `options.version`; if the two differed, the service would announce a
  // build other than the one the list was made for.
  reply["version"] = kReleaseBuild;
  reply["metaXml"] = release.list_url;
  reply["isUpdate"] = 1;
  reply["content"] = "1849：新的赛季";
  Json::Value& skin = config["skin"];
  skin["update"] = "skin/skinex.zip";
  skin["install"] = "skin/skinun.zip";
  skin["shortcutName"] = release.shortcut_name;
  skin["trayName"] = release.tray_name;
  if (slow) {
    // The key is the request path, `/files/data/levels.pak`, so only this file is held up.
    Json::Value& stall = config["faults"][std::string("/files/") + kLargeFile];
    // A quarter of the file: the stall sets in after 6,291,456 bytes.
    stall["stall_after"] = static_cast<Json::UInt>(kLargeFileBytes / 4);
    stall["stall_ms"] = 4000;
  }
  return Json::writeString(Json::StreamWriterBuilder(), config);
}

}  // namespace demo
