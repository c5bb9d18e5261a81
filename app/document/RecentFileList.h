#pragma once
// The recent-file list of the board files: up to five paths, the most recent first, kept as
// "File1" to "File5" in the settings key "Software\Orvin\Orvin VIDOZ9i\Recent File List".
// Opening or saving a board puts it first; start-up opens the first one when the command
// line names no file.
#include <string>
#include <vector>

class CRecentFileList
{
public:
    static constexpr int kSize = 5;
    static constexpr const char* kKeyPath = "Software\\Orvin\\Orvin VIDOZ9i\\Recent File List";

    // The stored paths, the most recent first; empty entries are left out.
    static std::vector<std::string> Read();
    // Puts path first; an entry of the same path moves up, the oldest falls off.
    static void Add(const std::string& path);
    // The first entry when its file still exists, else empty.
    static std::string GetFileToReopen();
};
