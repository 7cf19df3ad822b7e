#pragma once
// Zip archives on disk opened for minizip's reader with the file opened through the platform
// layer, which takes wide paths: minizip's own narrow fopen cannot name every Windows file.
#include <string>

// An unzFile for the archive at `path`; null when the file cannot be opened or is no zip. The
// caller closes it with unzClose.
void* open_zip_file(const std::wstring& path);
