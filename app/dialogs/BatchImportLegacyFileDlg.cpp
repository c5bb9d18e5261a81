/*
 * Offers two conversion options as check boxes, with DoDataExchange carrying their states between
 * the widgets and the two BOOL members.
 */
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
    m_pMoveDiff = new QCheckBox(ToQt(LoadStr(IDS_MOVE_DIFFERENTIAL_TESTS_ON_CH1)), this);
    m_pModifyProbe = new QCheckBox(ToQt(LoadStr(IDS_MODIFY_PROBE_LENGTH_FOR_TARVO)), this);
    layout->addWidget(m_pMoveDiff);
    layout->addWidget(m_pModifyProbe);
    AddButtons(layout);
}

// The members hold the choice outside the widgets: values set before the loading pass decide what
// is ticked, and they follow the user's clicks only at the saving pass.
void CBatchImportLegacyFileDlg::DoDataExchange(bool bSave)
{
    if (bSave)
    {
        m_bMoveDiffTests12To34 = m_pMoveDiff->isChecked() ? TRUE : FALSE;
        m_bModifyProbeLengths = m_pModifyProbe->isChecked() ? TRUE : FALSE;
    }
    else
    {
        // Any nonzero value ticks the box, though saving writes back just TRUE or FALSE.
        m_pMoveDiff->setChecked(m_bMoveDiffTests12To34 != 0);
        m_pModifyProbe->setChecked(m_bModifyProbeLengths != 0);
    }
}
