/*
 * Finds elements in a line-based XML file and turns their values into text or numbers.
 * ReadLineFrom does the reading for ReadString and FindElement and drops comment lines, so neither
 * sees a tag inside a comment. A caller usually positions the file with FindElement, which goes
 * back to the start of the matching line, and then calls ReadElementText, ReadInt or ReadDouble to
 * consume that line and take its value through ExtractElementText.
 */
#include "foundation/OrvinXMLFile.h"

#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"

#include <chrono>
#include <thread>

namespace
{

constexpr int kOpenTries = 6;
constexpr auto kRetryPause = std::chrono::milliseconds(250);
constexpr UINT kUnableToAccessId = 785;

std::string Text(const char* s)
{
    return s != nullptr ? std::string(s) : std::string();
}

bool Holds(const std::string& line, const std::string& what)
{
    return line.find(what) != std::string::npos;
}

// Puts the path in place of the first "%s" of a table text, which a language file may have
// changed, so no table text is ever used as a format.
std::string WithPath(std::string text, const std::string& path)
{
    const auto at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, path);
    return text;
}

} // namespace

BOOL COrvinXMLFile::OpenWithRetry(const char* path, UINT openFlags)
{
    const std::string name = Text(path);
    int cause = 0;
    for (int attempt = 0; attempt < kOpenTries; ++attempt)
    {
        if (Open(name, openFlags, &cause))
            return TRUE;
        std::this_thread::sleep_for(kRetryPause);
    }
    CPrompt::Message(WithPath(LoadStr(kUnableToAccessId), name) + zant::Format("Err Reported - %d", cause), MB_OK);
    return FALSE;
}

bool COrvinXMLFile::ReadLineFrom(std::string& line, std::uint64_t& lineStart)
{
    for (;;)
    {
        // Taken anew on each pass, so after a skipped comment the offset belongs to the line
        // returned and not to the comment.
        lineStart = GetPosition();
        // The base class must be named here: the override calls this method, so a plain ReadString
        // would recurse without end.
        if (!CStdioFile::ReadString(line))
            return false;
        if (!Holds(line, "<!--"))
            return true;
        while (!Holds(line, "-->"))
        {
            if (!CStdioFile::ReadString(line))
            {
                // Without this the caller would be left with the last line of an unfinished
                // comment.
                line.clear();
                return false;
            }
        }
    }
}

bool COrvinXMLFile::ReadString(std::string& line)
{
    std::uint64_t lineStart = 0;
    return ReadLineFrom(line, lineStart);
}

BOOL COrvinXMLFile::FindElement(const char* tag, const char* stopTag, int occurrence, BOOL fromStart)
{
    if (!IsOpen())
        return FALSE;
    if (fromStart)
        SeekToBegin();
    const std::string key = OpenTag(tag);
    const std::string stopKey = stopTag != nullptr ? CloseTag(stopTag) : std::string();
    int count = 0;
    std::string line;
    std::uint64_t lineStart = 0;
    while (ReadLineFrom(line, lineStart))
    {
        // Only lines holding the tag raise the count. The key is tested before the stop tag, so
        // the wanted occurrence is still found on a line that also holds the stop tag.
        if (Holds(line, key) && ++count >= occurrence)
        {
            // The next read returns this line again, so a further search from here counts it as
            // its first occurrence.
            Seek(static_cast<std::int64_t>(lineStart), begin);
            return TRUE;
        }
        if (!stopKey.empty() && Holds(line, stopKey))
            return FALSE;
    }
    return FALSE;
}

BOOL COrvinXMLFile::ReadElementText(std::string& value, const char* tag)
{
    value.clear();
    std::string text;
    if (!ReadString(text))
        return FALSE;
    if (tag != nullptr)
    {
        const std::string closing = CloseTag(tag);
        std::string line;
        // Ends at the closing tag or at the end of the file; in the latter case the lines gathered
        // so far form the value.
        while (!Holds(text, closing) && ReadString(line))
            text += "\r\n" + line;
    }
    value = ExtractElementText(text.c_str(), tag);
    return !value.empty();
}

// An element's value through convert; 0 and FALSE when the value is empty.
template <typename T, typename Convert> BOOL ReadNumber(COrvinXMLFile& file, T& value, const char* tag, Convert convert)
{
    std::string text;
    const BOOL found = file.ReadElementText(text, tag);
    value = found ? convert(text) : T(0);
    return found;
}

BOOL COrvinXMLFile::ReadInt(int& value, const char* tag)
{
    return ReadNumber(*this, value, tag, [](const std::string& t) { return zant::AtoI(t); });
}

BOOL COrvinXMLFile::ReadDouble(double& value, const char* tag)
{
    return ReadNumber(*this, value, tag, [](const std::string& t) { return zant::AtoF(t); });
}

std::string COrvinXMLFile::ExtractElementText(const char* text, const char* tag)
{
    const std::string s = Text(text);
    std::size_t start = 0;
    std::size_t end = std::string::npos;
    if (tag != nullptr)
    {
        if (!Holds(s, OpenTag(tag)))
            return std::string();
        // For "<Gain>2.5</Gain>" and "Gain" the text "Gain>" is found at 1, so start is 1 + 4 + 1
        // = 6; the closing tag at 9 ends the value "2.5".
        start = s.find(Text(tag) + ">") + std::string(tag).size() + 1;
        end = s.find(CloseTag(tag));
    }
    else
    {
        const auto gt = s.find('>');
        if (s.find('<') == std::string::npos || gt == std::string::npos)
            return std::string();
        start = gt + 1;
        end = s.find("</");
    }
    if (end == std::string::npos)
        end = s.size();
    // With a closing tag ahead of the value, end - start would wrap to a huge unsigned length and
    // return the rest of the text.
    if (end < start)
        return std::string();
    return s.substr(start, end - start);
}

std::string COrvinXMLFile::OpenTag(const char* tag)
{
    return "<" + Text(tag) + ">";
}

std::string COrvinXMLFile::CloseTag(const char* tag)
{
    return "</" + Text(tag) + ">";
}
