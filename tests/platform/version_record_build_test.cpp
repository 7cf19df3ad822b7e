// The version record the build gives a program (an ELF section here, a VERSIONINFO resource on
// Windows), read back through the one interface both systems share.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/file_system.h"
#include "platform/version_resource.h"

namespace {

TEST(VersionResource, ReadsTheRecordTheBuildWrote) {
  const auto record = platform::read_version_record(platform::wide_path(VERSION_RECORD_FIXTURE));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->file_version, (std::array<std::uint16_t, 4>{2, 513, 65535, 1848}));
  EXPECT_EQ(record->language, 0x0804);
  EXPECT_EQ(record->code_page, 0x04b0);
  EXPECT_EQ(record->texts.at(L"ProductVersion"), L"2.5 试验版");
  EXPECT_EQ(record->texts.at(L"FileVersion"), L"2.513.65535.1848");
  EXPECT_EQ(record->texts.at(L"FileDescription"), L"version_record_fixture");
}

}  // namespace
