/*
 * Converts a list's screen column widths into printed widths, from which column positions are
 * summed, and draws bitmaps through a cache held by the engine object.
 */
#include "app/printing/TestListPrintEngine.h"

#include "foundation/controls/BitmapResources.h"
#include "foundation/controls/LoEnglishPainter.h"
#include "foundation/controls/OrvinListCtrl.h"

#include <QHeaderView>

void CTestListPrintEngine::SetupColumns(const COrvinListCtrl& list, CLoEnglishPainter& dc)
{
    SetupPage(dc);
    m_arrColumnWidths.clear();
    const QHeaderView* header = list.horizontalHeader();
    long long sum = 0;
    for (int i = 0; i < header->count(); ++i)
        sum += header->sectionSize(i);
    for (int i = 0; i < header->count(); ++i)
    {
        // With a page width of 800, a character width of 10 and screen columns of 100 and 300, the
        // printed widths are 780 * 100 / 400 = 195 and 585. Without any screen width they are 0.
        const long long width =
            sum > 0 ? static_cast<long long>(m_nPageWidth - 2 * m_nCharWidth) * header->sectionSize(i) / sum : 0;
        m_arrColumnWidths.push_back(static_cast<UINT>(std::max(0LL, width)));
    }
}

int CTestListPrintEngine::GetColumnX(int i) const
{
    int x = m_nCharWidth;
    // An index past the last column gives the right edge of the last one.
    for (int c = 0; c < i && c < static_cast<int>(m_arrColumnWidths.size()); ++c)
        x += static_cast<int>(m_arrColumnWidths[static_cast<std::size_t>(c)]);
    return x;
}

void CTestListPrintEngine::DrawJobBitmap(CLoEnglishPainter& dc, const LoRect& rect, UINT bitmapId)
{
    auto it = m_Bitmaps.find(bitmapId);
    // A failed load is cached as a null image too, so it is not tried again.
    if (it == m_Bitmaps.end())
        it = m_Bitmaps.emplace(bitmapId, CBitmapResources::Load(bitmapId)).first;
    if (it->second.isNull())
    {
        // The print engine's own drawing reports the missing picture.
        DrawBitmap(dc, rect, bitmapId);
        return;
    }
    dc.DrawImage(rect, it->second);
}
