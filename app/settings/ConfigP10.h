#pragma once
// The "TCPIP" page: remote control on or off, its debug file, the station identifier, the
// controller's port and server.
#include "app/settings/ConfigPage.h"
#include "foundation/Types.h"

#include <string>

class CDoubleEdit;
class QCheckBox;
class QLabel;
class QLineEdit;

class CConfigP10 : public CConfigPage
{
    Q_OBJECT
public:
    static constexpr int kMinPort = 1;
    static constexpr int kMaxPort = 65535;

    explicit CConfigP10(QWidget* parent = nullptr);

    void OnInitDialog() override;
    void OnOK() override;
    // Shows the debug file's name while its box is checked; the link's fields are enabled only
    // while remote control is.
    void UpdateControls();

    BOOL m_bDebugFile = FALSE;
    std::string m_strDebugFileName; // shown only
    std::string m_strID;
    int m_nPort = 2000;
    std::string m_strServer;
    BOOL m_bEnabled = TRUE;

    QCheckBox* m_pDebugFile = nullptr; // 1469
    QLabel* m_pDebugName = nullptr;    // 1592
    QLineEdit* m_pID = nullptr;        // 1593
    CDoubleEdit* m_pPort = nullptr;    // 1433
    QLineEdit* m_pServer = nullptr;    // 1594
    QCheckBox* m_pEnabled = nullptr;   // 1595
};
