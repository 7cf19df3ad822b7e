#pragma once
// The start record of the stand-in core client: one JSON object per start ("pid", "ppid", "exe",
// "argv", "cwd") per line of the file VEXA_STUB_RECORD names; the reader of the programs and tests
// that check what was started (target core_client_stub_record).
#include <json/reader.h>
#include <json/value.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace stub_record {

// Every start recorded in `file` so far, oldest first; none when there is no file yet. A line
// still being written is left out.
inline std::vector<Json::Value> read_starts(const std::filesystem::path& file) {
  std::vector<Json::Value> starts;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    Json::Value start;
    if (Json::Reader().parse(line, start)) starts.push_back(start);
  }
  return starts;
}

}  // namespace stub_record
