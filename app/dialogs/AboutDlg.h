#pragma once
// Help/About: the program's name and version, and the state of the instrument, either as the
// software information (program, build, version, then type, serial number, revisions,
// temperature, calibration due date, uptime, relay board and the life of the four relays) or
// as the full hardware status report. It also carries the links to the maker's web site and
// software updates.
#include "app/dialogs/ZantDialog.h"
#include "foundation/Types.h"

#include <cstdint>
#include <string>
#include <vector>

class CHotLink;
class CZantUSB;
class COrvinWorm;
class QLabel;
class QPushButton;
class QListWidget;

class CAboutDlg : public CZantDialog
{
    Q_OBJECT
public:
    static constexpr int kRelayLife = 1000000; // operations of a relay's life

    // What the software information shows of the instrument.
    struct SHardware
    {
        bool bPresent = false;
        std::string strModel;
        std::string strSerial;
        std::string strVersion;    // "Fw-%03i, Hw-%03i, BSn-%i"
        double dTemperature = 0.0; // degrees C
        bool bHasDueDate = false;
        std::int64_t tDue = 0;
        std::int64_t tPowerUp = 0; // 0: no status block
        std::string strRelaySerial;
        int nLifePercent[4] = {};
        int nOperations[4] = {};
    };

    // pInstrument: the station's instrument object (nullptr: none), nModel the model the
    // station chose (7 or 9) for the text shown without one.
    explicit CAboutDlg(CZantUSB* pInstrument = nullptr, int nModel = 7, QWidget* parent = nullptr);
    void OnInitDialog() override;

    void OnSoftwareInfo();
    void OnHardwareInfo();

    // The lines of the software information, tab-separated columns.
    static std::vector<std::string> SoftwareInfoLines(const std::string& exePath, const std::string& buildDate,
                                                      const std::string& version, const SHardware& hw,
                                                      std::int64_t now);
    // The instrument as the program knows it now.
    SHardware ReadHardware() const;
    // "%A, %B %d, %Y" in English, local time.
    static std::string FormatLongDate(std::int64_t t);
    // The copyright line of the version: 2000 + its first field.
    static std::string CopyrightText(const std::string& productVersion);

    void SetLines(const std::vector<std::string>& lines);

    std::vector<std::string> m_Lines;   // what list 1148 shows
    CHotLink* m_linkWebsite = nullptr;  // 1097
    CHotLink* m_linkUpdates = nullptr;  // 1434
    COrvinWorm* m_wndWorm = nullptr;    // 1082
    QListWidget* m_pList = nullptr;     // 1148: lines with tab stops
    QPushButton* m_pHardware = nullptr; // 1467
    QPushButton* m_pSoftware = nullptr; // 1239
    QLabel* m_pCopyright = nullptr;     // 1628

private:
    CZantUSB* m_pInstrument = nullptr;
    int m_nModel = 7;
};
