#pragma once
// "Datalog - Board Information": asks for the board information before a board is logged,
// shows whether the board passed, warns about a serial number the datalog already holds and
// offers the waveform autosave and snapshot that follow the logging. Printing all waveforms
// is shown but not offered until the program prints.
#include "app/dialogs/ZantDialog.h"
#include "app/document/DatalogInfo.h"
#include "app/document/DatalogLine.h"
#include "foundation/FilePath.h"
#include "foundation/Types.h"

#include <ctime>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;

class CDatalogInfoDlg : public CZantDialog
{
    Q_OBJECT

public:
    // Control ids of the dialog, as the template names them.
    enum Control
    {
        IDC_BARCODE = 1049,
        IDC_SERIAL = 1050,
        IDC_DATECODE = 1051,
        IDC_OPERATOR = 1052,
        IDC_JOBNUMBER = 1053,
        IDC_USERVALUE1 = 1054, // to 1057
        IDC_USERLABEL1 = 1058, // to 1061
        IDC_USERCHECK1 = 1316, // to 1319
        IDC_BANNER = 1083,
        IDC_PASSCOUNT = 1084,
        IDC_FAILCOUNT = 1085,
        IDC_UNTESTEDCOUNT = 1086,
        IDC_SAVEWAVEFORMS = 1469,
        IDC_SAVESNAPSHOT = 1470,
        IDC_PRINTWAVEFORMS = 1471,
        IDC_TARGETPATH = 1629,
    };

    CDatalogInfoDlg(CDatalogInfo* info, std::vector<CDatalogLine>* datalogLines, const char* boardPath,
                    QWidget* parent = nullptr);
    ~CDatalogInfoDlg() override;

    // Fills the controls from the info and the settings.
    void OnInitDialog() override;
    // Controls to members (bSave) or members to controls.
    void DoDataExchange(bool bSave) override;
    // Checks and takes the entries into the info; closes with OK unless the user chose to
    // stay (a duplicate serial number).
    void OnOK() override;
    // Shows the target folder again (the waveform autosave was clicked).
    void OnSaveWaveformsClicked();

    // The control of an id, for the callers and the tests.
    QWidget* Control(int id) const;

    BOOL m_bDupeCheck = TRUE;
    COLORREF m_crPass = RGB(0, 255, 0);
    COLORREF m_crFail = RGB(255, 0, 0);
    std::string m_strUserCaption[4];
    std::string m_strBarcode;
    std::string m_strDateCode;
    std::string m_strJobNumber;
    std::string m_strOperator;
    std::string m_strSerialNumber;
    std::string m_strUserValue[4];
    std::vector<CDatalogLine>* m_pDatalogLines;
    CDatalogInfo* m_pInfo;
    CFilePath m_BoardPath;
    CFilePath m_TargetFolder;
    std::time_t m_tNow = 0; // the clock of OK; 0: the current time

protected:
    void done(int result) override;

private:
    // The duplicate-serial warning for serial; empty when the datalog holds none.
    std::string FindDuplicates(const std::string& serial) const;
    void ShowTarget();
    const CFilePath& ShownTarget() const;

    QLineEdit* m_pEdits[9] = {}; // barcode, serial, date code, operator, job, user 1..4
    QLabel* m_pUserLabels[4] = {};
    QCheckBox* m_pUserChecks[4] = {};
    QLabel* m_pBanner = nullptr;
    QLabel* m_pCounts[3] = {};
    QCheckBox* m_pSaveWaveforms = nullptr;
    QCheckBox* m_pSaveSnapshot = nullptr;
    QCheckBox* m_pPrintWaveforms = nullptr;
    QLabel* m_pTarget = nullptr;
};
