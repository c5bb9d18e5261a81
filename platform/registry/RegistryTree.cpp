/*
 * Converts between the export text and a flat map with one entry per key, filed under its whole
 * folded path, so a subkey is simply a longer entry that begins with its parent's path. Parse
 * fills a local tree through CreateKey and SetValue and hands it over only at the end. Format
 * walks the map and writes each value's data in a form that ReadData turns back into the same type
 * and bytes. Key lookups go through Find, which folds the path, while value names are compared one
 * by one. Nothing here opens a file or takes a lock, so both are the caller's business.
 */
#include "platform/registry/RegistryTree.h"

#include "platform/TextEncoding.h"

#include <algorithm>
#include <cstdint>

namespace zant::platform
{

namespace
{

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kRoot = "HKEY_CURRENT_USER";

using DWORD = std::uint32_t;
using BYTE = std::uint8_t;

// Lower-case hex digits of n, at least width of them.
std::string Hex(DWORD n, int width)
{
    std::string out;
    // Digits come out lowest first, hence the insertion at the front. The body runs once even for
    // zero, so 0 with width 1 gives "0" and 10 with width 2 gives "0a"; a number wider than width
    // is not cut.
    do
    {
        out.insert(out.begin(), "0123456789abcdef"[n & 0xF]);
        n >>= 4;
    } while (n != 0 || static_cast<int>(out.size()) < width);
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Escapes backslash and quote so that ReadQuoted can tell the closing quote from one inside the
// text: a\b is written as "a\\b". Line ends pass through as they are, which is why Format sends
// text data holding them to the hex form.
void AppendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text)
    {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
}

// Reads a quoted text at the start of s (the export's escapes \\ and \"); advances s past it.
bool ReadQuoted(std::string_view& s, std::string& out)
{
    if (s.empty() || s.front() != '"')
        return false;
    out.clear();
    std::size_t i = 1;
    for (; i < s.size(); ++i)
    {
        const char c = s[i];
        if (c == '"')
        {
            // Only success moves s. After a failure s still starts at the opening quote, and out
            // may hold part of the text.
            s.remove_prefix(i + 1);
            return true;
        }
        if (c == '\\')
        {
            // The length is tested before the next character is looked at. Stepping over the
            // backslash makes the escaped character plain text, so \" does not end the loop.
            if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"'))
                return false;
            ++i;
        }
        out += s[i];
    }
    return false;
}

// Reads "hex:" / "hex(N):" data: comma-separated pairs of hex digits.
bool ReadHex(std::string_view s, std::string& out)
{
    out.clear();
    s = TrimBlanks(s);
    // No digits at all is valid: it is how Format writes a value that has no bytes.
    if (s.empty())
        return true;
    while (true)
    {
        s = TrimBlanks(s);
        if (s.size() < 2 || HexDigit(s[0]) < 0 || HexDigit(s[1]) < 0)
            return false;
        out += static_cast<char>(HexDigit(s[0]) * 16 + HexDigit(s[1]));
        s.remove_prefix(2);
        s = TrimBlanks(s);
        if (s.empty())
            return true;
        if (s.front() != ',')
            return false;
        // Once a comma is taken, the loop insists on another pair, so "01, 02" gives two bytes and
        // "01," is refused.
        s.remove_prefix(1);
    }
}

bool ReadHexNumber(std::string_view s, DWORD& out)
{
    // Eight hex digits fill exactly 32 bits, so the limit keeps the sum below from dropping high
    // digits.
    if (s.empty() || s.size() > 8)
        return false;
    out = 0;
    for (const char c : s)
    {
        const int d = HexDigit(c);
        if (d < 0)
            return false;
        out = out * 16 + static_cast<DWORD>(d);
    }
    return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && EqualNoCaseAscii(s.substr(0, prefix.size()), prefix);
}

// The data of one value line after its "=".
bool ReadData(std::string_view s, SRegValue& value)
{
    if (!s.empty() && s.front() == '"')
    {
        // ReadQuoted has moved s past the closing quote; anything but blanks left there makes the
        // whole value malformed.
        if (!ReadQuoted(s, value.data) || !TrimBlanks(s).empty())
            return false;
        value.type = REG_SZ;
        value.data += '\0';
        return true;
    }
    if (StartsWithNoCase(s, "dword:"))
    {
        DWORD n = 0;
        if (!ReadHexNumber(TrimBlanks(s.substr(6)), n))
            return false;
        value.type = REG_DWORD;
        // Stored low byte first whatever the machine's own order: dword:12345678 becomes the bytes
        // 78 56 34 12. Format puts them together in the same order.
        value.data.assign({char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char(n >> 24)});
        return true;
    }
    if (StartsWithNoCase(s, "hex:"))
    {
        value.type = REG_BINARY;
        return ReadHex(s.substr(4), value.data);
    }
    if (StartsWithNoCase(s, "hex("))
    {
        // The type number is itself hex, so "hex(10):" means type 16. The search cannot match
        // inside "hex(", so close is at least 4 and the subtraction does not wrap.
        const auto close = s.find("):");
        if (close == std::string_view::npos || !ReadHexNumber(s.substr(4, close - 4), value.type))
            return false;
        return ReadHex(s.substr(close + 2), value.data);
    }
    return false;
}

} // namespace

std::string CRegistryTree::Fold(std::string_view text)
{
    return LowerAscii(text);
}

bool CRegistryTree::IsValidPath(std::string_view path)
{
    if (path.empty())
        return true;  // the root itself
    // A doubled backslash would mean an empty part between two separators.
    if (path.front() == '\\' || path.back() == '\\' || path.find("\\\\") != std::string_view::npos)
        return false;
    // The cast matters where char is signed: without it bytes from 0x80 up would be negative and
    // be refused as control characters.
    return std::none_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

CRegistryTree::SKey* CRegistryTree::Find(std::string_view path)
{
    const auto it = m_mapKeys.find(Fold(path));
    return it == m_mapKeys.end() ? nullptr : &it->second;
}

const CRegistryTree::SKey* CRegistryTree::Find(std::string_view path) const
{
    const auto it = m_mapKeys.find(Fold(path));
    return it == m_mapKeys.end() ? nullptr : &it->second;
}

bool CRegistryTree::HasKey(std::string_view path) const
{
    // The root counts as present even without a map entry. Find and Values give null for it until
    // a value has been set there.
    return path.empty() || Find(path) != nullptr;
}

bool CRegistryTree::HasSubkeys(std::string_view path) const
{
    if (path.empty())
        return std::any_of(m_mapKeys.begin(), m_mapKeys.end(), [](const auto& kv) { return !kv.first.empty(); });
    // The added backslash keeps siblings apart: for "app" the prefix is "app\", which "app\x"
    // matches and "apple" does not. Keys sharing a prefix lie together in the sorted map, so
    // looking at the first one not below it is enough.
    const std::string prefix = Fold(path) + '\\';
    const auto it = m_mapKeys.lower_bound(prefix);
    return it != m_mapKeys.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

bool CRegistryTree::CreateKey(std::string_view path)
{
    if (HasKey(path))
        return false;
    std::size_t end = 0;
    while (end != std::string_view::npos)
    {
        // Each round takes a longer piece of the path: for A\B\C it is A, then A\B, then the whole
        // path once find returns npos. Parents that exist keep the spelling they already have.
        end = path.find('\\', end + 1);
        const std::string_view part = path.substr(0, end);
        const std::string folded = Fold(part);
        if (m_mapKeys.find(folded) == m_mapKeys.end())
            m_mapKeys.emplace(folded, SKey{std::string(part), {}});
    }
    return true;
}

bool CRegistryTree::DeleteKey(std::string_view path)
{
    // Refusing keys with subkeys keeps the rule that every stored key's parents are stored too.
    if (path.empty() || !Find(path) || HasSubkeys(path))
        return false;
    m_mapKeys.erase(Fold(path));
    return true;
}

const SRegValue* CRegistryTree::FindValue(std::string_view path, std::string_view name) const
{
    const SKey* key = Find(path);
    if (!key)
        return nullptr;
    for (const SRegValue& v : key->values)
    {
        // The pointer returned leads into the key's vector, so adding or erasing values of that
        // key can make it invalid.
        if (EqualNoCaseAscii(v.name, name))
            return &v;
    }
    return nullptr;
}

const std::vector<SRegValue>* CRegistryTree::Values(std::string_view path) const
{
    const SKey* key = Find(path);
    return key ? &key->values : nullptr;
}

void CRegistryTree::SetValue(std::string_view path, const SRegValue& value)
{
    if (!Find(path))
    {
        // CreateKey does nothing for the empty path, since HasKey already reports it as present,
        // so the root's entry has to be made here.
        if (path.empty())
            m_mapKeys.emplace(std::string(), SKey{});
        else
            CreateKey(path);
    }
    SKey& key = *Find(path);
    for (SRegValue& v : key.values)
    {
        if (EqualNoCaseAscii(v.name, value.name))
        {
            // Only type and data are replaced, so the value keeps its place in the order and the
            // spelling of its name.
            v.type = value.type;
            v.data = value.data;
            return;
        }
    }
    key.values.push_back(value);
}

bool CRegistryTree::DeleteValue(std::string_view path, std::string_view name)
{
    SKey* key = Find(path);
    if (!key)
        return false;
    const auto it = std::find_if(key->values.begin(), key->values.end(),
                                 [&](const SRegValue& v) { return EqualNoCaseAscii(v.name, name); });
    if (it == key->values.end())
        return false;
    key->values.erase(it);
    return true;
}

void CRegistryTree::ReplaceValues(std::string_view path, const std::vector<SRegValue>& values)
{
    if (SKey* key = Find(path))
        key->values.clear();
    // Does nothing when the key exists, and makes sure it exists even when values is empty.
    CreateKey(path);
    // Going through SetValue merges names that differ only in case: the later data wins, under the
    // name given first.
    for (const SRegValue& v : values)
        SetValue(path, v);
}

std::string CRegistryTree::Format() const
{
    std::string out(kHeader);
    out += "\r\n\r\n";
    // Map order puts a parent before its subkeys, because a path sorts after any shorter path it
    // begins with.
    for (const auto& [folded, key] : m_mapKeys)
    {
        out += '[';
        out += kRoot;
        if (!key.path.empty())
        {
            out += '\\';
            out += key.path;
        }
        out += "]\r\n";
        for (const SRegValue& v : key.values)
        {
            if (v.name.empty())
                out += '@';
            else
                AppendQuoted(out, v.name);
            out += '=';
            const std::string_view data = v.data;
            // Quoted form is used only if reading it back gives the same bytes: one zero, at the
            // very end, and no line ends. Other REG_SZ data, even when empty, goes out as
            // "hex(1):". The test for empty data comes first because end() - 1 needs at least one
            // character.
            const bool plainText = v.type == REG_SZ && !data.empty() && data.back() == '\0' &&
                                   std::none_of(data.begin(), data.end() - 1, [](char c) {
                                       return c == '\0' || c == '\r' || c == '\n';
                                   });
            if (v.type == REG_DWORD && data.size() == 4)
            {
                // The BYTE casts stop a negative char from spreading its sign over the higher
                // bytes.
                const DWORD n = DWORD(BYTE(data[0])) | DWORD(BYTE(data[1])) << 8 | DWORD(BYTE(data[2])) << 16 |
                                DWORD(BYTE(data[3])) << 24;
                out += "dword:" + Hex(n, 8);
            }
            else if (plainText)
            {
                // The terminating zero is left off here and put back by ReadData.
                AppendQuoted(out, data.substr(0, data.size() - 1));
            }
            else
            {
                // A REG_DWORD whose data is not four bytes long also lands here, as "hex(4):", so
                // its odd length survives.
                out += v.type == REG_BINARY ? std::string("hex:") : "hex(" + Hex(v.type, 1) + "):";
                for (std::size_t i = 0; i < data.size(); ++i)
                {
                    if (i != 0)
                        out += ',';
                    out += Hex(BYTE(data[i]), 2);
                }
            }
            out += "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

bool CRegistryTree::Parse(std::string_view text, CRegistryTree& out, std::string& error,
                          std::vector<std::string>* skipped)
{
    // Everything is built here first, so a failure on a later line leaves out untouched.
    CRegistryTree tree;
    std::string current;  // path of the section being read
    bool inSection = false;
    bool inBadSection = false;  // the values under a key line that could not be read
    int lineNo = 0;
    std::size_t pos = 0;
    auto fail = [&](const char* why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    // Leaves a malformed line out when that is allowed; false when the parse fails.
    auto skip = [&](const char* why) {
        // The result tells the caller whether to go on: callers return at once on false and
        // otherwise move to the next line.
        if (skipped == nullptr)
            return fail(why);
        skipped->push_back("line " + std::to_string(lineNo) + ": " + why);
        return true;
    };
    auto nextLine = [&](std::string_view& line) {
        if (pos >= text.size())
            return false;
        auto end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        line = text.substr(pos, end - pos);
        // Steps over the line feed. For a last line without one, pos ends up beyond the text,
        // which the test at the top allows for.
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        ++lineNo;
        return true;
    };

    std::string_view line;
    // Calls fail directly rather than skip, so a wrong first line ends the parse even when skipped
    // is given.
    if (!nextLine(line) || line != kHeader)
        return fail("the first line is not REGEDIT4");
    while (nextLine(line))
    {
        std::string joined;
        bool bCutShort = false;
        // A hex value may go on over several lines, each but the last ending in a backslash.
        while (!line.empty() && line.back() == '\\')
        {
            // The backslash is dropped and the next line's indent trimmed, so "hex:01,\" followed
            // by "  02" reads as "hex:01,02". A complaint about a joined line carries the number
            // of its last physical line.
            joined.append(line.substr(0, line.size() - 1));
            if (!nextLine(line))
            {
                bCutShort = true;
                break;
            }
            line = TrimBlanks(line);
        }
        if (bCutShort)
        {
            if (!skip("the file ends inside a continued line"))
                return false;
            break;
        }
        if (!joined.empty())
        {
            joined.append(line);
            // line now views joined, which lives for this round of the loop only; current and
            // value therefore take copies.
            line = joined;
        }
        const std::string_view trimmed = TrimBlanks(line);
        if (trimmed.empty() || trimmed.front() == ';')
            continue;
        if (trimmed.front() == '[')
        {
            const char* why = nullptr;
            // For a lone "[" the length wraps to a huge number, which substr cuts to what is
            // there; the check for ] then refuses the line.
            std::string_view name = trimmed.substr(1, trimmed.size() - 2);
            if (trimmed.back() != ']')
                why = "a key line does not end in ]";
            else if (!StartsWithNoCase(name, kRoot))
                why = "a key outside HKEY_CURRENT_USER";
            else
            {
                name.remove_prefix(kRoot.size());
                if (!name.empty())
                {
                    // Without this check a longer name that merely begins with the root's, such as
                    // HKEY_CURRENT_USERS, would pass as the root.
                    if (name.front() != '\\')
                        why = "a key outside HKEY_CURRENT_USER";
                    else
                        name.remove_prefix(1);
                }
                if (why == nullptr && !IsValidPath(name))
                    why = "a malformed key path";
            }
            if (why != nullptr)
            {
                if (!skip(why))
                    return false;
                // Leaves the previous section as well; otherwise the values under the bad key line
                // would be stored in the key before it.
                inSection = false;
                inBadSection = true;
                continue;
            }
            current.assign(name);
            // A root section creates no entry by itself, so one without values leaves no trace in
            // the tree.
            if (!current.empty())
                tree.CreateKey(current);
            inSection = true;
            inBadSection = false;
            continue;
        }
        if (!inSection)
        {
            if (!skip(inBadSection ? "a value of a key line that could not be read" : "a value before the first key"))
                return false;
            continue;
        }
        SRegValue value;
        std::string_view rest = trimmed;
        const char* why = nullptr;
        // @ stands for the value with the empty name, which is what value.name still holds.
        if (rest.front() == '@')
            rest.remove_prefix(1);
        else if (!ReadQuoted(rest, value.name))
            why = "a malformed value name";
        if (why == nullptr)
        {
            rest = TrimBlanks(rest);
            if (rest.empty() || rest.front() != '=')
                why = "a value without =";
            else if (rest = TrimBlanks(rest.substr(1)); !ReadData(rest, value))
                why = "malformed value data";
        }
        if (why != nullptr)
        {
            if (!skip(why))
                return false;
            continue;
        }
        // A name that comes twice in one key, or a key section that is repeated, merges here, with
        // the later data winning.
        tree.SetValue(current, value);
    }
    out = std::move(tree);
    error.clear();
    return true;
}

} // namespace zant::platform
