#pragma once
// The "Datalog" page: station ID, the four user-field captions each with its box, the datalog
// folder (default: beside the board file, or a custom one) and the date format of the
// datalog, and the duplicate-serial check. The page remembers the custom folder and the
// captions while they are switched off, so switching back restores them.
#include "app/settings/ConfigPage.h"
#include "foundation/Types.h"

#include <string>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CConfigP2 : public CConfigPage
{
    Q_OBJECT
public:
    explicit CConfigP2(QWidget* parent = nullptr);

    void OnInitDialog() override;
    void OnOK() override;
    // Radio 1010: remembers the typed folder, empties it and locks the edit.
    void SetDefaultFolder();
    // Radio 1047 (then the picker): the remembered custom folder in a writable edit.
    void SetCustomFolder();
    // Button 1048: a chosen folder replaces the edit's text.
    void BrowseFolder();
    // A user-field box: unchecked keeps the caption aside and empties it, checked restores it.
    void OnUserFieldBox(int index);

    std::string m_strStationID;
    std::string m_strUserField[4];
    std::string m_strLogfileDir;
    int m_nDateFormat = 0; // 0 DD/MM/YY, 1 MM/DD/YY, 2 YY/MM/DD
    BOOL m_bDupeCheckSerialNumbers = TRUE;
    std::string m_strCustomFolder;
    std::string m_strRememberedField[4];

    QLineEdit* m_pStationID = nullptr;   // 1044
    QCheckBox* m_pFieldBox[4] = {};      // 1063..1066
    QLineEdit* m_pField[4] = {};         // 1054..1057
    QLineEdit* m_pFolder = nullptr;      // 1045
    QRadioButton* m_pDefault = nullptr;  // 1010
    QRadioButton* m_pCustom = nullptr;   // 1047
    QPushButton* m_pBrowse = nullptr;    // 1048
    QRadioButton* m_pDateFormat[3] = {}; // 1074..1076
    QCheckBox* m_pDupeCheck = nullptr;   // 1329
};
