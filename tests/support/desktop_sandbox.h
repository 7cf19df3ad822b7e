#pragma once
// A user's desktop settings in a fresh temp dir for one test: HOME, XDG_CONFIG_HOME and
// XDG_DATA_HOME point into it, and the search path holds only the xdg-mime stand-in
// (tests/platform/xdg_mime_stub.cpp), which records each call here instead of changing the
// desktop's defaults. So nothing a test registers reaches the real user's settings. Suites that
// use it define XDG_MIME_STUB_DIR, the stand-in's folder.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace test_support {

class DesktopSandbox {
 public:
  // Without xdg-mime, the search path holds an empty folder.
  explicit DesktopSandbox(bool with_xdg_mime = true) {
    std::filesystem::create_directories(dir_.path() / "empty");
    env_.set("HOME", (dir_.path() / "home").string());
    env_.set("XDG_CONFIG_HOME", (dir_.path() / "config").string());
    env_.set("XDG_DATA_HOME", (dir_.path() / "data").string());
    env_.set("PATH", with_xdg_mime ? XDG_MIME_STUB_DIR : (dir_.path() / "empty").string());
    env_.set("XDG_MIME_STUB_LOG", (dir_.path() / "xdg-mime.log").string());
  }

  const TempDir& dir() const { return dir_; }

  // The arguments of each xdg-mime call so far, one text per call.
  std::vector<std::string> xdg_mime_calls() const {
    std::ifstream log(dir_.path() / "xdg-mime.log");
    std::vector<std::string> calls;
    for (std::string line; std::getline(log, line);) calls.push_back(line);
    return calls;
  }

 private:
  TempDir dir_;
  ScopedEnv env_;
};

}  // namespace test_support
