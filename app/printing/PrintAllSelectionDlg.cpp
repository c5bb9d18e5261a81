/*
 * Asks what to print and hands the answer back in m_nPrintout and m_nPrintAll, which
 * DoDataExchange copies to and from the radio buttons. The comment takes another way: OnInitDialog
 * reads it from a static string and OnOK writes it back, so it outlives the dialog object.
 */
#include "app/printing/PrintAllSelectionDlg.h"

#include "app/QtText.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

CPrintAllSelectionDlg::CPrintAllSelectionDlg(QWidget* parent) : CZantDialog(ToQt(LoadStr(IDS_PRINT_DLG_CAPTION)), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(ToQt(LoadStr(IDS_PRINT_DLG_SELECT_PRINTOUT)), this);
    auto* groupLayout = new QHBoxLayout(group);
    // The button ids equal the values of m_nPrintout. The item buttons get a group of their own,
    // so that choosing one does not clear the printout choice.
    auto* printouts = new QButtonGroup(this);
    const UINT ids[3] = {IDS_PRINT_DLG_WAVEFORM, IDS_PRINT_DLG_DATALOG, IDS_PRINT_DLG_TESTLIST};
    for (int i = 0; i < 3; ++i)
    {
        m_pPrintout[i] = new QRadioButton(ToQt(LoadStr(ids[i])), group);
        printouts->addButton(m_pPrintout[i], i);
        groupLayout->addWidget(m_pPrintout[i]);
        connect(m_pPrintout[i], &QRadioButton::toggled, this, [this] { UpdateItemButtons(); });
    }
    layout->addWidget(group);
    auto* items = new QButtonGroup(this);
    m_pSelected = new QRadioButton(ToQt(LoadStr(IDS_PRINT_DLG_SELECTED_ITEMS)), this);
    m_pAll = new QRadioButton(ToQt(LoadStr(IDS_PRINT_DLG_ALL)), this);
    items->addButton(m_pSelected, 0);
    items->addButton(m_pAll, 1);
    layout->addWidget(m_pSelected);
    layout->addWidget(m_pAll);
    layout->addWidget(new QLabel(ToQt(LoadStr(IDS_PRINT_DLG_COMMENT)), this));
    m_pComment = new QPlainTextEdit(this);
    layout->addWidget(m_pComment);
    AddButtons(layout);
}

std::string& CPrintAllSelectionDlg::PrintSelectionComment()
{
    static std::string comment;
    return comment;
}

void CPrintAllSelectionDlg::OnInitDialog()
{
    CZantDialog::OnInitDialog();
    m_pComment->setPlainText(ToQt(PrintSelectionComment()));
    // toggled comes only when a button changes state, so the first visibility is set here.
    UpdateItemButtons();
}

void CPrintAllSelectionDlg::DoDataExchange(bool bSave)
{
    if (bSave)
    {
        for (int i = 0; i < 3; ++i)
            if (m_pPrintout[i]->isChecked())
                m_nPrintout = i;
        m_nPrintAll = m_pAll->isChecked() ? 1 : 0;
        return;
    }
    // A value outside 0 to 2 falls back to the waveform, so 5 checks button 0.
    m_pPrintout[m_nPrintout >= 0 && m_nPrintout < 3 ? m_nPrintout : 0]->setChecked(true);
    (m_nPrintAll ? m_pAll : m_pSelected)->setChecked(true);
}

void CPrintAllSelectionDlg::UpdateItemButtons()
{
    const bool bList = !m_pPrintout[0]->isChecked();
    m_pSelected->setVisible(bList);
    m_pAll->setVisible(bList);
}

void CPrintAllSelectionDlg::OnOK()
{
    // Stored only on OK; leaving the dialog another way keeps the earlier comment.
    PrintSelectionComment() = FromQt(m_pComment->toPlainText());
    CZantDialog::OnOK();
}
