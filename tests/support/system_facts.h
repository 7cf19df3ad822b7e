#pragma once
// What the system under test reports in the few places where Windows and POSIX differ by
// nature, so that one test states one behaviour for both. Each fact names its Windows value
// first; Windows' error numbers are the system's own (winerror.h), POSIX's are errno's.
#include <cerrno>

namespace test_support {

#ifdef _WIN32
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

template <typename Value>
constexpr Value on_windows_else(Value windows, Value posix) {
  return kWindows ? windows : posix;
}

// The last error of a call on a file that does not exist (ERROR_FILE_NOT_FOUND).
inline constexpr int kMissingFileError = on_windows_else(2, ENOENT);

// The last error of creating a file, without replacing, where one exists (ERROR_FILE_EXISTS).
inline constexpr int kFileExistsError = on_windows_else(80, EEXIST);

// The last error of a call that wants a file and is given a folder (ERROR_DIRECTORY).
inline constexpr int kFolderGivenError = on_windows_else(267, EISDIR);

// The last error of deleting the file of a program that runs (ERROR_ACCESS_DENIED).
inline constexpr int kRunningFileError = on_windows_else(5, ETXTBSY);

// The last error of a call on a path whose folder does not exist (ERROR_PATH_NOT_FOUND).
inline constexpr int kMissingFolderError = on_windows_else(3, ENOENT);

// The last error of copying a file to a name a folder holds (ERROR_ACCESS_DENIED).
inline constexpr int kFolderInTheWayError = on_windows_else(5, EISDIR);

// Whether a file name may hold a control character (a line feed, ...): Windows refuses them.
inline constexpr bool kNamesTakeControlCharacters = !kWindows;

// The permission bits a file set to `mode` reports: Windows keeps only the owner's write bit,
// as the read-only attribute, and shows every file as readable.
constexpr unsigned stored_mode(unsigned mode) {
  return on_windows_else((mode & 0200u) != 0 ? 0666u : 0444u, mode);
}

// A mutex name the system refuses: on Windows one whose backslash opens a namespace that does
// not exist, on POSIX one with a "/" (names become file names).
inline constexpr const wchar_t* kRefusedMutexName = on_windows_else(L"no such namespace\\name", L"a/b");

// What separates the folders of PATH.
inline constexpr char kPathListSeparator = on_windows_else(';', ':');

// Whether files carry a permission to execute them: on Windows every file may be run.
inline constexpr bool kFilesHaveExecuteBits = !kWindows;

// Whether a test can make symbolic links: Windows asks a privilege for them that tests do not
// hold.
inline constexpr bool kTestsMakeSymlinks = !kWindows;

}  // namespace test_support
