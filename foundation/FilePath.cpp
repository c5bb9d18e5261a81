/*
 * Splits a path into drive, directory, name and extension, joins the parts again, and does the
 * file-system work that depends on that split. The copying and converting constructors go through
 * SetPath, and GetPath composes the whole. Parts keep the separators they came with; a backslash
 * becomes "/" only in NativePath, just before a system call. The search for a free number and the
 * file listing join raw parts, so they rely on the directory ending in a separator, as SetPath
 * leaves it.
 */
#include "foundation/FilePath.h"

#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fnmatch.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr UINT kModelNameId = 187;

std::string Text(const char* s)
{
    return s != nullptr ? std::string(s) : std::string();
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0')
        return home;
    // The password database answers when HOME is unset or empty. Its record lies in static storage
    // that later calls may overwrite, so the folder is returned as a copy.
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
        return pw->pw_dir;
    return std::string();
}

// The folder under which the program keeps its per-user data, with a trailing "/", or empty
// when the environment names none (then the data folder is relative to the current folder).
std::string UserDataBase()
{
    std::string base;
    if (const char* appData = std::getenv("APPDATA"); appData != nullptr && *appData != '\0')
        base = appData;
    else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/')
        base = xdg;
    else if (std::string home = HomeFolder(); !home.empty())
        base = home + "/.local/share";
    // The caller appends its own folder names directly. With only HOME set to "/home/u" the result
    // is "/home/u/.local/share/"; an empty base stays empty, since a lone "/" would mean the root.
    if (!base.empty() && !CFilePath::IsSeparator(base.back()))
        base += '/';
    return base;
}

bool IsFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

CFilePath::CFilePath(const char* path)
{
    SetPath(path);
}

CFilePath::CFilePath(const std::string& path)
{
    SetPath(path.c_str());
}

CFilePath::CFilePath(UINT pathId)
{
    SetPath(LoadStr(pathId));
}

CFilePath::CFilePath(const CFilePath& other)
{
    SetPath(other.GetPath());
}

CFilePath& CFilePath::operator=(const CFilePath& other)
{
    // The copy is composed and split afresh, so parts set by hand may come out divided
    // differently: name "a.b" with no extension arrives as "a" and ".b".
    if (this != &other)
        SetPath(other.GetPath());
    return *this;
}

void CFilePath::SetPath(const char* path)
{
    // The old parts go first, so path must not point into this object's own strings.
    Empty();
    if (path == nullptr)
        return;
    std::string rest(path);
    if (rest.size() >= 2 && rest[1] == ':' &&
        ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z')))
    {
        m_strDrive = rest.substr(0, 2);
        rest.erase(0, 2);
    }
    const auto lastSep = rest.find_last_of("/\\");
    if (lastSep != std::string::npos)
    {
        m_strDir = rest.substr(0, lastSep + 1);
        rest.erase(0, lastSep + 1);
    }
    // The directory is already cut off, so a point in a folder name is not taken for an extension.
    // "C:\v1.0\main.old.brd" gives "C:", "\v1.0\", "main.old" and ".brd"; ".cfg" gives an empty
    // name and the extension ".cfg".
    const auto dot = rest.find_last_of('.');
    if (dot != std::string::npos)
    {
        m_strExt = rest.substr(dot);
        rest.erase(dot);
    }
    m_strFname = rest;
}

std::string CFilePath::GetPath() const
{
    std::string path;
    if (!m_strDrive.empty())
    {
        path += m_strDrive;
        if (m_strDrive.back() != ':')
            path += ':';
    }
    if (!m_strDir.empty())
    {
        path += m_strDir;
        if (!IsSeparator(m_strDir.back()))
            path += '/';
    }
    path += m_strFname;
    if (!m_strExt.empty())
    {
        if (m_strExt.front() != '.')
            path += '.';
        path += m_strExt;
    }
    return path;
}

void CFilePath::Empty()
{
    m_strDrive.clear();
    m_strDir.clear();
    m_strFname.clear();
    m_strExt.clear();
}

void CFilePath::SetExt(const char* ext)
{
    m_strExt = Text(ext);
    if (!m_strExt.empty() && m_strExt.front() != '.')
        m_strExt.insert(m_strExt.begin(), '.');
}

void CFilePath::SetExt(UINT extId)
{
    SetExt(LoadStr(extId).c_str());
}

void CFilePath::SetToAppDataFolder()
{
    // The final "/" makes SetPath put everything into the directory; without it the model name
    // would be split off as a file name.
    SetPath(UserDataBase() + "Orvin/" + LoadStr(kModelNameId) + "/");
}

void CFilePath::SetToExePath()
{
    char buf[1024];
    // readlink writes no terminating zero, so one byte of the buffer is held back for it. On
    // failure all four parts end up empty.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
    {
        Empty();
        return;
    }
    buf[n] = '\0';
    SetPath(buf);
}

CFilePath CFilePath::ExePath()
{
    CFilePath path;
    path.SetToExePath();
    return path;
}

bool CFilePath::IsComplete() const
{
    if (m_strDir.empty())
        return false;
    // Without a drive only a leading "/" counts, so "\boards\" alone is incomplete while
    // "C:\boards\" is complete.
    return !m_strDrive.empty() || m_strDir.front() == '/';
}

std::string CFilePath::GetUniquePath() const
{
    const std::string path = GetPath();
    if (!Exists(path))
        return path;
    return FirstFreeNumbered(m_strDrive, m_strDir, m_strFname, m_strExt);
}

std::string CFilePath::FirstFreeNumbered(const std::string& drive, const std::string& dir, const std::string& name,
                                         const std::string& ext)
{
    // The parts are joined as they stand, with no separator or point added. If "scan1.csv" exists
    // and "scan2.csv" does not, "scan" and ".csv" give "scan2.csv".
    for (unsigned long long n = 1;; ++n)
    {
        std::string candidate = zant::Format("%s%s%s%llu%s", drive.c_str(), dir.c_str(), name.c_str(), n, ext.c_str());
        if (!Exists(candidate))
            return candidate;
    }
}

BOOL CFilePath::CreateDirectories(const char* path)
{
    const CFilePath split(path);
    const std::string& dir = split.m_strDir;
    BOOL ok = TRUE;
    // Starting at 1 skips the root's own "/". For "/a/b/c.txt" the levels made are "/a/" and
    // "/a/b/", parents first; a last part without a trailing separator counts as a file name and
    // is not created.
    for (std::size_t i = 1; i < dir.size(); ++i)
    {
        if (!IsSeparator(dir[i]))
            continue;
        const std::string level = NativePath(split.m_strDrive + dir.substr(0, i + 1));
        // EEXIST is also reported when a plain file has the name, so only a real folder passes.
        // errno must be tested before IsFolder, whose stat call may change it.
        if (::mkdir(level.c_str(), 0777) != 0 && !(errno == EEXIST && IsFolder(level)))
            ok = FALSE;
    }
    return ok;
}

void CFilePath::FindFiles(std::vector<std::string>& out, const char* pattern)
{
    out.clear();
    CFilePath split(pattern);
    if (split.m_strFname.empty())
        split.m_strFname = "*";
    if (split.m_strExt.empty())
        split.m_strExt = ".*";
    const std::string folder = split.m_strDrive + split.m_strDir;
    const std::string namePattern = split.m_strFname + split.m_strExt;
    // As on the system's file finder, a trailing ".*" also matches a name without a point.
    std::string noExtPattern;
    // For "logs/" the patterns become "*.*" and "*", so a file "README" is found as well.
    if (split.m_strExt == ".*")
        noExtPattern = split.m_strFname;

    DIR* d = ::opendir(folder.empty() ? "." : NativePath(folder).c_str());
    if (d == nullptr)
        return;
    while (const dirent* e = ::readdir(d))
    {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        if (::fnmatch(namePattern.c_str(), name.c_str(), 0) != 0 &&
            (noExtPattern.empty() || ::fnmatch(noExtPattern.c_str(), name.c_str(), 0) != 0))
            continue;
        const std::string full = folder + name;
        // The check follows symbolic links, so a link to a folder is left out too. Results keep
        // the folder spelled as in the pattern.
        if (IsFolder(NativePath(full)))
            continue;
        out.push_back(full);
    }
    ::closedir(d);
}

CFilePath CFilePath::BrowseForFile(BOOL bOpen, const char* title, const char* defExt, const char* fileName,
                                   const char* filter)
{
    std::string chosen;
    if (!CPrompt::Get().BrowseForFile(bOpen != FALSE, Text(title), defExt != nullptr ? defExt : "txt", Text(fileName),
                                      filter != nullptr ? filter : "All files (*.*)|*.*|", chosen) ||
        chosen.empty())
        return CFilePath();
    return CFilePath(chosen);
}

CFilePath CFilePath::BrowseForFile(BOOL bOpen, UINT titleId, UINT defExtId, UINT fileNameId, UINT filterId)
{
    const std::string title = LoadStr(titleId);
    const std::string defExt = LoadStr(defExtId);
    const std::string fileName = fileNameId != 0 ? LoadStr(fileNameId) : std::string();
    const std::string filter = LoadStr(filterId);
    // These texts are passed as non-null pointers, so an empty one from the table stays empty and
    // does not bring in the "txt" or "All files" default.
    return BrowseForFile(bOpen, title.c_str(), defExt.c_str(), fileName.c_str(), filter.c_str());
}

CFilePath CFilePath::BrowseForFolder(const char* title)
{
    std::string chosen;
    if (!CPrompt::Get().BrowseForFolder(Text(title), chosen) || chosen.empty())
        return CFilePath();
    // Without the separator SetPath would take the last folder for a file name: "/data/logs" would
    // give the name "logs".
    if (!IsSeparator(chosen.back()))
        chosen += '/';
    return CFilePath(chosen);
}

CFilePath CFilePath::BrowseForFolder(UINT titleId)
{
    return BrowseForFolder(LoadStr(titleId).c_str());
}

bool CFilePath::Exists(const std::string& path)
{
    if (path.empty())
        return false;
    struct stat st;
    // lstat looks at a link itself, so a symbolic link whose target is gone still counts as a
    // taken name.
    return ::lstat(NativePath(path).c_str(), &st) == 0;
}

std::string CFilePath::NativePath(const std::string& path)
{
    std::string native = path;
    for (char& c : native)
        if (c == '\\')
            c = '/';
    return native;
}
