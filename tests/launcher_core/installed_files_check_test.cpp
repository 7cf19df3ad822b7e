// The check of installed files in a temp installation: the same answer as reading every file
// in order, and the digest cache that spares the reads of files that have not changed, but
// never vouches for one that may have.
#include <stdexcept>
#include <thread>

#include "engine_fixture.h"
#include "launcher_core/digest_cache.h"
#include "support/system_facts.h"
#include "tq_common/sha256.h"

namespace {

using engine_test::EngineTest;
using engine_test::list_item;
using engine_test::update_list;
using engine_test::with_sha256;
using Clock = std::chrono::system_clock;
using Names = std::vector<std::wstring>;

class InstalledFilesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Init(false);
  }

  // The least age of a file the cache vouches for; tests that check again at once set it to 0.
  void SetMargin(std::chrono::milliseconds margin) {
    WaitSettings waits = wait_settings();
    waits.digest_cache_margin = margin;
    waits.digest_cache_fine_margin = margin;
    set_wait_settings(waits);
  }

  // Returns once the file system's clock has moved past the last change of `path`, so that a
  // change made now shows in its stat even where that clock ticks coarsely. (A change within
  // the tick in which a check looked at the file is the case the margin guards against, and
  // these tests set the margin to 0.)
  void AfterTheFileClockTicks(const std::wstring& path) const {
    const std::optional<platform::FileStat> stat = platform::file_stat(path);
    ASSERT_TRUE(stat);
    const std::wstring probe = dir_.write("clock_probe", "");
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < give_up) {
      ASSERT_TRUE(platform::set_file_permissions(probe, 0644));
      if (platform::file_stat(probe)->changed_ns > stat->changed_ns) return;
    }
    FAIL() << "the file system's clock never passed the file's change time";
  }

  // Returns once the system's clock has passed `moment`: a cache that names a moment still to
  // come vouches for nothing.
  static void AfterTheClockPasses(Clock::time_point moment) {
    while (Clock::now() <= moment) std::this_thread::yield();
  }

  // A fresh attempt with `product` as the list's "Product" section: the names left to fetch.
  Names Check(const std::string& product) {
    engine_.ResetUpdate();
    engine_.ParseUpdateList(update_list(std::nullopt, product));
    return engine_.Names();
  }

  std::wstring Path(std::string_view name) const { return ExeDir(name); }
  std::string CacheText() const { return read_file(engine_.digest_cache_); }
  void SetCacheText(std::string_view text) const { dir_.write("Games/L/config/digest_cache", text); }

  // A list of many files (enough for every core to take a share), each of one kind; the names
  // a check must leave to fetch, and their bytes.
  struct MixedList {
    std::string product;
    Names stale;
    std::int64_t need = 0;
  };
  MixedList InstallMixedList() const {
    MixedList list;
    for (int i = 0; i < 60; ++i) {
      const std::string name = string_format("bin\\f%02d.dll", i);
      const std::string bytes = string_format("contents of file %d", i);
      const std::string size = std::to_string(i + 1);
      const std::string update = md5_hex("the new release");
      bool stays = true;
      switch (i % 6) {
        case 0:  // current, the MD5 listed in lower case
          list.product += list_item(name, to_lower(Install(name, bytes)), size);
          stays = false;
          break;
        case 1:  // stale
          Install(name, bytes);
          list.product += list_item(name, update, size);
          break;
        case 2:  // missing
          list.product += list_item(name, update, size);
          break;
        case 3:  // hot-updated by the client
          SetIni(L"hot_update", utf8_to_wide(name), utf8_to_wide(Install(name, bytes)));
          list.product += list_item(name, update, size);
          stays = false;
          break;
        case 4:  // current by MD5 and SHA-256
          list.product += with_sha256(list_item(name, Install(name, bytes), size), sha256_hex(bytes));
          stays = false;
          break;
        default:  // the listed MD5 with another SHA-256
          list.product += with_sha256(list_item(name, Install(name, bytes), size), sha256_hex("forged"));
          break;
      }
      if (!stays) continue;
      list.stale.push_back(utf8_to_wide(name));
      list.need += i + 1;
    }
    return list;
  }
};

TEST_F(InstalledFilesTest, EveryCheckGivesTheAnswerOfReadingEachFileInOrder) {
  SetMargin(std::chrono::milliseconds(0));
  const MixedList list = InstallMixedList();

  // Without a cache, from it, and from it once more after one file changed. The missing files
  // are looked for every time.
  const std::vector<std::pair<std::string, size_t>> checks = {
      {"first check", 60}, {"from the cache", 10}, {"after a change", 11}};
  for (const auto& [what, reads] : checks) {
    if (what == "after a change") {
      AfterTheFileClockTicks(Path("bin/f00.dll"));
      Install("bin\\f00.dll", "contents of file 0");  // rewritten with the same bytes: still current
    }
    EXPECT_EQ(Check(list.product), list.stale) << what;
    EXPECT_EQ(engine_.need_bytes_, list.need) << what;
    EXPECT_EQ(Ini(L"General", L"CustomModulePath"), L"0") << what;
    EXPECT_EQ(engine_.TakeReadCount(), reads) << what;
  }
}

TEST_F(InstalledFilesTest, ASecondCheckReadsNoFileAndLeavesTheCacheAsItIs) {
  SetMargin(std::chrono::milliseconds(0));
  const std::string current = Install("a.dll", "a");
  Install("b.dll", "b");
  SetIni(L"hot_update", L"b.dll", utf8_to_wide(md5_hex("b")));
  const std::string product = list_item("a.dll", current, "1") + list_item("b.dll", md5_hex("new"), "1") +
                              list_item("c.dll", md5_hex("new"), "1") +
                              with_sha256(list_item("d.dll", Install("d.dll", "d"), "1"), sha256_hex("d"));
  EXPECT_EQ(Check(product), Names{L"c.dll"});
  EXPECT_EQ(engine_.TakeReadCount(), 4u);
  const std::optional<platform::FileStat> written = platform::file_stat(engine_.digest_cache_);
  ASSERT_TRUE(written);

  EXPECT_EQ(Check(product), Names{L"c.dll"});
  // The missing file is looked for again; the three others are not read.
  EXPECT_EQ(engine_.TakeReads(), (std::map<std::wstring, int>{{Path("c.dll"), 1}}));
  EXPECT_EQ(platform::file_stat(engine_.digest_cache_), written);

  // A cache holding only MD5s cannot vouch for a file that must match a SHA-256 too.
  EXPECT_EQ(Check(with_sha256(list_item("a.dll", current, "1"), sha256_hex("a"))), Names{});
  EXPECT_EQ(engine_.TakeReads(), (std::map<std::wstring, int>{{Path("a.dll"), 1}}));
  EXPECT_EQ(Check(with_sha256(list_item("a.dll", current, "1"), sha256_hex("a"))), Names{});
  EXPECT_EQ(engine_.TakeReadCount(), 0u);
}

TEST_F(InstalledFilesTest, AnyChangeToAFileMakesTheCheckReadItAgain) {
  SetMargin(std::chrono::milliseconds(0));
  const Clock::time_point long_ago = Clock::now() - std::chrono::hours(24);
  struct Case {
    const char* what;
    std::function<void(const std::wstring&)> change;
    bool current_after;
  };
  const std::vector<Case> cases = {
      {"other bytes of another size", [&](const std::wstring&) { Install("f.dll", "longer bytes"); }, false},
      {"other bytes of the same size, the old time set again",
       [&](const std::wstring& path) {
         Install("f.dll", "BYTES");
         ASSERT_TRUE(platform::set_file_modified_time(path, long_ago));
       },
       false},
      {"replaced by another file with the same size and time",
       [&](const std::wstring& path) {
         const std::wstring other = dir_.write("elsewhere.dll", "BYTES");
         ASSERT_TRUE(platform::set_file_modified_time(other, long_ago));
         ASSERT_TRUE(platform::rename_file(other, path));
       },
       false},
      {"only its time set", [&](const std::wstring& path) { platform::set_file_modified_time(path, long_ago); }, true},
      {"only its permissions changed, and back",
       [&](const std::wstring& path) {
         platform::set_file_permissions(path, 0444);  // read-only: a change on every system
         platform::set_file_permissions(path, 0644);
       },
       true},
  };
  for (const Case& c : cases) {
    const std::wstring path = dir_.write("Games/L/f.dll", "bytes");
    ASSERT_TRUE(platform::set_file_modified_time(path, long_ago));
    const std::string product = list_item("f.dll", md5_hex("bytes"), "5");
    ASSERT_EQ(Check(product), Names{}) << c.what;
    ASSERT_EQ(Check(product), Names{}) << c.what;
    engine_.TakeReads();
    AfterTheFileClockTicks(path);
    c.change(path);
    EXPECT_EQ(Check(product), c.current_after ? Names{} : Names{L"f.dll"}) << c.what;
    EXPECT_EQ(engine_.TakeReadCount(), 1u) << c.what;
  }
}

TEST_F(InstalledFilesTest, AFileRewrittenWithinTheSecondOfTheCheckIsReadAgain) {
  // The margins of the launcher: the cache vouches only for files older than a tenth of a
  // second here (a file system with fine times), two seconds where times count whole seconds.
  const std::string product = list_item("f.dll", Install("f.dll", "bytes"), "5");
  EXPECT_EQ(Check(product), Names{});
  Install("f.dll", "BYTES");  // the same size, within the same second
  EXPECT_EQ(Check(product), Names{L"f.dll"});
  EXPECT_EQ(engine_.TakeReadCount(), 2u);

  // Had the file system's clock not moved between the two writes, the rewrite would have left
  // the stat as it was: a cache then holds the file's present stat with the digests of its old
  // bytes. Written within the margin after the change, it cannot vouch for the file; the same
  // cache written later would (and would be right to: the file could not have changed unseen).
  const std::optional<platform::FileStat> stat = platform::file_stat(Path("f.dll"));
  ASSERT_TRUE(stat);
  ASSERT_NE(stat->changed_ns % 1'000'000'000, 0) << "a temp folder on a file system with whole-second times";
  const Clock::time_point changed{std::chrono::nanoseconds(stat->changed_ns)};
  for (const auto& [written_after_change, current] :
       {std::pair(std::chrono::milliseconds(0), false), std::pair(std::chrono::milliseconds(60), false),
        std::pair(std::chrono::milliseconds(150), true)}) {
    DigestCache cache(changed + written_after_change);
    cache.Remember(Path("f.dll"), {*stat, FileDigests{utf8_to_wide(md5_hex("bytes")), ""}});
    ASSERT_TRUE(cache.Save(engine_.digest_cache_));
    AfterTheClockPasses(cache.written_at());
    engine_.TakeReads();
    EXPECT_EQ(Check(product), current ? Names{} : Names{L"f.dll"}) << written_after_change.count() << " ms";
    EXPECT_EQ(engine_.TakeReadCount(), current ? 0u : 1u) << written_after_change.count() << " ms";
  }
}

TEST_F(InstalledFilesTest, AnUnpackedFileWithAnOldTimeIsJudgedByItsChangeTime) {
  // Unpacking sets the archive's old modification time on a file written a moment ago.
  SetMargin(std::chrono::milliseconds(0));
  const std::wstring path = dir_.write("Games/L/f.dll", "bytes");
  ASSERT_TRUE(platform::set_file_modified_time(path, Clock::now() - std::chrono::hours(24)));
  const std::optional<platform::FileStat> stat = platform::file_stat(path);
  ASSERT_TRUE(stat);
  DigestCache cache(Clock::time_point{std::chrono::nanoseconds(stat->changed_ns)});
  cache.Remember(path, {*stat, FileDigests{utf8_to_wide(md5_hex("old bytes")), ""}});
  ASSERT_TRUE(cache.Save(engine_.digest_cache_));
  EXPECT_EQ(Check(list_item("f.dll", md5_hex("bytes"), "5")), Names{});
  EXPECT_EQ(engine_.TakeReadCount(), 1u);
}

TEST_F(InstalledFilesTest, ACacheThatCannotServeIsIgnored) {
  SetMargin(std::chrono::milliseconds(0));
  // The cache holds names with blanks and, where the system allows them, line feeds.
  const std::string odd = test_support::kNamesTakeControlCharacters ? "b b\n.dll" : "b b.dll";
  const std::string product = list_item("a.dll", Install("a.dll", "a"), "1") +
                              with_sha256(list_item(odd, Install(odd, "b"), "1"), sha256_hex("b"));
  ASSERT_EQ(Check(product), Names{});
  const std::string good = CacheText();
  ASSERT_EQ(Check(product), Names{});
  ASSERT_EQ(engine_.TakeReadCount(), 2u);

  const auto replaced = [&](std::string_view from, std::string_view to) {
    std::string text = good;
    const size_t at = text.find(from);
    EXPECT_NE(at, text.npos) << from;
    return at == text.npos ? text : text.replace(at, from.size(), to);
  };
  const std::string path_length = " " + std::to_string(wide_to_utf8(Path("a.dll")).size()) + " ";
  const std::string header = good.substr(0, good.find('\n') + 1);
  const std::string first_entry = good.substr(header.size(), good.find('\n', header.size()) + 1 - header.size());
  const size_t written_at = header.find(' ', header.find(' ') + 1) + 1;
  const std::string written_at_field = " " + header.substr(written_at, header.find(' ', written_at) - written_at) + " ";
  const auto tomorrow = (Clock::now() + std::chrono::hours(24)).time_since_epoch();
  const std::string tomorrow_field =
      " " + std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(tomorrow).count()) + " ";
  std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"no cache at all", "not a cache\n"},
      {"another format", replaced("vexa-digest-cache 2 ", "vexa-digest-cache 1 ")},
      {"an entry more than counted", good + first_entry},
      {"a count beyond 64 bits", replaced(" 2\n", " 99999999999999999999\n")},
      {"a path length beyond the end", replaced(path_length, " 99999999999 ")},
      {"a path length beyond 64 bits", replaced(path_length, " 99999999999999999999999 ")},
      {"an empty path", replaced(path_length + wide_to_utf8(Path("a.dll")), " 0 ")},
      {"a written-at time before the epoch", replaced("cache 2 ", "cache 2 -")},
      {"a written-at time in the future", replaced(written_at_field, tomorrow_field)},
      {"an MD5 in lower case", replaced(md5_hex("a"), to_lower(md5_hex("a")))},
      {"a NUL in the middle", replaced("cache 2 ", std::string("cache 2\0", 8))},
  };
  // Every cut of the file short of its whole length.
  for (size_t size = 0; size < good.size(); ++size)
    cases.emplace_back("cut at " + std::to_string(size), good.substr(0, size));
  for (const auto& [what, text] : cases) {
    SetCacheText(text);
    EXPECT_EQ(Check(product), Names{}) << what;
    EXPECT_EQ(engine_.TakeReadCount(), 2u) << what;
  }
}

TEST_F(InstalledFilesTest, TheCacheIsReplacedWholeAndHoldsOnlyFilesThatExist) {
  SetMargin(std::chrono::milliseconds(0));
  const std::string product = list_item("a.dll", Install("a.dll", "a"), "1") +
                              list_item("b.dll", Install("b.dll", "b"), "1") +
                              list_item("c.dll", md5_hex("missing"), "1");
  EXPECT_EQ(Check(product), Names{L"c.dll"});
  const std::optional<platform::FileStat> first = platform::file_stat(engine_.digest_cache_);
  ASSERT_TRUE(first);
  std::filesystem::remove(dir_.path() / "Games/L/b.dll");
  EXPECT_EQ(Check(product), (Names{L"b.dll", L"c.dll"}));
  const std::optional<platform::FileStat> second = platform::file_stat(engine_.digest_cache_);
  ASSERT_TRUE(second);
  EXPECT_NE(second->inode, first->inode);  // a new file renamed into place, never written over

  const DigestCache cache = DigestCache::Load(engine_.digest_cache_);
  EXPECT_EQ(cache.size(), 1u);
  std::vector<std::string> config_files;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path() / "Games/L/config"))
    config_files.push_back(entry.path().filename().string());
  std::sort(config_files.begin(), config_files.end());
  EXPECT_EQ(config_files, (std::vector<std::string>{"config.ini", "digest_cache"}));
}

// The engine whose reading of one installed file throws, as an allocation can.
class ThrowingEngine : public engine_test::TestEngine {
 public:
  std::wstring fails;
  std::optional<FileDigests> ReadInstalledDigests(const UpdateItem& item) const override {
    if (item.local_path == fails) throw std::runtime_error("no memory left");
    return TestEngine::ReadInstalledDigests(item);
  }
};

TEST_F(InstalledFilesTest, AnExceptionOnAnyThreadReachesTheCaller) {
  // The list's handling turns it into result 9 (InitUpdateList); the pool must hand it over
  // rather than end the process.
  ThrowingEngine engine;
  ASSERT_TRUE(engine.InitSettings(Settings(false), ExeDir()));
  const MixedList list = InstallMixedList();
  engine.fails = Path("bin/f31.dll");
  EXPECT_EQ(engine.FormatUpdateList(update_list(std::nullopt, list.product), "Product"), 0);
  EXPECT_THROW(engine.ComputeUpdateSize(), std::runtime_error);
}

TEST(DigestCache, KeepsEveryPathAndDigestAsWritten) {
  test_support::TempDir dir;
  const std::wstring file = dir.wide("digest_cache");
  const Clock::time_point written_at = Clock::now();
  const platform::FileStat stat{5, 1'000'000'000, 2'000'000'001, 77};
  const std::vector<std::pair<std::wstring, DigestCache::Entry>> entries = {
      {L"/games/l/游戏中心.dll", {stat, {L"0123456789ABCDEF0123456789ABCDEF", std::string(64, 'a')}}},
      {L"/games/l/with space and\nline break", {stat, {L"FEDCBA9876543210FEDCBA9876543210", ""}}},
  };
  DigestCache cache(written_at);
  for (const auto& [path, entry] : entries) cache.Remember(path, entry);
  ASSERT_TRUE(cache.Save(file));

  const DigestCache loaded = DigestCache::Load(file);
  EXPECT_EQ(loaded.written_at(), written_at);
  EXPECT_EQ(loaded.size(), entries.size());
  for (const auto& [path, entry] : entries) {
    const FileDigests* found = loaded.Find(path, stat, false);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->md5, entry.digests.md5);
    EXPECT_EQ(found->sha256, entry.digests.sha256);
    EXPECT_EQ(loaded.Find(path, stat, true) != nullptr, !entry.digests.sha256.empty());
  }
  const auto with = [&](auto change) {
    platform::FileStat other = stat;
    change(other);
    return loaded.Find(entries[0].first, other, false);
  };
  EXPECT_EQ(with([](platform::FileStat& s) { s.size = 6; }), nullptr);
  EXPECT_EQ(with([](platform::FileStat& s) { s.modified_ns += 1; }), nullptr);
  EXPECT_EQ(with([](platform::FileStat& s) { s.changed_ns += 1; }), nullptr);
  EXPECT_EQ(with([](platform::FileStat& s) { s.inode = 78; }), nullptr);
  EXPECT_EQ(loaded.Find(L"/games/l/other.dll", stat, false), nullptr);
  EXPECT_EQ(DigestCache::Load(dir.wide("missing")).size(), 0u);
}

TEST(DigestCache, VouchesOnlyForFilesSettledBeforeItWasWritten) {
  // A file's times with a fraction of a second come from a file system with a fine clock; whole
  // seconds may be all its clock knows (FAT's ticks every two).
  const WaitSettings defaults;
  set_wait_settings(defaults);
  const Clock::time_point written_at = Clock::now();
  const std::int64_t at = std::chrono::duration_cast<std::chrono::nanoseconds>(written_at.time_since_epoch()).count();
  const std::int64_t whole_second = at / 1'000'000'000 * 1'000'000'000;
  struct Case {
    const char* what;
    std::int64_t changed_ns;
    bool settled;
  };
  const std::vector<Case> cases = {
      {"fine times, changed just before", at - 50'000'000, false},
      {"fine times, changed well before", at - 150'000'000, true},
      {"whole seconds, changed a second before", whole_second - 1'000'000'000, false},
      {"whole seconds, changed three seconds before", whole_second - 3'000'000'000, true},
      {"changed after", at + 1'000'000'000, false},
  };
  DigestCache cache(written_at);
  for (const Case& c : cases) {
    const platform::FileStat stat{1, c.changed_ns - 7'000'000'000, c.changed_ns, 9};
    cache.Remember(utf8_to_wide(c.what), {stat, {L"0123456789ABCDEF0123456789ABCDEF", ""}});
    EXPECT_EQ(cache.Find(utf8_to_wide(c.what), stat, false) != nullptr, c.settled) << c.what;
  }

  // A later cache takes over the settled entries only, and keeps its own for the same path.
  DigestCache later(written_at + std::chrono::hours(1));
  const platform::FileStat own{2, 0, 1'500'000'000, 10};
  later.Remember(L"fine times, changed well before", {own, {L"FEDCBA9876543210FEDCBA9876543210", ""}});
  later.KeepSettled(cache);
  EXPECT_EQ(later.size(), 2u);
  EXPECT_NE(later.Find(L"whole seconds, changed three seconds before",
                       {1, whole_second - 10'000'000'000, whole_second - 3'000'000'000, 9}, false),
            nullptr);
  EXPECT_NE(later.Find(L"fine times, changed well before", own, false), nullptr);
}

TEST(DigestCache, ACacheWrittenLaterThanNowOrThanItsFileVouchesForNothing) {
  // A clock that was ahead, or a header that is not true, would make files that changed after
  // the real writing look settled.
  set_wait_settings(WaitSettings{});
  test_support::TempDir dir;
  const Clock::time_point now = Clock::now();
  const auto ns = [](Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  };
  const std::int64_t an_hour_ago = ns(now - std::chrono::hours(1));
  const platform::FileStat stat{1, an_hour_ago, an_hour_ago + 1, 9};
  struct Case {
    const char* what;
    Clock::time_point written_at;
    std::optional<Clock::time_point> file_time;  // the cache file's modification time; nullopt: as saved
    bool vouches;
  };
  const std::vector<Case> cases = {
      {"written a minute ago", now - std::chrono::minutes(1), std::nullopt, true},
      {"written tomorrow", now + std::chrono::hours(24), std::nullopt, false},
      {"written after its file", now - std::chrono::minutes(1), now - std::chrono::minutes(2), false},
  };
  for (const Case& c : cases) {
    const std::wstring file = dir.wide(c.what);
    DigestCache cache(c.written_at);
    cache.Remember(L"/games/l/a.dll", {stat, {L"0123456789ABCDEF0123456789ABCDEF", ""}});
    ASSERT_TRUE(cache.Save(file));
    if (c.file_time) {
      ASSERT_TRUE(platform::set_file_modified_time(file, *c.file_time));
    }
    EXPECT_EQ(DigestCache::Load(file).Find(L"/games/l/a.dll", stat, false) != nullptr, c.vouches) << c.what;
  }
}

}  // namespace
