/*
 * Checks reading, writing and deleting in INI-style profile files by putting exact bytes on disk,
 * calling the platform functions and comparing the returned text or the bytes left behind. Most
 * checks are table rows: a row's bytes become game.ini in the test's own temporary directory, and
 * the row's label names the test. The ANSI code page is a setting outside the fixtures, chosen
 * before a test body runs and reset after it, so a row that wants another page sets it before
 * touching the file. Edited files are compared byte for byte because line breaks, byte order marks
 * and undecodable text have to survive an edit.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/file_system.h"
#include "support/system_facts.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::delete_profile_key;
using platform::delete_profile_section;
using platform::read_profile_int;
using platform::read_profile_section;
using platform::read_profile_string;
using platform::write_profile_string;

constexpr char kProfile[] = "game.ini";

// In C++20 a u8 literal is made of char8_t, which std::string does not accept directly, so the
// bytes are copied through iterators.
std::string bytes(std::u8string_view text) { return std::string(text.begin(), text.end()); }

// Writes the low byte first whatever the host's byte order, so U+4E2D becomes 2D 4E. Units are not
// checked, which lets a case hold a lone surrogate.
std::string utf16le_with_bom(std::u16string_view text) {
  std::string out = "\xFF\xFE";
  for (const char16_t unit : text) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
  }
  return out;
}

// The iterator's order is unspecified. Callers compare with no name or a single one; a test
// expecting several would have to sort them first.
std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  return names;
}

// CP936 as the ANSI code page tells ANSI text apart from UTF-8 in every test; ASCII is the
// same in both, so tests that do not care are unaffected.
template <typename Base>
class WithCp936 : public Base {
 protected:
  void SetUp() override { platform::set_ansi_code_page("CP936"); }
  // GoogleTest runs this even after a failed ASSERT, so a page chosen inside a test body is
  // replaced before the next test starts.
  void TearDown() override { platform::set_ansi_code_page(""); }

  // GoogleTest builds a new fixture object for each test, so tests do not share a directory and
  // can all use the same file name.
  test_support::TempDir dir_;
};

// GoogleTest makes the returned text part of the test name, so labels must be unique within a
// table and hold nothing but ASCII letters, digits and underscores.
template <typename Case>
std::string case_label(const testing::TestParamInfo<Case>& info) {
  return info.param.label;
}

// A failing case is reported by its label rather than as raw bytes.
template <typename Case>
  requires requires(const Case& c) { c.label; }
// Without the requires clause this template would also be a candidate for the const char* streamed
// in its own body.
std::ostream& operator<<(std::ostream& out, const Case& c) {
  return out << c.label;
}

using ProfileTest = WithCp936<testing::Test>;

// ---- Reading ----

constexpr char kSample[] =
    "; top comment\r\n"
    "[Game]\r\n"
    "Name = Vexa Quest \r\n"
    "Empty=\r\n"
    "Blank=  \t\r\n"
    "Quoted=\"  padded  \"\r\n"
    "Single='x'\r\n"
    "Mismatched=\"x'\r\n"
    "Lone=\"\r\n"
    "Inner=a \"b\" c\r\n"
    "Dup=first\r\n"
    "DUP=second\r\n"
    "Equals=a=b\r\n"
    "Just text\r\n"
    ";Hidden=1\r\n"
    "\t[ Spaced Out ]\t\n"
    "\t key \t=\t value \t\n"
    "[game]\n"
    "Extra=only in the second section\n"
    "[Tail]\n"
    "Last=no line break";

struct ReadCase {
  const char* label;
  const wchar_t* section;
  const wchar_t* key;
  const wchar_t* default_value;
  // Counts room for a terminator, as the Windows functions do: 5 leaves four characters of the
  // value, and both 0 and 1 leave none.
  size_t buffer_size;
  const wchar_t* expected;
};

class ProfileReadTest : public WithCp936<testing::TestWithParam<ReadCase>> {};

// The rows share one sample file, so changing a line of kSample can affect several of them.
TEST_P(ProfileReadTest, ReadsLikeTheWindowsProfileFunctions) {
  const ReadCase& c = GetParam();
  const std::wstring file = dir_.write(kProfile, kSample);
  EXPECT_EQ(read_profile_string(file, c.section, c.key, c.default_value, c.buffer_size), c.expected);
}

// Lookup stops at the first matching section: Extra stands in the later [game], so asking for it
// gives the default. Quotes come off only as a matching pair around the trimmed value, which is
// how Quoted keeps its inner blanks while a lone quote stays. "Vexa Quest" has ten characters, so
// 11 is the smallest buffer that returns it whole. A key present with an empty value counts as
// found and gives an empty string, not the default, and the default itself is cut to the buffer
// like a value.
INSTANTIATE_TEST_SUITE_P(
    Profile, ProfileReadTest,
    testing::Values(ReadCase{"MissingSection", L"Nope", L"Name", L"dflt", 100, L"dflt"},
                    ReadCase{"MissingKey", L"Game", L"Nope", L"dflt", 100, L"dflt"},
                    ReadCase{"EmptyValueIsNotTheDefault", L"Game", L"Empty", L"dflt", 100, L""},
                    ReadCase{"BlankValueIsEmpty", L"Game", L"Blank", L"dflt", 100, L""},
                    ReadCase{"BlanksAroundValueTrimmed", L"Game", L"Name", L"", 100, L"Vexa Quest"},
                    ReadCase{"NamesIgnoreCase", L"gAME", L"NAME", L"", 100, L"Vexa Quest"},
                    ReadCase{"BlanksAroundNamesIgnored", L"spaced out", L" KEY ", L"", 100, L"value"},
                    ReadCase{"DoubleQuotesRemoved", L"Game", L"Quoted", L"", 100, L"  padded  "},
                    ReadCase{"SingleQuotesRemoved", L"Game", L"Single", L"", 100, L"x"},
                    ReadCase{"MismatchedQuotesKept", L"Game", L"Mismatched", L"", 100, L"\"x'"},
                    ReadCase{"LoneQuoteKept", L"Game", L"Lone", L"", 100, L"\""},
                    ReadCase{"InnerQuotesKept", L"Game", L"Inner", L"", 100, L"a \"b\" c"},
                    ReadCase{"FirstDuplicateKeyWins", L"Game", L"dup", L"", 100, L"first"},
                    ReadCase{"FirstDuplicateSectionWins", L"GAME", L"Extra", L"dflt", 100, L"dflt"},
                    ReadCase{"ValueKeepsLaterEquals", L"Game", L"Equals", L"", 100, L"a=b"},
                    ReadCase{"LineWithoutEqualsIsNoKey", L"Game", L"Just text", L"dflt", 100, L"dflt"},
                    ReadCase{"CommentIsNoKey", L"Game", L";Hidden", L"dflt", 100, L"dflt"},
                    ReadCase{"LastLineWithoutBreak", L"Tail", L"Last", L"", 100, L"no line break"},
                    ReadCase{"ValueCutToBufferLessOne", L"Game", L"Name", L"", 5, L"Vexa"},
                    ReadCase{"ValueFillingTheBuffer", L"Game", L"Name", L"", 11, L"Vexa Quest"},
                    ReadCase{"BufferOfOneGivesNothing", L"Game", L"Name", L"", 1, L""},
                    ReadCase{"BufferOfZeroGivesNothing", L"Game", L"Name", L"", 0, L""},
                    ReadCase{"DefaultCutToo", L"Game", L"Nope", L"default", 4, L"def"},
                    ReadCase{"DefaultCutToNothing", L"Game", L"Nope", L"default", 0, L""}),
    case_label<ReadCase>);

TEST_F(ProfileTest, MissingOrUnreadableFileGivesTheDefault) {
  // The second path is the temporary directory itself: it exists but has no text to read, and must
  // behave like the absent file.
  for (const std::wstring& file : {dir_.wide("absent.ini"), dir_.wide()}) {
    EXPECT_EQ(read_profile_string(file, L"Game", L"Name", L"dflt"), L"dflt");
    EXPECT_EQ(read_profile_int(file, L"Game", L"Name", 7), 7);
  }
}

TEST_F(ProfileTest, ASectionReadsWholeAsItsKeysWouldOneByOne) {
  // The section name carries blanks and another case, one key is repeated in another case, and the
  // section itself appears again at the end, so the whole-section reader meets the same rules as
  // the single-key reader.
  const std::wstring file = dir_.write(kProfile,
                                       "[other]\nx=0\n[ Hot_Update ]\n; a comment\n  A.dll = \"abc\" \nb.dll=\n"
                                       "a.DLL=second\nnot a key\n[other]\ny=1\n[hot_update]\nc.dll=later section\n");
  using Values = std::vector<std::pair<std::wstring, std::wstring>>;
  // Keys come back in file order with the file's spelling. The second a.DLL, the comment, the line
  // without an equals sign and the later [hot_update] are left out, while b.dll stays with an
  // empty value.
  EXPECT_EQ(read_profile_section(file, L"hot_update"), (Values{{L"A.dll", L"abc"}, {L"b.dll", L""}}));
  // The marker default exposes a key that the section reader returns but the single-key reader
  // cannot find. For b.dll the single read must give an empty string, not the marker.
  for (const auto& [key, value] : read_profile_section(file, L"hot_update"))
    EXPECT_EQ(read_profile_string(file, L"hot_update", key, L"<default>"), value);
  // A missing section and a missing file both give an empty list, so a caller cannot tell them
  // apart by the result.
  EXPECT_EQ(read_profile_section(file, L"missing"), Values{});
  EXPECT_EQ(read_profile_section(dir_.wide("absent.ini"), L"hot_update"), Values{});
}

struct IntCase {
  const char* label;
  const char* value;
  int expected;
};

class ProfileIntTest : public WithCp936<testing::TestWithParam<IntCase>> {};

TEST_P(ProfileIntTest, ReadsTheLeadingDecimalNumber) {
  const std::wstring file = dir_.write(kProfile, std::string("[s]\nn=") + GetParam().value + "\n");
  // The default 7 is not an expected result in the table, so a wrong fall back to it shows. A key
  // that is present without a leading number gives 0; the default is kept for a missing key.
  EXPECT_EQ(read_profile_int(file, L"s", L"n", 7), GetParam().expected);
  EXPECT_EQ(read_profile_int(file, L"s", L"missing", 7), 7);
}

// Parsing stops at the first character that cannot continue a decimal number, so 0x1F gives 0 and
// 12abc gives 12. Blanks and paired quotes are gone before that. 2147483648 is one above INT_MAX
// and clamps to it; the twenty-digit negative number does not fit 64 bits either, so clamping
// after parsing into a 64-bit integer would not be enough.
INSTANTIATE_TEST_SUITE_P(Profile, ProfileIntTest,
                         testing::Values(IntCase{"Plain", "42", 42}, IntCase{"Negative", "-17", -17},
                                         IntCase{"Plus", "+8", 8}, IntCase{"TrailingText", "12abc", 12},
                                         IntCase{"Blanks", "  9  ", 9}, IntCase{"Quoted", "\"5\"", 5},
                                         IntCase{"NoDigits", "abc", 0}, IntCase{"Empty", "", 0},
                                         IntCase{"SignOnly", "-", 0}, IntCase{"NotHex", "0x1F", 0},
                                         IntCase{"Max", "2147483647", INT_MAX},
                                         IntCase{"Min", "-2147483648", INT_MIN},
                                         IntCase{"ClampedAbove", "2147483648", INT_MAX},
                                         IntCase{"ClampedBelow", "-99999999999999999999", INT_MIN}),
                         case_label<IntCase>);

struct EncodingCase {
  const char* label;
  // A std::string rather than a const char*, because UTF-16 text contains zero bytes that would
  // end a C string early.
  std::string bytes;
  const wchar_t* section;
  const wchar_t* expected;
  // Rows that leave this out keep the page the fixture sets.
  const char* ansi_code_page = "CP936";
};

class ProfileEncodingTest : public WithCp936<testing::TestWithParam<EncodingCase>> {};

TEST_P(ProfileEncodingTest, DecodesTheFile) {
  // Replaces the page set by SetUp. It must come before the read, since a file without a byte
  // order mark is decoded with the ANSI code page.
  platform::set_ansi_code_page(GetParam().ansi_code_page);
  const std::wstring file = dir_.write(kProfile, GetParam().bytes);
  // Getting dflt here means that the header or the key was not recognised after decoding, as when
  // a mark is taken for part of the first line.
  EXPECT_EQ(read_profile_string(file, GetParam().section, L"k", L"dflt"), GetParam().expected);
}

// In the last row the UTF-8 bytes of 中 are E4 B8 AD. CP936 reads E4 B8 as 涓 and is left with AD
// before the line break, which is no valid pair, so it becomes U+FFFD without swallowing the
// break. The emoji in the UTF-16 row takes two units, a surrogate pair that has to be joined into
// one character.
INSTANTIATE_TEST_SUITE_P(
    Profile, ProfileEncodingTest,
    testing::Values(EncodingCase{"Utf8WhenTheAnsiCodePageIsUtf8", bytes(u8"[游戏]\nk=中文\n"), L"游戏", L"中文", "UTF-8"},
                    // The BOM must not hide the header on the first line.
                    EncodingCase{"Utf8Bom", "\xEF\xBB\xBF" + bytes(u8"[s]\nk=中文\n"), L"s", L"中文"},
                    EncodingCase{"Utf16Le", utf16le_with_bom(u"[s]\r\nk=中文\U0001F600\r\n"), L"s",
                                 L"中文\U0001F600"},
                    // One bad unit in a comment must not shift the units after it.
                    EncodingCase{"Utf16LeAfterALoneSurrogate", utf16le_with_bom(u"; \xD800 note\r\n[s]\r\nk=中文\r\n"),
                                 L"s", L"中文"},
                    EncodingCase{"AnsiWhenNotUtf8", "[s]\r\nk=\xD6\xD0\xCE\xC4\r\n", L"s", L"中文"},
                    // Without a mark the file is ANSI even when its bytes happen to be valid UTF-8:
                    // "模" in CP936 is the UTF-8 form of "ģ".
                    EncodingCase{"AnsiEvenWhenValidUtf8", "[s]\r\nk=\xC4\xA3\r\n", L"s", L"模"},
                    EncodingCase{"Utf8WithoutMarkIsAnsi", bytes(u8"[s]\nk=中\n"), L"s", L"涓\uFFFD"}),
    case_label<EncodingCase>);

// ---- Writing ----

struct WriteCase {
  const char* label;
  std::optional<std::string> before;  // no file when empty
  const wchar_t* section;
  const wchar_t* key;
  const wchar_t* value;
  std::string after;
  const char* ansi_code_page = "CP936";
};

class ProfileWriteTest : public WithCp936<testing::TestWithParam<WriteCase>> {};

TEST_P(ProfileWriteTest, ChangesOnlyWhatItWrites) {
  const WriteCase& c = GetParam();
  platform::set_ansi_code_page(c.ansi_code_page);
  // Without earlier content just the path is built, so the write itself has to create the file.
  const std::wstring file = c.before ? dir_.write(kProfile, *c.before) : dir_.wide(kProfile);
  ASSERT_TRUE(write_profile_string(file, c.section, c.key, c.value));
  EXPECT_EQ(dir_.read(kProfile), c.after);
  // The profile must be the sole entry afterwards, so a temporary file left beside it fails the
  // test.
  EXPECT_EQ(entries(dir_.path()), std::vector<std::string>{kProfile});
}

// A new key goes after the last key of its section, before the blank line and comment that lead
// into the next one, or right below the header if there are no keys. A replacement keeps what
// stands up to the equals sign, spelling and blanks included, so "  X = old " becomes "  X =new".
// A new file gets CRLF and the ANSI code page; an existing one keeps its encoding. An odd last
// byte in UTF-16 stays as it is when an earlier line is replaced, but turns into a whole U+FFFD
// when lines are added after it.
INSTANTIATE_TEST_SUITE_P(
    Profile, ProfileWriteTest,
    testing::Values(
        WriteCase{"NewFile", std::nullopt, L"Game", L"Name", L"Vexa", "[Game]\r\nName=Vexa\r\n"},
        WriteCase{"NewFileInAnsi", std::nullopt, L"游戏", L"名", L"中文",
                  "[\xD3\xCE\xCF\xB7]\r\n\xC3\xFB=\xD6\xD0\xCE\xC4\r\n"},
        WriteCase{"NewSectionAtTheEnd", "[a]\r\nx=1\r\n\r\n", L"b", L"k", L"v", "[a]\r\nx=1\r\n\r\n[b]\r\nk=v\r\n"},
        WriteCase{"NewKeyAfterTheLastKeyOfItsSection", "[a]\nx=1\n\n; about b\n[b]\ny=2\n", L"a", L"k", L"v",
                  "[a]\nx=1\nk=v\n\n; about b\n[b]\ny=2\n"},
        WriteCase{"NewKeyInSectionWithoutKeys", "[a]\n; note\n[b]\n", L"a", L"k", L"v", "[a]\nk=v\n; note\n[b]\n"},
        WriteCase{"ReplacedInPlace", "; head\r\n[a]\r\n# note\r\n  X = old \r\nmystery line\r\n\r\n[b]\r\nx=b\r\n",
                  L"A", L"x", L"new", "; head\r\n[a]\r\n# note\r\n  X =new\r\nmystery line\r\n\r\n[b]\r\nx=b\r\n"},
        WriteCase{"FirstDuplicateReplaced", "[a]\nk=1\nk=2\n", L"a", L"K", L"9", "[a]\nk=9\nk=2\n"},
        WriteCase{"LastLineGetsItsBreak", "[a]\nx=1", L"a", L"k", L"v", "[a]\nx=1\nk=v\n"},
        WriteCase{"EachLineKeepsItsBreak", "[a]\r\nx=1\ny=2\r\n", L"a", L"k", L"v", "[a]\r\nx=1\ny=2\r\nk=v\r\n"},
        WriteCase{"Utf8Kept", bytes(u8"[游戏]\nk=旧\n"), L"游戏", L"k", L"中文", bytes(u8"[游戏]\nk=中文\n"), "UTF-8"},
        WriteCase{"Utf8BomKept", "\xEF\xBB\xBF[a]\r\n", L"a", L"k", L"中文", "\xEF\xBB\xBF" + bytes(u8"[a]\r\nk=中文\r\n")},
        WriteCase{"Utf16LeKept", utf16le_with_bom(u"[a]\r\nx=1\r\n"), L"a", L"k", L"中文\U0001F600",
                  utf16le_with_bom(u"[a]\r\nx=1\r\nk=中文\U0001F600\r\n")},
        WriteCase{"AnsiKept", "[a]\r\nx=\xD6\xD0\r\n", L"a", L"k", L"文", "[a]\r\nx=\xD6\xD0\r\nk=\xCE\xC4\r\n"},
        WriteCase{"AsciiIsAnsi", "[a]\r\n", L"a", L"k", L"中文", "[a]\r\nk=\xD6\xD0\xCE\xC4\r\n"},
        WriteCase{"AnsiKeptWhenValidUtf8", "[a]\r\nx=\xC4\xA3\r\n", L"a", L"k", L"模",
                  "[a]\r\nx=\xC4\xA3\r\nk=\xC4\xA3\r\n"},
        // Lines that are not edited keep their bytes, even those that do not decode.
        WriteCase{"UndecodableAnsiLineKept", "; caf\xE9\r\n[a]\r\nx=1\r\n", L"a", L"x", L"2",
                  "; caf\xE9\r\n[a]\r\nx=2\r\n"},
        WriteCase{"UndecodableUtf8LineKept", "\xEF\xBB\xBF; caf\xE9\r\n[a]\r\nx=1\r\n", L"a", L"x", L"2",
                  "\xEF\xBB\xBF; caf\xE9\r\n[a]\r\nx=2\r\n"},
        WriteCase{"UndecodableUtf8LineKeptUnderUtf8", "; caf\xE9\n[a]\nx=1\n", L"a", L"x", L"2",
                  "; caf\xE9\n[a]\nx=2\n", "UTF-8"},
        WriteCase{"UndecodableUtf16LineKept", utf16le_with_bom(u"; \xD800\r\n[a]\r\nx=1\r\n"), L"a", L"x", L"2",
                  utf16le_with_bom(u"; \xD800\r\n[a]\r\nx=2\r\n")},
        WriteCase{"OddUtf16TailKept", utf16le_with_bom(u"[a]\r\nx=1\r\n") + "!", L"a", L"x", L"2",
                  utf16le_with_bom(u"[a]\r\nx=2\r\n") + "!"},
        // Lines added after an odd last byte must still start on a whole unit, or they are lost.
        WriteCase{"OddUtf16TailBeforeAnAddedLine", utf16le_with_bom(u"[a]\r\nx=1") + "!", L"b", L"k", L"v",
                  utf16le_with_bom(u"[a]\r\nx=1\uFFFD\r\n[b]\r\nk=v\r\n")},
        WriteCase{"UndecodableLastLineKeepsItsBytesWhenItGetsABreak", "[a]\nx=\xE9", L"b", L"k", L"v",
                  "[a]\nx=\xE9\n[b]\nk=v\n"}),
    case_label<WriteCase>);

TEST_F(ProfileTest, LineBreaksInWrittenTextCannotAddLines) {
  const std::wstring file = dir_.wide(kProfile);
  // Section, key and value each carry a line break. Written as they are, the value would start a
  // real [evil] section with its own key.
  ASSERT_TRUE(write_profile_string(file, L"a\r\nb", L"k\n", L"x\r\n[evil]\r\nk=v"));
  // The breaks are dropped, not turned into blanks, so a, CR, LF, b becomes ab. The text [evil] is
  // still in the file, but inside a value.
  EXPECT_EQ(dir_.read(kProfile), "[ab]\r\nk=x[evil]k=v\r\n");
  EXPECT_EQ(read_profile_string(file, L"evil", L"k", L"none"), L"none");
  // The shortened names are the ones that find the value again, and the part after the first
  // equals sign comes back whole.
  EXPECT_EQ(read_profile_string(file, L"ab", L"k", L"none"), L"x[evil]k=v");
}

TEST_F(ProfileTest, RewriteKeepsPermissionBits) {
  const std::wstring file = dir_.write(kProfile, "[a]\nx=1\n");
  // Mode 0640 differs from the 0644 that a new file gets under the usual umask of 022, so a
  // rewrite that creates a new file without copying the mode would show.
  fs::permissions(dir_.path() / kProfile, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(write_profile_string(file, L"a", L"x", L"2"));
  // Windows stores little more than a read-only flag of these bits, so the expected value comes
  // from stored_mode instead of being 0640 outright.
  EXPECT_EQ(static_cast<unsigned>(fs::status(dir_.path() / kProfile).permissions()), test_support::stored_mode(0640));
}

TEST_F(ProfileTest, WriteIntoMissingDirectoryFailsAndLeavesNothing) {
  EXPECT_FALSE(write_profile_string(dir_.wide("absent/game.ini"), L"a", L"k", L"v"));
  // Checked before the directory is listed, since later file calls could change the last error.
  EXPECT_EQ(platform::last_error(), test_support::kMissingFolderError);
  // The missing parent must not be created on the way to the failure.
  EXPECT_TRUE(entries(dir_.path()).empty());
}

TEST_F(ProfileTest, WriteOverDirectoryFailsAndLeavesItAlone) {
  // A directory takes the profile's name, so the write can neither read it as a profile nor put a
  // file in its place.
  fs::create_directory(dir_.path() / kProfile);
  EXPECT_FALSE(write_profile_string(dir_.wide(kProfile), L"a", L"k", L"v"));
  EXPECT_EQ(entries(dir_.path()), std::vector<std::string>{kProfile});
  // The listing shows names alone and could not tell the directory from a file that had replaced
  // it.
  EXPECT_TRUE(fs::is_directory(dir_.path() / kProfile));
}

// ---- Deleting ----

struct DeleteCase {
  const char* label;
  std::string before;
  const wchar_t* section;
  std::optional<std::wstring> key;  // the whole section when empty
  std::string after;
};

class ProfileDeleteTest : public WithCp936<testing::TestWithParam<DeleteCase>> {};

TEST_P(ProfileDeleteTest, RemovesOnlyWhatItNames) {
  const DeleteCase& c = GetParam();
  const std::wstring file = dir_.write(kProfile, c.before);
  // The row's empty key selects deletion of the section. Success means that the named item is not
  // there afterwards, so rows naming an absent key or section expect true as well, with the file
  // unchanged.
  ASSERT_TRUE(c.key ? delete_profile_key(file, c.section, *c.key) : delete_profile_section(file, c.section));
  EXPECT_EQ(dir_.read(kProfile), c.after);
  EXPECT_EQ(entries(dir_.path()), std::vector<std::string>{kProfile});
}

// The key x stands in both sections, which shows whether a deletion stays inside its own, and the
// comment between x and y shows whether neighbouring lines are kept.
constexpr char kTwoSections[] = "; top\r\n[a]\r\nx=1\r\n; about x\r\ny=2\r\n[b]\r\nx=3\r\n";

// Deleting takes out every duplicate, while writing replaces the first. If k=1 alone were removed,
// k=2 would become the value that reads find and the key would seem to come back. A section goes
// with its header, keys and comments up to the next header; the comment above the first header
// belongs to no section and stays.
INSTANTIATE_TEST_SUITE_P(
    Profile, ProfileDeleteTest,
    testing::Values(
        DeleteCase{"Key", kTwoSections, L"A", L"X", "; top\r\n[a]\r\n; about x\r\ny=2\r\n[b]\r\nx=3\r\n"},
        DeleteCase{"EveryDuplicateOfTheKey", "[a]\nk=1\nk=2\n", L"a", L"k", "[a]\n"},
        DeleteCase{"Section", kTwoSections, L"a", std::nullopt, "; top\r\n[b]\r\nx=3\r\n"},
        DeleteCase{"LastSection", kTwoSections, L"B", std::nullopt, "; top\r\n[a]\r\nx=1\r\n; about x\r\ny=2\r\n"},
        DeleteCase{"EveryDuplicateOfTheSection", "[a]\nx=1\n[b]\n[A]\ny=2\n", L"a", std::nullopt, "[b]\n"},
        DeleteCase{"AbsentKey", kTwoSections, L"a", L"z", kTwoSections},
        DeleteCase{"KeyOfAbsentSection", kTwoSections, L"c", L"x", kTwoSections},
        DeleteCase{"AbsentSection", kTwoSections, L"c", std::nullopt, kTwoSections}),
    case_label<DeleteCase>);

TEST_F(ProfileTest, DeletingFromMissingFileSucceedsWithoutCreatingIt) {
  const std::wstring file = dir_.wide(kProfile);
  EXPECT_TRUE(delete_profile_key(file, L"a", L"k"));
  EXPECT_TRUE(delete_profile_section(file, L"a"));
  // A delete that rewrote the file regardless would leave an empty profile behind.
  EXPECT_FALSE(platform::file_exists(file));
}

}  // namespace
