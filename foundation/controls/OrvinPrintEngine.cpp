/*
 * Derives the page metrics for printed reports and lays out text in a space where y grows upwards,
 * so going down the page means subtracting. DrawTextBox has FitText shorten one line at a time,
 * draws it and erases it from the remaining text. It takes its line step from the painter, so it
 * does not depend on SetupPage having run.
 */
#include "foundation/controls/OrvinPrintEngine.h"

#include "foundation/Prompt.h"
#include "foundation/controls/BitmapResources.h"
#include "platform/TextEncoding.h"

#include <cstdlib>

namespace
{

QString ToQt(const std::string& cp1252)
{
    return QString::fromStdString(zant::platform::Cp1252ToUtf8(cp1252));
}

} // namespace

int COrvinPrintEngine::SetupPage(CLoEnglishPainter& dc)
{
    m_nLineHeight = dc.TextHeight() + dc.ExternalLeading();
    m_nCharWidth = dc.AverageCharWidth();
    m_rcPage = dc.DeviceRect();
    m_rcPage.left += m_nCharWidth;
    m_rcPage.right -= m_nCharWidth;
    m_rcPage.bottom += m_nCharWidth;
    m_rcPage.top -= m_nLineHeight;
    m_nPageHeight = m_rcPage.bottom - m_rcPage.top;
    // The height is negative, hence the abs, and a partial line does not count: -1076 with a line
    // height of 17 gives 63.
    m_nLinesPerPage = m_nLineHeight > 0 ? std::abs(m_nPageHeight / m_nLineHeight) : 0;
    m_nPageWidth = m_rcPage.right - m_rcPage.left;
    return m_nLinesPerPage;
}

void COrvinPrintEngine::Reset()
{
    m_nCharWidth = 0;
    m_nLineHeight = 0;
    m_nLinesPerPage = 0;
    m_nPageWidth = 0;
    m_nPageHeight = 0;
}

BOOL COrvinPrintEngine::DrawTextBox(CLoEnglishPainter& dc, const LoRect& rect, const char* text, BOOL bFrame)
{
    LoRect box = rect;
    if (bFrame)
    {
        dc.DrawRectangle(rect);
        box.left += 5;
        box.right -= 5;
        box.top -= 3;
        box.bottom += 3;
    }
    const int step = dc.TextHeight() + dc.ExternalLeading() + 2;
    std::string rest = text != nullptr ? text : "";
    int drawn = 0;
    while (!rest.empty() && box.top - drawn - step > box.bottom)
    {
        const auto lineEnd = rest.find("\r\n");
        std::string line = rest.substr(0, lineEnd);
        // A blank line is also empty after fitting; this tells it apart from a box too narrow for
        // one character.
        const bool bWholeLine = line.empty();
        // No mark here: the line must stay an unchanged start of rest, because its size is what
        // gets erased.
        FitText(dc, line, box.Width(), TRUE, FALSE);
        if (line.empty() && !bWholeLine)
            break; // not even one character fits: the rest is left over
        dc.DrawText(box.left, box.top - drawn, ToQt(line));
        rest.erase(0, line.size());
        if (rest.compare(0, 2, "\r\n") == 0)
            rest.erase(0, 2);
        drawn += step;
    }
    return rest.empty() ? FALSE : TRUE;
}

void COrvinPrintEngine::DrawBitmap(CLoEnglishPainter& dc, const LoRect& rect, UINT bitmapId)
{
    const QImage image = CBitmapResources::Load(bitmapId);
    if (image.isNull())
    {
        CPrompt::Message("Error loading bitmap!");
        return;
    }
    dc.DrawImage(rect, image);
}

std::string& COrvinPrintEngine::FitText(CLoEnglishPainter& dc, std::string& text, int width, BOOL bWordBoundary,
                                        BOOL bMark)
{
    if (text.empty() || width < dc.AverageCharWidth())
    {
        text.clear();
        return text;
    }
    bool bDropped = false;
    while (!text.empty() && dc.TextWidth(ToQt(text)) > width)
    {
        // Windows-1252 holds one character per byte, so no character is split.
        text.pop_back();
        bDropped = true;
    }
    // The blank itself is kept; a cut text without one stays cut inside the word.
    if (bWordBoundary && bDropped && text.find(' ') != std::string::npos)
    {
        while (!text.empty() && text.back() != ' ')
            text.pop_back();
    }
    // Three characters give way to two dots: "Impeda" becomes "Imp..".
    if (bDropped && text.size() >= 4 && bMark)
        text.replace(text.size() - 3, 3, "..");
    return text;
}
