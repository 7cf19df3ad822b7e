// Reading the update list: its download, its document and its items.
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>

#include "engine_fixture.h"
#include "make_release/list_signer.h"

namespace {

using engine_test::EngineTest;
using engine_test::list_item;
using engine_test::ServiceTest;
using engine_test::update_list;
using engine_test::with_sha256;

class UpdateListTest : public EngineTest {
 protected:
  // Without a TP directory the filters keep the list as it is.
  void SetUp() override {
    EngineTest::SetUp();
    Init(false);
  }
};

// The name keeps the backslashes of the list, while local_path is the same name below the
// executable's directory with the system's separator. The third item has a name outside ASCII and
// the largest size accepted; product.zip has no TP value and reads as 0.
TEST_F(UpdateListTest, ItemsTakeTheirValuesAndLocalPathsUseTheSystemSeparator) {
  const std::string xml = update_list(
      list_item("product.zip", "ABCDEF", "1200"),
      list_item("bin\\x.dll", "abcdef", "5", "1", "https://cdn.example.invalid/x.dll?v=2") +
          list_item(wide_to_utf8(L"数据\\名.txt"), "0A", "1125899906842624", "0"));
  ASSERT_EQ(engine_.FormatUpdateList(xml, "ZipFiles"), 0);
  ASSERT_EQ(engine_.FormatUpdateList(xml, "Product"), 0);
  ASSERT_EQ(engine_.items_.size(), 3u);
  const UpdateItem& dll = engine_.items_[1];
  EXPECT_EQ(dll.size, 5);
  EXPECT_EQ(dll.name, L"bin\\x.dll");
  EXPECT_EQ(dll.local_path, ExeDir("bin/x.dll"));
  EXPECT_EQ(dll.md5, L"abcdef");
  EXPECT_EQ(dll.url, "https://cdn.example.invalid/x.dll?v=2");
  EXPECT_EQ(dll.tp, 1);
  EXPECT_EQ(engine_.items_[0].tp, 0);
  EXPECT_EQ(engine_.items_[2].name, L"数据\\名.txt");
  EXPECT_EQ(engine_.items_[2].local_path, ExeDir("数据/名.txt"));
  EXPECT_EQ(engine_.items_[2].size, kMaxItemSize);
}

TEST_F(UpdateListTest, ItemsWithAnEmptyValueABadNumberOrAnUnsafeNameAreDropped) {
  struct Case {
    std::string item;
    bool kept;
  };
  // A ".." is refused only as a whole part of the name, with either slash: ..a.dll stays,
  // bin/../../a.dll goes. A size is plain digits from 1 to 1125899906842624, one below the first
  // value refused as too large. std::nullopt leaves an element out and "" writes it empty; for the
  // URL both drop the item. The &lt; and &gt; keep the document well formed, so the names tested
  // there hold a real < or >.
  const std::vector<Case> cases = {
      {list_item("a.dll", "M", "12"), true},
      {list_item("a.dll", "M", "12", ""), true},  // an empty TP reads as 0
      {list_item("..a.dll", "M", "12"), true},
      {list_item("bin\\..hidden\\a.dll", "M", "12"), true},
      {list_item("a.dll", "M", "0"), false},
      {list_item("a.dll", "", "12"), false},
      {list_item("", "M", "12"), false},
      {list_item("a.dll", "M", "12", std::nullopt, std::nullopt), false},
      {list_item("a.dll", "M", "12", std::nullopt, ""), false},
      {list_item("a.dll", "M", " 12"), false},
      {list_item("a.dll", "M", "12 "), false},
      {list_item("a.dll", "M", "12kb"), false},
      {list_item("a.dll", "M", "+12"), false},
      {list_item("a.dll", "M", "0x1F"), false},
      {list_item("a.dll", "M", "-12"), false},
      {list_item("a.dll", "M", "99999999999999999999"), false},
      // No real file is this large, and such sizes would overflow the byte totals.
      {list_item("a.dll", "M", "1125899906842625"), false},
      {list_item("a.dll", "M", "9223372036854775807"), false},
      {list_item("a.dll", "M", "12", "x"), false},
      {list_item("a.dll", "M", "12", "1.0"), false},
      {list_item("a.dll", "M", "12", " 1"), false},
      {"<F><N>a.dll</N><M>M</M><URL>u</URL></F>", false},
      {"<F><M>M</M><URL>u</URL><L>12</L></F>", false},
      {"<F><N>a.dll</N><URL>u</URL><L>12</L></F>", false},
      // Names that could reach outside the installation or the drive root.
      {list_item("..\\a.dll", "M", "12"), false},
      {list_item("bin\\..\\..\\a.dll", "M", "12"), false},
      {list_item("bin/../../a.dll", "M", "12"), false},
      {list_item("bin\\..", "M", "12"), false},
      {list_item("\\Windows\\a.dll", "M", "12"), false},
      {list_item("/etc/a.conf", "M", "12"), false},
      {list_item("C:\\a.dll", "M", "12"), false},
      {list_item("c:a.dll", "M", "12"), false},
      // Names that can never be installed as a file.
      {list_item("dir\\", "M", "12"), false},
      {list_item("dir/", "M", "12"), false},
      {list_item(".", "M", "12"), false},
      {list_item("bin\\.", "M", "12"), false},
      {list_item("bin\\.cfg", "M", "12"), true},
      // Characters Windows gives a meaning of their own in a name (NTFS streams, devices, wildcards).
      {list_item("a.dll:stream", "M", "12"), false},
      {list_item("bin\\a.dll::$DATA", "M", "12"), false},
      {list_item("COM1:", "M", "12"), false},
      {list_item("a*.dll", "M", "12"), false},
      {list_item("a?.dll", "M", "12"), false},
      {list_item("a\"b.dll", "M", "12"), false},
      {list_item("a&lt;b.dll", "M", "12"), false},
      {list_item("a&gt;b.dll", "M", "12"), false},
      {list_item("a|b.dll", "M", "12"), false},
  };
  for (const Case& c : cases) {
    // FormatUpdateList appends to items_, so without this a kept item would be counted again in
    // the next case.
    engine_.items_.clear();
    // The result is 0 for dropped items too: a bad item is skipped, and the document still counts
    // as read.
    EXPECT_EQ(engine_.FormatUpdateList(update_list(std::nullopt, c.item), "Product"), 0);
    EXPECT_EQ(engine_.items_.size(), c.kept ? 1u : 0u) << c.item;
  }
}

TEST_F(UpdateListTest, AnItemsSha256IsKeptInLowerCaseAndAMalformedOneDropsTheItem) {
  // These are 64 hex digits in mixed case. Without the first there is one too few; with a "g"
  // added at the end the length is right again but the text is not hex. Either fault drops the
  // item, while an absent digest does not.
  const std::string digits = "0123456789ABCDEF0123456789abcdef0123456789ABCDEF0123456789abcdef";
  const std::string xml = update_list(
      std::nullopt, with_sha256(list_item("a.dll", "M", "1"), digits) + list_item("b.dll", "M", "1") +
                        with_sha256(list_item("short.dll", "M", "1"), digits.substr(1)) +
                        with_sha256(list_item("not_hex.dll", "M", "1"), digits.substr(1) + "g"));
  ASSERT_EQ(engine_.FormatUpdateList(xml, "Product"), 0);
  EXPECT_EQ(engine_.Names(), (std::vector<std::wstring>{L"a.dll", L"b.dll"}));
  EXPECT_EQ(engine_.items_[0].sha256, to_lower(digits));
  EXPECT_EQ(engine_.items_[1].sha256, "");  // none given: only the MD5 counts
}

TEST_F(UpdateListTest, SectionsAreTakenZipFilesFirstEachInDocumentOrder) {
  // Product comes first in the document, yet z1 leads the result. Only items directly inside a
  // section are taken, and only the first ZipFiles counts, so "nested" and "second section" add
  // nothing. The root need not be called UpdateList.
  const std::string xml = "<Any><Product>" + list_item("p1", "M", "1") + "<Other>" +
                          list_item("nested", "M", "1") + "</Other>" + list_item("p2", "M", "1") + "</Product>" +
                          "<ZipFiles>" + list_item("z1", "M", "1") + "</ZipFiles>" + "<ZipFiles>" +
                          list_item("second section", "M", "1") + "</ZipFiles></Any>";
  ASSERT_EQ(engine_.ParseUpdateList(xml), 3);
  EXPECT_EQ(engine_.Names(), (std::vector<std::wstring>{L"z1", L"p1", L"p2"}));
}

TEST_F(UpdateListTest, MissingSectionsAddNothing) {
  const std::string product = list_item("a.dll", "M", "1") + list_item("b.dll", "M", "2");
  ASSERT_EQ(engine_.ParseUpdateList(update_list(std::nullopt, product)), 3);
  const std::vector<std::wstring> only_product = engine_.Names();
  engine_.ResetUpdate();
  ASSERT_EQ(engine_.ParseUpdateList(update_list("", product)), 3);
  EXPECT_EQ(engine_.Names(), only_product);
  EXPECT_EQ(only_product, (std::vector<std::wstring>{L"a.dll", L"b.dll"}));

  engine_.ResetUpdate();
  // The parses above have filled this, so it has to be emptied for the last check to mean
  // anything.
  engine_.names_after_filters.reset();
  EXPECT_EQ(engine_.ParseUpdateList(update_list(std::nullopt, std::nullopt)), 0);
  EXPECT_TRUE(engine_.items_.empty());
  EXPECT_FALSE(engine_.names_after_filters.has_value());  // no filters for an empty list
}

TEST_F(UpdateListTest, TextThatIsNotAnXmlDocumentWithARootGivesEight) {
  // Malformed text and text without a root element, such as a lone comment, give the same 8, both
  // from reading one section and from the whole parse.
  for (const std::string text : {"", "not xml", "<a><b></a>", "<?xml version=\"1.0\"?>", "<!-- only -->"}) {
    engine_.ResetUpdate();
    EXPECT_EQ(engine_.FormatUpdateList(text, "Product"), 8) << text;
    EXPECT_EQ(engine_.ParseUpdateList(text), 8) << text;
  }
}

TEST_F(UpdateListTest, HookRunsAfterTheFiltersAndTheResultIsRecorded) {
  // Leaves a known error behind to see whether the parse replaces it. The result 3 means there are
  // files to download, and the earlier scene 6 stays in place.
  engine_.SetErrorDesc(6, 6, "");
  EXPECT_EQ(engine_.ParseUpdateList(update_list(std::nullopt, list_item("a.dll", "M", "1"))), 3);
  EXPECT_EQ(engine_.names_after_filters, std::vector<std::wstring>{L"a.dll"});
  EXPECT_EQ(engine_.GetErrorDesc(), "scene[6]code[6]desc[]");  // 3 is no error scene
}

class UpdateListDownloadTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    Init(false);
  }
};

TEST_F(UpdateListDownloadTest, ListIsDownloadedWithoutExtraHeadersAndParsed) {
  const std::string url = Publish("lists/list.xml", update_list(std::nullopt, list_item("a.dll", "M", "7")));
  EXPECT_EQ(engine_.InitUpdateList(url), 3);
  EXPECT_EQ(engine_.need_bytes_, 7);
  const std::vector<update_server::RecordedRequest> requests = server_.Record().ForPath("/lists/list.xml");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_FALSE(requests[0].Header("sign").has_value());
  EXPECT_FALSE(requests[0].Header("version").has_value());
}

TEST_F(UpdateListDownloadTest, TwoFailedDownloadsGiveSixWithTheErrorLine) {
  const std::string url = Publish("list.xml", update_list(std::nullopt, list_item("a.dll", "M", "7")));
  Serve(R"({"faults": {"/list.xml": {"drop_after": 0}}})");
  EXPECT_EQ(engine_.InitUpdateList(url), 6);
  // There is one retry, then the call gives up with 6. Both attempts together log a single error
  // line, and its recv part is empty because nothing arrived.
  EXPECT_EQ(Requests("/list.xml"), 2u);
  EXPECT_EQ(engine_.GetErrorDesc(), "scene[6]code[6]desc[]");
  const std::vector<std::string> lines = LogLinesWith("InitUpdateList code[");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("[ERROR]"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("[LauncherCoreWrapper::InitUpdateList]"), std::string::npos) << lines[0];
  EXPECT_TRUE(lines[0].ends_with("], xml_url[" + url + "]recv[]")) << lines[0];
}

TEST_F(UpdateListDownloadTest, AnErrorPageOrAnEmptyListGivesEight) {
  // 6 stands for a download that failed. A reply that arrived but holds no list gives 8, even with
  // status 404, because the body is what gets judged.
  Serve(R"({"faults": {"/empty.xml": {"body": ""}, "/gone.xml": {"status": 404, "body": "<h1>Not Found"}}})");
  EXPECT_EQ(engine_.InitUpdateList(server_.HttpBase() + "gone.xml"), 8);  // an error page that is no XML
  EXPECT_EQ(engine_.GetErrorDesc(), "scene[8]code[8]desc[]");
  EXPECT_EQ(engine_.InitUpdateList(server_.HttpBase() + "empty.xml"), 8);
  EXPECT_EQ(Requests("/empty.xml"), 2u);  // an empty body is tried once more
}

// A signing key of the test's own, as `openssl genpkey -algorithm ed25519` writes it.
std::filesystem::path new_signing_key(const std::filesystem::path& pem) {
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
  std::FILE* file = platform::open_file(platform::wide_path(pem), "wb");
  // EXPECT and not ASSERT, which GoogleTest allows only in functions that return void. The &&
  // keeps the write from running with a null key or file. The null cipher leaves the key
  // unencrypted, so it can be read back without a passphrase.
  EXPECT_TRUE(key != nullptr && file != nullptr &&
              PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1);
  // Closing flushes the key to disk before a ListSigner reads it. fclose must not be given null,
  // while EVP_PKEY_free accepts it.
  if (file != nullptr) std::fclose(file);
  EVP_PKEY_free(key);
  return pem;
}

// `list` with these attributes on its root element.
std::string with_root_attributes(std::string list, const std::string& attributes) {
  // 11 is the length of "<UpdateList", so the attributes land right behind the element's name; the
  // list must contain that tag. Empty attributes add only a space, which XML permits there.
  return list.insert(list.find("<UpdateList") + 11, " " + attributes);
}

// Lists signed with the key the deployment pins, or not.
class SignedListTest : public UpdateListDownloadTest {
 protected:
  void SetUp() override {
    UpdateListDownloadTest::SetUp();
    std::string settings = Settings(false);
    // Puts the key in just before the closing brace, so the settings must end in "}" with nothing
    // after it and already hold a member for the comma to follow.
    settings.insert(settings.size() - 1, R"(,"update_list_key":")" + pinned_.PublicKey() + "\"");
    ASSERT_TRUE(engine_.InitSettings(settings, ExeDir()));
    // Set by hand, since these tests ask for no version reply. It has to equal the version in
    // list_, or that list would be refused.
    engine_.announced_version_ = 1849;
  }

  // The result of the list at "/list.xml", signed by the pinned key.
  int InitSignedList(const std::string& list) {
    // The signature covers exactly the bytes published here, so a refusal comes from what the list
    // says and not from its signature. The newline behind the signature does no harm.
    const std::string url = Publish("list.xml", list);
    Publish("list.xml.sig", pinned_.Sign(list) + "\n");
    engine_.ResetUpdate();
    return engine_.InitUpdateList(url);
  }

  const std::string list_ = with_root_attributes(update_list(std::nullopt, list_item("a.dll", "M", "7")),
                                                 R"(version="1849" channel="arcadelounge" expires="2999-01-01T00:00:00Z")");
  // Built with the fixture object and so before SetUp, which needs its public key. dir_ belongs to
  // a base class and therefore exists first.
  const release::ListSigner pinned_{new_signing_key(dir_.path() / "pinned.pem")};
};

TEST_F(SignedListTest, AListSignedByThePinnedKeyIsTakenAndAnyOtherIsRefusedUnparsed) {
  const release::ListSigner other(new_signing_key(dir_.path() / "other.pem"));
  std::string tampered = list_;
  // Three characters past the start of "<L>7" is the digit, so the size 7 becomes 8. The list
  // stays well formed and equally long, which leaves only the signature to tell the difference.
  tampered[tampered.find("<L>7") + 3] = '8';
  const struct {
    const char* what;
    std::string list;
    std::optional<std::string> signature;  // nullopt: there is no .sig file
    int result;
  } cases[] = {
      {"signed", list_, pinned_.Sign(list_), 3},
      {"a byte changed after signing", tampered, pinned_.Sign(list_), 8},
      {"signed by another key", list_, other.Sign(list_), 8},
      {"no signature (the storage's 404 page is none)", list_, std::nullopt, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A signature left by the case before would otherwise still be served in the case that has
    // none.
    std::filesystem::remove(dir_.path() / "release/list.xml.sig");
    const std::string url = Publish("list.xml", c.list);
    if (c.signature) Publish("list.xml.sig", *c.signature + "\n");
    engine_.ResetUpdate();
    // The log grows from case to case, so the matching lines are counted before and after; a
    // refusal adds exactly one.
    const size_t refusals = LogLinesWith("InitUpdateList signature rejected").size();
    EXPECT_EQ(engine_.InitUpdateList(url), c.result);
    EXPECT_EQ(engine_.items_.empty(), c.result == 8);  // a refused list is never parsed
    EXPECT_EQ(LogLinesWith("InitUpdateList signature rejected").size(), refusals + (c.result == 8 ? 1 : 0));
  }
}

// A list has to name the announced version, one not below the installed version, the right channel
// and an expiry still to come. With 1849 announced, list 1849 is taken over an installed 1848 or
// 1849 and refused over 1850. With 0 announced, version 1700 passes, as there is no announced
// version to match.
TEST_F(SignedListTest, ASignedListIsTakenOnlyForTheAnnouncedReleaseOfItsChannelBeforeItExpires) {
  const struct {
    const char* what;
    std::string attributes;  // of the list's root
    int announced;           // by the version reply; 0: a local test's list, none asked
    const wchar_t* installed;  // [Install] release; empty: none recorded
    // Only the start of the logged reason is compared, so "no release version" also fits the
    // longer "no release version, channel and expiry".
    const char* refusal;       // in the ERROR line; null: taken
  } cases[] = {
      {"the announced release", R"(version="1849" channel="arcadelounge" expires="2999-01-01T00:00:00Z")", 1849, L"1848", nullptr},
      {"the installed release again", R"(version="1849" channel="arcadelounge" expires="2999-01-01T00:00:00Z")", 1849, L"1849", nullptr},
      {"a local test's list", R"(version="1700" channel="arcadelounge" expires="2999-01-01T00:00:00Z")", 0, L"", nullptr},
      {"an older release replayed", R"(version="1848" channel="arcadelounge" expires="2999-01-01T00:00:00Z")", 1849, L"", "version 1848, announced 1849"},
      {"a newer release than announced", R"(version="1850" channel="arcadelounge" expires="2999-01-01T00:00:00Z")", 1849, L"", "version 1850, announced 1849"},
      {"older than the installed release", R"(version="1849" channel="arcadelounge" expires="2999-01-01T00:00:00Z")", 1849, L"1850", "version 1849, installed 1850"},
      {"another channel", R"(version="1849" channel="beta" expires="2999-01-01T00:00:00Z")", 1849, L"", "channel beta"},
      {"expired", R"(version="1849" channel="arcadelounge" expires="2020-01-01T00:00:00Z")", 1849, L"", "expired"},
      {"no attributes (an old list)", "", 1849, L"", "no release version, channel and expiry"},
      {"no version", R"(channel="arcadelounge" expires="2999-01-01T00:00:00Z")", 1849, L"", "no release version"},
      {"no channel", R"(version="1849" expires="2999-01-01T00:00:00Z")", 1849, L"", "no release version"},
      {"no expiry", R"(version="1849" channel="arcadelounge")", 1849, L"", "no release version"},
      {"a version that is no number", R"(version="1849a" channel="arcadelounge" expires="2999-01-01T00:00:00Z")", 1849, L"", "no release version"},
      {"an expiry in another form", R"(version="1849" channel="arcadelounge" expires="2999-01-01")", 1849, L"", "no release version"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine_.announced_version_ = c.announced;
    // Written in every case, even when empty, because the ini file would otherwise keep the value
    // of the case before.
    SetIni(L"Install", L"release", c.installed);
    const size_t refusals = LogLinesWith("InitUpdateList list refused[").size();
    const std::string list = with_root_attributes(update_list(std::nullopt, list_item("a.dll", "M", "7")), c.attributes);
    EXPECT_EQ(InitSignedList(list), c.refusal == nullptr ? 3 : 8);
    EXPECT_EQ(engine_.IsListRefused(), c.refusal != nullptr);
    EXPECT_EQ(engine_.items_.empty(), c.refusal != nullptr);
    const std::vector<std::string> lines = LogLinesWith("InitUpdateList list refused[");
    ASSERT_EQ(lines.size(), refusals + (c.refusal == nullptr ? 0 : 1));
    if (c.refusal != nullptr) {
      EXPECT_NE(lines.back().find("[ERROR]"), std::string::npos) << lines.back();
      EXPECT_NE(lines.back().find(std::string("list refused[") + c.refusal), std::string::npos) << lines.back();
    }
  }
}

// The settings of this fixture hold no key, so the unsigned list is parsed as it comes and the
// server sees no request for a .sig file.
TEST_F(UpdateListDownloadTest, WithoutAPinnedKeyNoSignatureIsFetched) {
  const std::string url = Publish("list.xml", update_list(std::nullopt, list_item("a.dll", "M", "7")));
  EXPECT_EQ(engine_.InitUpdateList(url), 3);
  EXPECT_EQ(Requests("/list.xml.sig"), 0u);
}

}  // namespace
