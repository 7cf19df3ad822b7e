/*
 * Builds a zip archive with minizip, whose output reaches an AtomicFile through a set of file
 * callbacks. Adding an entry runs Open, Put and Close in that order on one minizip handle, so
 * entries are written one after another. The callbacks gather minizip's small writes in memory and
 * pass them on in runs. A failure stays in failed_ or in the sink, and Commit puts the archive in
 * place only if neither holds one.
 */
#include "zip_writer.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>
#include <utility>

#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "platform/local_time.h"

namespace release {
namespace {

constexpr uLong kMadeOnUnix = 3u << 8 | 20;  // host 3 (Unix), format version 2.0
constexpr uLong kUtf8NameFlag = 1u << 11;
constexpr uLong kUnixFile = 0100000;
constexpr uLong kUnixDirectory = 0040000;
constexpr uLong kDosDirectory = 0x10;
// 0xFFFFFFFF in a 32-bit size field is the format's mark for "see the Zip64 record", so a size
// equal to it already needs Zip64; hence the >= where this is compared.
constexpr std::uint64_t kZip64Size = 0xFFFFFFFFu;

tm_zip dos_time(std::chrono::system_clock::time_point when) {
  const platform::LocalTime local = platform::local_time(when);
  // The format counts from 1980; older times would not fit.
  if (local.year < 1980) return tm_zip{0, 0, 0, 1, 0, 1980};
  // tm_zip counts months from 0, so March goes in as 2; the year is passed in full.
  return tm_zip{static_cast<uInt>(local.second), static_cast<uInt>(local.minute), static_cast<uInt>(local.hour),
                static_cast<uInt>(local.day), static_cast<uInt>(local.month - 1), static_cast<uInt>(local.year)};
}

}  // namespace

// The archive's bytes as minizip's writer sees them: a file it can seek in, over an
// AtomicFile (minizip goes back to fill in each entry's sizes once they are known). Minizip
// writes a header field by field; runs of adjacent writes are gathered and written at once.
struct ZipWriter::Sink {
  static constexpr size_t kGather = 1 << 20;

  explicit Sink(const std::filesystem::path& target) : file(target) {}

  platform::AtomicFile file;
  // Where minizip's next write goes; seeking changes this alone and leaves the gathered bytes as
  // they are.
  std::uint64_t position = 0;
  // The highest position written so far, which is the base for seeks from the end.
  std::uint64_t end = 0;
  std::uint64_t gathered_at = 0;  // where `gathered` belongs in the file
  std::string gathered;
  bool failed = false;

  // After one failure no more bytes are written, but the buffer is still emptied. gathered_at
  // stays as it was, so the caller must set it before gathering again.
  bool Flush() {
    failed = failed || !file.WriteAt(gathered_at, gathered);
    gathered.clear();
    return !failed;
  }

  // The sink itself serves as minizip's stream; the path and mode are ignored because the
  // constructor has already opened the file.
  static voidpf ZCALLBACK open(voidpf opaque, const void*, int) { return opaque; }
  static uLong ZCALLBACK read(voidpf, voidpf, void*, uLong) { return 0; }
  static uLong ZCALLBACK write(voidpf, voidpf stream, const void* bytes, uLong size) {
    Sink& sink = *static_cast<Sink*>(stream);
    // A write that doesn't continue the run starts a new one. With 30 bytes gathered at 0, a write
    // at 30 is appended, but after a seek to 14 the 30 bytes are flushed and a run begins at 14.
    // The size is checked before appending, so a run may pass kGather by one write.
    if (sink.position != sink.gathered_at + sink.gathered.size() || sink.gathered.size() >= kGather) {
      // A count below `size` is how minizip learns that the write failed.
      if (!sink.Flush()) return 0;
      sink.gathered_at = sink.position;
    }
    sink.gathered.append(static_cast<const char*>(bytes), size);
    sink.position += size;
    sink.end = std::max(sink.end, sink.position);
    return size;
  }
  static ZPOS64_T ZCALLBACK tell(voidpf, voidpf stream) { return static_cast<Sink*>(stream)->position; }
  static long ZCALLBACK seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    Sink& sink = *static_cast<Sink*>(stream);
    const std::uint64_t base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0
                               : origin == ZLIB_FILEFUNC_SEEK_CUR ? sink.position
                                                                  : sink.end;
    sink.position = base + offset;
    return 0;
  }
  // The last run is still in memory when minizip closes the stream, so it is written here; putting
  // the file in place is left to Commit.
  static int ZCALLBACK close(voidpf, voidpf stream) { return static_cast<Sink*>(stream)->Flush() ? 0 : -1; }
  static int ZCALLBACK error(voidpf, voidpf stream) { return static_cast<Sink*>(stream)->failed ? 1 : 0; }
};

ZipWriter::ZipWriter(const std::filesystem::path& target) : sink_(std::make_unique<Sink>(target)) {
  zlib_filefunc64_def functions{&Sink::open, &Sink::read,  &Sink::write, &Sink::tell,
                                &Sink::seek, &Sink::close, &Sink::error, sink_.get()};
  // If the file could not be opened, zip_ stays null and failed_ starts out true, so each Add call
  // returns false without reaching minizip.
  if (sink_->file.is_open()) zip_ = zipOpen2_64(target.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
  failed_ = zip_ == nullptr;
}

// zipClose calls the sink's callbacks; sink_ is still alive here because members are destroyed
// after this body.
ZipWriter::~ZipWriter() {
  // An archive left unfinished: minizip frees what it holds; the AtomicFile drops the bytes.
  if (zip_ != nullptr) zipClose(zip_, nullptr);
}

bool ZipWriter::is_open() const { return zip_ != nullptr; }

bool ZipWriter::Open(std::string_view name, const ZipEntryInfo& info, bool directory, bool large) {
  if (failed_) return false;
  // The zeroed dosDate makes minizip take the time from tmz_date.
  zip_fileinfo file_info{};
  file_info.tmz_date = dos_time(info.modified);
  // The upper 16 bits hold the Unix mode, the low byte the DOS attributes: a file with 0644 gives
  // 0x81A40000, a folder with 0755 gives 0x41ED0010.
  file_info.external_fa = ((directory ? kUnixDirectory : kUnixFile) | (info.mode & 07777u)) << 16 |
                          (directory ? kDosDirectory : 0);
  const std::string entry_name = std::string(name) + (directory ? "/" : "");
  const bool deflate = info.deflate && !directory;
  // Negative window bits select raw deflate, without the zlib header that zip entries don't have.
  // `large` must be settled now, since room for the Zip64 sizes is reserved in the header written
  // before the data.
  failed_ = zipOpenNewFileInZip4_64(zip_, entry_name.c_str(), &file_info, nullptr, 0, nullptr, 0, nullptr,
                                    deflate ? Z_DEFLATED : 0, deflate ? Z_DEFAULT_COMPRESSION : 0, 0, -MAX_WBITS,
                                    DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, kMadeOnUnix, kUtf8NameFlag,
                                    large ? 1 : 0) != ZIP_OK;
  return !failed_;
}

bool ZipWriter::Put(std::string_view bytes) {
  failed_ = failed_ || zipWriteInFileInZip(zip_, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK;
  return !failed_;
}

bool ZipWriter::Close() {
  failed_ = failed_ || zipCloseFileInZip(zip_) != ZIP_OK;
  return !failed_;
}

bool ZipWriter::AddDirectory(std::string_view name, const ZipEntryInfo& info) {
  return Open(name, info, true, false) && Close();
}

bool ZipWriter::AddBytes(std::string_view name, std::string_view bytes, const ZipEntryInfo& info) {
  return Open(name, info, false, bytes.size() >= kZip64Size) && Put(bytes) && Close();
}

bool ZipWriter::AddFile(std::string_view name, const std::filesystem::path& source, const ZipEntryInfo& info) {
  std::error_code error;
  const std::uint64_t size = std::filesystem::file_size(source, error);
  std::ifstream in(source, std::ios::binary);
  if (error || !in) {
    platform::set_last_error(error ? error.value() : errno);
    // A source that can't be read spoils the whole archive, even though no entry was begun.
    failed_ = true;
    return false;
  }
  if (!Open(name, info, false, size >= kZip64Size)) return false;
  read_buffer_.resize(256 * 1024);
  // The last, short piece makes read fail but still counts in gcount. 600 KiB arrive as 256, 256
  // and 88 KiB; the next read gets 0 bytes and ends the loop.
  while (in.read(read_buffer_.data(), static_cast<std::streamsize>(read_buffer_.size())) || in.gcount() > 0)
    if (!Put(std::string_view(read_buffer_.data(), static_cast<size_t>(in.gcount())))) return false;
  // Reaching the end sets only eof and fail; bad means a real read error.
  if (in.bad()) {
    platform::set_last_error(EIO);
    failed_ = true;
    return false;
  }
  return Close();
}

bool ZipWriter::Commit() {
  if (zip_ == nullptr) return false;
  // zip_ is cleared first, so neither the destructor nor a second Commit closes the handle again.
  // zipClose runs even after a failure, because it also frees the handle.
  const bool closed = zipClose(std::exchange(zip_, nullptr), nullptr) == ZIP_OK;
  return !failed_ && closed && !sink_->failed && sink_->file.Commit(true);
}

}  // namespace release
