#pragma once
// What the update engine's tests share: the engine with its state in reach (and a count of
// the installed files it reads), a temp installation (the executable's directory Games/L
// inside the test's directory, which also stands in for the drive root), a plain log to read
// back, no real retry pause, and the local update service as the version service.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "launcher_core/drive_root.h"
#include "launcher_core/launcher_core.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "support/temp_dir.h"
#include "tq_common/curl/curl_global.h"
#include "tq_common/log/file_logger.h"
#include "tq_common/service_config.h"
#include "tq_common/string_helper.h"
#include "tq_common/wait_settings.h"
#include "tq_common/xmd5.h"
#include "update_server.h"

namespace engine_test {

// The engine with its protected state public.
class TestEngine : public LauncherCoreWrapper {
 public:
  using LauncherCoreWrapper::InitSettings;

  using LauncherCoreWrapper::announced_version_;
  using LauncherCoreWrapper::base_channel_;
  using LauncherCoreWrapper::config_ini_;
  using LauncherCoreWrapper::done_bytes_;
  using LauncherCoreWrapper::error_desc_;
  using LauncherCoreWrapper::exe_dir_;
  using LauncherCoreWrapper::is_gray_update_;
  using LauncherCoreWrapper::items_;
  using LauncherCoreWrapper::launcher_exe_name_;
  using LauncherCoreWrapper::need_bytes_;
  using LauncherCoreWrapper::product_id_;
  using LauncherCoreWrapper::product_type_;
  using LauncherCoreWrapper::retry_times_;
  using LauncherCoreWrapper::self_path_;
  using LauncherCoreWrapper::status_;
  using LauncherCoreWrapper::third_party_path_;
  using LauncherCoreWrapper::update_content_;
  using LauncherCoreWrapper::update_dir_;
  using LauncherCoreWrapper::update_exe_path_;
  using LauncherCoreWrapper::update_thread_;
  using LauncherCoreWrapper::version_;
  using LauncherCoreWrapper::xml_url_;

  using LauncherCoreWrapper::digest_cache_;

  // Counts the installed files that the check reads, by path.
  std::optional<FileDigests> ReadInstalledDigests(const UpdateItem& item) const override {
    {
      const std::lock_guard lock(reads_mutex_);
      ++reads_[item.local_path];
    }
    return LauncherCoreWrapper::ReadInstalledDigests(item);
  }
  // The installed files read since the last call, and how often each.
  std::map<std::wstring, int> TakeReads() {
    const std::lock_guard lock(reads_mutex_);
    return std::exchange(reads_, {});
  }
  size_t TakeReadCount() {
    size_t count = 0;
    for (const auto& [path, times] : TakeReads()) count += static_cast<size_t>(times);
    return count;
  }

  // The names left in the list when the hook after the filters ran.
  std::optional<std::vector<std::wstring>> names_after_filters;
  void OnUpdateListFiltered() override { names_after_filters = Names(); }

  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    for (const UpdateItem& item : items_) names.push_back(item.name);
    return names;
  }
  const UpdateItem* Find(std::wstring_view name) const {
    const auto it = std::find_if(items_.begin(), items_.end(), [&](const UpdateItem& i) { return i.name == name; });
    return it == items_.end() ? nullptr : &*it;
  }

 private:
  mutable std::mutex reads_mutex_;
  mutable std::map<std::wstring, int> reads_;
};

// `name` inside `folder`, "/" between them.
inline std::string inside(std::string_view folder, std::string_view name) {
  return name.empty() ? std::string(folder) : std::string(folder) + "/" + std::string(name);
}

// A path as a JSON string, quotes included (a Windows path's "\" must be escaped).
inline std::string json_path(const std::wstring& path) { return Json::valueToQuotedString(wide_to_utf8(path).c_str()); }

// One <F> element of an update list; `tp` and `url` are left out when nullopt.
inline std::string list_item(std::string_view name, std::string_view md5, std::string_view size,
                             std::optional<std::string_view> tp = std::nullopt,
                             std::optional<std::string_view> url = "http://127.0.0.1/file") {
  std::string xml = "<F><N>" + std::string(name) + "</N><M>" + std::string(md5) + "</M>";
  if (url) xml += "<URL>" + std::string(*url) + "</URL>";
  xml += "<L>" + std::string(size) + "</L>";
  if (tp) xml += "<TP>" + std::string(*tp) + "</TP>";
  return xml + "</F>";
}

// The item with a SHA256 element added.
inline std::string with_sha256(std::string item, std::string_view sha256) {
  return item.insert(item.size() - 4, "<SHA256>" + std::string(sha256) + "</SHA256>");
}

// An update list with these sections (nullopt: the section is missing).
inline std::string update_list(std::optional<std::string> zip_files, std::optional<std::string> product) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<UpdateList>";
  if (zip_files) xml += "<ZipFiles>" + *zip_files + "</ZipFiles>";
  if (product) xml += "<Product>" + *product + "</Product>";
  return xml + "</UpdateList>";
}

class EngineTest : public ::testing::Test {
 protected:
  static constexpr int kVersion = 1848;

  static void SetUpTestSuite() { ASSERT_TRUE(http_helper::global_init()); }

  void SetUp() override {
    WaitSettings waits = saved_waits_;
    waits.retry_pause = std::chrono::milliseconds(0);
    set_wait_settings(waits);
    // Nothing a test does may reach the real drive root.
    set_drive_root(dir_.wide());
    std::filesystem::create_directories(dir_.path() / "log" / "lg_log");
    logger_.SetLevel(log_level::kAll);
    g_logger = &logger_;
  }

  void TearDown() override {
    g_logger = nullptr;
    set_drive_root(std::nullopt);
    set_wait_settings(saved_waits_);
  }

  // The folders, or `name` inside them ("/" between folders), in the system's own spelling.
  std::wstring ExeDir(std::string_view name = {}) const { return dir_.wide(inside("Games/L", name)); }
  std::wstring ThirdPartyDir(std::string_view name = {}) const { return dir_.wide(inside("Games/TP", name)); }

  // The settings the front end gives, with or without a TP directory.
  std::string Settings(bool with_third_party_path = true) const {
    std::string json = string_format(
        R"({"version":%d,"product_id":3,"product_type":"0","base_channel":"arcadelounge","retry_times":0,)"
        R"("vxlauncer_exe":"arcadeloungelauncher.exe")",
        kVersion);
    if (with_third_party_path) json += R"(,"third_party_path":)" + json_path(ThirdPartyDir());
    return json + "}";
  }

  void Init(bool with_third_party_path = true) {
    ASSERT_TRUE(engine_.InitSettings(Settings(with_third_party_path), ExeDir()));
  }

  // Writes a file below the executable's directory (a list name, "\" between folders).
  std::string Install(std::string_view name, std::string_view bytes) const {
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    dir_.write("Games/L/" + path, bytes);
    return md5_hex(std::string(bytes).c_str());
  }

  std::wstring Ini(std::wstring_view section, std::wstring_view key) const {
    return platform::read_profile_string(engine_.config_ini_, section, key, L"<missing>");
  }
  void SetIni(std::wstring_view section, std::wstring_view key, std::wstring_view value) const {
    ASSERT_TRUE(platform::write_profile_string(engine_.config_ini_, section, key, value));
  }

  // Every line logged so far.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    for (const auto& file : std::filesystem::directory_iterator(dir_.path() / "log" / "lg_log")) {
      std::istringstream in(dir_.read(std::filesystem::relative(file.path(), dir_.path()).string()));
      for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    return lines;
  }
  // The logged lines that contain `text`.
  std::vector<std::string> LogLinesWith(std::string_view text) const {
    std::vector<std::string> lines = LogLines();
    std::erase_if(lines, [&](const std::string& line) { return line.find(text) == line.npos; });
    return lines;
  }

  test_support::TempDir dir_;
  FileLogger logger_{L"engine", dir_.wide("log/lg_log/engine_log"), dir_.wide("log/engine")};
  TestEngine engine_;

 private:
  const WaitSettings saved_waits_ = wait_settings();
};

// EngineTest with the local update service standing in for every host.
class ServiceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(server_.Start());
    ServiceConfig::Get().SetApiHostsForTest({server_.HttpBase()});
    Serve("{}");
  }

  void TearDown() override {
    ServiceConfig::Get().SetApiHostsForTest({});
    ProductionEnvironment();
    EngineTest::TearDown();
  }

  // The service answers with this configuration; its release files lie in "release".
  void Serve(const std::string& json) {
    std::string error;
    std::optional<update_server::ServerConfig> config = update_server::ServerConfig::Parse(json, dir_.path(), error);
    ASSERT_TRUE(config) << error;
    server_.SetConfig(std::move(*config));
  }

  // The version reply {"retData": data} with status 200.
  void ServeUpgrade(const std::string& data) { Serve(R"({"upgrade": {"body": {"retData": )" + data + "}}}"); }

  // A release file the service serves at "/<name>", and its URL.
  std::string Publish(std::string_view name, std::string_view bytes) const {
    dir_.write("release/" + std::string(name), bytes);
    return server_.HttpBase() + std::string(name);
  }

  // client.ini LaunchMode 2 (test) or none (production) beside a module in its own folder.
  void TestEnvironment() const {
    dir_.write("env/client.ini", "[General]\r\nLaunchMode=2\r\n");
    ServiceConfig::Get().Load("0", dir_.wide("env/launcher").c_str());
  }
  void ProductionEnvironment() const { ServiceConfig::Get().Load("0", dir_.wide("no-env/launcher").c_str()); }

  size_t UpgradeRequests() { return server_.Record().ForPath("/kd-version/version/upgrade").size(); }
  size_t Requests(std::string_view path) { return server_.Record().ForPath(path).size(); }

  update_server::UpdateServer server_;
};

}  // namespace engine_test
