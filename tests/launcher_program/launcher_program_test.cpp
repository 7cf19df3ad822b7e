// The built arcadeloungelauncher.exe, opened as data: a GUI program (no console opens) whose
// manifest asks for administrator rights and per-monitor DPI awareness, with its icon, its
// version 3.0.0.<build number> and the skin archive as resource "ZIPRES" 129.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/code_page.h"
#include "platform/version_resource.h"

namespace {

const std::wstring kProgram = platform::to_wide(platform::CodePage::Utf8, LAUNCHER_PROGRAM);

class LauncherProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryExW(kProgram.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << "error " << GetLastError();
  }
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
  }

  // The bytes of resource (type, id); empty when there is none.
  std::string_view Resource(const wchar_t* type, int id) const {
    HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(id), type);
    if (found == nullptr) return {};
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module_, found)));
    return bytes == nullptr ? std::string_view{} : std::string_view(bytes, SizeofResource(module_, found));
  }

  HMODULE module_ = nullptr;
};

TEST_F(LauncherProgram, IsAGuiProgramOfThisBuildsArchitecture) {
  std::ifstream in(std::filesystem::path(kProgram), std::ios::binary);
  const std::string image((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(image.size(), sizeof(IMAGE_DOS_HEADER));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
  ASSERT_LT(static_cast<size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS), image.size());
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image.data() + dos->e_lfanew);
  EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
  // The test runs as the same architecture the launcher was built for.
  EXPECT_EQ(nt->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR_MAGIC);
}

TEST_F(LauncherProgram, ItsManifestAsksForAdministratorRightsAndPerMonitorDpi) {
  const std::string_view manifest = Resource(RT_MANIFEST, 1);
  ASSERT_FALSE(manifest.empty());
  for (const std::string_view part : {R"(level="requireAdministrator")", "PerMonitorV2, PerMonitor", "true/pm",
                                      "Microsoft.Windows.Common-Controls"}) {
    EXPECT_NE(manifest.find(part), std::string_view::npos) << part;
  }
}

TEST_F(LauncherProgram, CarriesItsIconVersionAndSkinArchive) {
  EXPECT_FALSE(Resource(RT_GROUP_ICON, 1).empty());
  EXPECT_TRUE(Resource(L"ZIPRES", 129).starts_with("PK\x03\x04"));
  const auto version = platform::read_version_record(kProgram);
  ASSERT_TRUE(version.has_value());
  const std::array<std::uint16_t, 4> expected{3, 0, 0, LAUNCHER_BUILD_NUMBER};
  EXPECT_EQ(version->file_version, expected);
}

}  // namespace
