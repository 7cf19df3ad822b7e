#pragma once
// Which servers the launcher talks to, and how its API requests prove where they come from.
//
// A ServiceConfig holds the environment (client.ini beside the executable: [General]
// LaunchMode 1 is "test1", 2 is "test", 0, a negative value or no file is production, and any
// other positive value keeps the production hosts but still counts as a test installation;
// in a build pointed at the local update service, LocalServicePort moves the test hosts to
// that port of 127.0.0.1),
// the product type, the netbar identity from pin.dat, and the five production API hosts in
// index order. Every host is a base URL ending in "/", and every endpoint path is appended to
// it as it stands. The hosts and the signing salt are deployment settings.
//
// The process uses the one instance of Get(): created on first access, loaded once by the
// process entry before any other thread starts, read-only afterwards, so any thread reads it
// without a lock. No operation reports an error: missing or unreadable files give production,
// an empty PIN and empty netbar fields; an unknown product type gets the default identity.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class ServiceConfig {
 public:
  // The account-defence endpoints of the core client. The launcher calls none of them; their
  // URLs only let the request event log recognise such requests.
  enum class DefenseApi {
    kNotifyStatus,
    kNotifyLoginResult,
    kNotifyLoginStep,
    kReportLoginTime,
    kExchangeAccount,
    kGetOrderData,
    kFindDefenseGlobal,
    kHeartBeat,
    kGetSessionId,
    kSessionHeartBeat,
    kCloseSession,
    kFindDefenseGameRuleByTime,
    kReportAny,
    kTqUserInfoOperator,
    kComplaint,
  };

  // The process-wide instance, constructed by the first caller (thread-safe) and destroyed at
  // process exit.
  static ServiceConfig& Get();

  // Production, product type "0", no netbar identity, the system clock. Tests and tools may
  // build instances of their own; the launcher uses Get().
  ServiceConfig();
  ServiceConfig(const ServiceConfig&) = delete;
  ServiceConfig& operator=(const ServiceConfig&) = delete;

  // Reads client.ini and pin.dat from the directory of `module_path` (the executable when
  // null; POSIX has no module handles, the path stands in for one) and sets the product type.
  // pin.dat is kept as raw bytes; for the netbar type "1" it is Base64 of a JSON object whose
  // string members "pin" and "netBarCode" become the PIN and the netbar code (empty when
  // absent, both empty when the text does not decode to an object).
  void Load(std::string_view product_type, const wchar_t* module_path = nullptr);

  bool IsBrand() const;    // product type "3" or "4"
  bool IsNetbar() const;   // product type "1"
  bool IsTestEnv() const;  // LaunchMode above 0

  // The API base URL: the brand host for a brand type, else the netbar host for the netbar
  // type, else the test1 or test API host in those environments, else the production list's
  // entry `index`, or the main production host for an index past the list.
  std::string GetApiHost(unsigned index) const;
  // The host set's base URL of the environment (test1, test, else production); no index.
  std::string GetBrandHost() const;
  std::string GetNetbarHost() const;
  // The data host's base URL + "log.gif?project=vexa".
  std::string GetReportUrl() const;
  // GetApiHost(index) + "kd-version/version/upgrade", or + "netbar-api/version/upgrade" for
  // the netbar type.
  std::string GetUpgradeUrl(unsigned index) const;
  // GetApiHost(0) + "kd-assist/channelPackageConf/getChannelPackageConf".
  std::string GetChannelPackageConfUrl() const;
  // GetApiHost(0) + the endpoint's path.
  std::string GetDefenseUrl(DefenseApi api) const;

  // The signed header block for the identity row of `type` (exact code, else the default):
  // "reqChannel:3", "appId:...", "busiType:...", "timeStamp:<ms since 1970 UTC>", "sign:...",
  // joined by CR LF with none at the end. Types "1" and "4" put "pingCode:<netbar code>" or
  // "pingCode:<PIN>" first. The clock is read once per call; nothing is kept.
  std::string BuildHeader(std::string_view type) const;
  // MD5 of channel + salt + time stamp (both numbers in decimal) as 32 lower-case hex digits.
  static std::string MakeSign(int channel, std::int64_t time_stamp);

  // The identity values other requests carry in their JSON. These know only the netbar and
  // the brand types ("1", "3", "4"): every other code, "2" included, gets the default row.
  static std::string GetAppId(std::string_view type);
  static std::string GetBusiType(std::string_view type);
  static int GetReqChannel(std::string_view type);  // 3 for every type

  // Test seam: BuildHeader reads its time stamp (ms since 1970 UTC) from `now_ms`; an empty
  // function returns to the system clock. Set it before other threads read the object.
  void SetClock(std::function<std::int64_t()> now_ms);
  // Test seam: while `hosts` is not empty, GetApiHost(index) is its entry `index` (the last
  // one for an index past the list) whatever the environment and product type, so tests can
  // point the API requests at the local service. Set it before other threads read the object.
  void SetApiHostsForTest(std::vector<std::string> hosts);

 private:
  std::int64_t NowMs() const;
  // `configured`, or the local service on client.ini's port when one was chosen.
  std::string Host(std::string_view configured) const;

  std::vector<std::string> api_hosts_;  // the production API list, in index order
  int launch_mode_ = 0;
  std::string local_service_;  // test environments of a local-service build only
  std::string pin_;           // netbar PIN for type "1", else pin.dat as it is
  std::string net_bar_code_;  // type "1" only
  std::string product_type_ = "0";
  std::function<std::int64_t()> clock_;
  std::vector<std::string> test_api_hosts_;
};
