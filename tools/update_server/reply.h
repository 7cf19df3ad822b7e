#pragma once
// What the local service means to answer to one request, before fault switches change how it
// is delivered.
#include <filesystem>
#include <string>

namespace update_server {

struct Reply {
  int status = 200;
  std::string body;
  std::string content_type = "application/json";
  std::string location;  // the Location header of a redirect; empty: none
  // When set (and `body` is empty), the body is this file's bytes, read from disk as they go
  // out: release files may be far larger than memory should hold.
  std::filesystem::path file;
};

}  // namespace update_server
