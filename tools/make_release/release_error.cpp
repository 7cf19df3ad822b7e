/*
 * Builds both kinds of ReleaseError, passing the path through utf8_name and printable so that odd
 * bytes in a file name cannot garble the message.
 */
#include "release_error.h"

#include <cstring>

#include "release_names.h"

namespace release {

void refuse(const std::filesystem::path& path, std::string_view reason) {
  throw ReleaseError(kRefused, printable(utf8_name(path)) + ": " + std::string(reason));
}

void fail_io(const std::filesystem::path& path, std::string_view what, int error) {
  throw ReleaseError(kIoFailure, printable(utf8_name(path)) + ": " + std::string(what) + " (" + std::strerror(error) + ")");
}

}  // namespace release
