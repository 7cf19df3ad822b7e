// The branding sequence (Init, LoadSkin, ApplyShortcut, ApplyTrayName) in temp installations,
// with the local update service as the channel-package service and its storage, and temp XDG
// folders as the desktops.
#include "launcher_core/skin_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "make_release/zip_writer.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "support/desktop_entry.h"
#include "support/foreign_urls.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "tq_common/curl/curl_global.h"
#include "tq_common/file_helper.h"
#include "tq_common/log/file_logger.h"
#include "tq_common/service_config.h"
#include "tq_common/xmd5.h"
#include "tq_common/string_helper.h"
#include "update_server.h"

namespace {

namespace fs = std::filesystem;
using test_support::key_of;

// The default name handed to Init. The launcher falls back to it when the service names nothing,
// cannot be reached, or sends a name that cannot become a file name. Its non-ASCII characters also
// take the wide and UTF-8 conversions through file names and profile values.
constexpr const wchar_t* kDefaultName = L"Arcadia游戏中心";

// The manager with its state and its directory seam in reach.
class TestSkinManager : public SkinManager {
 public:
  using SkinManager::channel_config_path_;
  using SkinManager::current_shortcut_name_;
  using SkinManager::Init;
  using SkinManager::logo_path_;
  using SkinManager::shortcut_name_;
  using SkinManager::tray_name_;
};

// A zip of (name, bytes) entries, deflated, written to `path`; its bytes.
std::string zip_of(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  // The checks here are EXPECT, since gtest's ASSERT macros return without a value and so need a
  // void function. The file is read back only after Commit, and the caller's folder must already
  // exist.
  release::ZipWriter zip(path);
  for (const auto& [name, bytes] : entries) EXPECT_TRUE(zip.AddBytes(name, bytes, {})) << name;
  EXPECT_TRUE(zip.Commit());
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

// Gives each test its own installation, desktops, log and local service below one temp folder.
// Tests arrange files and a service reply, run one or more starts, and then judge by the files,
// profile values, log entries and requests left behind.
class SkinManagerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(http_helper::global_init()); }

  // The XDG variables are set before a manager exists, so that both desktops resolve into the temp
  // folder. The log level admits all entries because several tests count them, and the log folder
  // must exist for LogLinesWith to list it.
  void SetUp() override {
    env_.set("XDG_DATA_DIRS", (dir_.path() / "share").string());
    env_.set("XDG_DESKTOP_DIR", (dir_.path() / "Desktop").string());
    fs::create_directories(dir_.path() / "log" / "lg_log");
    fs::create_directories(dir_.path() / "Games" / "L" / "config");
    logger_.SetLevel(log_level::kAll);
    g_logger = &logger_;
    ASSERT_TRUE(server_.Start());
    ServiceConfig::Get().SetApiHostsForTest({server_.HttpBase()});
  }

  // The API hosts and g_logger outlive the fixture, while logger_ is a member of it. Without the
  // reset, code that runs after this test would log through a dangling pointer.
  void TearDown() override {
    ServiceConfig::Get().SetApiHostsForTest({});
    g_logger = nullptr;
  }

  // ASSERT_TRUE leaves only this helper, not the calling test; it also guards the dereference of
  // the optional below. Parse gets the temp folder, under which PublishPackage puts its release
  // files.
  void Serve(const std::string& json) {
    std::string error;
    std::optional<update_server::ServerConfig> config = update_server::ServerConfig::Parse(json, dir_.path(), error);
    ASSERT_TRUE(config) << error;
    server_.SetConfig(std::move(*config));
  }
  // The service names these release files as packages (empty: none).
  void ServeSkin(std::string_view update, std::string_view install, std::string_view shortcut_name = "",
                 std::string_view tray_name = "") {
    // A string_view need not end in a null character, so each value goes in as a length and a
    // pointer. The length must be an int for "%.*s", hence the casts. The values are not escaped:
    // a quote or a backslash in a name would break the JSON.
    Serve(string_format(R"({"skin": {"update": "%.*s", "install": "%.*s", "shortcutName": "%.*s",)"
                        R"( "trayName": "%.*s"}})",
                        static_cast<int>(update.size()), update.data(), static_cast<int>(install.size()),
                        install.data(), static_cast<int>(shortcut_name.size()), shortcut_name.data(),
                        static_cast<int>(tray_name.size()), tray_name.data()));
  }
  // A release package holding logo.ico with `logo` as its bytes; its bytes.
  std::string PublishPackage(std::string_view name, std::string_view logo) const {
    // The name may hold folders, as in "skin/skinex.zip", so its parent is created first. The
    // returned bytes let a test compare a downloaded package with the published one.
    fs::create_directories((dir_.path() / "release" / name).parent_path());
    return zip_of(dir_.path() / "release" / name, {{"logo.ico", std::string(logo)}, {"layout.xml", "<Window/>"}});
  }

  // The query test finds channel_name again as packageName and the version as a request header.
  // The two parameters select behavior: the business type decides which channelconfig.cfg is read,
  // and product type "1" leaves shortcuts and names alone.
  static std::string InitText(std::string_view busi_type = "qz_udaanjkhnjshjdu", std::string_view type = "0") {
    return string_format(R"({"version":1848,"channel_name":"arcadelounge","busi_type":"%.*s","req_channel":3,)"
                         R"("app_id":"ceWfZpzbhg_thnYD96E","product_type":"%.*s"})",
                         static_cast<int>(busi_type.size()), busi_type.data(), static_cast<int>(type.size()),
                         type.data());
  }

  // One start's branding sequence with a fresh manager; the manager afterwards.
  TestSkinManager Start(const std::string& init_text = InitText()) {
    // The order matters: the entry ApplyShortcut writes carries the name and logo that LoadSkin
    // brought. All three steps are expected to return true even with a stopped server or a
    // rejected reply, so tests must look for the outcome in files and logs, not in these results.
    TestSkinManager manager;
    manager.Init(init_text, kDefaultName, ExeDir());
    EXPECT_TRUE(manager.LoadSkin());
    EXPECT_TRUE(manager.ApplyShortcut());
    EXPECT_TRUE(manager.ApplyTrayName());
    return manager;
  }

  std::wstring ExeDir() const { return dir_.wide("Games/L"); }
  // With no name this is the resource directory itself, since appending an empty path only adds a
  // separator.
  fs::path Res(std::string_view name = {}) const { return dir_.path() / "Games" / "L" / "res" / name; }
  fs::path CommonDesktop() const { return dir_.path() / "share" / "applications"; }
  fs::path UserDesktop() const { return dir_.path() / "Desktop"; }
  // The launcher's entry that shows as `name`: its file name lies in a namespace of ours.
  static fs::path Shortcut(const fs::path& desktop, std::string_view name) {
    return desktop / ("vexa-launcher-shortcut-" + std::string(name) + ".desktop");
  }
  // A desktop entry as the launcher writes one, down to what marks it as ours.
  static std::string OurEntry(std::string_view name) {
    return "[Desktop Entry]\nType=Application\nName=" + std::string(name) +
           "\nExec=/opt/launcher\nX-Vexa-Launcher-Shortcut=true\n";
  }
  // A file that is missing gives an empty string, not an error. Comparing with non-empty bytes
  // therefore also proves that the file exists, whereas a check that some text is absent proves
  // nothing about that.
  static std::string Read(const fs::path& file) {
    std::ostringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    return text.str();
  }
  // Creates the missing folders and truncates an existing file, so it serves both to plant a file
  // and to reset one between rounds.
  static void Write(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }

  // The default value tells an absent key or file from a key with an empty value.
  std::wstring Ini(const wchar_t* file, const wchar_t* section, const wchar_t* key) const {
    return platform::read_profile_string(join(file), section, key, L"<missing>");
  }
  std::wstring join(const wchar_t* file) const { return ExeDir() + L"/" + file; }
  std::wstring ChannelName() const { return Ini(L"channelconfig.cfg", L"shortcut", L"name"); }
  std::wstring LogoValue() const { return Ini(L"config/config.ini", L"skin", L"logo"); }

  // The .ico files in the resource directory other than logo.ico.
  std::vector<std::string> LogoCopies() const {
    // The copies get random names, so tests have to find them by listing. The iterator throws if
    // the resource directory does not exist.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Res()))
      if (entry.path().extension() == ".ico" && entry.path().filename() != "logo.ico")
        names.push_back(entry.path().filename());
    return names;
  }

  // The log entries that contain `text`, each up to the next entry (server text and the header
  // block bring line breaks of their own).
  std::vector<std::string> LogLinesWith(std::string_view text) const {
    std::string log;
    for (const auto& file : fs::directory_iterator(dir_.path() / "log" / "lg_log")) log += Read(file.path());
    std::vector<std::string> entries;
    // An entry ends where a line break is followed by the next "[skin][". For the log
    // "[skin][a\nb\n[skin][c" the first search finds position 10, which gives "[skin][a\nb"; start
    // becomes 11, the search finds nothing, and min() turns npos into the log's size, which gives
    // "[skin][c". Start then lies past the end and the loop stops.
    for (size_t start = 0; start < log.size();) {
      const size_t next = std::min(log.find("\n[skin][", start), log.size());
      const std::string entry = log.substr(start, next - start);
      if (entry.find(text) != std::string::npos) entries.push_back(entry);
      start = next + 1;
    }
    return entries;
  }

  // Counts what the server recorded, so zero shows that a package was not even asked for. The path
  // is given without a query.
  size_t Requests(std::string_view path) const { return server_.Record().ForPath(std::string(path)).size(); }

  // The declaration order is needed: logger_ takes its paths from dir_ in its initializer.
  // Destruction runs backwards, so the server and the logger are gone before the temp folder is.
  test_support::TempDir dir_;
  test_support::ScopedEnv env_;
  FileLogger logger_{L"skin", dir_.wide("log/lg_log/skin_log"), dir_.wide("log/skin")};
  update_server::UpdateServer server_;
};

// One start must send exactly one query. An empty problem means the server had no complaint about
// the request. The log check expects the version as the last header line, directly before the "]["
// that leads to the reply; headers and reply count as one entry despite their line breaks.
TEST_F(SkinManagerTest, TheQueryNamesTheChannelAndSendsTheSignedBlockWithTheSkinVersion) {
  Start();
  const auto queries = server_.Record().ForPath("/kd-assist/channelPackageConf/getChannelPackageConf");
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0].query, "packageName=arcadelounge");
  EXPECT_EQ(queries[0].problem, "");
  EXPECT_EQ(queries[0].Header("version"), "1848");
  const auto logged = LogLinesWith("LoadSkin recv[");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("\r\nversion:1848]["), std::string::npos) << logged[0];
  EXPECT_NE(logged[0].find(R"("success":true)"), std::string::npos) << logged[0];
}

// A reply that arrives but offers no usable package removes both packages, logo.ico and the
// recorded copy, whether or not it is logged as an error. A missing "success" counts as a failure,
// while success with a null retData counts as an empty brand. Compare
// ANetworkFailureChangesNoPackageOrLogo, where no reply arrives and the files stay.
TEST_F(SkinManagerTest, AReplyWithoutPackagesWithdrawsTheBrand) {
  struct Case {
    std::string config;
    std::string logged;  // an ERROR text, or empty for none
  };
  const std::vector<Case> cases = {
      {"{}", ""},  // a success with both URLs empty
      {R"({"channel_package": {"body": "not json"}})", "parse data failed"},
      {R"({"channel_package": {"body": {"success": false, "retData": {"updateBagPath": "http://127.0.0.1:1/x"}}}})",
       "ret failed"},
      {R"({"channel_package": {"body": {"retData": {}}}})", "ret failed"},
      {R"({"channel_package": {"body": {"success": true, "retData": null}}})", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    // The previous case has deleted these files, so each case plants them again; otherwise the
    // later cases would pass without a deletion.
    for (const char* name : {"skinex.zip", "skinun.zip", "logo.ico", "ab12c.ico"}) Write(Res(name), "old");
    ASSERT_TRUE(platform::write_profile_string(join(L"config/config.ini"), L"skin", L"logo", L"ab12c.ico"));
    Serve(c.config);
    // The log grows over all cases, and "ret failed" is expected in two of them, so only the
    // difference counts. A case with an expected text must add one such entry; a case without one
    // must add no ERROR entry at all.
    const size_t errors_before = LogLinesWith(c.logged.empty() ? "[ERROR]" : c.logged).size();
    Start();
    for (const char* name : {"skinex.zip", "skinun.zip", "logo.ico", "ab12c.ico"}) EXPECT_FALSE(fs::exists(Res(name)));
    EXPECT_EQ(LogLinesWith(c.logged.empty() ? "[ERROR]" : c.logged).size(), errors_before + !c.logged.empty());
    EXPECT_EQ(ChannelName(), kDefaultName);
  }
}

// The update package on disk already matches its announced digest, so only the install package is
// requested. The direct calls then pin the rule down: case does not matter, but an empty digest or
// a missing file is not current, and so leads to a download.
TEST_F(SkinManagerTest, APackageWithTheAnnouncedDigestInAnotherCaseIsNotFetchedAgain) {
  const std::string update = PublishPackage("skin/skinex.zip", "logo A");
  const std::string install = PublishPackage("skin/skinun.zip", "logo A");
  Write(Res("skinex.zip"), update);
  ServeSkin("skin/skinex.zip", "skin/skinun.zip", "A");  // the service announces upper-case digests
  TestSkinManager manager;
  manager.Init(InitText(), kDefaultName, ExeDir());
  EXPECT_TRUE(manager.LoadSkin());
  EXPECT_EQ(Requests("/skin/skinex.zip"), 0u);
  EXPECT_EQ(Requests("/skin/skinun.zip"), 1u);
  EXPECT_EQ(Read(Res("skinun.zip")), install);
  const std::string md5 = wide_to_utf8(file_md5(platform::wide_path(Res("skinex.zip"))));
  EXPECT_TRUE(manager.IsPackageCurrent(platform::wide_path(Res("skinex.zip")), to_upper(md5)));
  EXPECT_TRUE(manager.IsPackageCurrent(platform::wide_path(Res("skinex.zip")), to_lower(md5)));
  EXPECT_FALSE(manager.IsPackageCurrent(platform::wide_path(Res("skinex.zip")), ""));
  EXPECT_FALSE(manager.IsPackageCurrent(platform::wide_path(Res("gone.zip")), md5));
  // No temporary file may stay behind once the package is in place.
  EXPECT_FALSE(fs::exists(Res("skinun.zip.tmp")));
}

// Both downloads must fail and leave the old file, but they notice it at different points: the
// update package by the storage's error document, the install package only by its digest.
TEST_F(SkinManagerTest, TheStoragesNoSuchKeyKeepsTheOldUpdatePackageAndFailsTheInstallPackagesDigest) {
  Write(Res("skinex.zip"), "old update package");
  Write(Res("skinun.zip"), "old install package");
  ServeSkin("skin/missing.zip", "skin/missing.zip", "A");
  TestSkinManager manager;
  manager.Init(InitText(), kDefaultName, ExeDir());
  // The reply is given to ParseData directly because it needs a digest for a file that does not
  // exist. The paths are appended to HttpBase without a slash, so the base must end in one.
  ASSERT_TRUE(manager.ParseData(R"({"success":true,"retData":{"updateBagPath":")" + server_.HttpBase() +
                                R"(skin/missing.zip","updateBagMd5":"0123456789abcdef0123456789abcdef",)"
                                R"("installUninstallBagPath":")" + server_.HttpBase() +
                                R"(skin/missing.zip","installUninstallBagMd5":"0123456789abcdef0123456789abcdef"}})"));
  EXPECT_FALSE(manager.DownloadUpdateSkin());
  EXPECT_EQ(Read(Res("skinex.zip")), "old update package");
  // Counted before the install package is tried, so this one entry belongs to the update package.
  const auto logged = LogLinesWith("recv error[");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("<Code>NoSuchKey</Code>"), std::string::npos);
  // The install package has no such test, but the error document is not the announced package.
  EXPECT_FALSE(manager.DownloadInstallUninstallSkin());
  EXPECT_EQ(Read(Res("skinun.zip")), "old install package");
  EXPECT_EQ(LogLinesWith("md5 error[").size(), 1u);
}

// LoadSkin still returns true when both packages are refused; only the two download methods report
// it. A refused package must not be unpacked either, so logo.ico keeps its old bytes and no
// random-named copy appears.
TEST_F(SkinManagerTest, APackageThatDoesNotMatchItsAnnouncedDigestKeepsTheOldOne) {
  for (const char* name : {"skinex.zip", "skinun.zip"}) Write(Res(name), std::string("old ") + name);
  Write(Res("logo.ico"), "old logo");
  PublishPackage("skin/skinex.zip", "logo A");
  PublishPackage("skin/skinun.zip", "logo A");
  // The service announces the digests of the published files, and sends other bytes.
  Serve(R"({"skin": {"update": "skin/skinex.zip", "install": "skin/skinun.zip", "shortcutName": "A"},)"
        R"( "faults": {"/skin/skinex.zip": {"body": "tampered"}, "/skin/skinun.zip": {"body": "tampered"}}})");
  TestSkinManager manager;
  manager.Init(InitText(), kDefaultName, ExeDir());
  EXPECT_TRUE(manager.LoadSkin());
  // LoadSkin has already tried each package once. These calls fetch them again to see the return
  // values, which makes 2 packages times 2 attempts, the 4 log entries expected below.
  EXPECT_FALSE(manager.DownloadUpdateSkin());
  EXPECT_FALSE(manager.DownloadInstallUninstallSkin());
  for (const char* name : {"skinex.zip", "skinun.zip"}) EXPECT_EQ(Read(Res(name)), std::string("old ") + name);
  EXPECT_EQ(Read(Res("logo.ico")), "old logo");
  EXPECT_TRUE(LogoCopies().empty());
  const auto logged = LogLinesWith("md5 error[");
  ASSERT_EQ(logged.size(), 4u);  // each package, fetched twice
  EXPECT_NE(logged[0].find("[ERROR]"), std::string::npos) << logged[0];
  EXPECT_NE(logged[0].find("skin/skinex.zip"), std::string::npos) << logged[0];
}

// Opening the fixed ".tmp" name for writing would follow the link and overwrite victim.txt.
// Renaming the link into place would leave skinex.zip as a link, which is why that is checked
// apart from the contents.
TEST_F(SkinManagerTest, APackageIsWrittenPastALinkPlantedAtATemporaryName) {
  Write(dir_.path() / "victim.txt", "precious");
  fs::create_directories(Res());
  for (const char* name : {"skinex.zip.tmp", "skinun.zip.tmp"}) fs::create_symlink(dir_.path() / "victim.txt", Res(name));
  const std::string update = PublishPackage("skin/skinex.zip", "logo A");
  const std::string install = PublishPackage("skin/skinun.zip", "logo B");
  ServeSkin("skin/skinex.zip", "skin/skinun.zip", "A");
  Start();
  EXPECT_EQ(Read(dir_.path() / "victim.txt"), "precious");
  EXPECT_FALSE(fs::is_symlink(Res("skinex.zip")));
  EXPECT_EQ(Read(Res("skinex.zip")), update);
  EXPECT_EQ(Read(Res("skinun.zip")), install);
}

// The digest is the right one for the file, so the digest test would let it pass and only the
// URL's protocol can stop it.
TEST_F(SkinManagerTest, APackageUrlOfAnotherProtocolThanHttpBringsNothingIntoTheResources) {
  // The reply names a private file of the user as both packages, with its very digest.
  Write(dir_.path() / "private" / "secret.txt", "private bytes");
  const std::string url = test_support::file_url(dir_.path() / "private" / "secret.txt");
  const std::string md5 = md5_hex("private bytes");
  Serve(R"({"channel_package": {"body": {"success": true, "retData": {"updateBagPath": ")" + url +
        R"(", "updateBagMd5": ")" + md5 + R"(", "installUninstallBagPath": ")" + url +
        R"(", "installUninstallBagMd5": ")" + md5 + R"("}}}})");
  Start();
  EXPECT_FALSE(fs::exists(Res("skinex.zip")));
  EXPECT_FALSE(fs::exists(Res("skinun.zip")));
  // Looks through the whole resource directory, so that a leftover under a temporary or random
  // name is found too, not just the two package names.
  for (const auto& entry : fs::recursive_directory_iterator(Res()))
    EXPECT_EQ(Read(entry.path()).find("private bytes"), std::string::npos) << entry.path();
}

// Each start with a logo makes a copy under a new random name and drops the former one: round one
// replaces stale.ico, round two the copy from round one. The config value, GetLogoPath and the
// shortcut's Icon must all name that same copy, or the shortcut would point to a deleted file.
TEST_F(SkinManagerTest, EveryExtractedLogoReplacesThePreviousCopy) {
  Write(Res("stale.ico"), "a copy of an earlier start");
  ASSERT_TRUE(platform::write_profile_string(join(L"config/config.ini"), L"skin", L"logo", L"stale.ico"));
  for (const char* logo : {"logo A", "logo B"}) {
    SCOPED_TRACE(logo);
    PublishPackage("skin/skinex.zip", logo);
    ServeSkin("skin/skinex.zip", "", "A");
    const TestSkinManager manager = Start();
    const std::vector<std::string> copies = LogoCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].size(), 9u);  // five random characters + ".ico"
    EXPECT_EQ(Read(Res(copies[0])), logo);
    EXPECT_EQ(Read(Res("logo.ico")), logo);
    EXPECT_EQ(LogoValue(), utf8_to_wide(copies[0]));
    EXPECT_EQ(manager.GetLogoPath(), platform::wide_path(Res(copies[0])));
    EXPECT_EQ(key_of(Read(Shortcut(CommonDesktop(), "A")), "Icon"), Res(copies[0]).string());
  }
}

// ExtractLogo returns true even when it extracts nothing, both for a file that is not a zip and
// for one that does not exist. Callers cannot learn from the result whether there is a logo; the
// old logo and its recorded copy are gone, and the log holds the error.
TEST_F(SkinManagerTest, AnArchiveThatCannotBeReadDropsTheLogo) {
  Write(Res("logo.ico"), "old");
  Write(Res("ab12c.ico"), "old");
  ASSERT_TRUE(platform::write_profile_string(join(L"config/config.ini"), L"skin", L"logo", L"ab12c.ico"));
  Write(Res("skinex.zip"), "not a zip");
  TestSkinManager manager;
  manager.Init(InitText(), kDefaultName, ExeDir());
  EXPECT_TRUE(manager.ExtractLogo(platform::wide_path(Res("skinex.zip"))));
  EXPECT_FALSE(fs::exists(Res("logo.ico")));
  EXPECT_FALSE(fs::exists(Res("ab12c.ico")));
  EXPECT_EQ(LogLinesWith("unzip logo error").size(), 1u);
  EXPECT_TRUE(manager.ExtractLogo(platform::wide_path(Res("gone.zip"))));
}

// Both values lead from Games/L/res to Games/L/victim.ico, the first by one step up, the second by
// two steps up and down again through L. Such a value must count as no logo in both uses: as the
// icon of the shortcut and as the name of the copy to delete.
TEST_F(SkinManagerTest, ALogoValueThatLeavesTheResourceDirectoryNamesNoLogo) {
  const fs::path victim = dir_.path() / "Games/L/victim.ico";
  for (const wchar_t* value : {L"../victim.ico", L"../../L/victim.ico"}) {
    SCOPED_TRACE(wide_to_utf8(value));
    Write(victim, "outside res");
    ASSERT_TRUE(platform::write_profile_string(join(L"config/config.ini"), L"skin", L"logo", value));
    TestSkinManager manager;
    manager.Init(InitText(), kDefaultName, ExeDir());
    EXPECT_EQ(manager.GetLogoPath(), L"");
    ServeSkin("", "", "A");  // the brand is withdrawn: the logo files go
    Start();
    EXPECT_EQ(Read(victim), "outside res");
    EXPECT_FALSE(key_of(Read(Shortcut(CommonDesktop(), "A")), "Icon"));
  }
}

// One business type, compared without regard to case, reads resources/channelconfig.cfg; another
// one or an empty one reads the file in the installation's root. The file is chosen in Init, which
// also reads the current shortcut name from it.
TEST_F(SkinManagerTest, TheSecondClientsBusinessTypeInAnyCaseReadsTheResourcesConfiguration) {
  Write(dir_.path() / "Games/L/channelconfig.cfg", "[shortcut]\nname=Root\n");
  Write(dir_.path() / "Games/L/resources/channelconfig.cfg", "[shortcut]\nname=Resources\n");
  const std::vector<std::pair<std::string, std::wstring>> cases = {
      {"JX_ZJCRC62WPYATJHF", L"Resources"},
      {"jx_zjcrc62wpyatjhf", L"Resources"},
      {"qz_udaanjkhnjshjdu", L"Root"},
      {"", L"Root"},
  };
  for (const auto& [busi_type, name] : cases) {
    TestSkinManager manager;
    manager.Init(InitText(busi_type), kDefaultName, ExeDir());
    EXPECT_EQ(manager.current_shortcut_name_, name) << busi_type;
  }
  TestSkinManager manager;
  // Text that does not parse leaves both the path and the name empty; the default name does not
  // step in here.
  manager.Init("not json", kDefaultName, ExeDir());
  EXPECT_EQ(manager.current_shortcut_name_, L"");
  EXPECT_EQ(manager.channel_config_path_, L"");
}

// Without a service the names fall back to the default, and the shortcut is still written, since a
// missing logo only leaves out the Icon key. The "recv" entry is logged even though nothing was
// received.
TEST_F(SkinManagerTest, FirstStartWithoutAReplyCreatesTheDefaultShortcutWithoutAnIcon) {
  server_.Stop();
  Start();
  const fs::path shortcut = Shortcut(CommonDesktop(), "Arcadia游戏中心");
  const std::string entry = Read(shortcut);
  EXPECT_EQ(key_of(entry, "Name"), "Arcadia游戏中心");
  EXPECT_FALSE(key_of(entry, "Icon"));
  const auto exec = key_of(entry, "Exec");
  ASSERT_TRUE(exec);
  // The launcher's executable is the test program itself here, so the Exec line must come out as
  // the target of /proc/self/exe and have no further arguments.
  EXPECT_EQ(test_support::run_exec(*exec, ""), std::vector<std::string>{fs::read_symlink("/proc/self/exe")});
  const test_support::Validation validation = test_support::validate_desktop_entry(shortcut);
  EXPECT_EQ(validation.exit_code, 0) << validation.output;
  EXPECT_EQ(ChannelName(), kDefaultName);
  EXPECT_EQ(Ini(L"channelconfig.cfg", L"tray", L"name"), kDefaultName);
  EXPECT_EQ(LogLinesWith("LoadSkin recv[").size(), 1u);
}

// The second start finds "A" recorded in channelconfig.cfg and so knows which entry to remove from
// the common desktop. The reply without a tray name puts the default back, rather than keeping
// "Tray A" from the previous brand.
TEST_F(SkinManagerTest, ABrandRenameReplacesTheShortcutAndRecordsTheNewName) {
  PublishPackage("skin/skinex.zip", "logo A");
  ServeSkin("skin/skinex.zip", "", "A", "Tray A");
  Start();
  ASSERT_TRUE(fs::exists(Shortcut(CommonDesktop(), "A")));
  EXPECT_EQ(Ini(L"channelconfig.cfg", L"tray", L"name"), L"Tray A");
  // Copies of the launcher's entries on the user's own desktop.
  Write(Shortcut(UserDesktop(), "B"), OurEntry("B"));
  // On the user's desktop only the copy with the new name is removed, so the entries for "A" and
  // "B" must come out differently there.
  Write(Shortcut(UserDesktop(), "A"), OurEntry("A"));

  PublishPackage("skin/skinex.zip", "logo B");
  ServeSkin("skin/skinex.zip", "", "B");  // and no tray name
  Start();
  EXPECT_FALSE(fs::exists(Shortcut(CommonDesktop(), "A")));
  EXPECT_FALSE(fs::exists(Shortcut(CommonDesktop(), "Arcadia游戏中心")));
  const std::string entry = Read(Shortcut(CommonDesktop(), "B"));
  EXPECT_EQ(key_of(entry, "Name"), "B");
  EXPECT_EQ(key_of(entry, "X-Vexa-Launcher-Shortcut"), "true");
  const auto icon = key_of(entry, "Icon");
  ASSERT_TRUE(icon);
  EXPECT_EQ(Read(*icon), "logo B");
  EXPECT_EQ(*icon, Res(wide_to_utf8(LogoValue())).string());
  EXPECT_FALSE(fs::exists(Shortcut(UserDesktop(), "B")));
  EXPECT_TRUE(fs::exists(Shortcut(UserDesktop(), "A")));  // the previous name there is left alone
  EXPECT_EQ(ChannelName(), L"B");
  EXPECT_EQ(Ini(L"channelconfig.cfg", L"tray", L"name"), kDefaultName);
  EXPECT_EQ(test_support::validate_desktop_entry(Shortcut(CommonDesktop(), "B")).exit_code, 0);
}

// The name from the service is also another application's file name. Because the launcher puts its
// own prefix before the name, its entry lies beside the foreign one, both when it is written and
// when the next rename deletes it.
TEST_F(SkinManagerTest, AServerNameEqualToAnotherApplicationsIdLeavesThatApplicationsEntries) {
  Write(CommonDesktop() / "firefox-esr.desktop", "the browser's entry");
  Write(UserDesktop() / "firefox-esr.desktop", "the user's copy of it");
  ServeSkin("", "", "firefox-esr");
  Start();
  EXPECT_EQ(Read(CommonDesktop() / "firefox-esr.desktop"), "the browser's entry");
  EXPECT_EQ(Read(UserDesktop() / "firefox-esr.desktop"), "the user's copy of it");
  EXPECT_EQ(key_of(Read(Shortcut(CommonDesktop(), "firefox-esr")), "Name"), "firefox-esr");
  EXPECT_EQ(ChannelName(), L"firefox-esr");

  ServeSkin("", "", "B");  // the recorded name's entry that goes is the launcher's own
  Start();
  EXPECT_FALSE(fs::exists(Shortcut(CommonDesktop(), "firefox-esr")));
  EXPECT_EQ(Read(CommonDesktop() / "firefox-esr.desktop"), "the browser's entry");
  EXPECT_TRUE(fs::exists(Shortcut(CommonDesktop(), "B")));
}

// A matching file name alone does not make an entry the launcher's; the X- key does, and it is
// missing here. The foreign file blocks the entry for "A", and the recorded name then stays "Old",
// so that the record does not claim an entry that was not written.
TEST_F(SkinManagerTest, AnEntryWithoutOurMarkIsNeverDeletedAndItsNameNeverRecorded) {
  const std::string foreign = "[Desktop Entry]\nType=Application\nName=A\nExec=/usr/bin/a\n";
  // Under the launcher's own file names, on both desktops, entries that are not the launcher's.
  Write(Shortcut(CommonDesktop(), "A"), foreign);
  Write(Shortcut(UserDesktop(), "A"), foreign);
  Write(Shortcut(CommonDesktop(), "Old"), foreign);
  Write(dir_.path() / "Games/L/channelconfig.cfg", "[shortcut]\nname=Old\n");
  ServeSkin("", "", "A");
  Start();
  for (const fs::path& entry : {Shortcut(CommonDesktop(), "A"), Shortcut(UserDesktop(), "A"),
                                Shortcut(CommonDesktop(), "Old")})
    EXPECT_EQ(Read(entry), foreign) << entry;
  EXPECT_EQ(ChannelName(), L"Old");  // no entry of "A" was written
}

// The planted entry is not a valid desktop file, so its unchanged bytes show that it was neither
// rewritten nor removed. That channelconfig.cfg does not even exist shows that neither the
// shortcut name nor the tray name was recorded.
TEST_F(SkinManagerTest, ProductTypeOneTouchesNoShortcutAndWritesNoName) {
  Write(Shortcut(CommonDesktop(), "Arcadia游戏中心"), "kept");
  ServeSkin("", "", "B", "Tray B");
  Start(InitText("siFz_rfrlvh6ttyacm4o", "1"));
  EXPECT_EQ(Read(Shortcut(CommonDesktop(), "Arcadia游戏中心")), "kept");
  EXPECT_FALSE(fs::exists(Shortcut(CommonDesktop(), "B")));
  EXPECT_FALSE(fs::exists(dir_.path() / "Games/L/channelconfig.cfg"));
}

// The Icon key depends on a file that exists, not on the config value alone. An icon path to a
// missing file would otherwise end up in the entry.
TEST_F(SkinManagerTest, ALogoValueNamingAMissingFileGivesAShortcutWithoutAnIcon) {
  ASSERT_TRUE(platform::write_profile_string(join(L"config/config.ini"), L"skin", L"logo", L"gone1.ico"));
  // A package without logo.ico leaves the same state behind.
  fs::create_directories(dir_.path() / "release");
  // PublishPackage always packs a logo.ico, so this package is built by hand, and its folder is
  // created first because zip_of does not do so.
  zip_of(dir_.path() / "release" / "nologo.zip", {{"layout.xml", "<Window/>"}});
  for (const char* update : {"", "nologo.zip"}) {
    SCOPED_TRACE(update);
    ServeSkin(update, "", "A");
    Start();
    EXPECT_FALSE(key_of(Read(Shortcut(CommonDesktop(), "A")), "Icon"));
    EXPECT_NE(LogoValue(), L"");
  }
}

// The first start, with the service running, sets up a complete brand; the second manager then
// meets a stopped server. Packages, logo copy and config value must stay as they were, and the
// name "A" comes back from the recorded configuration.
TEST_F(SkinManagerTest, ANetworkFailureChangesNoPackageOrLogo) {
  const std::string update = PublishPackage("skin/skinex.zip", "logo A");
  ServeSkin("skin/skinex.zip", "", "A");
  Start();
  const std::vector<std::string> copies = LogoCopies();
  const std::wstring logo_value = LogoValue();
  server_.Stop();
  TestSkinManager manager;
  manager.Init(InitText(), kDefaultName, ExeDir());
  EXPECT_TRUE(manager.LoadSkin());
  EXPECT_EQ(Read(Res("skinex.zip")), update);
  EXPECT_EQ(Read(Res("logo.ico")), "logo A");
  EXPECT_EQ(LogoCopies(), copies);
  EXPECT_EQ(LogoValue(), logo_value);
  EXPECT_EQ(manager.current_shortcut_name_, L"A");
  // Without a reply there is nothing to parse or to reject, so neither error of the withdrawal
  // cases may appear.
  EXPECT_EQ(LogLinesWith("ret failed").size() + LogLinesWith("parse data failed").size(), 0u);
}

// Taken as a path from the applications folder, "../victim" would lead to share/victim.desktop. A
// name like this is dropped as a whole, and the default name takes its place in both the entry and
// the record.
TEST_F(SkinManagerTest, AServerNameThatWouldLeaveTheDesktopNamesNoShortcut) {
  Write(dir_.path() / "share" / "victim.desktop", "outside the desktop");
  ServeSkin("", "", "../victim");
  Start();
  EXPECT_EQ(Read(dir_.path() / "share" / "victim.desktop"), "outside the desktop");
  EXPECT_TRUE(fs::exists(Shortcut(CommonDesktop(), "Arcadia游戏中心")));
  EXPECT_EQ(ChannelName(), kDefaultName);
}

}  // namespace
