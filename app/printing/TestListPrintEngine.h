#pragma once
// The page metrics of the list printouts and the printed width of each list column: the
// columns span the page between its margins in the proportions of the screen columns.
#include "foundation/Types.h"
#include "foundation/controls/OrvinPrintEngine.h"

#include <QImage>

#include <map>
#include <vector>

class COrvinListCtrl;

class CTestListPrintEngine : public COrvinPrintEngine
{
public:
    // The page set-up, then the printed widths of the list's columns.
    void SetupColumns(const COrvinListCtrl& list, CLoEnglishPainter& dc);
    // Where column i starts: one character width plus the printed widths of the columns before.
    int GetColumnX(int i) const;
    // A bitmap resource stretched into rect as DrawBitmap draws it, each picture loaded once for
    // the job: a printer that keeps what it was given (a PDF file) then holds it once, not once
    // per item line.
    void DrawJobBitmap(CLoEnglishPainter& dc, const LoRect& rect, UINT bitmapId);

    std::vector<UINT> m_arrColumnWidths;

private:
    std::map<UINT, QImage> m_Bitmaps;
};
