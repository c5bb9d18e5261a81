/*
 * A number field whose value is kept in step with the text its format prints. Keys are filtered
 * one character at a time, and Enter or the loss of focus commits the text: it is parsed, limited
 * to the range and printed again. Setup must come first, as it supplies the range and the format.
 */
#include "foundation/controls/DoubleEdit.h"

#include "foundation/Numbers.h"
#include "foundation/Prompt.h"

#include <QKeyEvent>

CDoubleEdit::CDoubleEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::returnPressed, this, &CDoubleEdit::Commit);
}

void CDoubleEdit::Setup(double value, double min, double max, const std::string& format)
{
    m_dInitial = value;
    m_dValue = value;
    m_dRangeMin = min;
    m_dRangeMax = max;
    m_strFormat = format;
    m_bModified = FALSE;
    FormatText();
}

void CDoubleEdit::Setup(int value, int min, int max, const std::string& format)
{
    // The value reaches the format as a double, so even whole numbers need a conversion such as
    // "%.0f".
    Setup(static_cast<double>(value), static_cast<double>(min), static_cast<double>(max), format);
}

void CDoubleEdit::SetValue(double value)
{
    m_dInitial = value;
    m_dValue = value;
    m_bModified = FALSE;
    FormatText();
}

std::string CDoubleEdit::Printed(double value) const
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    return zant::Format(m_strFormat.c_str(), value);
#pragma GCC diagnostic pop
}

void CDoubleEdit::FormatText()
{
    const std::string text = Printed(m_dValue);
    // Reads the printed text back, so the value equals what is shown: with "%.2f", 1.239 becomes
    // 1.24.
    m_dValue = zant::AtoF(text);
    setText(QString::fromLatin1(text.c_str()));
    // Compares printed texts, so typing 1.5 over 1.50 is no change. Once set, the flag stays until
    // Setup or SetValue.
    if (!m_bModified && text != Printed(m_dInitial))
        m_bModified = TRUE;
}

void CDoubleEdit::Commit()
{
    m_dValue = zant::AtoF(text().toLatin1().toStdString());
    // With a range of 0 to 10, an entry of 12 beeps and becomes 10.
    if (m_dValue < m_dRangeMin)
    {
        m_dValue = m_dRangeMin;
        CPrompt::Get().Beep();
    }
    if (m_dValue > m_dRangeMax)
    {
        m_dValue = m_dRangeMax;
        CPrompt::Get().Beep();
    }
    FormatText();
}

bool CDoubleEdit::OnChar(QChar c)
{
    bool bAccept = false;
    if (c.isDigit() && c.unicode() < 128)
        bAccept = true;
    else if (c.unicode() < 32)
        bAccept = true;
    else if (c == QLatin1Char('.'))
    {
        QString rest = text();
        // The key replaces the selection, so a point inside it does not count.
        if (hasSelectedText())
            rest.remove(selectionStart(), selectedText().size());
        bAccept = !rest.contains(QLatin1Char('.'));
    }
    else if (c == QLatin1Char('-'))
        bAccept = m_dRangeMin < 0.0 && !text().contains(QLatin1Char('-'));
    if (!bAccept)
        CPrompt::Get().Beep();
    return bAccept;
}

void CDoubleEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    // Ctrl and Alt combinations skip the filter, so copy and paste keep working.
    const bool bShortcut = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0;
    if (!bShortcut && !typed.isEmpty())
    {
        for (QChar c : typed)
        {
            if (!OnChar(c))
            {
                // Accepted, so that a refused key does not travel on to the parent widget.
                event->accept();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

void CDoubleEdit::focusOutEvent(QFocusEvent* event)
{
    Commit();
    QLineEdit::focusOutEvent(event);
}
