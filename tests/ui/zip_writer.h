#pragma once
// Writes small zip files for tests (the release builder's writer), so skin packages can be made on the spot.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ui_test {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;

// Entries are deflated, or stored when `deflate` is false. Fails the test on an error.
void write_zip(const std::filesystem::path& path, const ZipEntries& entries, bool deflate = true);

// A layout text with the given controls inside <Window size="...">.
std::string layout_xml(const std::string& window_attributes, const std::string& body);

}  // namespace ui_test
