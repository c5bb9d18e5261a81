#pragma once
// The "Paths" page: the folders of the board files, of the snapshots and waveform files and of
// the cable and probe test log, each the default or a custom one; the page remembers the
// custom folders while the defaults are chosen.
#include "app/settings/ConfigPage.h"

#include <string>

class QLineEdit;
class QPushButton;
class QRadioButton;

class CConfigP6 : public CConfigPage
{
    Q_OBJECT
public:
    enum Which : int
    {
        TestFiles = 0,
        Waveforms = 1,
        ProbeLog = 2,
        kFolderCount
    };

    explicit CConfigP6(QWidget* parent = nullptr);

    void OnInitDialog() override;
    void OnOK() override;
    // The default folder: the program's "Testfiles" folder for board files, empty ("same as
    // testfile") for the other two.
    std::string DefaultPath(int which) const;
    // The default radio of a folder: its custom folder remembered, the edit locked.
    void SetDefaultPath(int which);
    // The custom radio: the remembered folder in a writable edit, then the picker.
    void SetCustomPath(int which);
    // The ">>" of a folder: a chosen folder replaces its edit's text.
    void BrowsePath(int which);

    std::string m_strFolder[kFolderCount]; // TestfileDir, WaveformDir, ProbeLogDir
    std::string m_strCustom[kFolderCount];
    std::string m_strExeDir; // the program's folder, given by the sheet

    QLineEdit* m_pEdit[kFolderCount] = {};       // 1177, 1178, 1179
    QRadioButton* m_pDefault[kFolderCount] = {}; // 1010, 1011, 1650
    QRadioButton* m_pCustom[kFolderCount] = {};  // 1047, 1049, 1649
    QPushButton* m_pBrowse[kFolderCount] = {};   // 1048, 1050, 1648

private:
    void TakeEdits();
    void ShowCustom(int which);
};
