/*
 * Tests the splitting and joining of paths, which work on the text alone, and the lookup of the
 * running program's own path. Backslash and slash both separate, but a backslash anywhere takes
 * precedence.
 */
#include "tq_common/path_helper.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"

namespace {

TEST(PathHelper, PathParts) {
  struct Case {
    const wchar_t* path;
    const wchar_t* parent;
    const wchar_t* name;
    const wchar_t* title;
  };
  // The parent keeps its separator. A path with no separator gives empty parts throughout, so
  // "b.exe" has no name either. The title ends at the first dot of the name: "my.app.exe" gives
  // "my".
  const Case cases[] = {
      {L"C:\\a\\b.exe", L"C:\\a\\", L"b.exe", L"b"},
      {L"a/b/c.txt", L"a/b/", L"c.txt", L"c"},
      {L"b.exe", L"", L"", L""},
      {L"C:\\a\\my.app.exe", L"C:\\a\\", L"my.app.exe", L"my"},
      {L"/opt/game/arcadeloungelauncher", L"/opt/game/", L"arcadeloungelauncher", L"arcadeloungelauncher"},
      // The backslash wins over a later slash.
      {L"C:\\a/b\\c/d.txt", L"C:\\a/b\\", L"c/d.txt", L"c/d"},
      {L"dir\\", L"dir\\", L"", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(get_parent_path(c.path), c.parent) << c.path;
    EXPECT_EQ(get_file_name(std::wstring_view(c.path)), c.name) << c.path;
    EXPECT_EQ(get_file_title(c.path), c.title) << c.path;
  }
  EXPECT_EQ(get_file_name(std::string_view("C:\\a\\b.exe")), "b.exe");
  EXPECT_EQ(get_file_name(std::string_view("b.exe")), "");
}

TEST(PathHelper, ModulePathIsThisTestProgram) {
  const std::wstring path = get_module_path();
  // Has to match the name under which the test program is built, so renaming the program breaks
  // this test.
  const std::wstring name = L"tq_common_tests" + std::wstring(platform::kExecutableSuffix);
  EXPECT_EQ(get_file_name(std::wstring_view(path)), name);
  // Unlike get_parent_path, get_module_dir returns the directory without its final separator.
  EXPECT_EQ(get_module_dir() + platform::kPathSeparator + name, path);
  EXPECT_TRUE(platform::is_directory(get_module_dir()));
}

TEST(PathHelper, JoinAddsOneSeparator) {
  EXPECT_EQ(join_path(L"/opt/game", L"lg_log"), L"/opt/game" + std::wstring(1, platform::kPathSeparator) + L"lg_log");
  // A separator already there is kept as it is and not doubled, and an empty directory adds none,
  // so the result stays relative.
  EXPECT_EQ(join_path(L"/opt/game/", L"lg_log"), L"/opt/game/lg_log");
  EXPECT_EQ(join_path(L"", L"lg_log"), L"lg_log");
}

}  // namespace
