#pragma once
// The edit field behind every numeric entry of the dialogs: one double with a minimum, a
// maximum and a printf format. Only number keys get through; on leaving the field, on Enter
// and when its dialog commits, the text is parsed, clamped to the range and shown again in
// the format. It also tells whether the user changed the value (the multi-test editor takes
// m_dValue when m_bModified is set and m_dInitial otherwise).
#include "foundation/Types.h"

#include <QLineEdit>

#include <string>

class CDoubleEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit CDoubleEdit(QWidget* parent = nullptr);
    ~CDoubleEdit() override = default;

    void Setup(double value, double min, double max, const std::string& format);
    void Setup(int value, int min, int max, const std::string& format);
    void SetValue(double value);
    double GetValue() const { return m_dValue; }

    // Shows the current value in the format and updates the modified flag.
    void FormatText();

    // Takes the typed text as the value (parse, clamp with one beep per bound, reformat).
    // Runs when the focus leaves the field and on Enter; dialogs call it on accept.
    void Commit();

    // The key filter: true when character c may go into the field; a refused key beeps.
    bool OnChar(QChar c);

    double m_dInitial = 0.0;
    double m_dValue = 0.0;
    double m_dRangeMin = 3.4e-38; // positive, so a minus sign is refused unless set lower
    double m_dRangeMax = 3.4e+38;
    std::string m_strFormat = "%1.7f";
    BOOL m_bModified = FALSE;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::string Printed(double value) const;
};
