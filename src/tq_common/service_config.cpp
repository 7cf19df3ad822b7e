/*
 * Works out base URLs, endpoint URLs and signed request headers from a launch mode, a product type
 * and the files beside the executable. Load fills the state in one pass; the getters then compute
 * their text from it on each call and change nothing. Hosts taken from a host set pass through
 * Host, which can put the local service in their place, while entries of the production list and
 * of the test list are returned as they stand. BuildHeader combines the identity row of its
 * argument with the codes Load stored, so Load has to run before a netbar header is built.
 */
#include "tq_common/service_config.h"

#include <json/json.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <tuple>
#include <utility>

#include "platform/profile.h"
#include "tq_common/codec_helper.h"
#include "tq_common/deployment_settings.h"
#include "tq_common/file_helper.h"
#include "tq_common/path_helper.h"
#include "tq_common/service_config_products.h"
#include "tq_common/string_helper.h"
#include "tq_common/wait_settings.h"
#include "tq_common/xmd5.h"

namespace {

struct HostSet {
  std::string_view api;
  std::string_view brand;
  std::string_view netbar;
  std::string_view data;
};

constexpr HostSet kTest1Hosts{deployment::kTest1ApiHost, deployment::kTest1BrandHost,
                              deployment::kTest1NetbarHost, deployment::kTest1DataHost};
constexpr HostSet kTestHosts{deployment::kTestApiHost, deployment::kTestBrandHost,
                             deployment::kTestNetbarHost, deployment::kTestDataHost};
// Production takes its API host from the list by index; the main host serves past the list.
constexpr HostSet kProductionHosts{deployment::kApiMainHost, deployment::kProductionBrandHost,
                                   deployment::kProductionNetbarHost, deployment::kProductionDataHost};

// Must agree with hosts_of: a mode of -1 or 7 is production in both. A new test mode has to be
// added to the two together, or its host set and its local service setting drift apart.
bool is_production_hosts(int launch_mode) { return launch_mode != 1 && launch_mode != 2; }

// A build pointed at the local update service (VEXA_LOCAL_SERVICE) lets client.ini of a test
// installation choose the service's port ([General] LocalServicePort), so a demo can run it on
// a free one. The address stays the loopback one; production builds and hosts never change.
std::string local_service_on(int port) {
  const std::string_view base = deployment::kLocalService;
  const size_t host = base.find("127.0.0.1");
  if (base.empty() || host == base.npos || port <= 0 || port > 65535) return {};
  return std::string(base.substr(0, host)) + "127.0.0.1:" + std::to_string(port) + "/";
}

// The same builds let a test installation shorten the wait for a display that does not answer
// ([General] DisplayWaitMs), so a test of one that never will does not wait the full time.
void take_display_wait(const std::wstring& client_ini) {
  // The default of -1 tells a missing key from an explicit 0, which is accepted as a wait of zero.
  const int wait_ms = platform::read_profile_int(client_ini, L"General", L"DisplayWaitMs", -1);
  if (wait_ms < 0) return;
  // Changes one field of a copy and stores the whole, so the other waits keep their values.
  WaitSettings waits = wait_settings();
  waits.display_wait = std::chrono::milliseconds(wait_ms);
  set_wait_settings(waits);
}

const HostSet& hosts_of(int launch_mode) {
  if (launch_mode == 1) return kTest1Hosts;
  if (launch_mode == 2) return kTestHosts;
  return kProductionHosts;
}

// In the order of ServiceConfig::DefenseApi.
constexpr std::array<std::string_view, 15> kDefensePaths{
    "sgame/defense/notifyStatus",
    "sgame/defense/notifyLoginResult",
    "sgame/defense/notifyLoginStep",
    "sgame/defense/reportLoginTime",
    "sgame/defense/exchangeAccount",
    "sgame/defense/getOrderData",
    "sgame/defense/findDefenseGlobal",
    "sgame/defense/heartBeat",
    "kd-defense/defenseSession/getSessionId",
    "kd-defense/defenseSession/heartBeat",
    "kd-defense/defenseSession/closeSession",
    "kd-defense/defenseGameRule/findDefenseGameRuleByTime",
    "kd-defense/defenseReport/reportAny",
    "kd-defense/defenseReport/tqUserInfoOperator",
    "kd-defense/defenseReport/complaint",
};
// Stops the build when an endpoint is added to only one of the enum and the table. It relies on
// kComplaint staying the last enumerator, and it checks the count, not the order.
static_assert(kDefensePaths.size() == static_cast<size_t>(ServiceConfig::DefenseApi::kComplaint) + 1);

// `object` must be a JSON object, which the caller checks first. Looking up a missing name in a
// const value gives a null value, so a missing member and one that is not a string, such as the
// number 1234, both give an empty text.
std::string string_member(const Json::Value& object, const char* name) {
  const Json::Value& member = object[name];
  return member.isString() ? member.asString() : std::string();
}

// The PIN and the netbar code from pin.dat of a netbar installation: Base64 of a JSON object.
std::pair<std::string, std::string> netbar_identity(std::string_view pin_file) {
  try {
    const std::string json = base64_decode(pin_file, false);
    Json::Value root;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    // Valid JSON that is not an object, such as an array, is refused too, because the member
    // lookups below need an object.
    if (!reader->parse(json.data(), json.data() + json.size(), &root, &errors) || !root.isObject()) return {};
    return {string_member(root, "pin"), string_member(root, "netBarCode")};
  } catch (...) {
    return {};  // the JSON reader throws on absurd nesting
  }
}

// The payload identities know only the netbar and the brand rows.
const ProductIdentity& payload_identity(std::string_view type) {
  return type == "1" || type == "3" || type == "4" ? product_identity(type) : kProductIdentities[0];
}

}  // namespace

ServiceConfig& ServiceConfig::Get() {
  // The language constructs a function-local static exactly once, even when threads race here.
  static ServiceConfig instance;
  return instance;
}

// The position is the index GetApiHost takes, so reordering the list changes which server each
// index reaches. Index 0 is kApiHost1 and index 2 the main host.
ServiceConfig::ServiceConfig()
    : api_hosts_{std::string(deployment::kApiHost1), std::string(deployment::kApiFallbackHost),
                 std::string(deployment::kApiMainHost), std::string(deployment::kApiHost2),
                 std::string(deployment::kApiHost3)} {}

void ServiceConfig::Load(std::string_view product_type, const wchar_t* module_path) {
  const std::wstring dir = module_path != nullptr ? get_parent_path(module_path) : get_module_dir();
  // A missing file or key reads as 0, production.
  const std::wstring client_ini = join_path(dir, L"client.ini");
  launch_mode_ = platform::read_profile_int(client_ini, L"General", L"LaunchMode", 0);
  // Cleared first, so that a second Load in a production mode does not keep the service of the
  // first.
  local_service_.clear();
  if (!is_production_hosts(launch_mode_))
    local_service_ = local_service_on(platform::read_profile_int(client_ini, L"General", L"LocalServicePort", 0));
  // Not empty only in a test mode with a usable port, so DisplayWaitMs has no effect without
  // LocalServicePort.
  if (!local_service_.empty()) take_display_wait(client_ini);
  // Has to be set before IsNetbar is asked below.
  product_type_ = product_type;
  pin_ = read_file(join_path(dir, L"pin.dat"));
  net_bar_code_.clear();
  // The view of pin_ stays valid during the call: the pair is built from new strings, and only
  // then is pin_ overwritten.
  if (IsNetbar()) std::tie(pin_, net_bar_code_) = netbar_identity(pin_);
}

bool ServiceConfig::IsBrand() const { return product_type_ == "3" || product_type_ == "4"; }
bool ServiceConfig::IsNetbar() const { return product_type_ == "1"; }
bool ServiceConfig::IsTestEnv() const { return launch_mode_ > 0; }

std::string ServiceConfig::GetApiHost(unsigned index) const {
  // The list is not empty here, so size() - 1 cannot wrap. With two hosts, index 5 gives entry 1.
  if (!test_api_hosts_.empty()) return test_api_hosts_[std::min<size_t>(index, test_api_hosts_.size() - 1)];
  if (IsBrand()) return GetBrandHost();
  if (IsNetbar()) return GetNetbarHost();
  // In production, index 4 gives the last entry and index 5 falls through to the main host. The
  // bound also keeps the lookup inside the list.
  if (is_production_hosts(launch_mode_) && index < api_hosts_.size()) return api_hosts_[index];
  return Host(hosts_of(launch_mode_).api);
}

std::string ServiceConfig::GetBrandHost() const { return Host(hosts_of(launch_mode_).brand); }
std::string ServiceConfig::GetNetbarHost() const { return Host(hosts_of(launch_mode_).netbar); }

// Replaces API, brand, netbar and data hosts alike. The local service text ends in "/" as they do,
// so paths can be appended to either.
std::string ServiceConfig::Host(std::string_view configured) const {
  return local_service_.empty() ? std::string(configured) : local_service_;
}

std::string ServiceConfig::GetReportUrl() const {
  // The query is already begun here, which lets the report sender append its own fields with "&".
  return Host(hosts_of(launch_mode_).data) + "log.gif?project=vexa";
}

std::string ServiceConfig::GetUpgradeUrl(unsigned index) const {
  return GetApiHost(index) + (IsNetbar() ? "netbar-api/version/upgrade" : "kd-version/version/upgrade");
}

std::string ServiceConfig::GetChannelPackageConfUrl() const {
  return GetApiHost(0) + "kd-assist/channelPackageConf/getChannelPackageConf";
}

std::string ServiceConfig::GetDefenseUrl(DefenseApi api) const {
  // The enumerator's value is the table index, so a value outside the enum would read past the
  // table.
  return GetApiHost(0) + std::string(kDefensePaths[static_cast<size_t>(api)]);
}

std::string ServiceConfig::BuildHeader(std::string_view type) const {
  // One reading serves both the timeStamp line and the sign; two readings could differ by a
  // millisecond and the sign would no longer match the line beside it.
  const std::int64_t time_stamp = NowMs();
  const ProductIdentity& identity = product_identity(type);
  const std::string lines =
      string_format("reqChannel:%d\r\nappId:%s\r\nbusiType:%s\r\ntimeStamp:%lld\r\nsign:%s", kReqChannel,
                    std::string(identity.app_id).c_str(), std::string(identity.busi_type).c_str(),
                    static_cast<long long>(time_stamp), MakeSign(kReqChannel, time_stamp).c_str());
  // The row follows `type`, but the codes are those Load stored: BuildHeader("1") after Load("0")
  // sends an empty pingCode. Joining strings, unlike "%s", also keeps a zero byte in the raw PIN
  // from cutting the header short.
  switch (identity.ping_code) {
    case PingCode::kNetBarCode:
      return "pingCode:" + net_bar_code_ + "\r\n" + lines;
    case PingCode::kPin:
      return "pingCode:" + pin_ + "\r\n" + lines;
    case PingCode::kNone:
      break;
  }
  return lines;
}

std::string ServiceConfig::MakeSign(int channel, std::int64_t time_stamp) {
  // Channel 3, a salt "S" and the time 1700000000000 are hashed as "3S1700000000000", with no
  // separators.
  const std::string text =
      std::to_string(channel) + std::string(deployment::kSignSalt) + std::to_string(time_stamp);
  return to_lower(md5_hex(text.c_str()));
}

std::string ServiceConfig::GetAppId(std::string_view type) {
  return std::string(payload_identity(type).app_id);
}

std::string ServiceConfig::GetBusiType(std::string_view type) {
  return std::string(payload_identity(type).busi_type);
}

int ServiceConfig::GetReqChannel(std::string_view /*type*/) { return kReqChannel; }

void ServiceConfig::SetClock(std::function<std::int64_t()> now_ms) { clock_ = std::move(now_ms); }

void ServiceConfig::SetApiHostsForTest(std::vector<std::string> hosts) { test_api_hosts_ = std::move(hosts); }

std::int64_t ServiceConfig::NowMs() const {
  if (clock_) return clock_();
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
