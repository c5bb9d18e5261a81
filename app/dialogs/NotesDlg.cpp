/*
 * Edits one multi-line text, whose line ends are CR LF in m_strNotes and a lone LF in the editor.
 */
#include "app/dialogs/NotesDlg.h"
#include "resources/StringIds.h"
#include "foundation/StringTable.h"

#include "app/QtText.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

CNotesDlg::CNotesDlg(QWidget* parent) : CZantDialog(ToQt(LoadStr(IDS_CAPTION_NOTES)), parent)
{
    auto* layout = new QVBoxLayout(this);
    m_pNotes = new QPlainTextEdit(this);
    layout->addWidget(m_pNotes);
    AddButtons(layout);
}

void CNotesDlg::DoDataExchange(bool bSave)
{
    // toPlainText gives lone LFs, so the replacement cannot produce CR CR LF.
    if (bSave)
        m_strNotes = FromQt(m_pNotes->toPlainText().replace("\n", "\r\n"));
    else
        m_pNotes->setPlainText(ToQt(m_strNotes).replace("\r\n", "\n"));
}
