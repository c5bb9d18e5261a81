/*
 * Keeps the recent board files as numbered registry values. Add reads the list, reorders it in
 * memory and writes the slots back, so nothing is cached between calls.
 */
#include "app/document/RecentFileList.h"

#include "foundation/FilePath.h"
#include "foundation/Numbers.h"
#include "foundation/RegWrap.h"

#include <algorithm>

namespace
{
// Slot 0 is stored as "File1".
std::string EntryName(int n)
{
    return zant::Format("File%d", n + 1);
}
} // namespace

std::vector<std::string> CRecentFileList::Read()
{
    CRegWrap reg(kKeyPath, HKEY_CURRENT_USER);
    std::vector<std::string> files;
    for (int n = 0; n < kSize; ++n)
    {
        std::string path;
        reg.ReadString(EntryName(n).c_str(), path, "");
        if (!path.empty())
            files.push_back(path);
    }
    return files;
}

void CRecentFileList::Add(const std::string& path)
{
    if (path.empty())
        return;
    std::vector<std::string> files = Read();
    // The comparison is exact, upper and lower case included.
    files.erase(std::remove(files.begin(), files.end(), path), files.end());
    files.insert(files.begin(), path);
    files.resize(std::min<std::size_t>(files.size(), kSize));
    CRegWrap reg(kKeyPath, HKEY_CURRENT_USER);
    // Unused slots are deleted so that no old path stays behind: with two files, File3 to File5
    // go.
    for (int n = 0; n < kSize; ++n)
    {
        if (n < static_cast<int>(files.size()))
            reg.WriteString(EntryName(n).c_str(), files[static_cast<std::size_t>(n)].c_str());
        else
            reg.DeleteValue(EntryName(n).c_str());
    }
}

std::string CRecentFileList::GetFileToReopen()
{
    const std::vector<std::string> files = Read();
    // Only the first entry counts; the second is not tried.
    if (files.empty() || !CFilePath::Exists(files.front()))
        return std::string();
    return files.front();
}
