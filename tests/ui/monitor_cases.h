#pragma once
// Screens shown by several monitors, and where the update window (730 x 500 at 96 DPI) is
// centred on each: on the monitor that holds the window's centre, on the primary one when none
// does. The headless and the X11 backend must agree on every case.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "test_window.h"
#include "ui/geometry.h"

namespace ui_test {

struct MonitorCase {
  const char* name;
  std::vector<ui::Rect> monitors;  // the primary one first
  ui::Point window_at;             // where the window is before it is centred
  ui::Point centred_at;
};

inline void PrintTo(const MonitorCase& monitor_case, std::ostream* out) { *out << monitor_case.name; }
inline std::string monitor_case_name(const ::testing::TestParamInfo<MonitorCase>& param) { return param.param.name; }

inline const ui::Rect kLeft{0, 0, 1920, 1080};
inline const ui::Rect kRight{1920, 0, 3840, 1080};
inline const ui::Rect kSmallLeft{0, 0, 1280, 1024};
inline const ui::Rect kWideRight{1280, 0, 3200, 1080};

inline const std::vector<MonitorCase> kMonitorCases = {
    {"OnThePrimary", {kLeft, kRight}, {0, 0}, {595, 290}},
    {"OnTheOther", {kLeft, kRight}, {2000, 100}, {2515, 290}},
    {"OnTheOtherWhichIsNotFirst", {kRight, kLeft}, {0, 0}, {595, 290}},
    {"OffEveryMonitor", {kRight, kLeft}, {-3000, -3000}, {2515, 290}},
    {"MonitorsOfTwoSizes", {kSmallLeft, kWideRight}, {1500, 0}, {1875, 290}},
};

// Where the update window, on the toolkit's backend, lands when it is centred from `at`.
inline ui::Point centre_update_window_from(ui::Point at) {
  TestWindow window;
  EXPECT_TRUE(window.Create(nullptr, L"update"));
  window.GetNativeWindow()->Move(at);
  window.CenterWindow();
  const ui::Rect rect = window.GetWindowRect();
  return {rect.left, rect.top};
}

}  // namespace ui_test
