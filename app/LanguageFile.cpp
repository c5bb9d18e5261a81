/*
 * Turns the bytes of a language file into a map from string id to text and checks file names.
 * Parse walks the lines, Unescape decodes each text, and the first bad line ends the parse with
 * its number in the message.
 */
#include "app/LanguageFile.h"

#include "foundation/Numbers.h"

namespace
{

bool Unescape(const std::string& raw, std::string& out)
{
    out.clear();
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i)
    {
        const char c = raw[i];
        if (c != '\\')
        {
            out += c;
            continue;
        }
        // Steps on to the letter after the backslash; a backslash at the end of the text has none
        // and fails.
        if (++i >= raw.size())
            return false;
        switch (raw[i])
        {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace

bool CLanguageFile::Parse(const std::string& bytes, std::map<UINT, std::string>& out, std::string& error)
{
    if (bytes.size() > kMaxFileBytes)
    {
        error = "the file is larger than a language file can be";
        return false;
    }
    std::map<UINT, std::string> entries;
    std::size_t pos = 0;
    int lineNo = 0;
    while (pos < bytes.size())
    {
        // The last line may lack its newline; pos then passes the size and ends the loop.
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        const std::size_t eq = line.find('=');
        // One to five digits must stand before the first "="; later ones belong to the text. Five
        // digits give at most 99999, so id cannot overflow before the range check.
        if (eq == 0 || eq == std::string::npos || eq > 5)
        {
            error = zant::Format("line %d holds no entry", lineNo);
            return false;
        }
        UINT id = 0;
        for (std::size_t i = 0; i < eq; ++i)
        {
            if (line[i] < '0' || line[i] > '9')
            {
                error = zant::Format("line %d: the number is not a number", lineNo);
                return false;
            }
            id = id * 10 + static_cast<UINT>(line[i] - '0');
        }
        if (id > kMaxId)
        {
            error = zant::Format("line %d: number %u is out of range", lineNo, id);
            return false;
        }
        std::string text;
        if (!Unescape(line.substr(eq + 1), text))
        {
            error = zant::Format("line %d: a broken escape", lineNo);
            return false;
        }
        // Ids are compared as numbers, so "7=" and "007=" clash.
        if (!entries.emplace(id, std::move(text)).second)
        {
            error = zant::Format("line %d: number %u appears twice", lineNo, id);
            return false;
        }
    }
    // The caller's map is replaced only here, so a failed parse leaves it as it was.
    out = std::move(entries);
    return true;
}

bool CLanguageFile::IsPlainName(const std::string& name)
{
    if (name.empty() || name == "." || name.find("..") != std::string::npos)
        return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0')
            return false;
    return true;
}
