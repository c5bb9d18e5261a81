#include "model/XMLLineIndex.h"

#include "foundation/OrvinXMLFile.h"

#include <sys/stat.h>

namespace
{

bool Holds(const std::string& line, const std::string& what)
{
    return line.find(what) != std::string::npos;
}

// What tells one file from another: the object reading it and the file as it stands on disk.
struct SFileStamp
{
    const COrvinXMLFile* pFile = nullptr;
    std::string strPath;
    std::uint64_t nLength = 0;
    dev_t dev = 0;
    ino_t ino = 0;
    long long nModifiedNs = 0;
    bool bKnown = false; // the file could be looked at on disk

    bool operator==(const SFileStamp&) const = default;
};

SFileStamp StampOf(const COrvinXMLFile& file)
{
    SFileStamp stamp;
    stamp.pFile = &file;
    stamp.strPath = file.GetFilePath();
    stamp.nLength = file.GetLength();
    struct stat st;
    if (::stat(stamp.strPath.c_str(), &st) == 0)
    {
        stamp.bKnown = static_cast<std::uint64_t>(st.st_size) == stamp.nLength;
        stamp.dev = st.st_dev;
        stamp.ino = st.st_ino;
        stamp.nModifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    }
    return stamp;
}

} // namespace

void CXMLLineIndex::Build(COrvinXMLFile& file)
{
    m_lines.clear();
    m_offsets.clear();
    m_tagLines.clear();
    file.SeekToBegin();
    // Every line outside comments, as the file's own reader gives them.
    std::string line;
    std::uint64_t nStart = 0;
    while (file.ReadLineFrom(line, nStart))
    {
        m_offsets.push_back(nStart);
        m_lines.push_back(line);
    }
}

int CXMLLineIndex::FindNth(const char* tag, int occurrence)
{
    const std::string key = COrvinXMLFile::OpenTag(tag);
    auto it = m_tagLines.find(key);
    if (it == m_tagLines.end())
    {
        std::vector<int> found;
        for (int n = 0; n < Count(); ++n)
        {
            if (Holds(Line(n), key))
                found.push_back(n);
        }
        it = m_tagLines.emplace(key, std::move(found)).first;
    }
    const std::vector<int>& lines = it->second;
    // An occurrence below 1 is met by the first line holding the tag, as in the file search.
    const std::size_t nIndex = occurrence > 1 ? static_cast<std::size_t>(occurrence - 1) : 0;
    return nIndex < lines.size() ? lines[nIndex] : -1;
}

int CXMLLineIndex::FindFrom(int nFrom, const char* tag, const char* stopTag) const
{
    const std::string key = COrvinXMLFile::OpenTag(tag);
    const std::string stopKey = stopTag != nullptr ? COrvinXMLFile::CloseTag(stopTag) : std::string();
    for (int n = nFrom < 0 ? 0 : nFrom; n < Count(); ++n)
    {
        if (Holds(Line(n), key))
            return n;
        if (!stopKey.empty() && Holds(Line(n), stopKey))
            return -1;
    }
    return -1;
}

CXMLLineIndex& CXMLLineIndex::Of(COrvinXMLFile& file, bool bRebuild)
{
    // One file is imported at a time, on the user-interface thread.
    thread_local CXMLLineIndex index;
    thread_local SFileStamp built;
    const SFileStamp stamp = StampOf(file);
    if (bRebuild || !stamp.bKnown || !(stamp == built))
    {
        index.Build(file);
        built = stamp;
    }
    return index;
}
