#include "foundation/StringTable.h"

#include "resources/StringTableData.h"

#include <unordered_map>

namespace
{

const std::unordered_map<UINT, const char*>& BuiltIn()
{
    static const std::unordered_map<UINT, const char*> table = [] {
        std::unordered_map<UINT, const char*> t;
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
    if (auto it = o.find(id); it != o.end())
        return it->second;
    const auto& t = BuiltIn();
    if (auto it = t.find(id); it != t.end())
        return it->second;
    return std::string();
}

bool CStringTable::Has(UINT id) { return Overrides().count(id) != 0 || BuiltIn().count(id) != 0; }

void CStringTable::SetOverrides(std::map<UINT, std::string> overrides) { Overrides() = std::move(overrides); }
