#pragma once
// The percentages of the cursor span between which test limits are snapped.
#include "app/dialogs/ZantDialog.h"

class QLineEdit;

class CPercentLimitsDlg : public CZantDialog
{
    Q_OBJECT
public:
    explicit CPercentLimitsDlg(QWidget* parent = nullptr);
    void OnInitDialog() override;
    void DoDataExchange(bool bSave) override;
    void OnOK() override;

    // Low below 0 or not below high becomes 0; high of 0 or less or above 100 becomes 100.
    static void Correct(int& low, int& high);

    int m_nHighPercent = 0;
    int m_nLowPercent = 0;
    QLineEdit* m_pHigh = nullptr; // 1446
    QLineEdit* m_pLow = nullptr;  // 1433
};
