#pragma once
// One run of the print road: the page range, the page being printed and whether the run
// goes on. A pane may learn its last page only while printing (SetMaxPage from its OnPrint).
#include "foundation/Types.h"

struct CPrintJob
{
    static constexpr int kUnknownLastPage = 0xffff;

    void SetMaxPage(int n) { m_nMaxPage = n; }
    int GetMaxPage() const { return m_nMaxPage; }

    int m_nMinPage = 1;
    int m_nMaxPage = kUnknownLastPage;
    int m_nCurPage = 1;
    BOOL m_bContinuePrinting = TRUE;
    BOOL m_bPreview = FALSE; // the pages go to the preview, not to the printer
};
