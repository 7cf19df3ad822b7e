// update_server: the local update service for the demo. See kUsage.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <future>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "server_config.h"
#include "update_server.h"

namespace {

// A raw string, so the JSON quotes need no escapes; a closing parenthesis directly before a double
// quote would end it early. Nothing ties it to parse_options, so a new option has to be added in
// both places.
constexpr const char* kUsage = R"(usage: update_server [options]

Runs the local stand-in for every service the launcher talks to, on 127.0.0.1 only, over
HTTP and HTTPS, until it is interrupted (Ctrl-C or a signal). Prints its two base URLs, then
one line per request: method, path, query, status, and why a check refused it.

options:
  --config PATH      the answers: a JSON file, or a directory holding update_server.json
                     (and, by default, a "release" folder of files to serve)
  --http-port N      HTTP port (default 0: any free port)
  --https-port N     HTTPS port (default 0: any free port)
  --ca-file PATH     write the certificate of the HTTPS authority here; a directory gets
                     "cacert.pem" (give the launcher's directory so it trusts the service)
  --help             this text

endpoints (matched by the end of the path, so any base URL reaches them):
  .../kd-version/version/upgrade, .../netbar-api/version/upgrade
                     the "upgrade" reply, after checking the signed header block
                     (reqChannel 3, appId/busiType of a known product, timeStamp within
                     5 minutes, sign); a bad block gets 401
  .../kd-assist/channelPackageConf/getChannelPackageConf
                     the "channel_package" reply (or the one "skin" makes), after the same
                     check
  .../log.gif?project=vexa&data=...&ext=...
                     report collection: data must be Base64, ext its check value
  /<name>            the file <name> of the release directory (HEAD and Range work); a
                     missing one gets 404 with the storage's "NoSuchKey" error document

the JSON (every member optional):
  {
    "upgrade":         {"status": 200, "body": {"retData": {"version": 1849,
                        "metaXml": "http://127.0.0.1:18080/update.xml", "isUpdate": 1,
                        "content": "..."}}},
    "channel_package": {"body": {"success": true, "retData": {"updateBagPath": "", ...}}},
    "skin":            {"update": "skin/skinex.zip", "install": "skin/skinun.zip",
                        "shortcutName": "...", "trayName": "..."},
    "release_dir":     "release",
    "faults": {
      "/product.zip": {"omit_content_length": true, "ignore_range": true, "status": 503,
                       "redirect": "http://127.0.0.1:18080/other.zip", "drop_after": 1000,
                       "stall_ms": 3000, "stall_after": 100, "body": "wrong bytes",
                       "from_request": 2}
    }
  }
  A "body" object or array is sent as compact JSON, a string as it stands. "skin" replaces
  "channel_package" with a success naming those release files (URL on the request's base,
  upper-case MD5; an unnamed package gets an empty URL). "release_dir" is
  relative to the JSON file's directory. Fault switches work on every path: omit
  Content-Length (chunked), ignore Range, answer status N, answer 302 to a URL, close the
  connection after N body bytes, stall for N ms (before answering, or after stall_after body
  bytes), send another body; from_request N: only from the N-th request for the path on.
)";

// The defaults stand for options not given. An empty path counts as absent, so an empty --config
// value acts like none at all.
struct Options {
  std::filesystem::path config;
  int http_port = 0;
  int https_port = 0;
  std::filesystem::path ca_file;
  bool help = false;
};

std::optional<int> parse_port(std::string_view text) {
  int port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  // from_chars stops at the first character that is not part of the number, so "80a" yields 80
  // with `end` before the "a" and is refused. "-1" and "70000" parse but fail the range, while an
  // empty text or a number too big for int sets `error`.
  if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) return std::nullopt;
  return port;
}

// Options from the command line; nullopt after printing what is wrong.
std::optional<Options> parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    // The one option without a value, so it is handled before the check for one. Parsing goes on
    // after it: a bad option later in the line still fails the whole command.
    if (name == "--help") {
      options.help = true;
      continue;
    }
    // Comes before the name is looked at, so an unknown option at the end of the line is also
    // reported as needing a value.
    if (i + 1 >= argc) {
      std::cerr << "update_server: " << name << " needs a value (see --help)\n";
      return std::nullopt;
    }
    // The next argument is taken whatever it looks like: "--config --help" sets the path to
    // "--help". When an option is repeated, the last value holds.
    const std::string_view value = argv[++i];
    // Set inside the condition below, so a port that doesn't parse falls through to the "bad
    // option" message. The test is for a parsed value, not a nonzero one, so port 0 is accepted.
    std::optional<int> port;
    if (name == "--config") {
      options.config = value;
    } else if (name == "--ca-file") {
      options.ca_file = value;
    } else if ((name == "--http-port" || name == "--https-port") && (port = parse_port(value))) {
      (name == "--http-port" ? options.http_port : options.https_port) = *port;
    } else {
      std::cerr << "update_server: bad option " << name << " " << value << " (see --help)\n";
      return std::nullopt;
    }
  }
  return options;
}

// Prints for example "GET /a.zip?x=1 404", with " refused: " and the reason added only when a
// check left one.
void print_request(const update_server::RecordedRequest& request) {
  std::string line = request.method + " " + request.path;
  if (!request.query.empty()) line += "?" + request.query;
  line += " " + std::to_string(request.status);
  if (!request.problem.empty()) line += " refused: " + request.problem;
  // endl flushes, so a program reading the output through a pipe sees each request at once.
  std::cout << line << std::endl;
}

bool write_ca_file(const update_server::UpdateServer& server, std::filesystem::path file) {
  // With an error code is_directory doesn't throw. A path that doesn't exist yet gives false and
  // is then used as the file name itself.
  std::error_code ignored;
  if (std::filesystem::is_directory(file, ignored)) file /= "cacert.pem";
  if (!server.Authority()->WriteCertificateFile(file)) {
    std::cerr << "update_server: cannot write " << file.string() << "\n";
    return false;
  }
  std::cout << "ca    " << file.string() << std::endl;
  return true;
}

}  // namespace

// Exit status 2 means a bad command line, 1 a failure to load the configuration, to listen or to
// write the CA file, and 0 that the help text was asked for.
int main(int argc, char** argv) {
  const std::optional<Options> options = parse_options(argc, argv);
  if (!options) return 2;
  if (options->help) {
    std::cout << kUsage;
    return 0;
  }
  update_server::UpdateServer server;
  if (!options->config.empty()) {
    std::string error;
    // Loaded before Start is called, so a mistaken configuration ends the program before it serves
    // a request.
    std::optional<update_server::ServerConfig> config = update_server::ServerConfig::Load(options->config, error);
    if (!config) {
      std::cerr << "update_server: " << error << "\n";
      return 1;
    }
    server.SetConfig(std::move(*config));
  }
  // Set before Start, so that even the first request is printed.
  server.Record().SetListener(print_request);
  if (!server.Start(options->http_port, options->https_port)) {
    std::cerr << "update_server: cannot listen on 127.0.0.1 (ports in use?)\n";
    return 1;
  }
  // Printed only after Start has succeeded, because with port 0 the real port is not known
  // earlier. The flush lets a waiting script read the URLs while this process goes on running.
  std::cout << "http  " << server.HttpBase() << "\nhttps " << server.HttpsBase() << std::endl;
  // By now the service is started and its URLs are printed, but a CA file that can't be written
  // still ends the program with 1. The "ca" line comes after the URLs, so a script that needs the
  // file should wait for that line.
  if (!options->ca_file.empty() && !write_ca_file(server, options->ca_file)) return 1;
  // Serves until a signal ends the process.
  std::promise<void> never;
  // Nothing sets the promise, so the main thread sleeps here without using the processor, and
  // `server` stays alive in this frame. A signal's default action ends the process at once,
  // without running destructors, so no cleanup may depend on main returning.
  never.get_future().wait();
}
