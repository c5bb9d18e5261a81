/*
 * Asks for one name, held in m_strName, which DoDataExchange moves to and from the edit.
 */
#include "app/dialogs/NameColourSchemeDlg.h"
#include "resources/StringIds.h"
#include "foundation/StringTable.h"

#include "app/QtText.h"

#include <QLineEdit>
#include <QVBoxLayout>

CNameColourSchemeDlg::CNameColourSchemeDlg(QWidget* parent) : CZantDialog(ToQt(LoadStr(IDS_CAPTION_NAME_COLOUR_SCHEME)), parent)
{
    auto* layout = new QVBoxLayout(this);
    m_pName = new QLineEdit(this);
    layout->addWidget(m_pName);
    AddButtons(layout);
}

void CNameColourSchemeDlg::DoDataExchange(bool bSave)
{
    // Blanks at both ends are dropped, so an entry of spaces alone arrives as an empty name.
    if (bSave)
        m_strName = FromQt(m_pName->text().trimmed());
    else
        m_pName->setText(ToQt(m_strName));
}
