#pragma once
// The per-user key tree in memory, and its 8-bit export text form: "REGEDIT4", a blank line,
// one "[HKEY_CURRENT_USER\...]" section per key and one line per value. Key and value names
// compare without case; the case first given is kept for writing.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zant::platform
{

using RegType = std::uint32_t;

constexpr RegType REG_NONE = 0;
constexpr RegType REG_SZ = 1;
constexpr RegType REG_BINARY = 3;
constexpr RegType REG_DWORD = 4;

// One named value: its type and its raw bytes (a text with its terminating zero).
struct SRegValue
{
    std::string name;
    RegType type = REG_NONE;
    std::string data;
};

class CRegistryTree
{
public:
    // Reads export text. False with a line number and reason in error when the text is not a
    // well-formed export; out is then left as it was. With skipped given, only a text that
    // does not begin with the export's first line fails: every other malformed line is left
    // out (a key line with the values under it) and named in skipped ("line 7: why").
    static bool Parse(std::string_view text, CRegistryTree& out, std::string& error,
                      std::vector<std::string>* skipped = nullptr);
    // The export text of the whole tree, CR LF line ends.
    std::string Format() const;

    // Key paths are below the root, parts separated by backslashes, no leading or trailing one.
    static bool IsValidPath(std::string_view path);

    bool HasKey(std::string_view path) const;
    bool HasSubkeys(std::string_view path) const;
    // Creates the key and every missing key along its path; false when it was there already.
    bool CreateKey(std::string_view path);
    // Removes a key that has no subkeys; false when it is missing or has subkeys.
    bool DeleteKey(std::string_view path);

    const SRegValue* FindValue(std::string_view path, std::string_view name) const;
    // Every value of the key in the order they are kept; null when the key is missing.
    const std::vector<SRegValue>* Values(std::string_view path) const;
    // Sets a value of an existing key (created when missing).
    void SetValue(std::string_view path, const SRegValue& value);
    bool DeleteValue(std::string_view path, std::string_view name);
    // Replaces every value of the key by values; its subkeys stay as they are.
    void ReplaceValues(std::string_view path, const std::vector<SRegValue>& values);

    void Clear() { m_mapKeys.clear(); }
    bool IsEmpty() const { return m_mapKeys.empty(); }

private:
    struct SKey
    {
        std::string path;
        std::vector<SRegValue> values;
    };
    static std::string Fold(std::string_view text);
    SKey* Find(std::string_view path);
    const SKey* Find(std::string_view path) const;

    std::map<std::string, SKey> m_mapKeys;  // by folded path
};

} // namespace zant::platform
