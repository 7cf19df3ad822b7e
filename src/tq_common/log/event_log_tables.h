#pragma once
// The fixed rows of the request event log: the account-defence endpoints with their
// description and event kind, the login steps, and the result codes of the core client's
// account log-in. The texts are written here once, wide; the log keeps them in the ANSI code
// page.
#include <span>
#include <string_view>

#include "tq_common/service_config.h"

namespace event_log_tables {

// The kinds whose request body adds a text to the request line; other kinds only mark the
// endpoint as known.
inline constexpr int kLoginResultKind = 2;  // "login_result" named by the result codes
inline constexpr int kLoginStepKind = 4;    // "result_ext" named by the result codes
inline constexpr int kLoginTimeKind = 5;    // "step" named by the login steps, and "time"

struct UrlRow {
  ServiceConfig::DefenseApi api;
  std::wstring_view name;  // empty: the endpoint has no description, and its answers no line
  int kind;
};

struct CodeRow {
  int code;
  std::wstring_view name;
};

std::span<const UrlRow> url_rows();
std::span<const CodeRow> step_rows();
std::span<const CodeRow> result_rows();

}  // namespace event_log_tables
