#pragma once
// The instrument warning shown at start-up: the warning in large type (white on dark red when
// the calibration period has run out) and "ContinueTesting".
#include "app/dialogs/ZantDialog.h"
#include "foundation/Types.h"

#include <string>

class QLabel;

class CHardwareWarningDlg : public CZantDialog
{
    Q_OBJECT
public:
    explicit CHardwareWarningDlg(QWidget* parent = nullptr);
    void OnInitDialog() override;

    int m_nSerialNumber = 0;
    std::string m_strWarning;
    BOOL m_bExpired = FALSE;   // the calibration period has run out
    QLabel* m_pText = nullptr; // 1456
};
