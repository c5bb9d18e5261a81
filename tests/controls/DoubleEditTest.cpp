/*
 * Feeds keys and focus changes to a CDoubleEdit and checks the text it shows, the value it returns
 * and the beeps it gives. A key passes the filter first; when the focus leaves, or Enter accepts a
 * dialog, the text is clamped, reformatted and compared with the initial value. The beeps land in
 * the scripted prompt, so a test that counts them zeroes the counter after its own preparation.
 * The value is read from the formatted text, so digits the format drops are lost to GetValue too.
 */
#include "foundation/controls/DoubleEdit.h"

#include "support/QtTestApp.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFocusEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace
{

// Bases are constructed before members, so CApplicationFirst has run by the time m_edit, a widget,
// is built.
class DoubleEditTest : public testing::Test, public zant::test::CApplicationFirst
{
protected:
    // Types text into the field and lets the focus leave it.
    void TypeAndLeave(const char* text)
    {
        // Keys go in at the cursor, so the old text has to go first. For an empty string no key is
        // sent and the field stays blank.
        m_edit.clear();
        QTest::keyClicks(&m_edit, text);
        // The field is not shown here and has no real focus to lose, so the event is sent by hand.
        // sendEvent returns after the field has handled it, so callers can check at once.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(&m_edit, &out);
    }

    zant::test::CScriptedPrompt m_prompt;
    CDoubleEdit m_edit;
};

struct KeyCase
{
    // Decides whether a minus may be typed: refused at 3.4e-38, accepted at -10.
    double min;
    const char* text;
    int selStart; // -1: no selection, cursor at the end
    int selLength;
    char key;
    const char* expected;
    int beeps;
};

} // namespace

TEST_F(DoubleEditTest, KeyFilterLetsOnlyNumberKeysThrough)
{
    const KeyCase cases[] = {
        {0.0, "12", -1, 0, '7', "127", 0},   {0.0, "12", -1, 0, 'a', "12", 1},     {0.0, "12", -1, 0, 'e', "12", 1},
        {0.0, "12", -1, 0, ',', "12", 1},    {0.0, "1.5", -1, 0, '.', "1.5", 1},   // a second point
        {0.0, "1.5", 1, 1, '.', "1.5", 0},                                         // typed over the only point
        {0.0, "12", -1, 0, '.', "12.", 0},   {3.4e-38, "12", -1, 0, '-', "12", 1}, // the default minimum is positive
        {-10.0, "12", 0, 0, '-', "-12", 0},                                        // at any place in the text
        {-10.0, "-12", 1, 2, '-', "-12", 1}, // one already there, even when selected
    };
    for (const auto& c : cases)
    {
        m_prompt.m_nBeeps = 0;
        // Set directly instead of through Setup, so only the key filter is at work; nothing clamps
        // the text in this test.
        m_edit.m_dRangeMin = c.min;
        m_edit.setText(c.text);
        if (c.selStart < 0)
            m_edit.end(false);
        else
            m_edit.setSelection(c.selStart, c.selLength);
        // Length 0 means a bare cursor position: at 0 the minus lands in front of "12" and gives
        // "-12".
        if (c.selStart >= 0 && c.selLength == 0)
            m_edit.setCursorPosition(c.selStart);
        QTest::keyClick(&m_edit, c.key);
        EXPECT_EQ(m_edit.text().toStdString(), c.expected) << c.text << " + " << c.key;
        EXPECT_EQ(m_prompt.m_nBeeps, c.beeps) << c.text << " + " << c.key;
    }
    m_prompt.m_nBeeps = 0;
    m_edit.setText("12");
    m_edit.end(false);
    // Backspace brings no character of its own, so the filter must let it through without a beep.
    QTest::keyClick(&m_edit, Qt::Key_Backspace);
    EXPECT_EQ(m_edit.text().toStdString(), "1");
    EXPECT_EQ(m_prompt.m_nBeeps, 0);
}

struct ClampCase
{
    double min;
    double max;
    const char* format;
    const char* typed;
    const char* shown;
    double value;
    int beeps;
};

TEST_F(DoubleEditTest, LeavingTheFieldClampsWithABeepPerBoundAndReformats)
{
    // The last row has its bounds crossed to show the order of the tests: 3 is below 5 and becomes
    // 5, then 5 is above 1 and becomes 1, two beeps. The other order would end at 5. An empty
    // field counts as 0 and so falls below a positive minimum.
    const ClampCase cases[] = {
        {0.0, 100.0, "%1.2f", "250", "100.00", 100.0, 1},
        {0.0, 100.0, "%1.2f", "12.3456", "12.35", 12.35, 0},
        {3.4e-38, 3.4e+38, "%1.7f", "0", "0.0000000", 0.0, 1}, // clamped, then shown as 0
        {3.4e-38, 3.4e+38, "%1.7f", "", "0.0000000", 0.0, 1},
        {-10.0, 10.0, "%1.1f", "-25", "-10.0", -10.0, 1},
        {5.0, 1.0, "%1.0f", "3", "1", 1.0, 2}, // both tests run in turn
    };
    for (const auto& c : cases)
    {
        // The range must be in place before typing, since the filter admits the minus of "-25"
        // only with a negative minimum.
        m_edit.Setup(1.0, c.min, c.max, c.format);
        m_prompt.m_nBeeps = 0;
        TypeAndLeave(c.typed);
        EXPECT_EQ(m_edit.text().toStdString(), c.shown) << c.typed;
        EXPECT_DOUBLE_EQ(m_edit.GetValue(), c.value) << c.typed;
        EXPECT_EQ(m_prompt.m_nBeeps, c.beeps) << c.typed;
    }
}

TEST_F(DoubleEditTest, ModifiedOnceTheShownTextDiffersFromTheInitialValue)
{
    m_edit.Setup(5, 0, 100, "%1.1f");
    EXPECT_EQ(m_edit.text().toStdString(), "5.0");
    EXPECT_DOUBLE_EQ(m_edit.m_dInitial, 5.0);
    TypeAndLeave("5.0");
    EXPECT_FALSE(m_edit.m_bModified);
    TypeAndLeave("5.1");
    EXPECT_TRUE(m_edit.m_bModified);
    TypeAndLeave("5.0");
    EXPECT_TRUE(m_edit.m_bModified); // stays set until the next SetValue
    m_edit.SetValue(7.25);
    EXPECT_FALSE(m_edit.m_bModified);
    // 7.25 is exact in binary, so one decimal is a tie, which goes to the even digit. m_dInitial
    // keeps the unrounded number.
    EXPECT_EQ(m_edit.text().toStdString(), "7.2");
    EXPECT_DOUBLE_EQ(m_edit.GetValue(), 7.2); // the value is what the field shows
    EXPECT_DOUBLE_EQ(m_edit.m_dInitial, 7.25);
}

// Return triggers the default button without a Tab or click first taking the focus from the field,
// yet the typed 25 must be clamped to 10 before the value is read.
TEST_F(DoubleEditTest, EnterThatAcceptsTheDialogCommitsTheTypedValue)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new CDoubleEdit(&dialog);
    auto* ok = new QPushButton("OK", &dialog);
    layout->addWidget(edit);
    layout->addWidget(ok);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    edit->Setup(1.0, 0.0, 10.0, "%1.2f");
    dialog.show();
    edit->setFocus();
    // The typed digits replace the "1.00" set by Setup instead of joining it.
    edit->selectAll();
    QTest::keyClicks(edit, "25");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(edit->GetValue(), 10.0);
    EXPECT_EQ(edit->text().toStdString(), "10.00");
    EXPECT_EQ(m_prompt.m_nBeeps, 1);
}
