// A colour-scheme file of any bytes gives every colour of the scheme a value, in table order.
#include "app/colours/ColorListArr.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CColorListArr scheme;
    for (const CColorListItem::Entry& e : CColorListArr::DefaultTable())
        scheme.emplace_back(e);
    scheme.FromText(std::string(reinterpret_cast<const char*>(data), size));
    if (scheme.size() != CColorListArr::DefaultTable().size())
        std::abort();
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (scheme[i].m_nNameID != CColorListArr::DefaultTable()[i].nNameID || (scheme[i].m_crColour >> 24) != 0)
            std::abort();
    return 0;
}
