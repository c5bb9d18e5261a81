#pragma once
// Learns the delay of the cables of the selected channels (their probes removed, the cable
// ends open) and shows the delays and the time of the last learning.
#include "app/dialogs/ZantDialog.h"

#include <array>

class CZantUSB;
class QCheckBox;
class QLabel;
class QPushButton;

class CLearnCableLengthDlg : public CZantDialog
{
    Q_OBJECT
public:
    CLearnCableLengthDlg(CZantUSB* pInstrument, QWidget* parent = nullptr);
    void OnInitDialog() override;
    void OnAll();
    void OnLearn();
    void ShowDelays();

    CZantUSB* m_pInstrument;
    QCheckBox* m_pAll = nullptr;                 // 1320
    std::array<QCheckBox*, 4> m_pChannels{};     // 1237 1241 1242 1243
    std::array<QLabel*, 4> m_pDelays{};          // 1605 .. 1608
    QPushButton* m_pLearn = nullptr;             // 1328
    QLabel* m_pDate = nullptr;                   // 1610
};
