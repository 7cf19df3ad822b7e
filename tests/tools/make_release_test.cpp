// make_release run as a child process on real folders; what it writes is read back by the
// launcher's own parts: the update list by the engine's list reader, the archives by its zip
// extractor, the URLs through the local update service.
#include <gtest/gtest.h>
#include <unzip.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "launcher_core/launcher_core.h"
#include "launcher_core/list_release.h"
#include "launcher_core/zip_extractor.h"
#include "platform/file_system.h"
#include "support/child_process.h"
#include "support/scoped_umask.h"
#include "support/temp_dir.h"
#include "tq_common/curl/curl_global.h"
#include "tq_common/curl/http_helper.h"
#include "tq_common/sha256.h"
#include "tq_common/signature.h"
#include "tq_common/string_helper.h"
#include "tq_common/xmd5.h"
#include "update_server.h"

namespace {

namespace fs = std::filesystem;
using test_support::ChildProcess;
using test_support::TempDir;

// The engine, to read a list exactly as the launcher reads it.
class ListReader : public LauncherCoreWrapper {
 public:
  using LauncherCoreWrapper::items_;
};

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome make_release(std::vector<std::string> args) {
  ChildProcess child(MAKE_RELEASE, std::move(args));
  const int status = child.Finish();
  return {status, child.out, child.err};
}

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file and folder below `root` with its bytes (folders: "<dir>") and permission bits.
std::map<std::string, std::pair<std::string, unsigned>> tree_of(const fs::path& root) {
  std::map<std::string, std::pair<std::string, unsigned>> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).string();
    const unsigned mode = static_cast<unsigned>(entry.status().permissions() & fs::perms::mask);
    tree[name] = {entry.is_directory() ? "<dir>" : read_bytes(entry.path()), mode};
  }
  return tree;
}

class MakeReleaseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(http_helper::global_init()); }

  std::string Release() const { return (dir_.path() / "release").string(); }
  std::string Path(std::string_view name) const { return (dir_.path() / name).string(); }

  // The items of the list as the engine takes them from its "Product" section.
  std::vector<UpdateItem> ListedItems(std::string_view list = "release/update.xml") const {
    ListReader reader;
    EXPECT_EQ(reader.FormatUpdateList(dir_.read(list), "Product"), 0);
    return reader.items_;
  }

  TempDir dir_;
};

std::string md5_of(const std::string& bytes) {
  char hex[32];
  xmd5_hex(hex, bytes.data(), bytes.size());
  return std::string(hex, sizeof hex);
}

TEST_F(MakeReleaseTest, TheEngineReadsEveryFileWithItsNameDigestSizeUrlAndTpFlag) {
  for (const auto& [name, bytes] : std::map<std::string, std::string>{{"a.txt", "alpha"},
                                                                       {"bin/x.dll", "x dll"},
                                                                       {"bin.txt", "sorts before bin\\"},
                                                                       {"tp/cef/x.dll", "cef x"},
                                                                       {"tp/tp.ini", "tp ini"},
                                                                       {"数据/名 字.txt", "中文"},
                                                                       {"R&D's notes.txt", "escaped"}})
    dir_.write("release/" + name, bytes);
  const Outcome run = make_release({"--base-url", "https://cdn.example.invalid/v/1849", "--tp-dir", "tp/", Release()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");

  struct Expected {
    std::wstring name;
    std::string file;
    std::string url_path;
    int tp;
  };
  const std::vector<Expected> expected = {
      {L"R&D's notes.txt", "R&D's notes.txt", "R%26D%27s%20notes.txt", 0},
      {L"a.txt", "a.txt", "a.txt", 0},
      {L"bin.txt", "bin.txt", "bin.txt", 0},
      {L"bin\\x.dll", "bin/x.dll", "bin/x.dll", 0},
      {L"cef\\x.dll", "tp/cef/x.dll", "tp/cef/x.dll", 1},
      {L"tp.ini", "tp/tp.ini", "tp/tp.ini", 1},
      {L"数据\\名 字.txt", "数据/名 字.txt", "%E6%95%B0%E6%8D%AE/%E5%90%8D%20%E5%AD%97.txt", 0}};
  const std::vector<UpdateItem> items = ListedItems();
  ASSERT_EQ(items.size(), expected.size()) << dir_.read("release/update.xml");
  size_t total = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string bytes = dir_.read("release/" + expected[i].file);
    total += bytes.size();
    EXPECT_EQ(items[i].name, expected[i].name);
    EXPECT_EQ(items[i].md5, utf8_to_wide(md5_of(bytes))) << expected[i].file;
    EXPECT_EQ(items[i].size, static_cast<std::int64_t>(bytes.size())) << expected[i].file;
    EXPECT_EQ(items[i].url, "https://cdn.example.invalid/v/1849/" + expected[i].url_path);
    EXPECT_EQ(items[i].tp, expected[i].tp) << expected[i].file;
    EXPECT_EQ(items[i].sha256, sha256_hex(bytes)) << expected[i].file;
  }
  const std::string list = dir_.read("release/update.xml");
  EXPECT_TRUE(list.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << list;
  EXPECT_NE(run.out.find("TP 1            5  cef\\x.dll\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(string_format("7 items, %zu bytes: %s/update.xml\n", total, Release().c_str())),
            std::string::npos)
      << run.out;

  // Run again over the folder that now holds the list: the list never lists itself.
  const Outcome again = make_release({"--base-url", "https://cdn.example.invalid/v/1849/", "--tp-dir", "tp", Release()});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(dir_.read("release/update.xml"), list);
  EXPECT_EQ(again.out, run.out);
}

TEST_F(MakeReleaseTest, TheLocalServiceServesEveryListedUrl) {
  dir_.write("release/数据/名 字.txt", "中文");
  dir_.write("release/a b+c%d~e.txt", "reserved characters");
  dir_.write("release/skin/logo.ico", "ico");
  update_server::UpdateServer server;
  std::string error;
  std::optional<update_server::ServerConfig> config = update_server::ServerConfig::Parse("{}", dir_.path(), error);
  ASSERT_TRUE(config) << error;
  server.SetConfig(std::move(*config));
  ASSERT_TRUE(server.Start());

  const Outcome run = make_release({"--base-url=" + server.HttpBase(), "--list", Path("list.xml"), Release()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<UpdateItem> items = ListedItems("list.xml");
  ASSERT_EQ(items.size(), 3u);
  for (const UpdateItem& item : items) {
    std::string body;
    EXPECT_EQ(http_helper::http_get_with_header_code(item.url, "", body, 5), 0) << item.url;
    EXPECT_EQ(utf8_to_wide(md5_of(body)), item.md5) << item.url;
  }
}

TEST_F(MakeReleaseTest, PackagesUnpackWithTheEnginesExtractorAsTheirFolders) {
  // Folders and files made with the usual modes (0755, 0644) unpack with the same.
  const test_support::ScopedUmask umask(022);
  dir_.write("product/core.dll", std::string(100000, 'c'));
  std::mt19937 random(17);
  std::string noise(3 << 20, '\0');  // stays large when deflated: the archive is written in several runs
  for (char& c : noise) c = static_cast<char>(random());
  dir_.write("product/noise.bin", noise);
  dir_.write("product/bin/数据.dat", "data");
  dir_.write("product/run.sh", "#!/bin/sh\n");
  dir_.write("product/empty.cfg", "");  // an empty file is fine inside an archive
  fs::permissions(dir_.path() / "product/run.sh", fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add);
  fs::create_directories(dir_.path() / "product/logs");
  dir_.write("third_party/plugin/tp.dll", "tp");
  dir_.write("release/product.zip", "an old archive");
  dir_.write("release/other.txt", "other");

  const Outcome run = make_release({"--base-url", "http://127.0.0.1/", "--pack-product", Path("product"),
                                "--pack-third-party", Path("third_party"), Release()});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(ZipExtractor::ExtractAll(dir_.wide("release/product.zip"), dir_.wide("out/product")));
  ASSERT_TRUE(ZipExtractor::ExtractAll(dir_.wide("release/third_party.zip"), dir_.wide("out/third_party")));
  EXPECT_EQ(tree_of(dir_.path() / "out/product"), tree_of(dir_.path() / "product"));
  EXPECT_EQ(tree_of(dir_.path() / "out/third_party"), tree_of(dir_.path() / "third_party"));

  const std::vector<UpdateItem> items = ListedItems();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].name, L"other.txt");
  EXPECT_EQ(items[1].name, L"product.zip");
  EXPECT_EQ(items[1].tp, 0);
  EXPECT_EQ(items[1].md5, utf8_to_wide(md5_of(dir_.read("release/product.zip"))));
  EXPECT_EQ(items[2].name, L"third_party.zip");
  EXPECT_EQ(items[2].tp, 1);
  // Nothing but the archives and the list was added, no temporary file left.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_.path() / "release")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"other.txt", "product.zip", "third_party.zip", "update.xml"}));

  // A later run that only lists the folder still takes third_party.zip as a TP item.
  ASSERT_EQ(make_release({"--base-url", "http://127.0.0.1/", Release()}).status, 0);
  EXPECT_EQ(ListedItems()[2].tp, 1);
}

// The permission bits each entry of the archive carries, by name.
std::map<std::string, unsigned> entry_modes(const fs::path& archive) {
  std::map<std::string, unsigned> modes;
  unzFile zip = unzOpen64(archive.string().c_str());
  EXPECT_NE(zip, nullptr);
  for (int rc = zip != nullptr ? unzGoToFirstFile(zip) : UNZ_END_OF_LIST_OF_FILE; rc == UNZ_OK;
       rc = unzGoToNextFile(zip)) {
    unz_file_info64 info{};
    char name[256]{};
    EXPECT_EQ(unzGetCurrentFileInfo64(zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0), UNZ_OK);
    modes[name] = static_cast<unsigned>(info.external_fa >> 16) & 07777u;
  }
  if (zip != nullptr) unzClose(zip);
  return modes;
}

TEST_F(MakeReleaseTest, PackagesCarry0644Or0755WhateverTheFoldersModes) {
  // A folder made under a lax umask (or copied from a share) must not make the players' files
  // writable by anyone: entries are 0755 for folders and files their owner may run, else 0644.
  const std::vector<std::pair<std::string, unsigned>> files = {
      {"world.txt", 0666}, {"world.sh", 0777}, {"private.txt", 0600}, {"owner_runs", 0744}, {"setuid", 04755}};
  const std::vector<std::pair<std::string, unsigned>> folders = {{"shared", 0777}, {"private", 0700}};
  for (const auto& [name, mode] : files) {
    dir_.write("product/" + name, "x");
    fs::permissions(dir_.path() / "product" / name, static_cast<fs::perms>(mode));
  }
  for (const auto& [name, mode] : folders) {
    fs::create_directories(dir_.path() / "product" / name);
    fs::permissions(dir_.path() / "product" / name, static_cast<fs::perms>(mode));
  }
  dir_.write("release/other.txt", "other");

  const Outcome run = make_release({"--base-url", "http://127.0.0.1/", "--pack-product", Path("product"), Release()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(entry_modes(dir_.path() / "release/product.zip"),
            (std::map<std::string, unsigned>{{"world.txt", 0644},
                                             {"world.sh", 0755},
                                             {"private.txt", 0644},
                                             {"owner_runs", 0755},
                                             {"setuid", 0755},
                                             {"shared/", 0755},
                                             {"private/", 0755}}));
}

TEST_F(MakeReleaseTest, RefusalsNameTheFileAndTheReasonAndChangeNothing) {
  struct Case {
    std::string what;
    std::function<void(const TempDir&)> prepare;
    std::vector<std::string> args;  // before RELEASE_DIR; the base URL is added when none is given
    std::string message;            // expected in standard error
    std::string release = "release";
  };
  const auto link = [](const char* target, const char* at) {
    return [=](const TempDir& d) { fs::create_symlink(d.path() / target, d.path() / at); };
  };
  const auto file = [](std::string name, std::string bytes = "x") {
    return [=](const TempDir& d) { d.write(name, bytes); };
  };
  const std::vector<Case> cases = {
      {"a link to a file", link("release/a.txt", "release/l.txt"), {}, "release/l.txt: it is a symbolic link"},
      {"a link to a folder", link("product", "release/bin/p"), {}, "release/bin/p: it is a symbolic link"},
      {"a link in a package", link("release/a.txt", "product/l"), {"--pack-product", "product"}, "product/l: it is a symbolic link"},
      {"an empty file", file("release/bin/empty.dll", ""), {}, "release/bin/empty.dll: it is empty; the launcher silently drops"},
      {"a backslash", file("release/bin/a\\b.dll"), {}, "release/bin/a\\b.dll: its name contains \"\\\""},
      {"bytes that are not UTF-8", file("release/bad\xFF.txt"), {}, "release/bad\\xFF.txt: its name is not valid UTF-8"},
      {"a control character", file("release/tab\tname.txt"), {}, "release/tab\\x09name.txt: its name contains a control character"},
      {"a colon", file("release/ab:c.txt"), {}, "release/ab:c.txt: its name contains a control character or one of"},
      {"a drive prefix", file("release/C:x.txt"), {}, "release/C:x.txt: it has a drive prefix"},
      {"letter case", file("release/BIN/A.DLL"), {}, "release/bin: its name differs from \"BIN\" only in letter case"},
      {"letter case in a package", file("product/Core.dll"), {"--pack-product", "product"}, "product/core.dll: its name differs"},
      {"a TP name that is an ordinary name", file("release/tp/a.txt"), {"--tp-dir", "tp"},
       "release/tp/a.txt: its list name \"a.txt\" differs from \"a.txt\" only in letter case"},
      {"an absolute TP folder", {}, {"--tp-dir", "/tmp"}, "--tp-dir: it is an absolute name"},
      {"a climbing TP folder", {}, {"--tp-dir", "bin/../bin"}, "--tp-dir: it has a \".\" or \"..\" component"},
      {"the release folder as TP folder", {}, {"--tp-dir", "."}, "--tp-dir: it has a \".\" or \"..\" component"},
      {"a TP folder with a drive prefix", {}, {"--tp-dir", "C:tp"}, "--tp-dir: it has a drive prefix"},
      {"a missing TP folder", {}, {"--tp-dir", "tp"}, "release/tp: --tp-dir must name a folder inside RELEASE_DIR"},
      {"a file as TP folder", {}, {"--tp-dir", "a.txt"}, "release/a.txt: --tp-dir must name a folder inside RELEASE_DIR"},
      {"a package that holds itself", {}, {"--pack-product", "release"}, "it holds the archive it would be packed into (product.zip)"},
      {"a list over a package", {}, {"--pack-product", "product", "--list", "release/product.zip"}, "the list would replace product.zip"},
      {"an FTP base URL", {}, {"--base-url", "ftp://127.0.0.1/"}, "--base-url \"ftp://127.0.0.1/\": not an http:// or https:// URL"},
      {"a base URL without host", {}, {"--base-url", "https://"}, "not an http:// or https:// URL"},
      {"a base URL with a query", {}, {"--base-url", "http://h/get?file="}, "not an http:// or https:// URL"},
      {"a missing release folder", {}, {"--list", "update.xml", "--tp-dir", "tp"}, "missing: it is not a folder", "missing"},
      {"a signing key that is no Ed25519 key", file("release/key.pem", "-----BEGIN PRIVATE KEY-----\n"),
       {"--sign-key", "release/key.pem", "--version", "1849", "--channel", "arcadelounge"},
       "release/key.pem: --sign-key: not an Ed25519 private key"},
      {"a signed list that names no release", {}, {"--sign-key", LIST_SIGNING_KEY},
       "--sign-key: a signed list must name its release (--version and --channel)"},
      {"a version without a channel", {}, {"--version", "1849"}, "--version and --channel: a list names both or neither"},
      {"a channel without a version", {}, {"--channel", "arcadelounge"}, "--version and --channel: a list names both or neither"},
  };
  for (const Case& c : cases) {
    TempDir d;
    d.write("release/a.txt", "a");
    d.write("release/bin/x.dll", "x");
    d.write("release/update.xml", "the old list");
    d.write("release/product.zip", "the old archive");
    d.write("product/core.dll", "core");
    if (c.prepare) c.prepare(d);
    std::vector<std::string> args = c.args;
    if (std::find(args.begin(), args.end(), "--base-url") == args.end())
      args.insert(args.end(), {"--base-url", "http://127.0.0.1/"});
    for (std::string& arg : args)
      if (arg == "product" || arg == "release" || arg.starts_with("release/") || arg == "update.xml")
        arg = (d.path() / arg).string();
    args.push_back((d.path() / c.release).string());
    const auto before = tree_of(d.path());

    const Outcome run = make_release(args);
    EXPECT_EQ(run.status, 2) << c.what;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ":\n" << run.err;
    EXPECT_TRUE(run.err.starts_with("make_release: ")) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(tree_of(d.path()), before) << c.what;
  }
}

TEST_F(MakeReleaseTest, ASignedListVerifiesWithThePrintedPublicKey) {
  dir_.write("release/a.txt", "alpha");
  const Outcome run = make_release({"--base-url", "https://cdn.example.invalid/", "--sign-key", LIST_SIGNING_KEY,
                                    "--version", "1849", "--channel", "arcadelounge", Release()});
  ASSERT_EQ(run.status, 0) << run.err;
  const size_t key_at = run.out.find("(public key ");
  ASSERT_NE(key_at, std::string::npos) << run.out;
  const std::string public_key = run.out.substr(key_at + 12, 44);
  const std::string list = dir_.read("release/update.xml");
  EXPECT_TRUE(verify_ed25519(public_key, list, dir_.read("release/update.xml.sig")));
  EXPECT_FALSE(verify_ed25519(public_key, list + " ", dir_.read("release/update.xml.sig")));
  // The signature is no file of the release, even on a later run.
  ASSERT_EQ(make_release({"--base-url", "https://cdn.example.invalid/", Release()}).status, 0);
  EXPECT_EQ(ListedItems().size(), 1u);
}

TEST_F(MakeReleaseTest, TheListNamesItsReleaseChannelAndExpiryAsTheLauncherReadsThem) {
  dir_.write("release/a.txt", "alpha");
  const auto now = std::chrono::system_clock::now();
  for (const auto& [expires_in, days] : {std::pair<const char*, int>{nullptr, 30}, {"7", 7}}) {
    std::vector<std::string> args = {"--base-url", "https://cdn.example.invalid/", "--version", "1849", "--channel",
                                     "arcadelounge"};
    if (expires_in != nullptr) args.insert(args.end(), {"--expires-in", expires_in});
    args.push_back(Release());
    ASSERT_EQ(make_release(args).status, 0);
    const std::optional<ListRelease> release = read_list_release(dir_.read("release/update.xml"));
    ASSERT_TRUE(release) << dir_.read("release/update.xml");
    EXPECT_EQ(release->version, 1849);
    EXPECT_EQ(release->channel, "arcadelounge");
    const auto expected = now + std::chrono::days(days);
    EXPECT_LE(std::chrono::abs(release->expires - expected), std::chrono::minutes(1)) << days;
    EXPECT_EQ(ListedItems().size(), 1u);
  }
  // A list that names no release is written as before.
  ASSERT_EQ(make_release({"--base-url", "https://cdn.example.invalid/", Release()}).status, 0);
  EXPECT_FALSE(read_list_release(dir_.read("release/update.xml")));
}

TEST_F(MakeReleaseTest, UsageHelpAndIoFailures) {
  const Outcome help = make_release({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* word : {"--base-url", "--tp-dir", "--pack-product", "--pack-third-party", "--list", "--version",
                           "--channel", "--expires-in", "Example:", "make_release --base-url https://", "Exit status"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;

  dir_.write("release/a.txt", "a");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {},
           {Release()},
           {"--base-url", "http://h/"},
           {"--base-url", "http://h/", Release(), Release()},
           {"--base-url", "http://h/", "--bogus", Release()},
           {"--base-url", "http://h/", Release(), "--list"},
           {"--base-url", "http://h/", "--help", Release()},
           {"--base-url", "http://h/", "--version", "0", "--channel", "c", Release()},
           {"--base-url", "http://h/", "--version", "18a", "--channel", "c", Release()},
           {"--base-url", "http://h/", "--version", "1", "--channel", "c", "--expires-in", "0", Release()},
           {"--base-url", "http://h/", "--version", "1", "--channel", "c", "--expires-in", "3651", Release()}}) {
    const Outcome wrong = make_release(args);
    EXPECT_EQ(wrong.status, 2) << testing::PrintToString(args);
    EXPECT_TRUE(wrong.err.starts_with("usage: make_release --base-url URL")) << wrong.err;
    EXPECT_EQ(wrong.out, "");
  }

  const Outcome unwritable = make_release({"--base-url", "http://h/", "--list", Path("no/such/folder/list.xml"), Release()});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("no/such/folder/list.xml: cannot write the update list (No such file or directory)"),
            std::string::npos)
      << unwritable.err;
}

}  // namespace
