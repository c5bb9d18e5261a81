#pragma once
// The number of points of a waveform CSV export: 250, 500 or 1000.
#include "app/dialogs/ZantDialog.h"

class QRadioButton;

class CSaveWFAsCSVDlg : public CZantDialog
{
    Q_OBJECT
public:
    explicit CSaveWFAsCSVDlg(QWidget* parent = nullptr);
    void OnInitDialog() override;
    void OnOK() override;

    int m_nPoints = 0;
    QRadioButton* m_pRadio[3] = {}; // 1467 "250", 1468 "500", 1469 "1000"
};
