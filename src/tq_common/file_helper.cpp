#include "tq_common/file_helper.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/file_system.h"
#include "tq_common/string_helper.h"
#include "tq_common/sha256.h"
#include "tq_common/xmd5.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File open_for_reading(std::wstring_view path) {
  return File(platform::open_file(path, "rb"));
}

// Feeds up to `limit` bytes to the digest until a short read; false when that read failed
// rather than met the end (a folder opens here, and then cannot be read). The blocks are
// 64 KiB: the digest is the same for any block size, and 1 KiB reads cost a fifth of the
// throughput.
// Every digest sees each block of the one read.
template <typename... Digests>
bool digest_stream(std::FILE* f, std::uint64_t limit, Digests&... digests) {
  static constexpr size_t kBlock = 64 * 1024;
  std::vector<unsigned char> block(kBlock);
  while (limit > 0) {
    const size_t want = static_cast<size_t>(std::min<std::uint64_t>(kBlock, limit));
    const size_t got = std::fread(block.data(), 1, want, f);
    (digests.Add(block.data(), got), ...);
    limit -= got;
    if (got < want) return std::ferror(f) == 0;
  }
  return true;
}

std::wstring widen_ascii(const std::string& digits) { return {digits.begin(), digits.end()}; }

}  // namespace

std::string read_file(std::wstring_view path) {
  File f = open_for_reading(path);
  if (!f) return {};
  // A 32-bit process cannot hold a file beyond its address space: nothing, as for a failed read.
  const std::uint64_t size = platform::file_size(path).value_or(0);
  if (size > std::string().max_size()) return {};
  std::string bytes(static_cast<size_t>(size), '\0');
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f.get()));
  return bytes;
}

std::uint32_t get_file_size(std::wstring_view path) {
  if (!open_for_reading(path)) return 0;
  return static_cast<std::uint32_t>(platform::file_size(path).value_or(0));
}

std::wstring file_md5(std::wstring_view path) {
  File f = open_for_reading(path);
  if (!f) return {};
  XMD5 md5;
  if (!digest_stream(f.get(), UINT64_MAX, md5)) return {};
  return widen_ascii(digest_hex(md5.Finish()));
}

std::optional<FileDigests> file_digests(std::wstring_view path) {
  File f = open_for_reading(path);
  if (!f) return std::nullopt;
  XMD5 md5;
  Sha256 sha256;
  if (!digest_stream(f.get(), UINT64_MAX, md5, sha256)) return std::nullopt;
  return FileDigests{widen_ascii(digest_hex(md5.Finish())), digest_hex(sha256.Finish())};
}

std::wstring file_fingerprint(std::wstring_view path, std::uint64_t max_bytes) {
  if (path.size() < 4) return {};
  const std::wstring name = ansi_to_wide(wide_to_ansi(path));
  File f = open_for_reading(name);
  if (!f) return {};
  // A folder has no size, and with a maximum of 0 nothing would be read to show it.
  const auto size = platform::file_size(name);
  if (!size) return {};
  XMD5 md5;
  if (!digest_stream(f.get(), std::min(max_bytes, *size), md5)) return {};
  return widen_ascii(digest_hex(md5.Finish(), false));
}
