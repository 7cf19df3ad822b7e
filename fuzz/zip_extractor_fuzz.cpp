// The zip extractor over any archive: nothing appears outside the destination, no symbolic
// link is created, and the listing of an archive it can read gives sizes in range.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "fuzz_support.h"
#include "launcher_core/update_item.h"
#include "launcher_core/zip_extractor.h"

namespace {

namespace fs = std::filesystem;

// The names directly inside `dir`.
std::set<fs::path> entries(const fs::path& dir) {
  std::set<fs::path> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

bool holds_links(const fs::path& dir) {
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_symlink()) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // scratch/archive.zip, and scratch/parent/dest, a fresh destination each run below a parent
  // that must hold nothing else afterwards.
  static const fuzz::ScratchDir scratch;
  static const fs::path archive = scratch.path() / "archive.zip";
  static const fs::path parent = scratch.path() / "parent";
  static const fs::path destination = parent / "dest";
  std::ofstream(archive, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  fs::create_directories(destination);

  if (const auto files = ZipExtractor::ListFiles(archive.wstring())) {
    for (const ZipExtractor::FileEntry& file : *files)
      fuzz::check(file.size <= static_cast<std::uint64_t>(kMaxItemSize), "a listed file's size is in range");
  }
  ZipExtractor::ExtractMatching(archive.wstring(), L"a", destination.wstring());
  ZipExtractor::ExtractAll(archive.wstring(), destination.wstring());

  fuzz::check(entries(scratch.path()) == std::set<fs::path>{"archive.zip", "parent"},
              "nothing appears beside the destination's parent");
  fuzz::check(entries(parent) == std::set<fs::path>{"dest"}, "nothing appears beside the destination");
  fuzz::check(!holds_links(destination), "no symbolic link is created");
  fs::remove_all(destination);
  return 0;
}
