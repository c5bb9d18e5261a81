#pragma once
// The page metrics of the list printouts and the printed width of each list column: the
// columns span the page between its margins in the proportions of the screen columns.
#include "foundation/Types.h"
#include "foundation/controls/OrvinPrintEngine.h"

#include <vector>

class COrvinListCtrl;

class CTestListPrintEngine : public COrvinPrintEngine
{
public:
    // The page set-up, then the printed widths of the list's columns.
    void SetupColumns(const COrvinListCtrl& list, CLoEnglishPainter& dc);
    // Where column i starts: one character width plus the printed widths of the columns before.
    int GetColumnX(int i) const;

    std::vector<UINT> m_arrColumnWidths;
};
