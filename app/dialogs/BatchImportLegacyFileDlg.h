#pragma once
// The options of the batch conversion of legacy board files.
#include "app/dialogs/ZantDialog.h"
#include "foundation/Types.h"

class QCheckBox;

class CBatchImportLegacyFileDlg : public CZantDialog
{
    Q_OBJECT
public:
    explicit CBatchImportLegacyFileDlg(QWidget* parent = nullptr);
    void DoDataExchange(bool bSave) override;

    BOOL m_bMoveDiffTests12To34 = TRUE;
    BOOL m_bModifyProbeLengths = TRUE;

    QCheckBox* m_pMoveDiff = nullptr;    // 1469
    QCheckBox* m_pModifyProbe = nullptr; // 1085
};
