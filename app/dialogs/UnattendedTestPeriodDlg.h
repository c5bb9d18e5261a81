#pragma once
// The period of unattended testing: the time from one automatic run of the current test to
// the next, in milliseconds, never below 1500. Kept as the setting UnattendedTestPeriodMs.
#include "app/dialogs/ZantDialog.h"

class QLineEdit;

class CUnattendedTestPeriodDlg : public CZantDialog
{
    Q_OBJECT
public:
    static constexpr const char* kSettingName = "UnattendedTestPeriodMs";
    static constexpr int kDefaultPeriodMs = 3000;
    static constexpr int kMinPeriodMs = 1500;

    explicit CUnattendedTestPeriodDlg(QWidget* parent = nullptr);

    // Shows the stored period, raised to the minimum.
    void OnInitDialog() override;
    // Takes the field (a text that is no number counts as 0), raises it to the minimum,
    // stores it and closes.
    void OnOK() override;

    // The field's text as the period: blanks trimmed, leading digits read, at least 1500.
    static int ParsePeriod(const std::string& text);

    int m_nPeriodMs = kDefaultPeriodMs;
    QLineEdit* m_pPeriod = nullptr; // 1433
};
