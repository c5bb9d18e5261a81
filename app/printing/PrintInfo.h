#pragma once
// The state of one print job as it goes through a pane's steps: the page being printed and the
// last page, which stays open until a page runs out of items.
#include <climits>

class CPrintInfo
{
public:
    static constexpr int kOpenEnd = INT_MAX;

    int m_nCurPage = 1;
    int m_nFromPage = 1;
    int m_nMaxPage = kOpenEnd; // the last page once it is known
    bool m_bPreview = false;
    bool m_bDirect = false;        // no print dialog
    bool m_bContinuePrinting = true;
};
