#pragma once
// URLs of protocols other than http and https that a client fetching server-given URLs must
// refuse: one that reads a local file, and one that sends bytes of the URL's choosing to a port
// (here an HTTP request to the local service, so a test can see whether it arrived).
#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

// The file:// URL of an absolute path ("file:///tmp/x", "file:///C:/x").
inline std::string file_url(const std::filesystem::path& file) {
  const std::string path = file.generic_string();
  return "file://" + std::string(path.starts_with('/') ? "" : "/") + path;
}

// A gopher URL that, once spoken, sends "GET `path` HTTP/1.0" and a blank line to the server
// at `http_base` ("http://127.0.0.1:PORT/").
inline std::string gopher_request_url(std::string_view http_base, std::string_view path) {
  std::string host(http_base.substr(http_base.find("//") + 2));
  host.erase(host.find('/'));
  return "gopher://" + host + "/_GET%20" + std::string(path) + "%20HTTP/1.0%0D%0A%0D%0A";
}

}  // namespace test_support
