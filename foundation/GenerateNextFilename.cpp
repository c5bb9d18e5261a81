/*
 * Finds free file names by preparing the parts and leaving the counting to
 * CFilePath::FirstFreeNumbered. The path forms split and call the four-part forms, which accept
 * null parts as empty and add a missing point to the extension.
 */
#include "foundation/GenerateNextFilename.h"

#include "foundation/FilePath.h"

namespace
{

std::string Text(const char* s)
{
    return s != nullptr ? std::string(s) : std::string();
}

std::string DottedExt(const char* ext)
{
    std::string e = Text(ext);
    if (!e.empty() && e.front() != '.')
        e.insert(e.begin(), '.');
    return e;
}

} // namespace

std::string CGenerateNextFilename::NextIfExists(const char* path)
{
    const CFilePath split(path);
    return NextIfExists(split.m_strDrive.c_str(), split.m_strDir.c_str(), split.m_strFname.c_str(),
                        split.m_strExt.c_str());
}

std::string CGenerateNextFilename::NextIfExists(const char* drive, const char* dir, const char* name, const char* ext)
{
    const std::string candidate = Text(drive) + Text(dir) + Text(name) + DottedExt(ext);
    if (!CFilePath::Exists(candidate))
        return candidate;
    // Splitting the joined name again puts the number before its last point: name "scan.v2"
    // without extension becomes "scan1.v2" here, but "scan.v21" in NextNumbered.
    const CFilePath split(candidate);
    return CFilePath::FirstFreeNumbered(split.m_strDrive, split.m_strDir, split.m_strFname, split.m_strExt);
}

std::string CGenerateNextFilename::NextNumbered(const char* path)
{
    const CFilePath split(path);
    return NextNumbered(split.m_strDrive.c_str(), split.m_strDir.c_str(), split.m_strFname.c_str(),
                        split.m_strExt.c_str());
}

std::string CGenerateNextFilename::NextNumbered(const char* drive, const char* dir, const char* name, const char* ext)
{
    return CFilePath::FirstFreeNumbered(Text(drive), Text(dir), Text(name), DottedExt(ext));
}
