// Narrowing the update list in a temp installation: the package filters, the TP redirection,
// the files already in place, and the stray TP files at the (seamed) drive root.
#include <fstream>
#include <functional>

#include "engine_fixture.h"
#include "support/system_facts.h"
#include "tq_common/sha256.h"

namespace {

using engine_test::EngineTest;
using engine_test::list_item;
using engine_test::update_list;
using engine_test::with_sha256;

using Names = std::vector<std::wstring>;

// Packages in "ZipFiles", single files in "Product"; TP items are marked 1.
const std::string kPackages = list_item("product.zip", "M", "100") + list_item("third_party.zip", "M", "50", "1") +
                              list_item("tp_extra.zip", "M", "5", "1");
// "M" is no MD5 in hex, so none of these items can match a file on disk and be dropped as current.
// The last three names are files whose presence does not prove an installation.
const std::string kSingles = list_item("bin\\core.dll", "M", "10") + list_item("readme.txt", "M", "1") +
                             list_item("cef\\libcef.dll", "M", "20", "1") + list_item("launcher.exe", "M", "2") +
                             list_item("getmacaddress.bat", "M", "1") +
                             list_item("arcadeloungelauncher.exe", "M", "3");
const Names kAllNames = {L"product.zip",     L"third_party.zip",   L"tp_extra.zip",
                         L"bin\\core.dll",   L"readme.txt",        L"cef\\libcef.dll",
                         L"launcher.exe",    L"getmacaddress.bat", L"arcadeloungelauncher.exe"};

TEST_F(EngineTest, PackageFiltersChooseBetweenFullPackagesAndSingleFiles) {
  struct Case {
    std::string what;
    std::vector<std::string> beside_exe;  // files of the installation
    std::vector<std::string> in_tp_dir;   // files already in the TP directory
    std::string list;
    Names kept;
  };
  const std::string full_list = update_list(kPackages, kSingles);
  // In the last case the list has no product package, and then the single product files go even
  // though bin\core.dll is installed.
  const std::vector<Case> cases = {
      {"fresh installation", {}, {}, full_list, {L"product.zip", L"third_party.zip", L"tp_extra.zip"}},
      {"only files that prove nothing",
       {"launcher.exe", "getmacaddress.bat", "arcadeloungelauncher.exe"},
       {},
       full_list,
       {L"product.zip", L"third_party.zip", L"tp_extra.zip"}},
      {"existing installation",
       {"bin\\core.dll"},
       {},
       full_list,
       {L"third_party.zip", L"tp_extra.zip", L"bin\\core.dll", L"readme.txt", L"launcher.exe", L"getmacaddress.bat",
        L"arcadeloungelauncher.exe"}},
      {"existing installation with TP files",
       {"readme.txt"},
       {"cef\\libcef.dll"},
       full_list,
       {L"tp_extra.zip", L"bin\\core.dll", L"readme.txt", L"cef\\libcef.dll",
        L"launcher.exe", L"getmacaddress.bat", L"arcadeloungelauncher.exe"}},
      {"TP item beside the executable",
       {"cef\\libcef.dll"},
       {},
       full_list,
       {L"product.zip", L"tp_extra.zip", L"cef\\libcef.dll"}},
      {"existing installation, list without the product package",
       {"bin\\core.dll"},
       {},
       update_list(list_item("third_party.zip", "M", "50", "1"), kSingles),
       {L"third_party.zip"}},
  };
  // Each case gets a directory and an engine of its own, since a file left by the case before
  // would count as proof of an installation.
  for (const Case& c : cases) {
    test_support::TempDir dir;
    engine_test::TestEngine engine;
    for (const std::string& name : c.in_tp_dir) dir.write("TP/" + name, "tp");
    for (std::string name : c.beside_exe) {
      std::replace(name.begin(), name.end(), '\\', '/');
      dir.write("L/" + name, "installed");
    }
    ASSERT_TRUE(engine.InitSettings(R"({"vxlauncer_exe":"arcadeloungelauncher.exe","third_party_path":)" +
                                        engine_test::json_path(dir.wide("TP")) + "}",
                                    dir.wide("L")));
    engine.ParseUpdateList(c.list);
    // Compares the snapshot taken right after the filters, so the steps that follow them in the
    // same parse cannot blur the result.
    EXPECT_EQ(engine.names_after_filters, c.kept) << c.what;
  }
}

// A list of packages alone leaves no file beside the executable to tell an installation by: the
// digest recorded when the product package was unpacked tells it instead. A list that names the
// files the package stands for lets them tell, so that an installation that lost them takes the
// package again; the TP package goes on by its directory's files.
TEST_F(EngineTest, AnUnpackedProductPackageCountsAsInstalledUnlessTheListNamesItsFiles) {
  struct Case {
    std::string what;
    std::string list;
    bool tp_files;  // the TP directory holds the TP package's files
    Names kept;     // after the filters
    int result;
  };
  const std::string product = list_item("product.zip", "p1", "100");
  const std::string third_party = list_item("third_party.zip", "t1", "50", "1");
  // In the third case the listed files are the launcher's own, so the recorded digest decides and
  // product.zip goes. In the fourth the digest matches as well, but the list names bin\core.dll,
  // which is not on disk: the package stays and the single file is dropped.
  const std::vector<Case> cases = {
      {"both packages unpacked", update_list(product + third_party, std::nullopt), true, {}, 0},
      {"another product package", update_list(list_item("product.zip", "p2", "100"), std::nullopt), true,
       {L"product.zip"}, 3},
      {"the launcher's own files prove nothing",
       update_list(product, list_item("launcher.exe", "M", "2") + list_item("arcadeloungelauncher.exe", "M", "3")),
       true, {L"launcher.exe", L"arcadeloungelauncher.exe"}, 3},
      {"product files listed, none installed", update_list(product, list_item("bin\\core.dll", "M", "10")), true,
       {L"product.zip"}, 3},
      {"the TP directory lost", update_list(product + third_party, std::nullopt), false, {L"third_party.zip"}, 3},
  };
  Init();
  // As the worker records them, in its own letter case.
  SetIni(L"Packages", L"product.zip", L"P1");
  // This record must not decide anything: in the last case T1 matches the listed t1, yet
  // third_party.zip is kept because the TP directory is gone.
  SetIni(L"Packages", L"third_party.zip", L"T1");
  for (const Case& c : cases) {
    if (c.tp_files)
      dir_.write("Games/TP/cef/libcef.so", "tp");
    else
      std::filesystem::remove_all(dir_.path() / "Games/TP");
    // Drops the items of the case before. The digests in the ini file have to outlive this, as the
    // cases rely on them.
    engine_.ResetUpdate();
    EXPECT_EQ(engine_.ParseUpdateList(c.list), c.result) << c.what;
    EXPECT_EQ(engine_.names_after_filters, c.kept) << c.what;
  }
}

// With no TP directory set, both filters report success and leave all nine items, although the
// installed bin\core.dll would otherwise make product.zip give way to the single files.
TEST_F(EngineTest, WithoutATpDirectoryNeitherFilterChangesTheList) {
  Init(false);
  Install("bin\\core.dll", "installed");
  // Each call reads one section and appends its items, so the order of these two calls gives the
  // order in kAllNames.
  EXPECT_EQ(engine_.FormatUpdateList(update_list(kPackages, kSingles), "ZipFiles"), 0);
  EXPECT_EQ(engine_.FormatUpdateList(update_list(kPackages, kSingles), "Product"), 0);
  EXPECT_TRUE(engine_.FilterThirdPartyPackage());
  EXPECT_TRUE(engine_.FilterProductPackage());
  EXPECT_EQ(engine_.Names(), kAllNames);
  EXPECT_FALSE(engine_.ScanThirdPartyFiles());
}

TEST_F(EngineTest, TpItemsAreInstalledInTheTpDirectoryOnceItHoldsFiles) {
  Init();
  dir_.write("Games/TP/cef/old.pak", "tp");
  // Makes the product filter keep the single files; without it readme.txt would be dropped and the
  // last Find would return null.
  Install("bin\\core.dll", "installed");
  engine_.ParseUpdateList(update_list(kPackages, kSingles));
  EXPECT_EQ(engine_.Find(L"third_party.zip"), nullptr);
  ASSERT_NE(engine_.Find(L"cef\\libcef.dll"), nullptr);
  EXPECT_EQ(engine_.Find(L"cef\\libcef.dll")->local_path, ThirdPartyDir("cef/libcef.dll"));
  EXPECT_EQ(engine_.Find(L"tp_extra.zip")->local_path, ThirdPartyDir("tp_extra.zip"));
  EXPECT_EQ(engine_.Find(L"readme.txt")->local_path, ExeDir("readme.txt"));
}

// Folders without a file in them count as empty, however deep they go. The scan itself deletes the
// tree, from Games/TP down.
TEST_F(EngineTest, AnEmptyTpDirectoryIsRemovedAndItemsStayBesideTheExecutable) {
  Init();
  std::filesystem::create_directories(dir_.path() / "Games/TP/empty/folders");
  EXPECT_FALSE(engine_.ScanThirdPartyFiles());
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "Games/TP"));

  // The TP path of this second engine is the executable's directory. The scan has to return false
  // without the removal an empty TP directory gets, or the installation's own folder could go.
  engine_test::TestEngine same_dir;
  ASSERT_TRUE(same_dir.InitSettings(R"({"third_party_path":)" + engine_test::json_path(ExeDir()) + "}", ExeDir()));
  EXPECT_FALSE(same_dir.ScanThirdPartyFiles());  // the executable's own directory never counts
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "Games/L"));
}

// The listed sizes are powers of two, so the total tells which items were counted: 4 + 8 + 16 = 28
// leaves out current.dll (1) and hot.dll (2).
TEST_F(EngineTest, FilesAlreadyInPlaceAreDroppedAndTheRestCounted) {
  Init(false);
  const std::string current = Install("current.dll", "current");
  const std::string hot = Install("hot.dll", "hot-updated by the client");
  Install("stale.dll", "old");
  Install("hot_other.dll", "old");
  // A hot_update record that equals the MD5 of the file on disk makes the file current, although
  // the list gives another MD5.
  SetIni(L"hot_update", L"hot.dll", utf8_to_wide(to_lower(hot)));
  SetIni(L"hot_update", L"hot_other.dll", utf8_to_wide(md5_hex("something else")));
  const std::string product = list_item("current.dll", to_lower(current), "1") +
                              list_item("hot.dll", md5_hex("the listed one"), "2") +
                              list_item("stale.dll", md5_hex("new"), "4") +
                              list_item("hot_other.dll", md5_hex("new"), "8") +
                              list_item("missing.dll", md5_hex("new"), "16");
  EXPECT_EQ(engine_.ParseUpdateList(update_list(std::nullopt, product)), 3);
  EXPECT_EQ(engine_.Names(), (Names{L"stale.dll", L"hot_other.dll", L"missing.dll"}));
  EXPECT_EQ(engine_.need_bytes_, 28);
  EXPECT_EQ(Ini(L"General", L"CustomModulePath"), L"0");
}

// Both files hold the same bytes and are listed with their correct MD5. Only the SHA-256 differs:
// a.dll matches and is dropped, b.dll is listed with the digest of other bytes and stays.
TEST_F(EngineTest, AnInstalledFileIsCurrentOnlyWhenItsSha256MatchesToo) {
  Init(false);
  const std::string md5 = Install("a.dll", "bytes");
  Install("b.dll", "bytes");
  SetIni(L"hot_update", L"b.dll", utf8_to_wide(md5));  // no way around the SHA-256 either
  const std::string product = with_sha256(list_item("a.dll", md5, "5"), sha256_hex("bytes")) +
                              with_sha256(list_item("b.dll", md5, "5"), sha256_hex("other bytes"));
  EXPECT_EQ(engine_.ParseUpdateList(update_list(std::nullopt, product)), 3);
  EXPECT_EQ(engine_.Names(), (Names{L"b.dll"}));
}

TEST_F(EngineTest, ByteTotalsNeverOverflow) {
  Init(false);
  const std::string largest = std::to_string(kMaxItemSize);
  EXPECT_EQ(engine_.ParseUpdateList(update_list(std::nullopt, list_item("a.dll", "M", largest) +
                                                                  list_item("b.dll", "M", largest))),
            3);
  EXPECT_EQ(engine_.need_bytes_, 2 * kMaxItemSize);

  // Whatever the items hold, the total stays at the largest value and still asks for the files.
  engine_.ResetUpdate();
  // Put into items_ directly, because reading a list drops sizes above kMaxItemSize. A plain
  // 64-bit sum of these two would overflow; wrapped round, it would be -4.
  engine_.items_ = {UpdateItem{INT64_MAX - 1, L"a.dll", ExeDir("a.dll"), L"M", "u", 0, ""},
                    UpdateItem{INT64_MAX - 1, L"b.dll", ExeDir("b.dll"), L"M", "u", 0, ""}};
  EXPECT_EQ(engine_.ComputeUpdateSize(), 3);
  EXPECT_EQ(engine_.need_bytes_, INT64_MAX);
}

// The only item is dropped as current, yet CustomModulePath is 1: the value follows the list as it
// was read, not the items left to download.
TEST_F(EngineTest, ListWhoseFilesAreAllCurrentGivesZeroAndStillWritesCustomModulePath) {
  Init(false);
  const std::string md5 = Install("cef\\libcef.dll", "tp file");
  EXPECT_EQ(engine_.ParseUpdateList(update_list(std::nullopt, list_item("cef\\libcef.dll", md5, "7", "1"))), 0);
  EXPECT_TRUE(engine_.items_.empty());
  EXPECT_EQ(engine_.need_bytes_, 0);
  EXPECT_EQ(Ini(L"General", L"CustomModulePath"), L"1");  // the list held a TP item
}

class StrayFilesTest : public EngineTest {
 protected:
  // The test's directory is the drive root; the executable lies in Games/L below it.
  void ParseTp(const std::string& product) { engine_.ParseUpdateList(update_list(std::nullopt, product)); }
  // Follows symbolic links, so it cannot tell whether a link itself is there; the test with links
  // asks symlink_status instead.
  bool AtRoot(const char* name) const { return std::filesystem::exists(dir_.path() / name); }
  // A TP item whose file holds `bytes`.
  static std::string TpItem(std::string_view name, std::string_view bytes) {
    // The listed size is 1 whatever the bytes are. "stray" has five and is still deleted, so the
    // digest decides here, not the size.
    return list_item(name, md5_hex(std::string(bytes).c_str()), "1", "1");
  }
};

TEST_F(StrayFilesTest, TpFilesAtTheDriveRootAreDeletedWithTheFolderTheyLeaveEmpty) {
  Init(false);
  dir_.write("cef/x.dll", "stray");
  dir_.write("keep/x.dll", "stray");
  dir_.write("keep/y.txt", "not named by the list");
  dir_.write("x.dll", "stray");
  dir_.write("deep/er/z.dll", "stray");
  // Holds the very bytes its item lists, but that item is marked 0, and only TP items are looked
  // for at the root.
  dir_.write("core.dll", "stray");
  ParseTp(TpItem("cef\\x.dll", "stray") + TpItem("keep\\x.dll", "stray") + TpItem("x.dll", "stray") +
          TpItem("deep\\er\\z.dll", "stray") + list_item("core.dll", md5_hex("stray"), "1", "0") +
          TpItem("absent\\a.dll", "stray"));
  EXPECT_FALSE(AtRoot("cef"));
  EXPECT_FALSE(AtRoot("keep/x.dll"));
  EXPECT_TRUE(AtRoot("keep/y.txt"));
  EXPECT_FALSE(AtRoot("x.dll"));
  EXPECT_FALSE(AtRoot("deep/er"));
  EXPECT_TRUE(AtRoot("deep"));  // only the file's own folder goes
  EXPECT_TRUE(AtRoot("core.dll"));
  EXPECT_TRUE(AtRoot("Games/L"));
}

TEST_F(StrayFilesTest, OnlyAnExactCopyOfTheItemsFileIsDeletedAndAnythingElseKeepsItsFolder) {
  Init(false);
  namespace fs = std::filesystem;
  using LayOut = std::function<void(const fs::path&)>;
  // Returns a step that writes the file later. The bytes are captured by value because the step
  // runs after this call has returned.
  const auto file = [](std::string bytes) -> LayOut {
    return [bytes](const fs::path& at) {
      fs::create_directories(at.parent_path());
      std::ofstream(at, std::ios::binary) << bytes;
    };
  };
  const auto link_to = [](fs::path target) -> LayOut {
    return [target](const fs::path& at) {
      fs::create_directories(at.parent_path());
      fs::create_symlink(target, at);
    };
  };
  // The links point here. The bytes are those the items list, so a check that followed a link
  // would find a match.
  const fs::path elsewhere = dir_.path() / "elsewhere/x.dll";
  file("stray")(elsewhere);
  struct Case {
    const char* what;
    std::string folder;  // the item is "<folder>\\x.dll", listed with the MD5 of "stray"
    std::string sha256;  // the SHA-256 the item lists; empty: none
    LayOut lay_out;      // what lies at <folder>/x.dll
    bool deleted;
  };
  std::vector<Case> cases = {
      {"an exact copy", "copy", "", file("stray"), true},
      {"an exact copy, SHA-256 too", "sha", sha256_hex("stray"), file("stray"), true},
      {"other content", "other", "", file("the user's own file"), false},
      {"the MD5 with another SHA-256", "forged", sha256_hex("other"), file("stray"), false},
      {"a folder", "folder", "", [](const fs::path& at) { fs::create_directories(at / "inside"); }, false},
  };
  if (test_support::kTestsMakeSymlinks) {
    cases.push_back({"a link to an exact copy", "link", "", link_to(elsewhere), false});
    cases.push_back({"a link to a folder", "dirlink", "", link_to(elsewhere.parent_path()), false});
  }
  std::string product;
  for (const Case& c : cases) {
    c.lay_out(dir_.path() / c.folder / "x.dll");
    const std::string item = TpItem(c.folder + "\\x.dll", "stray");
    product += c.sha256.empty() ? item : with_sha256(item, c.sha256);
  }
  ParseTp(product);
  for (const Case& c : cases) {
    // symlink_status looks at the link and not at its target, so a deleted link is noticed even
    // while its target still exists.
    EXPECT_EQ(fs::exists(fs::symlink_status(dir_.path() / c.folder / "x.dll")), !c.deleted) << c.what;
    EXPECT_EQ(fs::exists(dir_.path() / c.folder), !c.deleted) << c.what << ": its folder";
  }
  EXPECT_EQ(dir_.read("elsewhere/x.dll"), "stray");  // a link's target is never touched
}

TEST_F(StrayFilesTest, NothingIsRemovedForProductTypeTwoOrAnExecutableInTheRoot) {
  dir_.write("cef/x.dll", "stray");
  ASSERT_TRUE(engine_.InitSettings(R"({"product_type":"2"})", ExeDir()));
  ParseTp(list_item("cef\\x.dll", "M", "1", "1"));
  EXPECT_TRUE(AtRoot("cef/x.dll"));

  engine_test::TestEngine in_root;
  ASSERT_TRUE(in_root.InitSettings("{}", dir_.wide()));
  in_root.ParseUpdateList(update_list(std::nullopt, list_item("cef\\x.dll", "M", "1", "1")));
  EXPECT_TRUE(AtRoot("cef/x.dll"));
}

TEST_F(StrayFilesTest, NamesThatClimbOutOfTheRootAreDroppedBeforeAnythingIsDeleted) {
  Init(false);
  // Moves the root one level down, so that names climbing out of it still end inside the temp
  // directory: ..\victim.txt leads from root to the victim.txt beside it, and from Games/L to
  // Games/victim.txt.
  set_drive_root(dir_.wide("root"));
  dir_.write("victim.txt", "outside the drive root");
  dir_.write("Games/victim.txt", "outside the installation");
  ParseTp(list_item("..\\victim.txt", "M", "1", "1") + list_item("..\\..\\victim.txt", "M", "1", "1") +
          list_item("bin\\..\\..\\victim.txt", "M", "1", "1"));
  EXPECT_TRUE(AtRoot("victim.txt"));
  EXPECT_TRUE(AtRoot("Games/victim.txt"));
  // The names are dropped while the list is read, so no later step gets to see them.
  EXPECT_TRUE(engine_.items_.empty());
}

}  // namespace
