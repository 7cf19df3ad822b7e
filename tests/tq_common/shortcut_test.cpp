// create_shortcut writes freedesktop desktop entries on POSIX: real files in a fresh temp dir,
// checked with the desktop's own reading rules and with desktop-file-validate.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/shortcut.h"
#include "support/desktop_entry.h"
#include "support/temp_dir.h"
#include "tq_common/string_helper.h"
#include "tq_common/system_helper.h"

namespace {

namespace fs = std::filesystem;
using test_support::key_of;
using test_support::run_exec;

// The file name of the launcher's entry that shows as `name`: a namespace of ours, so no name
// can take another application's desktop id.
std::string file_name_of(std::string_view name) { return "vexa-launcher-shortcut-" + std::string(name) + ".desktop"; }

// gtest builds a new fixture object for each test, so each one starts with its own dir_. Folder()
// is the wide path handed to create_shortcut, while Entry() and Files() read the outcome back
// through the same directory, which keeps the checks independent of the code under test.
class CreateShortcutTest : public ::testing::Test {
 protected:
  std::wstring Folder() const { return dir_.wide("desktop"); }
  std::string Entry(std::string_view name) const { return dir_.read("desktop/" + file_name_of(name)); }
  // A folder that does not exist counts as empty, since directory_iterator would throw on it and
  // the refusal tests expect no files whether or not the folder was made. The iteration order is
  // unspecified, so callers compare the count or a single name.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    if (!fs::exists(dir_.path() / "desktop")) return names;
    for (const auto& entry : fs::directory_iterator(dir_.path() / "desktop")) names.push_back(entry.path().filename());
    return names;
  }

  // Shortcuts go into its "desktop" subfolder. What a test writes beside that folder, such as
  // res/ab12c.ico or elsewhere.desktop, therefore does not show up in Files().
  test_support::TempDir dir_;
};

TEST_F(CreateShortcutTest, WritesAnExecutableEntryThatStartsTheTargetAndPassesTheValidator) {
  // Spaces, quotes and $ need quoting or escaping in an Exec value, and % starts a field code
  // there, so this one path exercises each of those rules together with non-ASCII text.
  const std::string target = "/opt/Arcadia 游戏中心/it's \"$x\" 100%/arcadeloungelauncher.exe";
  const std::wstring icon = dir_.write("res/ab12c.ico", "icon");
  // The argument text is --x "a b" c\d once the C++ escapes are gone. It has to split into three
  // arguments: the quotes group a b and disappear, and the backslash stays because no quote
  // follows it.
  ASSERT_TRUE(create_shortcut(utf8_to_wide(target), Folder().c_str(), L"Arcadia游戏中心", L"--x \"a b\" c\\d",
                              nullptr, L"Arcadia游戏中心", 0, 1, icon.c_str()));
  const std::string entry = Entry("Arcadia游戏中心");
  EXPECT_TRUE(entry.starts_with("[Desktop Entry]\n")) << entry;
  EXPECT_EQ(key_of(entry, "Type"), "Application");
  EXPECT_EQ(key_of(entry, "Name"), "Arcadia游戏中心");
  EXPECT_EQ(key_of(entry, "Comment"), "Arcadia游戏中心");
  EXPECT_EQ(key_of(entry, "X-Vexa-Launcher-Shortcut"), "true");
  EXPECT_EQ(key_of(entry, "Icon"), wide_to_utf8(icon));
  // The working directory defaults to the target's.
  EXPECT_EQ(key_of(entry, "Path"), "/opt/Arcadia 游戏中心/it's \"$x\" 100%");
  // The key may be absent, so this is asserted before it is dereferenced below.
  const auto exec = key_of(entry, "Exec");
  ASSERT_TRUE(exec);
  // Exec is judged by the argument list it expands to, not by its spelling, so the writer may
  // quote in another way as long as these four strings come out unchanged.
  EXPECT_EQ(run_exec(*exec, ""), (std::vector<std::string>{target, "--x", "a b", "c\\d"})) << *exec;

  const fs::path file = dir_.path() / "desktop" / file_name_of("Arcadia游戏中心");
  // Masking leaves the owner's execute bit alone, so the other permission bits may vary with the
  // umask.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  const test_support::Validation validation = test_support::validate_desktop_entry(file);
  // The exit code and the text are both checked. Output without the word "error" is tolerated, so
  // a mere hint from the validator does not fail the test.
  EXPECT_EQ(validation.exit_code, 0) << validation.output;
  EXPECT_EQ(validation.output.find("error"), std::string::npos) << validation.output;
}

TEST_F(CreateShortcutTest, NullArgumentsTakeTheirDefaultsAndAnOldEntryIsReplaced) {
  ASSERT_TRUE(create_shortcut(L"/opt/a.b/launcher.exe", Folder().c_str(), L"x", nullptr, L"/srv/work", L"first", 0,
                              1, nullptr));
  // With a null name this call must write a second file, launcher, and leave x alone. That is why
  // x is read only after both calls: its Path still has to be the explicit /srv/work.
  ASSERT_TRUE(create_shortcut(L"/opt/a.b/launcher.exe", Folder().c_str(), nullptr, nullptr, nullptr, nullptr, 0x0241,
                              7, nullptr));
  EXPECT_EQ(key_of(Entry("x"), "Path"), "/srv/work");
  // The name is the target's file name without its extension.
  const std::string entry = Entry("launcher");
  // The directory a.b has a dot of its own. Cutting the extension must look at the last path
  // component only, giving launcher, while Path keeps /opt/a.b whole.
  EXPECT_EQ(key_of(entry, "Name"), "launcher");
  EXPECT_EQ(key_of(entry, "Path"), "/opt/a.b");
  // With null arguments and no reserved character in the path, Exec is the bare path, without
  // quotes or a trailing blank.
  EXPECT_EQ(key_of(entry, "Exec"), "/opt/a.b/launcher.exe");
  // Null leaves the key out altogether; an empty Icon= or Comment= line would be a different
  // result.
  EXPECT_FALSE(key_of(entry, "Icon"));
  EXPECT_FALSE(key_of(entry, "Comment"));

  // The name x maps to the same file as the first call, so Exec and Comment must both come from
  // this call and the count must stay at two: x and launcher.
  ASSERT_TRUE(create_shortcut(L"/opt/b/other", Folder().c_str(), L"x", nullptr, nullptr, L"second", 0, 1, nullptr));
  EXPECT_EQ(key_of(Entry("x"), "Exec"), "/opt/b/other");
  EXPECT_EQ(key_of(Entry("x"), "Comment"), "second");
  EXPECT_EQ(Files().size(), 2u);  // no temporary file stays behind
}

TEST_F(CreateShortcutTest, ANameThatLeavesTheFolderOrAPathPastTheLimitWritesNothing) {
  const std::wstring folder = Folder();
  // These are the empty name, the dot names, both kinds of separator, control characters and the
  // characters Windows bars from file names. The \x01 literal is split in two because a hex escape
  // takes in each hex digit that follows, and b is one.
  const std::vector<const wchar_t*> names = {L"",    L".",     L"..",    L"../x",  L"a/b",   L"a\\b",
                                             L"a\nb", L"a\x01" L"b", L"a:b", L"a*b",   L"a?b",   L"a\"b",
                                             L"a<b",  L"a>b",   L"a|b",   L"CON:"};
  for (const wchar_t* name : names) {
    EXPECT_FALSE(create_shortcut(L"/opt/a/l", folder.c_str(), name, nullptr, nullptr, nullptr, 0, 1, nullptr))
        << wide_to_utf8(name);
  }
  // From here the name is valid and one other argument is bad in each call: a null folder, an
  // empty folder, an empty target, then a control character in the target. A refusal can then come
  // from that argument alone.
  EXPECT_FALSE(create_shortcut(L"/opt/a/l", nullptr, L"x", nullptr, nullptr, nullptr, 0, 1, nullptr));
  EXPECT_FALSE(create_shortcut(L"/opt/a/l", L"", L"x", nullptr, nullptr, nullptr, 0, 1, nullptr));
  EXPECT_FALSE(create_shortcut(L"", folder.c_str(), L"x", nullptr, nullptr, nullptr, 0, 1, nullptr));
  EXPECT_FALSE(create_shortcut(L"/opt/a\x01/l", folder.c_str(), L"x", nullptr, nullptr, nullptr, 0, 1, nullptr));
  EXPECT_TRUE(Files().empty());

  // The formatted path, separator and file name included, may have 259 characters.
  const size_t room = 259 - folder.size() - 1 - file_name_of("").size();
  // The fixed part of the file name has 31 characters, 23 before the name and 8 after it. With a
  // folder path of 27, room is 259 - 27 - 1 - 31 = 200; 200 letters give a path of exactly 259 and
  // one more gives 260.
  const std::wstring fits(room, L'n');
  const std::wstring too_long(room + 1, L'n');
  // The long name goes first, so that the empty folder proves the refusal wrote nothing before the
  // fitting name adds its file.
  EXPECT_FALSE(create_shortcut(L"/opt/a/l", folder.c_str(), too_long.c_str(), nullptr, nullptr, nullptr, 0, 1, nullptr));
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(create_shortcut(L"/opt/a/l", folder.c_str(), fits.c_str(), nullptr, nullptr, nullptr, 0, 1, nullptr));
  EXPECT_EQ(Files(), std::vector<std::string>{file_name_of(wide_to_utf8(fits))});
}

TEST_F(CreateShortcutTest, OnlyAnEntryThatCarriesOurMarkIsDeleted) {
  ASSERT_TRUE(create_shortcut(L"/opt/a/l", Folder().c_str(), L"ours", nullptr, nullptr, nullptr, 0, 1, nullptr));
  struct Case {
    std::string name;
    std::string entry;
    bool deleted;
  };
  // The text of a genuine entry is the base for the cases below, so they follow the writer if its
  // format changes.
  const std::string ours = Entry("ours");
  // Deletion needs the mark with the value true inside the [Desktop Entry] group itself. The last
  // case holds the whole genuine entry plus 65536 more characters, so its size alone turns the
  // answer.
  const std::vector<Case> cases = {
      {"ours", ours, true},
      {"foreign", "[Desktop Entry]\nType=Application\nName=f\nExec=/usr/bin/f\n", false},
      {"marked in an action group",
       "[Desktop Entry]\nType=Application\nName=f\nExec=f\n[Desktop Action a]\nX-Vexa-Launcher-Shortcut=true\n", false},
      {"marked otherwise", "[Desktop Entry]\nName=f\nX-Vexa-Launcher-Shortcut=false\n", false},
      {"too large to be ours", ours + std::string(64 * 1024, '#'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.write("desktop/" + file_name_of(c.name), c.entry);
    const std::wstring file = dir_.wide("desktop/" + file_name_of(c.name));
    EXPECT_EQ(platform::delete_own_shortcut(file, L"/opt/a/l"), c.deleted);
    // The return value and the disk have to agree: a file that vanished despite a false result
    // fails here, as does one left behind after true.
    EXPECT_EQ(fs::exists(dir_.path() / "desktop" / file_name_of(c.name)), !c.deleted);
  }
  // A link to an entry of ours is no entry of ours: the link and what it names stay.
  dir_.write("elsewhere.desktop", ours);
  // The link's target carries the genuine mark, so following the link would find a match.
  // is_symlink looks at the link itself, and the read after it shows the target's text is
  // untouched.
  fs::create_symlink(dir_.path() / "elsewhere.desktop", dir_.path() / "desktop" / file_name_of("link"));
  EXPECT_FALSE(platform::delete_own_shortcut(dir_.wide("desktop/" + file_name_of("link")), L"/opt/a/l"));
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "desktop" / file_name_of("link")));
  EXPECT_EQ(dir_.read("elsewhere.desktop"), ours);
  EXPECT_FALSE(platform::delete_own_shortcut(dir_.wide("desktop/" + file_name_of("missing")), L"/opt/a/l"));
}

}  // namespace
