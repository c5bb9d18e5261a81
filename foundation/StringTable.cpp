/*
 * Looks up texts by number in two maps, the replacements first and the built-in rows second. Both
 * maps are local statics created on first use, so a lookup works even during static
 * initialisation. SetOverrides filters a new set against the built-in patterns before it replaces
 * the old set as a whole.
 */
#include "foundation/StringTable.h"

#include "resources/StringTableData.h"

#include <cstring>
#include <unordered_map>

namespace
{

const std::unordered_map<UINT, const char*>& BuiltIn()
{
    static const std::unordered_map<UINT, const char*> table = [] {
        std::unordered_map<UINT, const char*> t;
        // emplace keeps the first row if an id occurs twice.
        for (std::size_t i = 0; i < zant::resources::kStringRowCount; ++i)
            t.emplace(zant::resources::kStringRows[i].id, zant::resources::kStringRows[i].text);
        return t;
    }();
    return table;
}

std::map<UINT, std::string>& Overrides()
{
    static std::map<UINT, std::string> overrides;
    return overrides;
}

} // namespace

std::string CStringTable::Load(UINT id)
{
    const auto& o = Overrides();
    // A replacement that is an empty text still counts as found and hides the built-in one.
    if (auto it = o.find(id); it != o.end())
        return it->second;
    const auto& t = BuiltIn();
    if (auto it = t.find(id); it != t.end())
        return it->second;
    return std::string();
}

bool CStringTable::Has(UINT id) { return Overrides().count(id) != 0 || BuiltIn().count(id) != 0; }

// Two patterns with equal results take the same arguments: "%-8ld" gives "ld" and "%*d" gives
// "*d", while width and precision digits are ignored.
std::string CStringTable::ConversionsOf(const std::string& text)
{
    std::string conversions;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
            continue;
        ++i;
        // Flags, width, precision and length, then the conversion letter.
        while (i < text.size() && std::strchr("-+ #0123456789.*hlLqjzt", text[i]) != nullptr)
        {
            if (std::strchr("*hlLqjzt", text[i]) != nullptr)
                conversions.push_back(text[i]);  // these change what the argument is
            ++i;
        }
        // The second sign of "%%" is consumed here, so "%%d" yields nothing.
        if (i < text.size() && text[i] != '%')
            conversions.push_back(text[i]);
    }
    return conversions;
}

std::vector<UINT> CStringTable::SetOverrides(std::map<UINT, std::string> overrides)
{
    std::vector<UINT> dropped;
    const auto& t = BuiltIn();
    for (auto it = overrides.begin(); it != overrides.end();)
    {
        const auto builtIn = t.find(it->first);
        // Order counts too: "%s %d" in place of "%d %s" is dropped. An id without a built-in text
        // has nothing to compare with and is kept.
        if (builtIn != t.end() && ConversionsOf(builtIn->second) != ConversionsOf(it->second))
        {
            dropped.push_back(it->first);
            it = overrides.erase(it);
        }
        else
            ++it;
    }
    Overrides() = std::move(overrides);
    return dropped;
}
