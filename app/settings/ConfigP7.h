#pragma once
// The "Probe Test" page: when the station asks for a probe verification (on demand, for each
// new or opened board, or timed) and the period of the timed mode in hours and minutes.
#include "app/settings/ConfigPage.h"

class QComboBox;
class QLineEdit;

class CConfigP7 : public CConfigPage
{
    Q_OBJECT
public:
    explicit CConfigP7(QWidget* parent = nullptr);

    void OnInitDialog() override;
    void OnOK() override;
    // A new list choice: the mode and the state of the edits.
    void OnSelectMode();

    int m_nMode = 0; // 0 on demand, 1 on new file, 2 timed
    int m_nHours = 2;
    int m_nMinutes = 0;

    QComboBox* m_pMode = nullptr;    // 1645
    QLineEdit* m_pHours = nullptr;   // 1433
    QLineEdit* m_pMinutes = nullptr; // 1434
};
