#pragma once
// Asks which calibration points the calibration dialog's reset removes and whether the
// current channel pair starts again from its first row.
#include "app/dialogs/ZantDialog.h"
#include "foundation/Types.h"

class QCheckBox;

class CCalResetDlg : public CZantDialog
{
    Q_OBJECT
public:
    explicit CCalResetDlg(QWidget* parent = nullptr);
    void DoDataExchange(bool bSave) override;

    BOOL m_bResetPair12 = TRUE;
    BOOL m_bResetPair34 = TRUE;
    BOOL m_bRestartPair = TRUE;
    QCheckBox* m_pPair12 = nullptr; // 1469
    QCheckBox* m_pPair34 = nullptr; // 1612
    QCheckBox* m_pRestart = nullptr; // 1006
};
