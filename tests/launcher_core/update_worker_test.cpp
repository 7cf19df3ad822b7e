// The update worker in temp installations, with the local update service serving the files.
#include <cwctype>
#include <fstream>
#include <mutex>

#include "engine_fixture.h"
#include "launcher_core/zip_extractor.h"
#include "make_release/zip_writer.h"
#include "support/eventually.h"
#include "support/scoped_env.h"
#include "support/system_facts.h"
#include "tq_common/path_helper.h"
#include "tq_common/process/process_helper.h"
#include "tq_common/sha256.h"

namespace {

using engine_test::list_item;
using engine_test::ServiceTest;
using engine_test::update_list;
using engine_test::with_sha256;

// The engine as the front end uses it: every status is stored first, then recorded.
class WorkerEngine : public engine_test::TestEngine {
 public:
  void OnUpdateStatus(std::int32_t code, std::int64_t, std::int64_t, std::int64_t) override {
    status_ = code;
    std::lock_guard lock(mutex_);
    codes_.push_back(code);
  }
  std::vector<std::int32_t> Codes() {
    std::lock_guard lock(mutex_);
    return codes_;
  }

  // The volumes the worker sees, by folder prefix (nullopt: a query that fails); a folder
  // below none of them is asked of the system. Set before the worker starts.
  std::vector<std::pair<std::wstring, std::optional<platform::DiskSpace>>> volumes;
  std::optional<platform::DiskSpace> QueryDiskSpace(const std::wstring& folder) const override {
    for (const auto& [prefix, space] : volumes)
      if (folder.starts_with(prefix)) return space;
    return LauncherCoreWrapper::QueryDiskSpace(folder);
  }

 private:
  std::mutex mutex_;
  std::vector<std::int32_t> codes_;
};

std::string zip_of(const std::vector<std::pair<std::string, std::string>>& entries, const std::filesystem::path& at) {
  release::ZipWriter zip(at);
  for (const auto& [name, bytes] : entries) EXPECT_TRUE(zip.AddBytes(name, bytes, {})) << name;
  EXPECT_TRUE(zip.Commit());
  std::ifstream in(at, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Worker : public ServiceTest {
 protected:
  struct File {
    std::string name;  // list name, "\" between folders
    std::string bytes;
    bool tp = false;
  };

  // Publishes the files and a list of them (a file named in `broken` is served as a 404),
  // sets up the engine and runs the worker to its end. The result of StartUpdate.
  bool Run(const std::vector<File>& files, bool with_third_party_path, const std::string& broken = "") {
    Prepare(files, with_third_party_path, broken);
    return Start();
  }
  // The same in two steps: the files, the list and the engine, then the worker.
  void Prepare(const std::vector<File>& files, bool with_third_party_path, const std::string& broken = "") {
    std::string items;
    for (const File& file : files) {
      std::string flat = file.name;
      std::replace(flat.begin(), flat.end(), '\\', '_');
      std::string url = Publish(flat, file.bytes);
      if (flat == broken) url += ".missing";
      items += list_item(file.name, Md5(file.bytes), std::to_string(file.bytes.size()),
                         file.tp ? std::optional<std::string_view>("1") : std::nullopt, url);
    }
    EXPECT_TRUE(worker_.InitSettings(Settings(with_third_party_path), ExeDir()));
    worker_.xml_url_ = Publish("update.xml", update_list(std::nullopt, items));
  }
  bool Start() {
    const bool started = worker_.StartUpdate();
    if (worker_.update_thread_.joinable()) worker_.update_thread_.join();
    return started;
  }

  static std::string Md5(std::string_view bytes) {
    XMD5 md5;
    md5.Add(bytes.data(), bytes.size());
    return digest_hex(md5.Finish());
  }
  std::wstring WorkerIni(std::wstring_view section, std::wstring_view key) const {
    return platform::read_profile_string(worker_.config_ini_, section, key, L"<missing>");
  }
  std::string Installed(const std::string& path) const { return dir_.read("Games/L/" + path); }
  bool Exists(const std::string& path) const { return std::filesystem::exists(dir_.path() / path); }
  size_t Gets(const std::string& path) {
    size_t gets = 0;
    for (const auto& request : server_.Record().ForPath(path)) gets += request.method == "GET";
    return gets;
  }

  // The logged lines holding `text` are `count` lines, each naming the worker, whichever of its
  // steps wrote it: support staff search the logs by that name.
  void ExpectWorkerLines(std::string_view text, size_t count) const {
    const std::vector<std::string> lines = LogLinesWith(text);
    EXPECT_EQ(lines.size(), count) << text;
    for (const std::string& line : lines)
      EXPECT_NE(line.find("[LauncherCoreWrapper::UpdateThread]"), std::string::npos) << line;
  }

  WorkerEngine worker_;
};

TEST_F(Worker, DownloadsIntoTheUpdateFolderThenInstallsWithFolders) {
  ASSERT_TRUE(Run({{"a.dll", "aaa"}, {"bin\\x.dll", "xxx"}}, false));
  EXPECT_EQ(worker_.Codes().front(), kUpdateProgress);
  EXPECT_EQ(worker_.Codes().back(), kUpdateFinished);
  EXPECT_EQ(dir_.read("Games/L/update/bin/x.dll"), "xxx");
  EXPECT_EQ(Installed("bin/x.dll"), "xxx");
  EXPECT_EQ(Installed("a.dll"), "aaa");
  EXPECT_EQ(worker_.done_bytes_, 6);
  EXPECT_EQ(WorkerIni(L"AutoUpdate", L"GrayState"), L"0");
  EXPECT_EQ(WorkerIni(L"AutoUpdate", L"GrayUpdate"), L"0");
  EXPECT_EQ(WorkerIni(L"Install", L"flag"), L"<missing>");  // no TP directory
  ExpectWorkerLines("download file success", 2);
  ExpectWorkerLines("download file: ", 2);
}

TEST_F(Worker, TheCheckAfterTheUpdateReadsNoFileTheWorkerCopied) {
  // The check of the update's start remembers the current file; the worker the ones it copied.
  WaitSettings waits = wait_settings();
  waits.digest_cache_margin = waits.digest_cache_fine_margin = std::chrono::milliseconds(0);
  set_wait_settings(waits);
  dir_.write("Games/L/keep.dll", "kkk");
  const std::vector<File> files = {{"a.dll", "aaa"}, {"bin\\x.dll", "xxx"}, {"keep.dll", "kkk"}};
  ASSERT_TRUE(Run(files, false));
  ASSERT_EQ(Installed("a.dll"), "aaa");
  worker_.TakeReads();

  worker_.ResetUpdate();
  worker_.ParseUpdateList(dir_.read("release/update.xml"));
  EXPECT_EQ(worker_.Names(), std::vector<std::wstring>{});
  EXPECT_EQ(worker_.TakeReadCount(), 0u);
}

TEST_F(Worker, FilesAlreadyInTheUpdateFolderAreNotDownloadedAgain) {
  dir_.write("Games/L/update/a.dll", "aaa");
  dir_.write("Games/L/update/b.dll", "bbb");
  ASSERT_TRUE(Run({{"a.dll", "aaa"}, {"b.dll", "bbb"}}, false));
  EXPECT_EQ(Gets("/a.dll") + Gets("/b.dll"), 0u);
  EXPECT_EQ(worker_.Codes(), (std::vector<std::int32_t>{kUpdateProgress, kUpdateFinished}));
  EXPECT_EQ(Installed("a.dll"), "aaa");
  EXPECT_EQ(Installed("b.dll"), "bbb");
}

TEST_F(Worker, AFailedDownloadStopsEverythingAndInstallsNothing) {
  ASSERT_TRUE(Run({{"a.dll", "aaa"}, {"b.dll", "bbb"}, {"c.dll", "ccc"}}, false, "b.dll"));
  const auto codes = worker_.Codes();
  EXPECT_EQ(codes.back(), kUpdateFailed);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), kUpdateFailed), 1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), kUpdateFinished), 0);
  EXPECT_EQ(Gets("/c.dll"), 0u);
  EXPECT_FALSE(Exists("Games/L/a.dll"));
  EXPECT_EQ(worker_.error_desc_, "scene[1001]code[22]desc[]");
  ExpectWorkerLines("download file failed: 22, ", 1);
}

TEST_F(Worker, AFailedCopyStopsTheInstallWithTheSystemsError) {
  std::filesystem::create_directories(dir_.path() / "Games/L/b.dll");  // a folder where the file belongs
  ASSERT_TRUE(Run({{"a.dll", "aaa"}, {"b.dll", "bbb"}, {"c.dll", "ccc"}}, false));
  EXPECT_EQ(worker_.Codes().back(), kUpdateFailed);
  EXPECT_EQ(Installed("a.dll"), "aaa");
  EXPECT_FALSE(Exists("Games/L/c.dll"));
  const std::string error = std::to_string(test_support::kFolderInTheWayError);
  EXPECT_EQ(worker_.error_desc_, "scene[1001]code[" + error + "]desc[]");
  ExpectWorkerLines("CopyFile file failed: " + error, 1);
}

TEST_F(Worker, ADownloadWithAWrongDigestFailsAndInstallsNothing) {
  dir_.write("release/a.dll", "tampered");
  const std::string url = server_.HttpBase() + "a.dll";
  const struct {
    const char* what;
    std::string item;
  } cases[] = {
      {"another MD5", list_item("a.dll", md5_hex("genuine"), "8", std::nullopt, url)},
      // As with a forged file made to collide with the genuine one's MD5.
      {"the MD5, but another SHA-256",
       with_sha256(list_item("a.dll", md5_hex("tampered"), "8", std::nullopt, url), sha256_hex("genuine"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(worker_.InitSettings(Settings(false), ExeDir()));
    worker_.xml_url_ = Publish("update.xml", update_list(std::nullopt, c.item));
    ASSERT_TRUE(worker_.StartUpdate());
    worker_.update_thread_.join();
    EXPECT_EQ(worker_.Codes().back(), kUpdateFailed);
    EXPECT_EQ(worker_.error_desc_, "scene[1001]code[" + std::to_string(kDownloadDigestMismatch) + "]desc[]");
    EXPECT_EQ(dir_.read("Games/L/update/a.dll"), "tampered");
    EXPECT_FALSE(Exists("Games/L/a.dll"));
  }
}

TEST_F(Worker, AFileThatDoesNotKeepToItsListedSizeFailsLikeAWrongDigest) {
  dir_.write("release/a.dll", "tampered");
  const std::string url = server_.HttpBase() + "a.dll";
  const std::string later = list_item("b.dll", md5_hex("bbb"), "3", std::nullopt, Publish("b.dll", "bbb"));
  const struct {
    const char* what;
    std::string faults;
    const char* size;  // listed
  } cases[] = {
      {"another length stated", "{}", "7"},
      {"a body that runs on past the stated length", R"({"/a.dll": {"stated_length": 8, "stream_bytes": 1048576}})",
       "8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Serve(R"({"faults": )" + c.faults + "}");
    ASSERT_TRUE(worker_.InitSettings(Settings(false), ExeDir()));
    const std::string item = list_item("a.dll", md5_hex("tampered"), c.size, std::nullopt, url);
    worker_.xml_url_ = Publish("update.xml", update_list(std::nullopt, item + later));
    ASSERT_TRUE(worker_.StartUpdate());
    worker_.update_thread_.join();
    EXPECT_EQ(worker_.Codes().back(), kUpdateFailed);
    EXPECT_EQ(worker_.error_desc_, "scene[1001]code[" + std::to_string(kDownloadDigestMismatch) + "]desc[]");
    EXPECT_FALSE(Exists("Games/L/update/a.dll"));
    const std::filesystem::path part = dir_.path() / "Games/L/update/a.dll.part";
    EXPECT_LE(Exists("Games/L/update/a.dll.part") ? std::filesystem::file_size(part) : 0, 8u);
    EXPECT_EQ(Gets("/b.dll"), 0u);
    EXPECT_FALSE(Exists("Games/L/a.dll"));
  }
}

TEST_F(Worker, PackagesAreUnpackedWhereTheyBelongNeverCopied) {
  const std::string product = zip_of({{"core.dll", "core"}, {"bin/y.dll", "y"}}, dir_.path() / "p.zip");
  const std::string third_party = zip_of({{"tp.dll", "tp"}}, dir_.path() / "t.zip");
  worker_.is_gray_update_ = 1;
  ASSERT_TRUE(Run({{"product.zip", product}, {"third_party.zip", third_party, true}}, true));
  EXPECT_EQ(worker_.Codes().back(), kUpdateFinished);
  EXPECT_EQ(Installed("core.dll"), "core");
  EXPECT_EQ(Installed("bin/y.dll"), "y");
  EXPECT_EQ(dir_.read("Games/TP/tp.dll"), "tp");
  EXPECT_FALSE(Exists("Games/L/product.zip"));
  EXPECT_FALSE(Exists("Games/L/third_party.zip"));
  EXPECT_FALSE(Exists("Games/TP/third_party.zip"));
  EXPECT_EQ(WorkerIni(L"Install", L"flag"), L"1");
  EXPECT_EQ(WorkerIni(L"AutoUpdate", L"GrayState"), L"1");
  EXPECT_EQ(WorkerIni(L"AutoUpdate", L"GrayUpdate"), L"1");
  ExpectWorkerLines("unzip file: ", 2);
  // Each with the digest it was listed with: a later list of the same packages is then current.
  EXPECT_EQ(WorkerIni(L"Packages", L"product.zip"), utf8_to_wide(Md5(product)));
  EXPECT_EQ(WorkerIni(L"Packages", L"third_party.zip"), utf8_to_wide(Md5(third_party)));
}

TEST_F(Worker, APackageIsRecordedOnlyOnceItIsUnpacked) {
  const std::string product = zip_of({{"core.dll", "core"}}, dir_.path() / "p.zip");
  std::string truncated = zip_of({{"tp.dll", std::string(5000, 't')}}, dir_.path() / "t.zip");
  truncated.resize(truncated.size() / 2);
  ASSERT_TRUE(Run({{"product.zip", product}, {"third_party.zip", truncated, true}}, true));
  EXPECT_EQ(worker_.Codes().back(), kUpdateFailed);
  EXPECT_EQ(WorkerIni(L"Packages", L"product.zip"), utf8_to_wide(Md5(product)));
  EXPECT_EQ(WorkerIni(L"Packages", L"third_party.zip"), L"<missing>");
}

TEST_F(Worker, APackageThatIsNoArchiveFailsTheInstall) {
  // Listed with its own digests, as a release built from a truncated file would list it: taken
  // as installed, it would send every later start after the same package again.
  std::string truncated = zip_of({{"lost.dll", std::string(5000, 'z')}}, dir_.path() / "x.zip");
  truncated.resize(truncated.size() / 2);
  ASSERT_TRUE(Run({{"a.dll", "aaa"}, {"broken\\product.zip", truncated}, {"b.dll", "bbb"}}, false));
  EXPECT_EQ(worker_.Codes().back(), kUpdateFailed);
  EXPECT_EQ(worker_.error_desc_, "scene[1001]code[" + std::to_string(kPackageUnreadable) + "]desc[]");
  EXPECT_EQ(Installed("a.dll"), "aaa");
  EXPECT_FALSE(Exists("Games/L/b.dll"));
  EXPECT_FALSE(Exists("Games/L/lost.dll"));
  ExpectWorkerLines("unzip file failed: broken", 1);
}

TEST_F(Worker, ATpSingleFileGoesToItsRedirectedPath) {
  // A TP directory with files takes every TP item, and the list's TP package is dropped.
  dir_.write("Games/TP/already.dll", "present");
  const std::string package = zip_of({{"unused.dll", "x"}}, dir_.path() / "t.zip");
  ASSERT_TRUE(Run({{"third_party.zip", package, true}, {"tp\\plugin.dll", "plugin", true}}, true));
  EXPECT_EQ(Gets("/third_party.zip"), 0u);
  EXPECT_EQ(worker_.Codes().back(), kUpdateFinished);
  EXPECT_EQ(dir_.read("Games/TP/tp/plugin.dll"), "plugin");
  EXPECT_FALSE(Exists("Games/L/tp/plugin.dll"));
}

// Disk space. The fake volumes keep their free space however much the worker writes, so each
// check sees exactly the figure a test gives.
class WorkerDiskSpace : public Worker {
 protected:
  // The whole temp dir is one volume with `available` bytes free, allocated in units of `unit`
  // bytes, with room for `free_files` more files.
  void OneVolume(std::optional<std::uint64_t> available, std::uint64_t unit = 1,
                 std::uint64_t free_files = platform::kUnlimitedFiles) {
    worker_.volumes = {
        {dir_.wide(), available ? std::optional(platform::DiskSpace{1, *available, unit, free_files}) : std::nullopt}};
  }

  // The run failed before a pass it had no room for: the code, one ERROR line naming the figures
  // and a folder of the temp dir, and no request for a file reached the service unless
  // `fetched` names it.
  void ExpectNoRoom(const std::string& figures, const std::vector<std::string>& fetched = {}) {
    const std::vector<std::int32_t> codes = worker_.Codes();
    EXPECT_EQ(codes.back(), kUpdateFailed);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kUpdateFailed), 1);
    EXPECT_EQ(worker_.error_desc_, "scene[1001]code[" + std::to_string(kInsufficientDiskSpace) + "]desc[]");
    const std::vector<std::string> lines = LogLinesWith(figures);
    ASSERT_EQ(lines.size(), 1u) << figures;
    EXPECT_NE(lines[0].find("ERROR"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(dir_.path().string()), std::string::npos) << lines[0];  // the folder
    ExpectWorkerLines("not enough disk space", 1);
    for (const auto& request : server_.Record().All()) {
      const bool allowed = request.path == "/update.xml" ||
                           std::find(fetched.begin(), fetched.end(), request.path) != fetched.end();
      EXPECT_TRUE(allowed) << request.path;
    }
  }
};

struct SpaceCase {
  std::int64_t old_a;  // bytes of an installed a.dll (0: none)
  std::int64_t old_b;
  std::uint64_t available;
  bool fits;
};

class WorkerSpaceTable : public WorkerDiskSpace, public ::testing::WithParamInterface<SpaceCase> {};

// a.dll (4 000 bytes) and b.dll (6 000 bytes): 10 000 bytes to download, then copies that need
// as much again when they are new, or only the larger file when they replace files of their size.
TEST_P(WorkerSpaceTable, ARunThatCannotFitFailsBeforeTheFirstByteIsFetched) {
  const SpaceCase& c = GetParam();
  if (c.old_a > 0) Install("a.dll", std::string(static_cast<size_t>(c.old_a), 'o'));
  if (c.old_b > 0) Install("b.dll", std::string(static_cast<size_t>(c.old_b), 'o'));
  OneVolume(c.available);
  ASSERT_TRUE(Run({{"a.dll", std::string(4000, 'a')}, {"b.dll", std::string(6000, 'b')}}, false));
  if (c.fits) {
    EXPECT_EQ(worker_.Codes().back(), kUpdateFinished);
    EXPECT_TRUE(Installed("b.dll") == std::string(6000, 'b'));
    return;
  }
  const std::int64_t need = 10000 + (c.old_a + c.old_b == 0 ? 10000 : 6000);
  ExpectNoRoom(string_format("need %lld bytes, free %llu bytes", static_cast<long long>(need),
                             static_cast<unsigned long long>(c.available)));
  EXPECT_FALSE(Exists("Games/L/update/a.dll"));
  EXPECT_TRUE((c.old_a > 0 ? Installed("a.dll") : "") == std::string(static_cast<size_t>(c.old_a), 'o'));
}

INSTANTIATE_TEST_SUITE_P(Figures, WorkerSpaceTable,
                         ::testing::Values(SpaceCase{0, 0, 19999, false}, SpaceCase{0, 0, 20000, true},
                                           SpaceCase{4000, 6000, 15999, false}, SpaceCase{4000, 6000, 16000, true},
                                           SpaceCase{0, 0, 0, false}));

TEST_F(WorkerDiskSpace, APackageTooLargeToUnpackFailsBeforeTheInstallPass) {
  // Its directory can only be read once it is downloaded: the first check lets the download run.
  const std::string product = zip_of({{"core.dll", std::string(50000, 'c')}}, dir_.path() / "p.zip");
  OneVolume(20000);
  ASSERT_TRUE(Run({{"a.dll", "aaa"}, {"product.zip", product}}, false));
  ExpectNoRoom("need 50003 bytes, free 20000 bytes", {"/a.dll", "/product.zip"});
  EXPECT_EQ(Gets("/product.zip"), 1u);
  EXPECT_FALSE(Exists("Games/L/a.dll"));
  EXPECT_FALSE(Exists("Games/L/core.dll"));
}

TEST_F(WorkerDiskSpace, APackageLeftByAnEarlierRunCountsBeforeTheDownloads) {
  const std::string product = zip_of({{"core.dll", std::string(50000, 'c')}}, dir_.path() / "p.zip");
  dir_.write("Games/L/update/product.zip", product);
  OneVolume(20000);
  ASSERT_TRUE(Run({{"a.dll", "aaa"}, {"product.zip", product}}, false));
  ExpectNoRoom("need 50006 bytes, free 20000 bytes");  // a.dll downloaded and copied, core.dll unpacked
}

TEST_F(WorkerDiskSpace, EachVolumeIsHeldAgainstItsOwnNeed) {
  // 50 000 bytes unpack on each of two volumes with 60 000 free: more than either has in all,
  // but each has room for its own.
  const std::string product = zip_of({{"core.dll", std::string(50000, 'c')}}, dir_.path() / "p.zip");
  const std::string third_party = zip_of({{"tp.dll", std::string(50000, 't')}}, dir_.path() / "t.zip");
  // The installation is one volume, the rest of Games another: the TP directory, emptied and
  // removed by the list's filters, is made there again.
  worker_.volumes = {{ExeDir(), platform::DiskSpace{1, 60000}}, {dir_.wide("Games"), platform::DiskSpace{2, 60000}}};
  ASSERT_TRUE(Run({{"product.zip", product}, {"third_party.zip", third_party, true}}, true));
  EXPECT_EQ(worker_.Codes().back(), kUpdateFinished);
  EXPECT_TRUE(dir_.read("Games/TP/tp.dll") == std::string(50000, 't'));

  // Once the TP volume is short, it is the one named.
  worker_.volumes.back().second = platform::DiskSpace{2, 49999};
  std::filesystem::remove_all(dir_.path() / "Games/TP");
  ASSERT_TRUE(Run({{"product.zip", product}, {"third_party.zip", third_party, true}}, true));
  EXPECT_EQ(worker_.Codes().back(), kUpdateFailed);
  const std::vector<std::string> lines = LogLinesWith("need 50000 bytes, free 49999 bytes in");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(wide_to_utf8(ThirdPartyDir())), std::string::npos) << lines[0];
}

struct SmallFilesCase {
  std::uint64_t available;
  std::uint64_t free_files;
  const char* figures;  // of the ERROR line; none: the run fits
};

class WorkerSmallFiles : public WorkerDiskSpace, public ::testing::WithParamInterface<SmallFilesCase> {};

// Ten files of 100 bytes, downloaded and then copied: twenty new files of one 4 096-byte unit.
TEST_P(WorkerSmallFiles, TakeWholeAllocationUnitsAndAFileEach) {
  const SmallFilesCase& c = GetParam();
  std::vector<File> files;
  for (int i = 0; i < 10; ++i) files.push_back({"f" + std::to_string(i) + ".dll", std::string(100, 'f')});
  OneVolume(c.available, 4096, c.free_files);
  ASSERT_TRUE(Run(files, false));
  if (c.figures == nullptr) {
    EXPECT_EQ(worker_.Codes().back(), kUpdateFinished);
    EXPECT_EQ(Installed("f9.dll"), std::string(100, 'f'));
    return;
  }
  ExpectNoRoom(c.figures);
  EXPECT_FALSE(Exists("Games/L/update/f0.dll"));
}

INSTANTIATE_TEST_SUITE_P(Figures, WorkerSmallFiles,
                         ::testing::Values(SmallFilesCase{81919, 20, "need 81920 bytes, free 81919 bytes"},
                                           SmallFilesCase{81920, 19, "need 20 files, free 19 files"},
                                           SmallFilesCase{81920, 20, nullptr}));

TEST_F(WorkerDiskSpace, APackagesEntriesTakeWholeAllocationUnitsEach) {
  // Ten entries of 100 bytes unpack into ten units of 4 096 bytes.
  std::vector<std::pair<std::string, std::string>> entries;
  for (int i = 0; i < 10; ++i) entries.emplace_back("e" + std::to_string(i) + ".dll", std::string(100, 'e'));
  const std::string product = zip_of(entries, dir_.path() / "p.zip");
  OneVolume(40959, 4096);
  ASSERT_TRUE(Run({{"product.zip", product}}, false));
  ExpectNoRoom("need 40960 bytes, free 40959 bytes", {"/product.zip"});
  EXPECT_FALSE(Exists("Games/L/e0.dll"));
}

TEST_F(WorkerDiskSpace, AVolumeWhoseSpaceCannotBeReadBlocksNothing) {
  OneVolume(std::nullopt);
  ASSERT_TRUE(Run({{"a.dll", std::string(4000, 'a')}}, false));
  EXPECT_EQ(worker_.Codes().back(), kUpdateFinished);
  EXPECT_TRUE(Installed("a.dll") == std::string(4000, 'a'));
}

// The service holds the body of b.dll after its first bytes for far longer than any test runs.
constexpr const char* kStalledB = R"({"faults": {"/b.dll": {"stall_after": 4096, "stall_ms": 20000}}})";

TEST_F(Worker, AStopRequestEndsTheTransferUnderWaySilently) {
  Serve(kStalledB);
  const std::string big(64 * 1024, 'b');
  const std::string items =
      list_item("b.dll", md5_hex(big.c_str()), std::to_string(big.size()), std::nullopt, Publish("b.dll", big));
  ASSERT_TRUE(worker_.InitSettings(Settings(false), ExeDir()));
  worker_.xml_url_ = Publish("update.xml", update_list(std::nullopt, items));
  ASSERT_TRUE(worker_.StartUpdate());
  ASSERT_TRUE(test_support::eventually([&] { return worker_.Codes().size() > 1; }));  // bytes arrive

  worker_.ResetUpdate();  // does not wait for the stalled body
  EXPECT_EQ(worker_.Codes().back(), kUpdateProgress);  // no failure reported
  EXPECT_FALSE(Exists("Games/L/update/b.dll"));
}

TEST_F(Worker, TheDestructorsStopRequestHoldsUntilTheWorkerHasEnded) {
  // The request lands while the worker checks a stale copy of b.dll, after its stop check for
  // b.dll and before b.dll's download starts: that download must not run.
  Serve(kStalledB);
  const std::string big(64 * 1024, 'b');
  dir_.write("Games/L/update/b.dll", std::string(16 << 20, 's'));
  const std::string items = list_item("a.dll", md5_hex("aaa"), "3", std::nullopt, Publish("a.dll", "aaa")) +
                            list_item("b.dll", md5_hex(big.c_str()), std::to_string(big.size()), std::nullopt,
                                      Publish("b.dll", big));
  auto engine = std::make_unique<engine_test::TestEngine>();
  ASSERT_TRUE(engine->InitSettings(Settings(false), ExeDir()));
  engine->xml_url_ = Publish("update.xml", update_list(std::nullopt, items));
  ASSERT_TRUE(engine->StartUpdate());
  ASSERT_TRUE(test_support::eventually([&] { return Exists("Games/L/update/a.dll"); }));

  engine.reset();
  EXPECT_FALSE(Exists("Games/L/update/b.dll") && dir_.read("Games/L/update/b.dll") == big);
}

TEST_F(Worker, AListWithNothingToFetchStartsNoWorker) {
  Install("a.dll", "aaa");
  EXPECT_FALSE(Run({{"a.dll", "aaa"}}, false));
  EXPECT_TRUE(worker_.Codes().empty());
}

TEST_F(Worker, TheSelfInUpdateTestNamesTheLauncherOrTheProductPackage) {
  const std::wstring own = get_file_name(std::wstring_view(get_module_path()));
  std::wstring upper = own;
  for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  const std::pair<std::vector<std::wstring>, bool> cases[] = {
      {{L"a.dll", L"PRODUCT.ZIP"}, true}, {{upper}, true}, {{L"a.dll", L"bin\\product.zip"}, false}, {{}, false}};
  for (const auto& [names, expected] : cases) {
    worker_.items_.clear();
    for (const auto& name : names) worker_.items_.push_back(UpdateItem{1, name, L"", L"", "", 0, ""});
    EXPECT_EQ(worker_.IsSelfInUpdate(), expected) << names.size();
  }
}

// An update copy that completes a release records it: the same release asking for a copy once
// more would only repeat the update, round after round.
TEST_F(Worker, TheUpdateCopyThatCompletesAReleaseRecordsThatReleaseOnly) {
  Prepare({{"a.dll", "aaa"}}, false);
  worker_.self_path_ = worker_.update_exe_path_;  // this process is the copy
  worker_.announced_version_ = 1849;
  ASSERT_TRUE(Start());
  ASSERT_EQ(worker_.Codes().back(), kUpdateFinished);
  EXPECT_TRUE(worker_.IsHandOverRepeated());

  const std::string list = worker_.xml_url_;
  worker_.announced_version_ = 1850;
  EXPECT_FALSE(worker_.IsHandOverRepeated()) << "another release";
  worker_.announced_version_ = 1849;
  worker_.xml_url_ = list + "?next";
  EXPECT_FALSE(worker_.IsHandOverRepeated()) << "another list";
}

TEST_F(Worker, NeitherTheLaunchersOwnUpdateNorAFailedCopyRecordsTheRelease) {
  worker_.announced_version_ = 1849;
  ASSERT_TRUE(Run({{"a.dll", "aaa"}}, false));
  ASSERT_EQ(worker_.Codes().back(), kUpdateFinished);
  EXPECT_FALSE(worker_.IsHandOverRepeated());

  // The same release again, its file broken: the next start is to try the copy again.
  Prepare({{"b.dll", "bbb"}}, false, "b.dll");
  worker_.self_path_ = worker_.update_exe_path_;
  ASSERT_TRUE(Start());
  ASSERT_EQ(worker_.Codes().back(), kUpdateFailed);
  EXPECT_FALSE(worker_.IsHandOverRepeated());
}

TEST_F(Worker, AQueryThatFindsTheReleaseInstalledForgetsTheCopyThatCompletedIt) {
  Prepare({{"a.dll", "aaa"}}, false);
  worker_.self_path_ = worker_.update_exe_path_;
  worker_.announced_version_ = 1849;
  ASSERT_TRUE(Start());
  ServeUpgrade(R"({"version":1849,"metaXml":")" + worker_.xml_url_ + R"(","isUpdate":1})");

  // The installation lost the file: the same release is still to be fetched.
  std::filesystem::remove(dir_.path() / "Games/L/a.dll");
  EXPECT_EQ(worker_.CheckUpdate(), 3);
  EXPECT_TRUE(worker_.IsHandOverRepeated());
  // Once a start finds it installed, a copy may take the release again should it ever need one.
  Install("a.dll", "aaa");
  EXPECT_EQ(worker_.CheckUpdate(), 0);
  EXPECT_FALSE(worker_.IsHandOverRepeated());
}

TEST_F(Worker, TwoLiveCopiesAreSeenAndTheCopyIsDeletedWhenFree) {
  test_support::ScopedEnv env;
  env.set("VEXA_STUB_RECORD", (dir_.path() / "record.jsonl").string());
  env.set("VEXA_STUB_STAY_SECONDS", "60");
  env.set("VEXA_STUB_CHILDREN", "0");
  ASSERT_TRUE(worker_.InitSettings(Settings(false), ExeDir()));
  ASSERT_TRUE(platform::copy_file(utf8_to_wide(CORE_CLIENT_STUB), worker_.update_exe_path_, true));
  EXPECT_FALSE(worker_.IsUpdateCopyRunning());
  process_helper::ProcessInformation first;
  process_helper::ProcessInformation second;
  ASSERT_TRUE(process_helper::create_process(worker_.update_exe_path_, L"", L"", first));
  EXPECT_FALSE(worker_.IsUpdateCopyRunning());
  ASSERT_TRUE(process_helper::create_process(worker_.update_exe_path_, L"", L"", second));
  EXPECT_TRUE(worker_.IsUpdateCopyRunning());
  process_helper::terminate_process(first.process_id);
  process_helper::terminate_process(second.process_id);

  worker_.DeleteUpdateCopy();
  EXPECT_TRUE(test_support::eventually([&] { return !Exists("Games/L/__update__.exe"); }));
}

TEST_F(Worker, TheCopyIsDeletedWhateverItsFolderIsNamed) {
  // Windows hands the path to a command processor, which gives "&", "^", "!" and "%" meanings of
  // its own; nothing beside the copy may be touched.
  for (const char* folder : {"Rock&Roll", "a b & echo c", "Wow!Games!^", "100%", "%PATH% and %TEMP%"}) {
    engine_test::TestEngine engine;
    ASSERT_TRUE(engine.InitSettings(Settings(false), dir_.wide(folder)));
    ASSERT_TRUE(platform::copy_file(utf8_to_wide(CORE_CLIENT_STUB), engine.update_exe_path_, true));
    dir_.write(std::string(folder) + "/kept.txt", "kept");
    engine.DeleteUpdateCopy();
    EXPECT_TRUE(test_support::eventually([&] { return !Exists(std::string(folder) + "/__update__.exe"); }))
        << folder;
    EXPECT_TRUE(Exists(std::string(folder) + "/kept.txt")) << folder;
  }
}

}  // namespace
