/*
 * Builds small archives with minizip in a temporary folder, unpacks or lists them through
 * ZipExtractor, then reads the disk to see what came of it. write_zip sets host and attributes per
 * entry, so a test can pose as a DOS or a Unix packer. The expectations fix where files land,
 * which entries are left out, and what modes and times they get. A bad entry costs that entry
 * alone, while an archive that cannot be opened fails the call.
 */
#include "launcher_core/zip_extractor.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "support/scoped_umask.h"
#include "support/system_facts.h"
#include "support/temp_dir.h"
#include "tq_common/string_helper.h"

namespace {

namespace fs = std::filesystem;

struct ZipEntry {
  std::string name;  // UTF-8, stored with the UTF-8 flag
  std::string bytes;
  unsigned made_by = 0;         // host in the high byte: 0 = DOS/Windows, 3 = Unix
  unsigned long external = 0;   // attributes (Unix mode in the high 16 bits)
  bool stored = false;          // no compression, so a test can find and break the bytes
};

// The ASSERTs end this helper alone, not the test that called it, so after a failure here the
// caller still runs on.
void write_zip(const fs::path& path, const std::vector<ZipEntry>& entries) {
  zipFile zip = zipOpen64(path.string().c_str(), APPEND_STATUS_CREATE);  // minizip opens narrow names
  ASSERT_NE(zip, nullptr);
  for (const auto& entry : entries) {
    // Zeroed so that dosDate is 0, which makes minizip take the time from tmz_date below.
    zip_fileinfo info{};
    info.tmz_date = {6, 4, 3, 2, 0, 2020};  // 2020-01-02 03:04:06 local time
    info.external_fa = entry.external;
    // Method 0 stores the bytes as they are, and a negative window size gives raw deflate data, as
    // zip needs. made_by tells a reader how to take external_fa, and bit 11 of the flags declares
    // the name to be UTF-8.
    ASSERT_EQ(zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      entry.stored ? 0 : Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS,
                                      DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, entry.made_by, 1u << 11, 0),
              ZIP_OK);
    zipWriteInFileInZip(zip, entry.bytes.data(), static_cast<unsigned>(entry.bytes.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
}

constexpr unsigned kUnix = 3u << 8;

// In "a/../../b" the first ".." takes back "a" and the second has nothing left to take back, so
// "b" remains. Drives and leading separators go too. A ".." counts when it is a whole part, so
// "a..b" stays, and the separators that remain keep their kind, including a trailing one.
TEST(ZipExtractor, EntryNamesAreMadeRelative) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"..\\..\\Windows\\x.dll", L"Windows\\x.dll"},
      {L"C:\\x.txt", L"x.txt"},
      {L"/etc/passwd", L"etc/passwd"},
      {L"a/../../b", L"b"},
      {L"C:..\\x", L"x"},
      {L"\\\\server\\share\\x", L"server\\share\\x"},
      {L"bin/sub/", L"bin/sub/"},
      {L"..", L""},
      {L"a..b/c", L"a..b/c"},
  };
  for (const auto& [name, relative] : cases) EXPECT_EQ(ZipExtractor::RelativeEntryName(name), relative) << name;
}

// Attribute 0x10 marks a DOS folder and 0x01 a read-only file. For Unix entries the mode sits 16
// bits up: 0100755 is a regular file with rwxr-xr-x, and 0120777 is a symbolic link whose bytes
// are its target.
TEST(ZipExtractor, ExtractsFilesDirectoriesAttributesAndTimesInsideTheDestination) {
  test_support::TempDir dir;
  write_zip(dir.path() / "product.zip",
            {
                {"bin\\x.dll", "dll", 0, 0, false},
                {"data/", "", 0, 0x10, false},
                {"..\\..\\Windows\\evil.txt", "climbed", 0, 0, false},
                {"C:\\abs.txt", "absolute", 0, 0, false},
                {"run.sh", "#!/bin/sh\n", kUnix, 0100755ul << 16, false},
                {"readonly.txt", "ro", 0, 0x01, false},
                {"link", "/etc/passwd", kUnix, 0120777ul << 16, false},
                {"游戏.txt", "中文", 0, 0, false},
                {"same.txt", "new", 0, 0, false},
            });
  dir.write("install/same.txt", "old");
  ASSERT_TRUE(ZipExtractor::ExtractAll(dir.wide("product.zip"), dir.wide("install")));

  const fs::path install = dir.path() / "install";
  EXPECT_EQ(dir.read("install/bin/x.dll"), "dll");
  EXPECT_TRUE(fs::is_directory(install / "data"));
  EXPECT_EQ(dir.read("install/Windows/evil.txt"), "climbed");
  EXPECT_EQ(dir.read("install/abs.txt"), "absolute");
  EXPECT_EQ(dir.read("install/same.txt"), "new");
  EXPECT_EQ(dir.read("install/\xE6\xB8\xB8\xE6\x88\x8F.txt"), "\xE4\xB8\xAD\xE6\x96\x87");
  // symlink_status looks at the name itself; plain exists() would follow a link and miss one whose
  // target is absent.
  EXPECT_FALSE(fs::exists(fs::symlink_status(install / "link")));
  EXPECT_EQ(platform::file_permissions(platform::wide_path(install / "run.sh")), test_support::stored_mode(0755u));
  EXPECT_EQ(*platform::file_permissions(platform::wide_path(install / "readonly.txt")) & 0222u, 0u);

  std::tm local{};
  // The archive's time has no zone, so the expected moment is worked out in local time. tm_year
  // counts from 1900, so 120 is 2020, and tm_isdst of -1 lets mktime decide about daylight saving.
  local.tm_year = 120, local.tm_mon = 0, local.tm_mday = 2, local.tm_hour = 3, local.tm_min = 4, local.tm_sec = 6;
  local.tm_isdst = -1;
  EXPECT_EQ(fs::last_write_time(install / "bin/x.dll").time_since_epoch(),
            fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(std::mktime(&local)))
                .time_since_epoch());
  for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
    EXPECT_FALSE(entry.path().string().ends_with(".extracting")) << entry.path();
  EXPECT_FALSE(fs::exists(dir.path() / "Windows"));
}

// A match keeps its folders: skin/logo.ico lands in out/skin, not in out itself.
TEST(ZipExtractor, MatchingTakesOnlyNamesWithTheText) {
  test_support::TempDir dir;
  write_zip(dir.path() / "skin.zip", {{"skin/logo.ico", "ico", 0, 0, false}, {"skin/bg.png", "png", 0, 0, false}, {"other.ico", "x", 0, 0, false}});
  ASSERT_TRUE(ZipExtractor::ExtractMatching(dir.wide("skin.zip"), L".ico", dir.wide("out")));
  EXPECT_EQ(dir.read("out/skin/logo.ico"), "ico");
  EXPECT_EQ(dir.read("out/other.ico"), "x");
  EXPECT_FALSE(fs::exists(dir.path() / "out/skin/bg.png"));
}

// The damaged entry must leave the old a.txt as it was, b.txt is still unpacked, and the call as a
// whole returns true.
TEST(ZipExtractor, ACorruptEntryNeverReplacesTheFileAndTheOthersGoOn) {
  test_support::TempDir dir;
  write_zip(dir.path() / "p.zip", {{"a.txt", "MARKER-original-bytes", 0, 0, true}, {"b.txt", "fine", 0, 0, false}});
  std::string archive = dir.read("p.zip");
  // One byte is swapped for another, so sizes and offsets in the archive still hold and the
  // checksum alone gives the damage away.
  archive[archive.find("MARKER")] = 'X';  // the stored bytes no longer match their CRC
  dir.write("p.zip", archive);
  dir.write("out/a.txt", "kept");
  ASSERT_TRUE(ZipExtractor::ExtractAll(dir.wide("p.zip"), dir.wide("out")));
  EXPECT_EQ(dir.read("out/a.txt"), "kept");
  EXPECT_EQ(dir.read("out/b.txt"), "fine");
}

// The names of the entries directly below `dir`.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// 2100 times "./" is 4200 bytes, 4208 with dots.txt, so a name cut at 4096 would lose the part
// that names the file. The 5000-letter name is a single part, longer than common file systems
// take; after.txt shows that the run goes on past it.
TEST(ZipExtractor, NamesOfAnyLengthAreReadWholeAndOnesTooLongForTheSystemAreSkipped) {
  test_support::TempDir dir;
  std::string dots;
  for (int i = 0; i < 2100; ++i) dots += "./";  // more than 4 096 bytes, for a short path
  write_zip(dir.path() / "p.zip", {{dots + "dots.txt", "dots", 0, 0, false},
                                   {std::string(5000, 'n'), "too long", 0, 0, false},
                                   {"after.txt", "after", 0, 0, false}});
  ASSERT_TRUE(ZipExtractor::ExtractAll(dir.wide("p.zip"), dir.wide("install")));
  EXPECT_EQ(dir.read("install/dots.txt"), "dots");
  EXPECT_EQ(dir.read("install/after.txt"), "after");
  EXPECT_EQ(names_in(dir.path() / "install"), (std::vector<std::string>{"after.txt", "dots.txt"}));
}

TEST(ZipExtractor, FilesTakeTheEntrysBitsWithinTheUmaskAlwaysReadAndWriteForTheOwner) {
  // What a file created with the entry's bits would get: never a write bit for group or others
  // that the process's umask withholds, whatever the archive says.
  struct Case {
    const char* name;
    unsigned made_by;
    unsigned long external;
    unsigned umask;
    std::optional<unsigned> replaced;  // the bits of the file the entry replaces, if any
    unsigned mode;
  };
  // For Unix rows the mode is (bits & 0777 & ~umask) | 0600: 0100070 under 022 gives 050, then
  // 0650, but 0670 under 002. The read-only attribute also takes the write bits away, which leaves
  // 0444. Setuid is dropped. Entries without Unix bits get 0666 less the umask, so 0644 under 022,
  // but a replaced program keeps its execute bits and stays 0755.
  const Case cases[] = {
      {"none.txt", kUnix, 0100000ul << 16, 022, std::nullopt, 0600},
      {"group.txt", kUnix, 0100070ul << 16, 022, std::nullopt, 0650},
      {"group granted.txt", kUnix, 0100070ul << 16, 002, std::nullopt, 0670},
      {"readonly.txt", kUnix, (0100444ul << 16) | 0x01, 022, std::nullopt, 0444},
      {"world.sh", kUnix, 0100777ul << 16, 022, std::nullopt, 0755},
      {"world.txt", kUnix, 0100666ul << 16, 022, std::nullopt, 0644},
      {"world, group granted.txt", kUnix, 0100666ul << 16, 002, std::nullopt, 0664},
      {"private.sh", kUnix, 0100777ul << 16, 077, std::nullopt, 0700},
      {"setuid", kUnix, 0104777ul << 16, 022, std::nullopt, 0755},
      {"windows.txt", 0, 0, 022, std::nullopt, 0644},
      {"windows over world.txt", 0, 0, 022, 0666, 0644},
      {"windows over a program", 0, 0, 022, 0755, 0755},
  };
  for (const Case& c : cases) {
    test_support::TempDir dir;
    write_zip(dir.path() / "p.zip", {{c.name, "x", c.made_by, c.external, false}});
    // Set by an explicit call, which the umask does not limit, so the old file really has 0666
    // where the case says so.
    if (c.replaced) fs::permissions(platform::native_path(dir.write(std::string("install/") + c.name, "old")),
                                    static_cast<fs::perms>(*c.replaced));
    // Comes after the archive and the old file are made, so that it bears on the extraction alone.
    const test_support::ScopedUmask umask(c.umask);
    ASSERT_TRUE(ZipExtractor::ExtractAll(dir.wide("p.zip"), dir.wide("install")));
    EXPECT_EQ(platform::file_permissions(dir.wide(std::string("install/") + c.name)),
              test_support::stored_mode(c.mode))
        << c.name;
  }
}

// Links at a parent folder, at a temporary name and at a final name all lead to outside. Nothing
// may arrive there, while planted.txt, same.txt and fine.txt must still be unpacked and the call
// must return true.
TEST(ZipExtractor, LinksAlreadyInTheDestinationNeverLeadOutsideIt) {
  if (!test_support::kTestsMakeSymlinks) GTEST_SKIP() << "this system gives tests no symbolic links";
  test_support::TempDir dir;
  const fs::path install = dir.path() / "install";
  const fs::path victim = dir.path() / "outside/victim.txt";
  dir.write("outside/victim.txt", "victim");
  // 0600 differs from the 0755 of planted.txt, so a mode set through a link would show on the
  // victim.
  fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_directories(install);
  fs::create_directory_symlink(dir.path() / "outside", install / "sub");  // a folder link
  fs::create_symlink(victim, install / "planted.txt.extracting");        // a guessed temporary name
  fs::create_symlink(victim, install / "same.txt");                      // a link at the file's name
  write_zip(dir.path() / "p.zip", {{"sub/evil.txt", "evil", 0, 0, false},
                                   {"sub/deeper/evil.txt", "evil", 0, 0, false},
                                   {"sub/", "", 0, 0x10, false},
                                   {"planted.txt", "planted", kUnix, 0100755ul << 16, false},
                                   {"same.txt", "new", 0, 0, false},
                                   {"fine.txt", "fine", 0, 0, false}});
  ASSERT_TRUE(ZipExtractor::ExtractAll(dir.wide("p.zip"), dir.wide("install")));

  EXPECT_EQ(dir.read("outside/victim.txt"), "victim");
  EXPECT_EQ(platform::file_permissions(platform::wide_path(victim)), 0600u);
  EXPECT_EQ(names_in(dir.path() / "outside"), (std::vector<std::string>{"victim.txt"}));
  EXPECT_EQ(dir.read("install/planted.txt"), "planted");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(install / "same.txt")));
  EXPECT_EQ(dir.read("install/same.txt"), "new");
  EXPECT_EQ(dir.read("install/fine.txt"), "fine");
}

TEST(ZipExtractor, MissingOrUnreadableArchivesFail) {
  test_support::TempDir dir;
  EXPECT_FALSE(ZipExtractor::ExtractAll(dir.wide("missing.zip"), dir.wide("out")));
  EXPECT_FALSE(ZipExtractor::ListFiles(dir.wide("missing.zip")));
  dir.write("not.zip", "this is not an archive");
  EXPECT_FALSE(ZipExtractor::ExtractAll(dir.wide("not.zip"), dir.wide("out")));
  EXPECT_FALSE(ZipExtractor::ListFiles(dir.wide("not.zip")));
}

// The folder and the symbolic link are left out, and names come back already made relative, in
// archive order.
TEST(ZipExtractor, ListsTheFilesItWouldWriteWithTheirUnpackedSizesWithoutUnpacking) {
  test_support::TempDir dir;
  write_zip(dir.path() / "product.zip",
            {
                {"bin\\x.dll", "dll", 0, 0, false},
                {"data/", "", 0, 0x10, false},
                {"..\\..\\Windows\\evil.txt", "climbed", 0, 0, false},
                {"link", "/etc/passwd", kUnix, 0120777ul << 16, false},
                {"big.bin", std::string(100000, '\0'), 0, 0, false},
            });
  const auto files = ZipExtractor::ListFiles(dir.wide("product.zip"));
  ASSERT_TRUE(files);
  std::vector<std::pair<std::wstring, std::uint64_t>> listed;
  for (const auto& file : *files) listed.emplace_back(file.name, file.size);
  // Sizes are those after unpacking: 100000 for big.bin, though its zeros deflate to far less.
  EXPECT_EQ(listed, (std::vector<std::pair<std::wstring, std::uint64_t>>{
                        {L"bin\\x.dll", 3}, {L"Windows\\evil.txt", 7}, {L"big.bin", 100000}}));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
