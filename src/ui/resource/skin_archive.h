#pragma once
// A skin archive: the zip that holds a window's layouts and images, either a file on disk (a
// skin package) or bytes in memory (the archive linked into the executable). Entries are read
// on demand, one at a time, so a large or hostile archive costs only what is asked of it.
//
// Entry names use "/" ("\" in a requested name is taken as "/") and compare without regard to
// ASCII case, as file names do on the system the skins are made for.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace ui {

class SkinArchive {
 public:
  // Entries larger than this are refused rather than inflated.
  static constexpr std::size_t kMaxEntryBytes = std::size_t{64} << 20;

  // The zip file at `path`; nothing when it is missing or not a zip.
  static std::optional<SkinArchive> OpenFile(const std::wstring& path);
  // The zip in `bytes`, which must outlive the archive (the linked-in resource does).
  static std::optional<SkinArchive> OpenMemory(std::string_view bytes);

  // The bytes of one entry; nothing when it is absent, damaged or too large.
  std::optional<std::string> Read(std::wstring_view name) const;

 private:
  using Source = std::variant<std::wstring, std::string_view>;
  explicit SkinArchive(Source source) : source_(std::move(source)) {}
  static bool Usable(const Source& source);

  Source source_;
};

}  // namespace ui
