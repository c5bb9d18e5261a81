/*
 * Edits a board's descriptive fields, or only shows them when m_bReadOnly is set. DoDataExchange
 * moves the texts between the string members and the widgets, converting the line ends of the
 * notes on the way. OnInitDialog locks the fields, so m_bReadOnly has to be set before it runs.
 */
#include "app/dialogs/BoardSetupDlg.h"

#include "app/QtText.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CBoardSetupDlg::CBoardSetupDlg(QWidget* parent) : CZantDialog(ToQt(LoadStr(IDS_EDIT_BOARD_DETAILS)), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_pTimestamp = new QLabel(this);
    m_pBoardType = new QLineEdit(this);
    m_pCustomer = new QLineEdit(this);
    m_pPartNumber = new QLineEdit(this);
    m_pRevisionNumber = new QLineEdit(this);
    m_pNotes = new QPlainTextEdit(this);
    AddRow(grid, IDS_DATE, m_pTimestamp);
    AddRow(grid, IDS_PRINT_PART_NUMBER, m_pPartNumber);
    AddRow(grid, IDS_PRINT_BOARD_TYPE, m_pBoardType);
    AddRow(grid, IDS_PRINT_CUSTOMER, m_pCustomer);
    AddRow(grid, IDS_PRINT_REVISION_NUMBER, m_pRevisionNumber);
    AddRow(grid, IDS_CAPTION_NOTES, m_pNotes);
    layout->addLayout(grid);
    AddButtons(layout);
}

void CBoardSetupDlg::OnInitDialog()
{
    CZantDialog::OnInitDialog();
    if (!m_bReadOnly)
        return;
    setWindowTitle(ToQt(LoadStr(IDS_EDIT_BOARD_DETAILS)) + " - " + ToQt(LoadStr(IDS_READ_ONLY)));
    // Read-only rather than disabled, so the text can still be selected and copied.
    for (QLineEdit* e : {m_pBoardType, m_pCustomer, m_pPartNumber, m_pRevisionNumber})
        e->setReadOnly(true);
    m_pNotes->setReadOnly(true);
    // The button box returns null when it has no Cancel button.
    if (QPushButton* cancel = m_pButtons->button(QDialogButtonBox::Cancel))
        cancel->hide();
}

// The timestamp is only shown: it goes to its label on loading and is not read back on saving.
void CBoardSetupDlg::DoDataExchange(bool bSave)
{
    if (bSave)
    {
        m_strBoardType = FromQt(m_pBoardType->text());
        m_strCustomer = FromQt(m_pCustomer->text());
        m_strPartNumber = FromQt(m_pPartNumber->text());
        m_strRevisionNumber = FromQt(m_pRevisionNumber->text());
        // The notes keep the board file's CR LF line ends.
        m_strNotes = FromQt(m_pNotes->toPlainText().replace("\n", "\r\n"));
        return;
    }
    m_pTimestamp->setText(ToQt(m_strTimestamp));
    m_pBoardType->setText(ToQt(m_strBoardType));
    m_pCustomer->setText(ToQt(m_strCustomer));
    m_pPartNumber->setText(ToQt(m_strPartNumber));
    m_pRevisionNumber->setText(ToQt(m_strRevisionNumber));
    // The reverse of the saving step, so "a\r\nb" is edited as two plain lines and comes back
    // unchanged. Notes that held bare line feeds come back with CR LF.
    m_pNotes->setPlainText(ToQt(m_strNotes).replace("\r\n", "\n"));
}
