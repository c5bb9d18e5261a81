#pragma once
// Replacing a file in one step: the new content goes to a temporary file in the same folder,
// is flushed to the disk and renamed over the old file. A crash or a full disk leaves either
// the old file or the new one, never a mixture.
#include <string>
#include <string_view>

namespace zant::platform
{

// Writes data to path atomically. Returns 0 on success, else the errno of the failing step;
// the old file is then untouched and no temporary file is left behind.
int WriteFileAtomically(const std::string& path, std::string_view data);

// Reads a whole file. Returns 0 on success, else the errno.
int ReadWholeFile(const std::string& path, std::string& out);

// Makes a new, empty temporary file next to path (exclusive creation) and returns its name
// in tempPath and an open descriptor, or -1 with errno set.
int CreateTempBeside(const std::string& path, std::string& tempPath);

// Flushes fd, closes it and renames tempPath over path, then flushes the folder.
// Returns 0 or an errno; on failure the temporary file is removed.
int CommitTempFile(int fd, const std::string& tempPath, const std::string& path);

} // namespace zant::platform
