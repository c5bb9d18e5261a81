#pragma once
// A file path kept as its four parts: drive ("C:" or empty), directory from the root with its
// trailing separator, name, and extension with its point. Both "/" and "\" separate folders
// when a path is split (board files made on Windows carry backslash paths); the program's own
// paths use "/". Also the per-user data folder, the program's own folder, the file and folder
// pickers, file listing, unique names and the creation of missing folders.
#include "foundation/Types.h"

#include <string>
#include <vector>

class CFilePath
{
public:
    CFilePath() = default;
    CFilePath(const char* path); // NULL leaves every part empty
    CFilePath(const std::string& path);
    explicit CFilePath(UINT pathId); // a string-table text holding a full path
    CFilePath(const CFilePath& other);
    CFilePath& operator=(const CFilePath& other);
    virtual ~CFilePath() = default;

    // Splits a full path: a letter and colon at the start are the drive, the directory runs to
    // the last separator inclusive, the name to the last point, the extension is the rest.
    void SetPath(const char* path);
    void SetPath(const std::string& path) { SetPath(path.c_str()); }
    // Composes the parts: a colon is added to a drive without one, "/" to a directory that
    // does not end in a separator, a point to an extension without one; empty parts left out.
    std::string GetPath() const;
    void Empty();

    // A non-empty extension without a leading point gets one.
    void SetExt(const char* ext);
    void SetExt(UINT extId);

    // The per-user data folder ($APPDATA, else the XDG data folder, then Orvin/<model>/).
    void SetToAppDataFolder();
    // The running program's own file.
    void SetToExePath();
    static CFilePath ExePath();

    // True when the path names its folder completely (an absolute path, or a drive with a
    // directory); an incomplete path is completed by the callers with their default folder.
    bool IsComplete() const;

    // The composed path when no file or folder of that name exists, else the first
    // drive+directory+name+n+extension (n = 1, 2, ...) that is free. Nothing is reserved: a
    // caller that creates the file creates it exclusively.
    std::string GetUniquePath() const;
    // The first of drive dir name1 ext, drive dir name2 ext, ... that does not exist.
    static std::string FirstFreeNumbered(const std::string& drive, const std::string& dir, const std::string& name,
                                         const std::string& ext);

    // Creates every folder along the directory part of path; an existing one counts as made.
    // FALSE when a level could not be made (the deeper levels are still tried).
    static BOOL CreateDirectories(const char* path);

    // Every file (no folder) matching pattern, in the order the file system lists them; an
    // empty name counts as "*", an empty extension as ".*".
    static void FindFiles(std::vector<std::string>& out, const char* pattern);

    // The file picker; filter is "description|pattern|...|". Empty when cancelled.
    static CFilePath BrowseForFile(BOOL bOpen, const char* title, const char* defExt = nullptr,
                                   const char* fileName = nullptr, const char* filter = nullptr);
    // The same with every text from the string table (fileNameId 0: no initial name).
    static CFilePath BrowseForFile(BOOL bOpen, UINT titleId, UINT defExtId, UINT fileNameId, UINT filterId);
    // The folder picker: the chosen folder as drive and directory. Empty when cancelled.
    static CFilePath BrowseForFolder(const char* title);
    static CFilePath BrowseForFolder(UINT titleId);

    // True when a file or folder of that name exists.
    static bool Exists(const std::string& path);
    // The path as the file system takes it: every "\" becomes "/".
    static std::string NativePath(const std::string& path);
    static bool IsSeparator(char c) { return c == '/' || c == '\\'; }

    std::string m_strDrive;
    std::string m_strDir;
    std::string m_strFname;
    std::string m_strExt;
};
