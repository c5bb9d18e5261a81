#pragma once
// The "Prompts" page: the confirmations, notes and board details on loading and on a new
// board, the pass and fail beeps with their sound files, the relay end-of-life and
// calibration-due warnings and the delay before the automatic advance.
#include "app/settings/ConfigPage.h"
#include "foundation/Types.h"

#include <string>

class CDoubleEdit;
class QCheckBox;
class QLabel;
class QPushButton;

class CConfigP3 : public CConfigPage
{
    Q_OBJECT
public:
    explicit CConfigP3(QWidget* parent = nullptr);

    void OnInitDialog() override;
    void OnOK() override;
    // Enables and fills the controls from the members.
    void UpdateControls();
    // Box 1237: a delay of 0.2 s or none.
    void OnDelayBox();
    // The beep boxes: switched off, the sound file is dropped.
    void OnBeepBox();
    // The ">>" of the pass (bPass) or fail sound: a chosen file is taken and played once.
    void BrowseSound(bool bPass);

    BOOL m_bConfirmSetupDelete = FALSE;
    BOOL m_bShowNotesOnFileLoad = TRUE;
    BOOL m_bSetupOnNewFile = TRUE;
    BOOL m_bConfirmWaveformClear = FALSE;
    BOOL m_bBeepOnPass = FALSE;
    BOOL m_bBeepOnFail = FALSE;
    std::string m_strPassWavFile;
    std::string m_strFailWavFile;
    int m_nRelayEOLWarningPercent = 10;
    int m_nCalDueWarningDays = 30;
    double m_dDelayBeforeAutoAdvance = 0.0; // seconds

    QCheckBox* m_pConfirmDelete = nullptr;  // 1091
    QCheckBox* m_pShowNotes = nullptr;      // 1090
    QCheckBox* m_pSetupOnNew = nullptr;     // 1093
    QCheckBox* m_pConfirmClear = nullptr;   // 1178
    QCheckBox* m_pBeepOnPass = nullptr;     // 1235
    QCheckBox* m_pBeepOnFail = nullptr;     // 1236
    QLabel* m_pPassFile = nullptr;          // 1658
    QPushButton* m_pPassBrowse = nullptr;   // 1657
    QLabel* m_pFailFile = nullptr;          // 1659
    QPushButton* m_pFailBrowse = nullptr;   // 1660
    QCheckBox* m_pRelayBox = nullptr;       // 1238
    CDoubleEdit* m_pRelayPercent = nullptr; // 1434
    QCheckBox* m_pCalBox = nullptr;         // 1239
    CDoubleEdit* m_pCalDays = nullptr;      // 1435
    QCheckBox* m_pDelayBox = nullptr;       // 1237
    CDoubleEdit* m_pDelay = nullptr;        // 1433

private:
    // The boxes and the edits into the members, as far as the page's logic needs them.
    void TakeBoxes();
};
