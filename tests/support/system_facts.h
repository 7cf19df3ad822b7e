#pragma once
// What the system under test reports in the few places where Windows and POSIX differ by
// nature, so that one test states one behaviour for both.
#include <cerrno>

namespace test_support {

// The last error of a call on a file that does not exist.
#ifdef _WIN32
inline constexpr int kMissingFileError = 2;  // ERROR_FILE_NOT_FOUND
#else
inline constexpr int kMissingFileError = ENOENT;
#endif

// The last error of creating a file, without replacing, where one exists.
#ifdef _WIN32
inline constexpr int kFileExistsError = 80;  // ERROR_FILE_EXISTS
#else
inline constexpr int kFileExistsError = EEXIST;
#endif

// The last error of a call that wants a file and is given a folder.
#ifdef _WIN32
inline constexpr int kFolderGivenError = 267;  // ERROR_DIRECTORY
#else
inline constexpr int kFolderGivenError = EISDIR;
#endif

// The last error of deleting the file of a program that runs.
#ifdef _WIN32
inline constexpr int kRunningFileError = 5;  // ERROR_ACCESS_DENIED
#else
inline constexpr int kRunningFileError = ETXTBSY;
#endif

// The last error of a call on a path whose folder does not exist.
#ifdef _WIN32
inline constexpr int kMissingFolderError = 3;  // ERROR_PATH_NOT_FOUND
#else
inline constexpr int kMissingFolderError = ENOENT;
#endif

// The last error of copying a file to a name a folder holds.
#ifdef _WIN32
inline constexpr int kFolderInTheWayError = 5;  // ERROR_ACCESS_DENIED
#else
inline constexpr int kFolderInTheWayError = EISDIR;
#endif

// Whether a file name may hold a control character (a line feed, ...): Windows refuses them.
#ifdef _WIN32
inline constexpr bool kNamesTakeControlCharacters = false;
#else
inline constexpr bool kNamesTakeControlCharacters = true;
#endif

// The permission bits a file set to `mode` reports: Windows keeps only the owner's write bit,
// as the read-only attribute, and shows every file as readable.
constexpr unsigned stored_mode(unsigned mode) {
#ifdef _WIN32
  return (mode & 0200u) != 0 ? 0666u : 0444u;
#else
  return mode;
#endif
}

// A mutex name the system refuses: on POSIX one with a "/" (names become file names), on
// Windows one whose backslash opens a namespace that does not exist.
#ifdef _WIN32
inline constexpr const wchar_t* kRefusedMutexName = L"no such namespace\\name";
#else
inline constexpr const wchar_t* kRefusedMutexName = L"a/b";
#endif

// What separates the folders of PATH.
#ifdef _WIN32
inline constexpr char kPathListSeparator = ';';
#else
inline constexpr char kPathListSeparator = ':';
#endif

// Whether files carry a permission to execute them: on Windows every file may be run.
#ifdef _WIN32
inline constexpr bool kFilesHaveExecuteBits = false;
#else
inline constexpr bool kFilesHaveExecuteBits = true;
#endif

// Whether a test can make symbolic links: Windows asks a privilege for them that tests do not
// hold.
#ifdef _WIN32
inline constexpr bool kTestsMakeSymlinks = false;
#else
inline constexpr bool kTestsMakeSymlinks = true;
#endif

}  // namespace test_support
