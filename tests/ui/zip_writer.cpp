/*
 * Makes test fixtures: one function writes name and content pairs into a zip archive, the other
 * wraps control markup in a Window layout document.
 */
#include "zip_writer.h"

#include <gtest/gtest.h>

#include "make_release/zip_writer.h"

namespace ui_test {

void write_zip(const std::filesystem::path& path, const ZipEntries& entries, bool deflate) {
  release::ZipWriter zip(path);
  // A failed assertion returns before Commit, yet the calling test carries on.
  for (const auto& [name, bytes] : entries) ASSERT_TRUE(zip.AddBytes(name, bytes, {.deflate = deflate})) << name;
  ASSERT_TRUE(zip.Commit());
}

std::string layout_xml(const std::string& window_attributes, const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Window " + window_attributes + ">\n" + body + "\n</Window>\n";
}

}  // namespace ui_test
