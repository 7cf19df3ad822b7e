// The front end and the update window among running clients: the stand-in client as real
// processes under the names of the core client and its companions, each test alone on the
// machine with them.
#include <chrono>
#include <string>
#include <vector>

#include "front_end_fixture.h"
#include "support/eventually.h"
#include "support/running.h"
#include "ui/backend/headless_backend.h"
#include "ui/window/toolkit.h"
#include "vexa_launcher/wnd/main_wnd.h"

namespace {

using process_helper::ProcessId;
using test_support::eventually;
using test_support::is_running;

class RunningClients : public front_end_test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    ui::Toolkit::UseBackend(std::make_unique<ui::HeadlessBackend>());
  }

  // Starts the stand-in installed as `name` with `command_line` as its whole command line (the
  // program alone when empty); its id once it runs.
  ProcessId Run(const std::wstring& name, const std::wstring& command_line = L"") {
    InstallStub(name);
    process_helper::ProcessInformation info;
    EXPECT_TRUE(process_helper::create_process(ExeDir() + L"/" + name, command_line, L"", info));
    EXPECT_TRUE(eventually([&] { return Recorded(info.process_id); }));
    return info.process_id;
  }
  bool Recorded(ProcessId pid) const {
    const std::vector<Json::Value> starts = Starts();
    return std::ranges::any_of(starts, [&](const Json::Value& start) { return start["pid"].asUInt() == pid; });
  }
  // Ends the process and waits until it has gone.
  static void End(ProcessId pid) {
    process_helper::terminate_process(pid);
    EXPECT_TRUE(eventually([&] { return !is_running(pid); }));
  }
  // How many processes were ended so far, by the log (a process a moment from its end may
  // still be seen running).
  size_t Terminations() const { return LogLinesWith("] terminate_process").size(); }

  MainWnd window_{front_};
};

TEST_F(RunningClients, AStaleCoreClientIsEndedAndOneWithThePayloadLeftAlone) {
  EXPECT_TRUE(front_.KillStaleClient());  // none runs
  struct Case {
    const char* what;
    std::wstring command_line;
    bool ended;
  };
  for (const Case& c : {Case{"the program alone", L"", true}, Case{"another argument", L"--login=abc", true},
                        Case{"the launcher's payload", L"--data=0A1B2C", false}}) {
    const ProcessId client = Run(L"arcadelounge.exe", c.command_line);
    const size_t before = Terminations();
    EXPECT_TRUE(front_.KillStaleClient()) << c.what;
    EXPECT_EQ(Terminations() - before, c.ended ? 1u : 0u) << c.what;
    if (c.ended) {
      EXPECT_TRUE(eventually([&] { return !is_running(client); })) << c.what;
    } else {
      EXPECT_TRUE(is_running(client)) << c.what;
    }
    End(client);
  }
}

TEST_F(RunningClients, AnOrphanedCoreProcessIsEndedByItsNamesPrefixOnly) {
  struct Case {
    const char* what;
    std::vector<std::wstring> clients;  // the core client or its defender, or neither
    bool ended;
  };
  for (const Case& c : {Case{"neither runs", {}, true}, Case{"the core client runs", {L"arcadelounge.exe"}, false},
                        Case{"its defender runs", {L"arcadeloungedefender.exe"}, false}}) {
    std::vector<ProcessId> clients;
    for (const std::wstring& name : c.clients) clients.push_back(Run(name));
    const ProcessId core = Run(L"arcadeloungecore.exe");
    const ProcessId renamed = Run(L"ArcadeLoungeCore.exe.old");
    const ProcessId bystander = Run(L"old_arcadeloungecore.exe");
    const ProcessId shorter = Run(L"arcadeloungecore.ex");
    const size_t before = Terminations();

    window_.StopOrphanCore();
    EXPECT_EQ(Terminations() - before, c.ended ? 2u : 0u) << c.what;
    const auto both_gone = [&] { return !is_running(core) && !is_running(renamed); };
    if (c.ended) {
      EXPECT_TRUE(eventually(both_gone)) << c.what;
    } else {
      EXPECT_TRUE(is_running(core) && is_running(renamed)) << c.what;
    }
    EXPECT_TRUE(is_running(bystander)) << c.what;
    EXPECT_TRUE(is_running(shorter)) << c.what;
    for (const ProcessId client : clients) EXPECT_TRUE(is_running(client)) << c.what;
    for (const ProcessId pid : {core, renamed, bystander, shorter}) End(pid);
    for (const ProcessId client : clients) End(client);
  }
}

TEST_F(RunningClients, TheWaitForClientsPollsUntilTheyHaveGoneAndAtMostTenTimes) {
  // The waits pass through the test: each is recorded, none is slept; `ending` ends a client at
  // the wait of that number.
  std::vector<std::chrono::milliseconds> waits;
  ProcessId ending = 0;
  size_t ending_at = 0;
  WaitSettings settings = wait_settings();
  settings.sleep = [&](std::chrono::milliseconds wait) {
    waits.push_back(wait);
    if (waits.size() == ending_at) End(ending);
  };
  set_wait_settings(settings);

  window_.WaitForClientExit();
  EXPECT_TRUE(waits.empty());  // no client runs

  for (const std::wstring name : {L"arcadelounge.exe", L"arcadeloungecore.exe", L"arcadeloungedefender.exe"}) {
    waits.clear();
    const ProcessId client = Run(name);
    window_.WaitForClientExit();
    EXPECT_EQ(waits, std::vector<std::chrono::milliseconds>(10, std::chrono::seconds(1)));  // then it goes on
    EXPECT_TRUE(is_running(client));

    waits.clear();
    ending = client;
    ending_at = 3;
    window_.WaitForClientExit();
    EXPECT_EQ(waits.size(), 3u);  // the client had gone at the fourth look
    ending_at = 0;
  }
}

}  // namespace
