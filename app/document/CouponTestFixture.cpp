/*
 * Loads a coupon fixture record from an archive and keeps its grid size and integer list, reading
 * past the cell data without storing it. Serialize picks the layout from the leading version
 * number, and ReadGrid handles the part the known layouts share. SetGrid guards the dimensions, so
 * a grid outside the limits leaves the object's size unchanged while the read position still moves
 * past its cells.
 */
#include "app/document/CouponTestFixture.h"

#include "app/document/BoardArchive.h"
#include "foundation/Archive.h"

#include <cstdint>

namespace
{
constexpr std::size_t kCellBytes = 16; // two doubles per coupon position
}

CCouponTestFixture::CCouponTestFixture() : m_IntList(1, 0) {}

BOOL CCouponTestFixture::SetGrid(int nColumns, int nRows)
{
    if (nColumns < 1 || nColumns > kMaxGrid || nRows < 1 || nRows > kMaxGrid)
        return FALSE;
    m_nColumns = nColumns;
    m_nRows = nRows;
    m_IntList.assign(static_cast<std::size_t>(nColumns) * static_cast<std::size_t>(nRows), 0);
    return TRUE;
}

void CCouponTestFixture::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        return;
    const DWORD dwVersion = ar.ReadDWord();
    if (dwVersion == 1 || dwVersion == 100)
    {
        ReadGrid(ar);
        return;
    }
    if (dwVersion == kCurrentVersion)
    {
        // ReadGrid may size the list to the grid, but the stored list then replaces it, so its
        // length need not equal columns times rows.
        ReadGrid(ar);
        const std::size_t nCount = ar.ReadCount(4);
        std::vector<int> list(nCount);
        for (int& n : list)
            n = ar.ReadInt();
        m_IntList = std::move(list);
        return;
    }
    CBoardArchive::ShowVersionMessage(ar.GetFilePath(), static_cast<double>(dwVersion),
                                      static_cast<double>(kCurrentVersion));
}

void CCouponTestFixture::ReadGrid(CArchive& ar)
{
    const std::int32_t nColumns = ar.ReadInt();
    const std::int32_t nRows = ar.ReadInt();
    SetGrid(nColumns, nRows); // keeps the previous grid when either lies outside 1 .. 40
    ar.ReadDWord();           // unused
    // The cells follow as the file counts them, whatever the grid kept.
    const std::uint64_t nCells =
        nColumns > 0 && nRows > 0 ? static_cast<std::uint64_t>(nColumns) * static_cast<std::uint64_t>(nRows) : 0;
    // Dividing the bytes left avoids overflow: two huge dimensions give a product that fits 64
    // bits, but not once multiplied by 16. A 41 by 2 grid is refused by SetGrid, yet its 82 cells
    // still take 1312 bytes.
    if (nCells > ar.BytesRemaining() / kCellBytes)
        ar.Fail(CArchiveException::endOfFile, "coupon fixture claims more cells than the file holds");
    ar.ReadBytes(static_cast<std::size_t>(nCells * kCellBytes));
}
