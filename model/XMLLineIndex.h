#pragma once
// The lines of an exchange file read once and searched in memory, the way the line XML reader
// searches the file itself: the same lines (comments left out), the same "holds the opening
// tag" test, the same stop at a block's closing tag. An import of a long list of setup blocks
// looks for every element of every block; done on the file, each block would be found by
// reading from the start again.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class COrvinXMLFile;

class CXMLLineIndex
{
public:
    // Reads every line of the open file that is not part of a comment, from the start, and
    // notes where each begins. The file is left at its end.
    void Build(COrvinXMLFile& file);

    // The line of the occurrence-th (from 1) line holding "<tag>"; -1 when there are fewer.
    int FindNth(const char* tag, int occurrence);
    // The first line from nFrom holding "<tag>"; -1 when a line holding "</stopTag>" (tested
    // after the tag) or the end comes first.
    int FindFrom(int nFrom, const char* tag, const char* stopTag) const;

    const std::string& Line(int n) const { return m_lines[static_cast<std::size_t>(n)]; }
    // Byte offset in the file at which line n begins.
    std::uint64_t Offset(int n) const { return m_offsets[static_cast<std::size_t>(n)]; }
    int Count() const { return static_cast<int>(m_lines.size()); }

    // The index of file: kept from the last call while the same file object still reads the
    // same, unchanged file, built afresh otherwise or when bRebuild is set.
    static CXMLLineIndex& Of(COrvinXMLFile& file, bool bRebuild);

private:
    std::vector<std::string> m_lines;
    std::vector<std::uint64_t> m_offsets;
    std::map<std::string, std::vector<int>> m_tagLines; // lines holding an opening tag, by tag
};
