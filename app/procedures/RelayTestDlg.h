#pragma once
// Engages the relays and channel LEDs of the checked channels while it is open; every relay
// and LED is released when it goes.
#include "app/dialogs/ZantDialog.h"

#include <array>

class CZantUSB;
class QCheckBox;

class CRelayTestDlg : public CZantDialog
{
    Q_OBJECT
public:
    CRelayTestDlg(CZantUSB* pInstrument, QWidget* parent = nullptr);
    ~CRelayTestDlg() override;
    // Any box clicked: exactly the checked channels engaged.
    void OnChannelClicked();

    CZantUSB* m_pInstrument;
    std::array<QCheckBox*, 4> m_pChannels{}; // 1237 1241 1242 1243
};
