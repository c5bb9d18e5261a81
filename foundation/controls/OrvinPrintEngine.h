#pragma once
// The page metrics of a printer (or any device drawn in hundredths of an inch, y up) and the
// drawing operations of the printed reports: wrapped text boxes, bitmaps stretched into a
// rectangle and texts cut to a width. The test-list print engine derives from it.
#include "foundation/Types.h"
#include "foundation/controls/LoEnglishPainter.h"

#include <string>

class COrvinPrintEngine
{
public:
    COrvinPrintEngine() = default;
    virtual ~COrvinPrintEngine() = default;

    // Measures the page with the painter's current font; returns the lines per page.
    int SetupPage(CLoEnglishPainter& dc);
    // Sets the numeric metrics to 0; the page rectangle stays.
    void Reset();

    // Draws text into rect line by line (CR LF breaks a line, long lines are cut at a word);
    // TRUE when text was left over that did not fit.
    BOOL DrawTextBox(CLoEnglishPainter& dc, const LoRect& rect, const char* text, BOOL bFrame);

    // Stretches bitmap bitmapId into rect; "Error loading bitmap!" when there is none.
    static void DrawBitmap(CLoEnglishPainter& dc, const LoRect& rect, UINT bitmapId);

    // Cuts text in place to width: at a blank with bWordBoundary, with ".." at its end with
    // bMark. An empty text, or a width below one character, gives the empty text.
    static std::string& FitText(CLoEnglishPainter& dc, std::string& text, int width, BOOL bWordBoundary, BOOL bMark);

    int m_nCharWidth = 0;
    int m_nLineHeight = 0;
    int m_nLinesPerPage = 0;
    int m_nPageWidth = 0;
    int m_nPageHeight = 0; // negative: the page runs downwards
    LoRect m_rcPage;
};
