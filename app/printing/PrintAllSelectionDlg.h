#pragma once
// The "Print" dialog of File/Print and File/Print Preview: which pane prints (waveform,
// datalog, test list), every item or only the selected ones (lists only), and a comment kept
// for the rest of the run.
#include "app/dialogs/ZantDialog.h"

#include <string>

class QPlainTextEdit;
class QRadioButton;

class CPrintAllSelectionDlg : public CZantDialog
{
    Q_OBJECT
public:
    explicit CPrintAllSelectionDlg(QWidget* parent = nullptr);
    void OnInitDialog() override;
    void DoDataExchange(bool bSave) override;
    void OnOK() override;
    // The item buttons show only while a list printout is chosen.
    void UpdateItemButtons();

    // The comment last typed, shown again the next time (one for the run).
    static std::string& PrintSelectionComment();

    int m_nPrintAll = 1;   // 0 the selected items, 1 all
    int m_nPrintout = 0;   // 0 waveform, 1 datalog, 2 test list
    QRadioButton* m_pPrintout[3] = {};  // 1101, 1102, 1103
    QRadioButton* m_pSelected = nullptr; // 1099
    QRadioButton* m_pAll = nullptr;      // 1100
    QPlainTextEdit* m_pComment = nullptr; // 1053
};
