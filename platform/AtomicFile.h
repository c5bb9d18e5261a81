#pragma once
// Replacing a file in one step: the new content goes to a temporary file in the same folder,
// is flushed to the disk and renamed over the old file. A crash or a full disk leaves either
// the old file or the new one, never a mixture.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zant::platform
{

// For mode: the new file gets the mode of the file it replaces (a new one 0666 less the umask).
constexpr int kKeepMode = -1;

// Writes data to path atomically. Returns 0 on success, else the errno of the failing step;
// the old file is then untouched and no temporary file is left behind. With a mode (e.g.
// 0600) the file gets exactly that mode, from its creation on, whatever it had before.
int WriteFileAtomically(const std::string& path, std::string_view data, int mode = kKeepMode);

// Reads a whole file. Returns 0 on success, else the errno; EFBIG, without reading it, when the
// file holds more than maxBytes.
int ReadWholeFile(const std::string& path, std::string& out, std::size_t maxBytes = SIZE_MAX);

// Makes a new, empty temporary file "<path>.tmpXXXXXX" next to path (exclusive creation) and
// returns its name in tempPath and an open descriptor, or -1 with errno set. The descriptor
// holds an exclusive flock on the file until it is committed or removed, so a save that was
// cut short (the process died) is told from a live one: first the stale temporaries of path
// are removed (see RemoveStaleTemps).
int CreateTempBeside(const std::string& path, std::string& tempPath, int mode = kKeepMode);

// Flushes fd, renames tempPath over path and closes fd (the lock is held until the file has
// its name), then flushes the folder. Returns 0 or an errno; on failure the temporary file is
// removed.
int CommitTempFile(int fd, const std::string& tempPath, const std::string& path);

// Removes a temporary file that is not committed (removed first, then closed, so the lock is
// held until the name is gone).
void DiscardTempFile(int fd, const std::string& tempPath);

// Removes the temporaries that interrupted saves of path left beside it: only the names
// "<file>.tmp" plus six letters or digits, only regular files, and only those whose lock is
// free now (a live save of another process holds its lock and keeps its file). Returns how
// many were removed.
int RemoveStaleTemps(const std::string& path);

// The points at which a test may stop a save as a crash would: the descriptor is closed (as
// the system does when a process dies) and nothing is cleaned up.
enum class ESaveStep
{
    tempCreated,   // the temporary exists, nothing written
    beforeRename,  // the temporary holds the whole content, flushed, not yet renamed
};
// Called at each step; returning true stops the save there (the call returns ECANCELED).
// nullptr (the default) for none. For tests only.
using SaveStepHook = bool (*)(ESaveStep step, const std::string& tempPath);
void SetSaveStepHookForTest(SaveStepHook hook);

} // namespace zant::platform
