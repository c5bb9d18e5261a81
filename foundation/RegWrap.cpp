/*
 * Reads and writes typed values and arrays under one registry key, falling back to the caller's
 * default when a single value cannot be read. Each operation opens the key, does its work and
 * closes it again, so no handle stays open between calls. Single-value reads can instead be served
 * from a snapshot held in memory, which lasts until the key path changes or a key is opened for
 * writing. Arrays live in a subkey as a count and numbered elements; they are read from the
 * registry even while a snapshot is held.
 */
#include "foundation/RegWrap.h"

#include "foundation/Numbers.h"
#include "foundation/StringTable.h"
#include "platform/TextEncoding.h"

#include <climits>
#include <cstring>
#include <map>

namespace
{

constexpr DWORD kTextBufferBytes = 200;  // 199 characters and the terminating zero

// Strips backslashes at both ends, so ArrayPath can join two parts with exactly one between them;
// null gives an empty path.
std::string TrimPath(const char* keyPath)
{
    std::string path = keyPath ? keyPath : "";
    while (!path.empty() && path.front() == '\\')
        path.erase(0, 1);
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path;
}

// Stores the number least significant byte first, the order DwordOf expects: 0x01020304 becomes
// the bytes 04 03 02 01.
zant::platform::SRegValue DwordValue(std::string name, DWORD n)
{
    return {std::move(name), REG_DWORD,
            std::string{char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char(n >> 24)}};
}

// Cuts the text at its first zero byte and stores that zero with it, since TextOf rejects data
// without one: "abc" takes 4 bytes.
zant::platform::SRegValue TextValue(std::string name, const std::string& text)
{
    return {std::move(name), REG_SZ, std::string(text.c_str(), std::strlen(text.c_str()) + 1)};
}

// A text value as a 200-byte buffer reads it: the text up to its zero, which must be there.
bool TextOf(const char* data, std::size_t size, std::string& out)
{
    // Snapshot and array values can be longer than the buffer of a direct read; this test gives
    // them the same limit, so a value reads alike on either way.
    if (size > kTextBufferBytes)
        return false;
    const void* zero = std::memchr(data, 0, size);
    if (!zero)
        return false;  // no terminating zero within what was stored
    out.assign(data, static_cast<const char*>(zero) - data);
    return true;
}

// A number value: exactly 4 bytes, least significant first, whatever its type.
bool DwordOf(const std::string& data, DWORD& out)
{
    if (data.size() != 4)
        return false;
    // The cast to BYTE comes first, because a signed char 0x80 would otherwise widen to 0xFFFFFF80
    // and spoil the higher bytes.
    const auto b = [&](int i) { return DWORD(static_cast<BYTE>(data[static_cast<std::size_t>(i)])); };
    out = b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
    return true;
}

// The elements of an array below its count, in the order of their indexes, from the values of
// its subkey read at once. Element i is named "%s_%i" with i, so only names of exactly that
// form are elements; a count far beyond the values the subkey holds costs nothing.
std::vector<const zant::platform::SRegValue*> ArrayElements(const std::vector<zant::platform::SRegValue>& values,
                                                            const char* name)
{
    const std::string countName = zant::Format("%sSize", name);
    DWORD count = 0;
    for (const auto& v : values)
    {
        if (zant::platform::EqualNoCaseAscii(v.name, countName))
        {
            // An unreadable count is taken as 0, which makes the array empty.
            if (!DwordOf(v.data, count))
                count = 0;
            break;
        }
    }
    const std::string prefix = zant::Format("%s_", name);
    // The map orders by number, so element 10 follows element 2 whatever order the values came in.
    // It holds pointers into values, which must therefore outlive the result.
    std::map<DWORD, const zant::platform::SRegValue*> byIndex;
    for (const auto& v : values)
    {
        if (count == 0 || v.name.size() <= prefix.size() ||
            !zant::platform::EqualNoCaseAscii(std::string_view(v.name).substr(0, prefix.size()), prefix))
            continue;
        const std::string suffix = v.name.substr(prefix.size());
        const long long k = zant::AtoLL(suffix.c_str());
        // Printing the number again must give the same suffix, so "3" passes while "03" and "3x"
        // do not. The range is tested first to keep the cast to int exact.
        if (k < INT_MIN || k > INT_MAX || zant::Format("%i", static_cast<int>(k)) != suffix)
            continue;
        // A negative index wraps to a large number: -1 becomes 4294967295, which is below no
        // count.
        const auto index = static_cast<DWORD>(static_cast<int>(k));
        if (index < count)
            byIndex.emplace(index, &v);
    }
    std::vector<const zant::platform::SRegValue*> elements;
    for (const auto& [index, pValue] : byIndex)
        elements.push_back(pValue);
    return elements;
}

} // namespace

CRegWrap::CRegWrap(const char* keyPath, HKEY root) : m_hRoot(root), m_strKeyPath(TrimPath(keyPath)) {}

CRegWrap::~CRegWrap()
{
    Close();
}

void CRegWrap::SetKeyPath(const char* keyPath)
{
    m_strKeyPath = TrimPath(keyPath);
    // The snapshot belongs to the old key and must not answer for the new one.
    m_bSnapshot = false;
    m_vecSnapshot.clear();
}

// If the key cannot be opened or read, the snapshot is empty but still in force, so later
// single-value reads give their defaults without trying the registry again.
void CRegWrap::TakeSnapshot()
{
    std::vector<zant::platform::SRegValue> values;
    // Opened as every reader opens it (a missing key is made), then read at once.
    if (Open(m_strKeyPath, KEY_READ) && RegQueryAllValues(m_hKey, values) != ERROR_SUCCESS)
        values.clear();
    Close();
    UseSnapshot(std::move(values));
}

void CRegWrap::UseSnapshot(std::vector<zant::platform::SRegValue> values)
{
    m_vecSnapshot = std::move(values);
    m_bSnapshot = true;
}

bool CRegWrap::FindInSnapshot(const char* name, std::string& data) const
{
    for (const auto& v : m_vecSnapshot)
    {
        if (zant::platform::EqualNoCaseAscii(v.name, name ? name : ""))
        {
            data = v.data;
            return true;
        }
    }
    return false;
}

bool CRegWrap::Open(const std::string& path, REGSAM access)
{
    // The object holds one handle, so an earlier one is released before it is overwritten.
    Close();
    if (access != KEY_READ)
    {
        // A change makes the values read before stale.
        m_bSnapshot = false;
        m_vecSnapshot.clear();
    }
    // Comes after the snapshot is dropped, so even a change that fails here ends the snapshot.
    if (path.empty())
        return false;
    if (RegCreateKeyEx(m_hRoot, path.c_str(), access, &m_hKey) != ERROR_SUCCESS)
    {
        // Close tests this handle, so a failed open must leave it null.
        m_hKey = nullptr;
        return false;
    }
    return true;
}

bool CRegWrap::OpenForReading()
{
    // A snapshot needs no handle, and m_hKey may be null after this returns true; QueryText and
    // QueryDWORD therefore test m_bSnapshot before using it. An empty path fails in both cases.
    return m_bSnapshot ? !m_strKeyPath.empty() : Open(m_strKeyPath, KEY_READ);
}

void CRegWrap::Close()
{
    if (m_hKey)
        RegCloseKey(m_hKey);
    m_hKey = nullptr;
}

std::string CRegWrap::ArrayPath(const char* subkey) const
{
    const std::string sub = TrimPath(subkey);
    // With one part empty the other stands alone, without a backslash; an empty subkey means the
    // key itself.
    if (m_strKeyPath.empty() || sub.empty())
        return m_strKeyPath + sub;
    return m_strKeyPath + '\\' + sub;
}

bool CRegWrap::QueryText(const char* name, std::string& out)
{
    if (m_bSnapshot)
    {
        std::string data;
        return FindInSnapshot(name, data) && TextOf(data.data(), data.size(), out);
    }
    BYTE buf[kTextBufferBytes];
    DWORD size = sizeof buf;
    // size goes in as the room in buf and comes back as the bytes stored. A longer value makes the
    // call fail, so the caller gets its default and not a cut text.
    if (RegQueryValueEx(m_hKey, name, nullptr, buf, &size) != ERROR_SUCCESS)
        return false;
    return TextOf(reinterpret_cast<const char*>(buf), size, out);
}

bool CRegWrap::QueryDWORD(const char* name, DWORD& out)
{
    if (m_bSnapshot)
    {
        std::string data;
        return FindInSnapshot(name, data) && DwordOf(data, out);
    }
    BYTE buf[4];
    DWORD size = sizeof buf;
    // The type is not asked for, so any value of exactly 4 bytes counts as a number.
    if (RegQueryValueEx(m_hKey, name, nullptr, buf, &size) != ERROR_SUCCESS || size != 4)
        return false;
    return DwordOf(std::string(reinterpret_cast<const char*>(buf), size), out);
}

void CRegWrap::ReadDWORD(const char* name, DWORD* out, DWORD defaultValue)
{
    DWORD value = defaultValue;
    if (OpenForReading() && !QueryDWORD(name, value))
        value = defaultValue;
    Close();
    *out = value;
}

void CRegWrap::ReadString(const char* name, std::string& out, const char* defaultValue)
{
    std::string value;
    const bool ok = OpenForReading() && QueryText(name, value);
    Close();
    // The result is built before out is assigned, so defaultValue may point into out's own text.
    out = ok ? value : std::string(defaultValue ? defaultValue : "");
}

void CRegWrap::ReadString(const char* name, std::string& out, UINT defaultStringId)
{
    const std::string defaultValue = LoadStr(defaultStringId);
    ReadString(name, out, defaultValue.c_str());
}

void CRegWrap::ReadDouble(const char* name, double* out, double defaultValue)
{
    std::string text;
    const bool ok = OpenForReading() && QueryText(name, text);
    Close();
    *out = ok ? zant::AtoF(text) : defaultValue;
}

void CRegWrap::ReadColour(const char* name, COLORREF* out, COLORREF defaultValue)
{
    std::string text;
    const bool ok = OpenForReading() && QueryText(name, text);
    Close();
    if (!ok)
    {
        *out = defaultValue;
        return;
    }
    // For "255,128,0" the commas are at 3 and 7: red is the 3 characters from 0, green the 7 - 3 -
    // 1 = 3 characters from 4, blue the rest from 8. Text without a comma goes whole into blue,
    // with red and green 0.
    const auto first = text.find(',');
    const auto second = first == std::string::npos ? std::string::npos : text.find(',', first + 1);
    const int red = first == std::string::npos ? 0 : zant::AtoI(text.substr(0, first));
    const int green = second == std::string::npos ? 0 : zant::AtoI(text.substr(first + 1, second - first - 1));
    const int blue = zant::AtoI(second == std::string::npos ? text : text.substr(second + 1));
    *out = RGB(static_cast<unsigned>(red), static_cast<unsigned>(green), static_cast<unsigned>(blue));
}

void CRegWrap::ReadStringArray(const char* subkey, const char* name, std::vector<std::string>& out)
{
    // Cleared before the open, so a subkey that cannot be read gives an empty array and not the
    // old content.
    out.clear();
    std::vector<zant::platform::SRegValue> values;
    if (Open(ArrayPath(subkey), KEY_READ) && RegQueryAllValues(m_hKey, values) == ERROR_SUCCESS)
    {
        // An element that is missing or too long is skipped; the ones after it move up.
        for (const zant::platform::SRegValue* v : ArrayElements(values, name))
        {
            std::string text;
            if (TextOf(v->data.data(), v->data.size(), text))
                out.push_back(text);
        }
    }
    Close();
}

void CRegWrap::ReadUIntArray(const char* subkey, const char* name, std::vector<UINT>& out)
{
    out.clear();
    std::vector<zant::platform::SRegValue> values;
    if (Open(ArrayPath(subkey), KEY_READ) && RegQueryAllValues(m_hKey, values) == ERROR_SUCCESS)
    {
        for (const zant::platform::SRegValue* v : ArrayElements(values, name))
        {
            DWORD n = 0;
            // An element that is not 4 bytes long is left out and later ones move up, so positions
            // in out can differ from the stored indexes.
            if (DwordOf(v->data, n))
                out.push_back(n);
        }
    }
    Close();
}

void CRegWrap::WriteDWORD(const char* name, DWORD value)
{
    // Opening for more than KEY_READ also drops the snapshot, so the next read sees the new value.
    if (Open(m_strKeyPath, KEY_ALL_ACCESS))
    {
        const auto v = DwordValue(name, value);
        RegSetValueEx(m_hKey, name, REG_DWORD, reinterpret_cast<const BYTE*>(v.data.data()), 4);
    }
    Close();
}

void CRegWrap::WriteString(const char* name, const char* value)
{
    if (Open(m_strKeyPath, KEY_ALL_ACCESS))
    {
        // Null is stored as empty text, a single zero byte.
        const char* text = value ? value : "";
        RegSetValueEx(m_hKey, name, REG_SZ, reinterpret_cast<const BYTE*>(text),
                      static_cast<DWORD>(std::strlen(text) + 1));
    }
    Close();
}

void CRegWrap::WriteDouble(const char* name, double value)
{
    // "%e" keeps six decimals, so 0.123456789 is stored as "1.234568e-01" and reads back rounded.
    WriteString(name, zant::Format("%e", value).c_str());
}

void CRegWrap::WriteColour(const char* name, COLORREF value)
{
    // Red, green and blue in decimal, the order in which ReadColour takes them apart.
    WriteString(name, zant::Format("%u,%u,%u", GetRValue(value), GetGValue(value), GetBValue(value)).c_str());
}

void CRegWrap::WriteArray(const char* subkey, const char* name, std::vector<zant::platform::SRegValue> elements)
{
    // The count and the elements replace every value of the subkey in one save; keys below
    // the subkey (the colour schemes beside their list) are kept.
    elements.insert(elements.begin(), DwordValue(zant::Format("%sSize", name), static_cast<DWORD>(elements.size())));
    if (Open(ArrayPath(subkey), KEY_ALL_ACCESS))
        RegReplaceAllValues(m_hKey, elements);
    Close();
}

void CRegWrap::WriteStringArray(const char* subkey, const char* name, const std::vector<std::string>& values)
{
    std::vector<zant::platform::SRegValue> elements;
    // Indexes start at 0, so the last one is below the count, as ArrayElements requires.
    for (std::size_t i = 0; i < values.size(); ++i)
        elements.push_back(TextValue(zant::Format("%s_%i", name, static_cast<int>(i)), values[i]));
    WriteArray(subkey, name, std::move(elements));
}

void CRegWrap::WriteUIntArray(const char* subkey, const char* name, const std::vector<UINT>& values)
{
    std::vector<zant::platform::SRegValue> elements;
    for (std::size_t i = 0; i < values.size(); ++i)
        elements.push_back(DwordValue(zant::Format("%s_%i", name, static_cast<int>(i)), values[i]));
    WriteArray(subkey, name, std::move(elements));
}

BOOL CRegWrap::DeleteValue(const char* name)
{
    // FALSE covers a key that cannot be opened as well as a failed deletion, for instance of a
    // value that does not exist.
    const bool ok = Open(m_strKeyPath, KEY_ALL_ACCESS) && RegDeleteValue(m_hKey, name) == ERROR_SUCCESS;
    Close();
    return ok ? TRUE : FALSE;
}

BOOL CRegWrap::DeleteKey(const char* subkey)
{
    // subkey is relative to the key path, and the key itself stays.
    const bool ok = Open(m_strKeyPath, KEY_ALL_ACCESS) && RegDeleteKey(m_hKey, subkey) == ERROR_SUCCESS;
    Close();
    return ok ? TRUE : FALSE;
}
