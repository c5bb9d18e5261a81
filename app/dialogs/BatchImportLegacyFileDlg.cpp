#include "app/dialogs/BatchImportLegacyFileDlg.h"
#include "resources/StringIds.h"
#include "foundation/StringTable.h"
#include "app/QtText.h"

#include <QCheckBox>
#include <QVBoxLayout>

CBatchImportLegacyFileDlg::CBatchImportLegacyFileDlg(QWidget* parent)
    : CZantDialog(ToQt(LoadStr(IDS_CAPTION_BATCH_CONVERT_LEGACY_FILES)), parent)
{
    auto* layout = new QVBoxLayout(this);
    m_pMoveDiff = new QCheckBox("Move differential tests on Ch1 && Ch2 to Ch3 && Ch4", this);
    m_pModifyProbe = new QCheckBox("Modify probe length for Tarvo Probes", this);
    layout->addWidget(m_pMoveDiff);
    layout->addWidget(m_pModifyProbe);
    AddButtons(layout);
}

void CBatchImportLegacyFileDlg::DoDataExchange(bool bSave)
{
    if (bSave)
    {
        m_bMoveDiffTests12To34 = m_pMoveDiff->isChecked() ? TRUE : FALSE;
        m_bModifyProbeLengths = m_pModifyProbe->isChecked() ? TRUE : FALSE;
    }
    else
    {
        m_pMoveDiff->setChecked(m_bMoveDiffTests12To34 != 0);
        m_pModifyProbe->setChecked(m_bModifyProbeLengths != 0);
    }
}
