// Reads test group records one after the other, as a board file holds them, through the
// program's own archive. A record either loads whole or throws CArchiveException and leaves
// the group as it was; whatever loaded stores and reads back the same.
#include "foundation/Archive.h"
#include "model/ZSpread.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
bool Same(const CZSpread& a, const CZSpread& b)
{
    return a.m_strName == b.m_strName && std::memcmp(&a.m_dSpreadLimit, &b.m_dSpreadLimit, sizeof(double)) == 0 &&
           a.m_dVersion == b.m_dVersion;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CArchive ar(std::string(reinterpret_cast<const char*>(data), size), "fuzz.zif");
    CZSpread group;
    while (ar.BytesRemaining() > 0)
    {
        CZSpread before;
        before = group;
        try
        {
            group.Serialize(ar);
        }
        catch (const CArchiveException&)
        {
            if (!Same(group, before))
                std::abort();
            break;
        }
        CArchive out("fuzz.zif");
        group.Serialize(out);
        CArchive in(out.GetBuffer(), "fuzz.zif");
        CZSpread back;
        back.Serialize(in);
        if (!Same(back, group) || in.BytesRemaining() != 0)
            std::abort();
        (void)group.IsEmpty();
        (void)(group != back);
    }
    return 0;
}
