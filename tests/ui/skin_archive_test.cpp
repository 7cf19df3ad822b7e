// Skin archives on disk and in memory, and the archive linked into this test program.
#include <gtest/gtest.h>



#include "support/temp_dir.h"
#include "ui/resource/skin_source.h"
#include "zip_writer.h"

namespace ui_test {
namespace {

using ui::SkinArchive;

// Writes small zips into a temporary directory, opens them from a file or from bytes, and compares
// what is read back with what was written. The later tests go through open_skin_archive, whose
// first field selects a package on disk or an archive linked into the program. These entries are
// shared by the tests that write a zip; the second is 5,003 bytes long and ends differently from
// its filling, so a read that stops early does not compare equal.
const ZipEntries kEntries = {{"layout/a.xml", "<Window/>"}, {"framework/b.bin", std::string(5000, 'x') + "end"}};

TEST(SkinArchive, ReadsDeflatedAndStoredEntriesFromAFile) {
  test_support::TempDir dir;
  // Both passes write the same path. The archive of the first pass is destroyed at the end of the
  // loop body, before the file is written again.
  for (const bool deflate : {true, false}) {
    write_zip(dir.path() / "skin.zip", kEntries, deflate);
    const auto archive = SkinArchive::OpenFile(dir.wide("skin.zip"));
    ASSERT_TRUE(archive) << deflate;
    EXPECT_EQ(archive->Read(L"layout/a.xml"), "<Window/>");
    EXPECT_EQ(archive->Read(L"framework/b.bin"), kEntries[1].second);
  }
}

TEST(SkinArchive, NamesIgnoreCaseAndTakeEitherSeparator) {
  test_support::TempDir dir;
  write_zip(dir.path() / "skin.zip", kEntries);
  const auto archive = SkinArchive::OpenFile(dir.wide("skin.zip"));
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->Read(L"Layout/A.XML"), "<Window/>");
  EXPECT_EQ(archive->Read(L"layout\\a.xml"), "<Window/>");
  EXPECT_FALSE(archive->Read(L"layout/missing.xml"));
  // An entry is found by its full path; the bare file name of layout/a.xml does not match.
  EXPECT_FALSE(archive->Read(L"a.xml"));
}

TEST(SkinArchive, MemoryArchivesReadTheSameAsFiles) {
  test_support::TempDir dir;
  write_zip(dir.path() / "skin.zip", kEntries);
  // Declared before the archive, so the bytes outlive it.
  const std::string bytes = dir.read("skin.zip");
  const auto archive = SkinArchive::OpenMemory(bytes);
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->Read(L"framework/b.bin"), kEntries[1].second);
  EXPECT_EQ(archive->Read(L"layout/a.xml"), "<Window/>");
}

TEST(SkinArchive, WhatIsNotAZipDoesNotOpen) {
  test_support::TempDir dir;
  dir.write("text.zip", "just some text, no zip at all");
  write_zip(dir.path() / "skin.zip", kEntries);
  // A zip's central directory lies at its end, so the first 40 bytes keep a plausible start but
  // lose the list of entries.
  const std::string cut = dir.read("skin.zip").substr(0, 40);
  EXPECT_FALSE(SkinArchive::OpenFile(dir.wide("missing.zip")));
  EXPECT_FALSE(SkinArchive::OpenFile(dir.wide("text.zip")));
  EXPECT_FALSE(SkinArchive::OpenMemory(cut));
  EXPECT_FALSE(SkinArchive::OpenMemory({}));
}

TEST(SkinSource, OpensPackagesAndTheLinkedArchive) {
  test_support::TempDir dir;
  write_zip(dir.path() / "skin.zip", kEntries);
  EXPECT_TRUE(ui::open_skin_archive({ui::kResourceZipFile, dir.wide(), L"skin.zip"}));
  // A directory that already ends in a separator works as well as one without.
  EXPECT_TRUE(ui::open_skin_archive({ui::kResourceZipFile, dir.wide() + L"/", L"skin.zip"}));
  EXPECT_FALSE(ui::open_skin_archive({ui::kResourceZipFile, dir.wide(), L""}));
  EXPECT_TRUE(ui::open_skin_archive({ui::kResourceZipResource, {}, {}, L"ZIPRES", 129}));
  EXPECT_FALSE(ui::open_skin_archive({ui::kResourceZipResource, {}, {}, L"ZIPRES", 130}));
  // Directory and file name are those that opened above, so the refusal comes from the first field
  // alone.
  EXPECT_FALSE(ui::open_skin_archive({1, dir.wide(), L"skin.zip"}));
}

// The images' sizes as the windows' layouts expect them.
TEST(LinkedSkinArchive, HoldsBothLayoutsAndEveryImageAtItsSize) {
  const auto archive = ui::open_skin_archive({ui::kResourceZipResource, {}, {}, L"ZIPRES", 129});
  ASSERT_TRUE(archive);
  EXPECT_TRUE(archive->Read(L"layout/MainWnd.xml"));
  EXPECT_TRUE(archive->Read(L"layout/FailedDlg.xml"));
  const struct {
    const wchar_t* name;
    int width;
    int height;
  } images[] = {
      {L"update_bg.png", 730, 500},        {L"progress_back.png", 593, 10},
      {L"progress_front.png", 593, 10},    {L"launch_progress_back.png", 180, 12},
      {L"launch_progress_front.png", 180, 12}, {L"launch_update_frame.png", 8280, 360},
      {L"vscrollbar.png", 10, 242},        {L"cancel_btn.png", 136, 126},
      {L"retry_btn.png", 136, 126},        {L"feedback.png", 72, 24},
      {L"warning.png", 208, 18},           {L"min_btn.png", 30, 90},
      {L"close_btn.png", 30, 90},          {L"failed_bg.png", 400, 252},
  };
  for (const auto& image : images) {
    const auto png = archive->Read(std::wstring(L"framework/") + image.name);
    ASSERT_TRUE(png) << image.name;
    // A PNG starts with its signature and the IHDR chunk: width and height, big-endian.
    ASSERT_GT(png->size(), 24u);
    // The first signature byte is not a letter, so the comparison starts at the second.
    EXPECT_EQ(png->substr(1, 3), "PNG");
    auto be32 = [&](size_t at) {
      // Unsigned bytes matter: a width of 136 is stored as 00 00 00 88, and 0x88 in a signed char
      // would turn negative and spoil the combined value.
      const auto* b = reinterpret_cast<const unsigned char*>(png->data() + at);
      return static_cast<int>(b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3]);
    };
    EXPECT_EQ(be32(16), image.width) << image.name;
    EXPECT_EQ(be32(20), image.height) << image.name;
  }
}

}  // namespace
}  // namespace ui_test
