/*
 * Loads service configurations from small client.ini and pin.dat files in temporary directories
 * and checks the hosts, URLs and signed headers that come out. Load takes the installation type
 * and the path of an executable, and the two files are found beside that path. The type and
 * LaunchMode choose the hosts; BuildHeader takes a type of its own, adds the netbar identity from
 * pin.dat where that type needs it, and signs the time stamp. Most header tests replace the clock
 * with a fixed one so that the signature can be computed in advance. Wait settings that Load may
 * change are global and have to be restored.
 */
#include "tq_common/service_config.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tq_common/codec_helper.h"
#include "tq_common/deployment_settings.h"
#include "tq_common/service_config_products.h"
#include "tq_common/wait_settings.h"
#include "tq_common/xmd5.h"

namespace {

namespace dep = deployment;

// A fixed time in milliseconds since 1970, which makes the time stamp and signature lines
// predictable.
constexpr std::int64_t kNow = 1700000000123;

class ServiceConfigTest : public ::testing::Test {
 protected:
  // Loads the configuration of an installation in the test's directory with these files
  // (nullopt: the file is absent).
  ServiceConfig& Load(std::string_view type, std::optional<std::string> client_ini,
                      std::optional<std::string> pin_dat = std::nullopt) {
    // nullopt writes nothing and deletes nothing, so a file from an earlier Load in the same test
    // stays in place.
    if (client_ini) dir_.write("client.ini", *client_ini);
    if (pin_dat) dir_.write("pin.dat", *pin_dat);
    config_.Load(type, dir_.wide("vxlauncher.exe").c_str());
    // Set for the fixture's own config_ only; tests that create another ServiceConfig work with
    // the real clock unless they set one.
    config_.SetClock([] { return kNow; });
    return config_;
  }

  test_support::TempDir dir_;
  ServiceConfig config_;
};

std::string s(std::string_view text) { return std::string(text); }

// Splits at CR LF and keeps empty pieces: "a\r\nb" gives two lines, and a break at the end would
// add an empty third, so a trailing break shows up in a comparison. Even an empty block gives one
// line, so front() and back() can be used on the result. On the last line end is npos, and substr
// cuts the oversized length to what remains.
std::vector<std::string> header_lines(const std::string& block) {
  std::vector<std::string> lines;
  for (size_t from = 0;;) {
    const size_t end = block.find("\r\n", from);
    lines.push_back(block.substr(from, end - from));
    if (end == block.npos) return lines;
    from = end + 2;
  }
}

// MD5 through the streaming digest, not the helpers the configuration signs with.
std::string expected_sign(std::int64_t time_stamp) {
  // The signed text is the request channel 3, the salt and the decimal time stamp, with nothing
  // between them. The digest is written in lower-case hex.
  const std::string text = "3" + s(dep::kSignSalt) + std::to_string(time_stamp);
  XMD5 md5;
  md5.Add(text.data(), text.size());
  return digest_hex(md5.Finish(), false);
}

// Builds the content of a valid pin.dat, which is JSON wrapped in Base64.
std::string pin_dat(const std::string& json) { return base64_encode(json, false); }

struct EnvironmentCase {
  const char* name;
  std::optional<std::string> client_ini;
  bool test_env;
  std::string_view api;  // empty: the production list
  std::string_view brand;
  std::string_view netbar;
  std::string_view data;
};

// A missing file, a missing key, 0 and negative modes all mean production. Modes 1 and 2 each
// select a test set of hosts, while 3 keeps the production hosts but still counts as a test
// installation. The spellings vary on purpose: lower-case section and key names, blanks around the
// equals sign and CR LF line ends have to be read alike.
TEST_F(ServiceConfigTest, LaunchModeChoosesTheEnvironmentsHosts) {
  const EnvironmentCase cases[] = {
      {"no client.ini",
       std::nullopt,
       false,
       {},
       dep::kProductionBrandHost,
       dep::kProductionNetbarHost,
       dep::kProductionDataHost},
      {"no key",
       "[General]\nOther=2\n",
       false,
       {},
       dep::kProductionBrandHost,
       dep::kProductionNetbarHost,
       dep::kProductionDataHost},
      {"0",
       "[General]\nLaunchMode=0\n",
       false,
       {},
       dep::kProductionBrandHost,
       dep::kProductionNetbarHost,
       dep::kProductionDataHost},
      {"negative",
       "[general]\nlaunchmode=-1\n",
       false,
       {},
       dep::kProductionBrandHost,
       dep::kProductionNetbarHost,
       dep::kProductionDataHost},
      {"test1", "[General]\nLaunchMode=1\n", true, dep::kTest1ApiHost, dep::kTest1BrandHost,
       dep::kTest1NetbarHost, dep::kTest1DataHost},
      {"test", "[General]\r\nLaunchMode = 2\r\n", true, dep::kTestApiHost, dep::kTestBrandHost,
       dep::kTestNetbarHost, dep::kTestDataHost},
      {"3: production hosts, yet a test installation",
       "[General]\nLaunchMode=3\n",
       true,
       {},
       dep::kProductionBrandHost,
       dep::kProductionNetbarHost,
       dep::kProductionDataHost},
  };
  // The order matters, as the index passed to GetApiHost selects from this list. The main host
  // stands third and is also the answer for an index past the end.
  const std::vector<std::string> production{s(dep::kApiHost1), s(dep::kApiFallbackHost), s(dep::kApiMainHost),
                                            s(dep::kApiHost2), s(dep::kApiHost3)};
  for (const EnvironmentCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own directory, so a client.ini left by one cannot reach another, above all
    // the case that must find none.
    test_support::TempDir dir;
    if (c.client_ini) dir.write("client.ini", *c.client_ini);
    ServiceConfig config;
    config.Load("0", dir.wide("vxlauncher.exe").c_str());
    EXPECT_EQ(config.IsTestEnv(), c.test_env);
    // 0 to 4 are the valid places, 5 is the first beyond them, and 4294967295 is what -1 becomes
    // as an unsigned 32-bit number.
    for (unsigned index : {0u, 1u, 2u, 3u, 4u, 5u, 4294967295u}) {
      // A test environment has a single API host and gives it for every index. In production,
      // index 1 gives the fallback host and index 5 the main host.
      const std::string expected = !c.api.empty() ? s(c.api)
                                   : index < 5    ? production[index]
                                                  : s(dep::kApiMainHost);
      EXPECT_EQ(config.GetApiHost(index), expected) << index;
    }
    EXPECT_EQ(config.GetBrandHost(), c.brand);
    EXPECT_EQ(config.GetNetbarHost(), c.netbar);
    EXPECT_EQ(config.GetReportUrl(), s(c.data) + "log.gif?project=vexa");
  }
}

// A build pointed at the local service lets a test installation choose the service's port; a
// production installation and a bad port keep the configured hosts.
TEST_F(ServiceConfigTest, ALocalServicePortMovesOnlyTheTestHosts) {
  // The expectation depends on how the program was built: with an empty kLocalService the port
  // setting has no effect.
  const std::string moved = dep::kLocalService.empty() ? s(dep::kTestApiHost) : "https://127.0.0.1:40123/";
  // The second case has a good port but is a production installation. In the third, 70000 lies
  // above 65535, the highest port number. Either reason is enough to keep the configured hosts.
  const struct {
    const char* client_ini;
    std::string api;
    std::string data;
  } cases[] = {
      {"[General]\nLaunchMode=2\nLocalServicePort=40123\n", moved, moved},
      {"[General]\nLaunchMode=0\nLocalServicePort=40123\n", s(dep::kApiHost1), s(dep::kProductionDataHost)},
      {"[General]\nLaunchMode=2\nLocalServicePort=70000\n", s(dep::kTestApiHost), s(dep::kTestDataHost)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.client_ini);
    test_support::TempDir dir;
    dir.write("client.ini", c.client_ini);
    ServiceConfig config;
    config.Load("0", dir.wide("vxlauncher.exe").c_str());
    EXPECT_EQ(config.GetUpgradeUrl(0), c.api + "kd-version/version/upgrade");
    EXPECT_EQ(config.GetReportUrl(), c.data + "log.gif?project=vexa");
  }
}

// The same builds' test installations may shorten the wait for a display; production keeps it.
TEST_F(ServiceConfigTest, OnlyATestInstallationOfALocalServiceBuildShortensTheDisplayWait) {
  const auto kept = wait_settings().display_wait;
  // Only a build with a local service honours DisplayWaitMs, so in other builds each case expects
  // the wait unchanged.
  const auto shortened = dep::kLocalService.empty() ? kept : std::chrono::milliseconds(250);
  // The last case leaves out LocalServicePort: the shorter wait is taken only together with a
  // port, even in a test installation.
  const struct {
    const char* client_ini;
    std::chrono::milliseconds wait;
  } cases[] = {
      {"[General]\nLaunchMode=2\nLocalServicePort=40123\nDisplayWaitMs=250\n", shortened},
      {"[General]\nLaunchMode=0\nLocalServicePort=40123\nDisplayWaitMs=250\n", kept},
      {"[General]\nLaunchMode=2\nDisplayWaitMs=250\n", kept},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.client_ini);
    // Load writes to the wait settings of the whole process. They are put back after each case, or
    // the 250 ms of the first would be taken for the kept value in the next.
    const WaitSettings before = wait_settings();
    test_support::TempDir dir;
    dir.write("client.ini", c.client_ini);
    // The object can be dropped at once, because the effect under test lies in the global settings
    // and not in the configuration.
    ServiceConfig().Load("0", dir.wide("vxlauncher.exe").c_str());
    EXPECT_EQ(wait_settings().display_wait, c.wait);
    set_wait_settings(before);
  }
}

TEST_F(ServiceConfigTest, BrandAndNetbarTypesUseTheirOwnApiHostAtEveryIndex) {
  struct Case {
    const char* type;
    const char* client_ini;
    std::string_view api;
    const char* upgrade_path;
  } cases[] = {
      {"3", "", dep::kProductionBrandHost, "kd-version/version/upgrade"},
      {"4", "[General]\nLaunchMode=2\n", dep::kTestBrandHost, "kd-version/version/upgrade"},
      {"1", "", dep::kProductionNetbarHost, "netbar-api/version/upgrade"},
      {"1", "[General]\nLaunchMode=1\n", dep::kTest1NetbarHost, "netbar-api/version/upgrade"},
      {"2", "", dep::kApiHost1, "kd-version/version/upgrade"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.client_ini);
    test_support::TempDir dir;
    dir.write("client.ini", c.client_ini);
    ServiceConfig config;
    config.Load(c.type, dir.wide("vxlauncher.exe").c_str());
    // Types 3 and 4 are the brand types and 1 is the netbar type; 2 is neither and uses the
    // ordinary host list.
    EXPECT_EQ(config.IsBrand(), c.type == std::string_view("3") || c.type == std::string_view("4"));
    EXPECT_EQ(config.IsNetbar(), c.type == std::string_view("1"));
    EXPECT_EQ(config.GetApiHost(0), c.api);
    // Type 2 is left out because its index does matter: 0 gives the first host and an index past
    // the end gives the main host.
    if (c.type != std::string_view("2")) {
      EXPECT_EQ(config.GetApiHost(4294967295u), c.api);
    }
    // The netbar type has a different path as well as a different host, while the brand types
    // share the ordinary path.
    EXPECT_EQ(config.GetUpgradeUrl(0), s(c.api) + c.upgrade_path);
  }
}

TEST_F(ServiceConfigTest, EndpointsAppendTheirPathToTheApiHost) {
  Load("0", std::nullopt);
  EXPECT_EQ(config_.GetUpgradeUrl(0), s(dep::kApiHost1) + "kd-version/version/upgrade");
  // Index 2 reaches the main host as the third in the list, and index 9 reaches the same host
  // because it lies past the end.
  EXPECT_EQ(config_.GetUpgradeUrl(2), s(dep::kApiMainHost) + "kd-version/version/upgrade");
  EXPECT_EQ(config_.GetUpgradeUrl(9), s(dep::kApiMainHost) + "kd-version/version/upgrade");
  // These getters take no index and use the first API host.
  EXPECT_EQ(config_.GetChannelPackageConfUrl(),
            s(dep::kApiHost1) + "kd-assist/channelPackageConf/getChannelPackageConf");
  EXPECT_EQ(config_.GetDefenseUrl(ServiceConfig::DefenseApi::kNotifyStatus),
            s(dep::kApiHost1) + "sgame/defense/notifyStatus");
  EXPECT_EQ(config_.GetDefenseUrl(ServiceConfig::DefenseApi::kComplaint),
            s(dep::kApiHost1) + "kd-defense/defenseReport/complaint");
  EXPECT_EQ(config_.GetDefenseUrl(ServiceConfig::DefenseApi::kSessionHeartBeat),
            s(dep::kApiHost1) + "kd-defense/defenseSession/heartBeat");
}

TEST_F(ServiceConfigTest, HeaderBlockHasTheIdentityLinesInOrderWithoutATrailingBreak) {
  // The file holds plain text, not Base64, and the type is "0", so no netbar code is read from it.
  // That is why type "1" below has an empty pingCode while type "4" shows the text unchanged.
  Load("0", std::nullopt, "PIN-4711");
  // Types are compared whole: "10" gets the same row as "0" and not that of "1", and an empty type
  // gets that row too. Type "2" has an identity of its own here.
  struct Case {
    const char* type;
    std::vector<std::string> lines;
  } cases[] = {
      {"0", {"reqChannel:3", "appId:ceWfZpzbhg_thnYD96E", "busiType:qz_udaanjkhnjshjdu"}},
      {"10", {"reqChannel:3", "appId:ceWfZpzbhg_thnYD96E", "busiType:qz_udaanjkhnjshjdu"}},
      {"", {"reqChannel:3", "appId:ceWfZpzbhg_thnYD96E", "busiType:qz_udaanjkhnjshjdu"}},
      {"2", {"reqChannel:3", "appId:psUpVffkvp_aextzp3r", "busiType:jx_zjcrc62wpyatjhf"}},
      {"3", {"reqChannel:3", "appId:kbbmGbtsh_zb52Zgizat", "busiType:js_cbgutwcp00nirbolx"}},
      // The brand netbar sends pin.dat as it is; the netbar its code, empty for type "0".
      {"4",
       {"pingCode:PIN-4711", "reqChannel:3", "appId:esayDhkda_kv00ktmlbq", "busiType:wl_tkbxjqzf0alvgbaf"}},
      {"1", {"pingCode:", "reqChannel:3", "appId:bujqZrqtxj_er8Ld0fJz", "busiType:siFz_rfrlvh6ttyacm4o"}},
  };
  // Taken by reference without const, because the time stamp and signature lines, the same for
  // each type, are added to the expected lines here.
  for (Case& c : cases) {
    SCOPED_TRACE(c.type);
    c.lines.push_back("timeStamp:" + std::to_string(kNow));
    c.lines.push_back("sign:" + expected_sign(kNow));
    // The type given here picks the identity and is independent of the "0" that was loaded.
    const std::string block = config_.BuildHeader(c.type);
    EXPECT_EQ(header_lines(block), c.lines);
    EXPECT_FALSE(block.ends_with("\n"));
  }
}

TEST_F(ServiceConfigTest, NetbarIdentityComesFromBase64JsonInPinDat) {
  // Each row breaks pin.dat at a different stage: the Base64, the JSON, its outer type, its
  // members. Bad input must end in an empty code and not in an error. A number is not converted,
  // so 8831 without quotes gives an empty PIN, and 5000 opening brackets must be turned down
  // without exhausting the stack.
  struct Case {
    const char* name;
    std::optional<std::string> pin_dat;
    const char* ping_code_1;  // the pingCode line of type "1": the netbar code
    const char* ping_code_4;  // the pingCode line of type "4": the PIN
  } cases[] = {
      {"both members", pin_dat(R"({"pin":"8831","netBarCode":"NB-77"})"), "pingCode:NB-77", "pingCode:8831"},
      {"no netBarCode", pin_dat(R"({"pin":"8831"})"), "pingCode:", "pingCode:8831"},
      {"members that are no text", pin_dat(R"({"pin":8831,"netBarCode":null})"), "pingCode:", "pingCode:"},
      {"JSON that is no object", pin_dat(R"(["8831"])"), "pingCode:", "pingCode:"},
      {"no Base64", "{\"pin\":\"8831\"}", "pingCode:", "pingCode:"},
      {"too deeply nested", pin_dat(std::string(5000, '[')), "pingCode:", "pingCode:"},
      {"no pin.dat", std::nullopt, "pingCode:", "pingCode:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    if (c.pin_dat) dir.write("pin.dat", *c.pin_dat);
    ServiceConfig config;
    // Loaded as type "1", the one for which pin.dat is decoded; the two headers then read the code
    // and the PIN from the same load.
    config.Load("1", dir.wide("vxlauncher.exe").c_str());
    EXPECT_EQ(header_lines(config.BuildHeader("1")).front(), c.ping_code_1);
    EXPECT_EQ(header_lines(config.BuildHeader("4")).front(), c.ping_code_4);
  }
}

TEST_F(ServiceConfigTest, LoadingAnotherTypeDropsTheNetbarIdentity) {
  Load("1", std::nullopt, pin_dat(R"({"pin":"8831","netBarCode":"NB-77"})"));
  EXPECT_EQ(header_lines(config_.BuildHeader("1")).front(), "pingCode:NB-77");
  // The second Load sees the same pin.dat but has another type, so the netbar code of the first
  // must not linger. Type "4" falls back to the file's text as it stands, still in Base64.
  config_.Load("0", dir_.wide("vxlauncher.exe").c_str());
  EXPECT_EQ(header_lines(config_.BuildHeader("1")).front(), "pingCode:");
  EXPECT_EQ(header_lines(config_.BuildHeader("4")).front(),
            "pingCode:" + pin_dat(R"({"pin":"8831","netBarCode":"NB-77"})"));
}

TEST_F(ServiceConfigTest, SignCoversOnlyChannelSaltAndTime) {
  // Zero, a negative number and the largest 64-bit value check that the time is signed as plain
  // signed decimal text, with its minus sign and without being cut.
  for (std::int64_t time_stamp :
       {std::int64_t{0}, std::int64_t{-5}, kNow, std::int64_t{9223372036854775807}}) {
    const std::string sign = ServiceConfig::MakeSign(3, time_stamp);
    EXPECT_EQ(sign, expected_sign(time_stamp)) << time_stamp;
    EXPECT_EQ(sign.size(), 32u);
    EXPECT_EQ(sign.find_first_not_of("0123456789abcdef"), std::string::npos) << sign;
  }
  // One millisecond or another channel is enough to change the signature.
  EXPECT_NE(ServiceConfig::MakeSign(3, kNow), ServiceConfig::MakeSign(3, kNow + 1));
  EXPECT_NE(ServiceConfig::MakeSign(4, kNow), ServiceConfig::MakeSign(3, kNow));
  Load("0", std::nullopt);
  // Both headers carry the fixed time, so equal last lines show that the type and its ids do not
  // enter the signature.
  EXPECT_EQ(header_lines(config_.BuildHeader("0")).back(), header_lines(config_.BuildHeader("3")).back());
}

TEST_F(ServiceConfigTest, TimeStampIsTheSystemClockInMillisecondsSince1970) {
  // No clock is set on this object, so it uses its default one. Reading the system clock before
  // and after gives the bounds for the time stamp.
  ServiceConfig config;
  const auto ms = [] {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  };
  const std::int64_t before = ms();
  const std::vector<std::string> lines = header_lines(config.BuildHeader("0"));
  const std::int64_t after = ms();
  // The line count is asserted before indexing: channel, app id, business type, time stamp,
  // signature. The time stamp is therefore at index 3.
  ASSERT_EQ(lines.size(), 5u);
  ASSERT_TRUE(lines[3].starts_with("timeStamp:"));
  // "timeStamp:" has ten characters, so the number begins at position 10.
  const std::int64_t time_stamp = std::stoll(lines[3].substr(10));
  EXPECT_GE(time_stamp, before);
  EXPECT_LE(time_stamp, after);
  // The signature must cover the very time stamp that was sent. A second reading of the clock
  // could be a millisecond later and would not match.
  EXPECT_EQ(lines[4], "sign:" + expected_sign(time_stamp));
}

// Differs from the header in one row: type "2" has its own ids there but gets the default ones
// here, like "0", "10" and the empty type.
TEST_F(ServiceConfigTest, PayloadIdentityKnowsOnlyTheNetbarAndBrandRows) {
  const struct {
    const char* type;
    const char* app_id;
    const char* busi_type;
  } cases[] = {
      {"0", "ceWfZpzbhg_thnYD96E", "qz_udaanjkhnjshjdu"},
      {"2", "ceWfZpzbhg_thnYD96E", "qz_udaanjkhnjshjdu"},
      {"10", "ceWfZpzbhg_thnYD96E", "qz_udaanjkhnjshjdu"},
      {"", "ceWfZpzbhg_thnYD96E", "qz_udaanjkhnjshjdu"},
      {"1", "bujqZrqtxj_er8Ld0fJz", "siFz_rfrlvh6ttyacm4o"},
      {"3", "kbbmGbtsh_zb52Zgizat", "js_cbgutwcp00nirbolx"},
      {"4", "esayDhkda_kv00ktmlbq", "wl_tkbxjqzf0alvgbaf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ServiceConfig::GetAppId(c.type), c.app_id) << c.type;
    EXPECT_EQ(ServiceConfig::GetBusiType(c.type), c.busi_type) << c.type;
    EXPECT_EQ(ServiceConfig::GetReqChannel(c.type), 3) << c.type;
  }
}

}  // namespace
