#pragma once
// The "General" page: the two passwords with their confirmations, log-off on leaving the
// sheet, demonstration mode, the hardware model and the editor of the default test. A stored
// password is never shown: a set one shows a stand-in of blanks, an untouched field keeps the
// password, an edited one is the new password (emptied: removed).
#include "app/settings/ConfigPage.h"
#include "foundation/Types.h"

#include <functional>
#include <string>

class CTestSetup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class CConfigP1 : public CConfigPage
{
    Q_OBJECT
public:
    // What a set password shows in its field (blanks, so that text typed after it is kept
    // alone once trimmed).
    static constexpr const char* kPasswordStandIn = "        ";

    explicit CConfigP1(QWidget* parent = nullptr);

    void OnInitDialog() override;
    void OnOK() override;
    // Button 1455: the default test in the editor; OK stores it at once as "DefaultTest".
    void OnEditDefaultTest();
    // The editor of the default test (none: the button is disabled).
    void SetDefaultTestEditor(std::function<bool(CTestSetup&)> editor) { m_editDefaultTest = std::move(editor); }

    BOOL m_bLogoffOnExit = TRUE;
    std::string m_strAdminPassword;
    std::string m_strAdminConfirm;
    BOOL m_bDemonstrationMode = FALSE;
    std::string m_strOperatorPassword;
    std::string m_strOperatorConfirm;
    std::string m_strHardwareModel = "VIDOZ9i";
    // Given by the sheet: whether a password is stored; set by the page: whether its field was
    // edited (only then does the text count).
    bool m_bAdminSet = false;
    bool m_bOperatorSet = false;
    bool m_bAdminEdited = false;
    bool m_bOperatorEdited = false;

    QCheckBox* m_pLogoffOnExit = nullptr;  // 1041
    QLineEdit* m_pAdminPassword = nullptr; // 1039
    QLineEdit* m_pAdminConfirm = nullptr;  // 1040
    QCheckBox* m_pDemonstration = nullptr; // 1093
    QLineEdit* m_pOpPassword = nullptr;    // 1042
    QLineEdit* m_pOpConfirm = nullptr;     // 1043
    QComboBox* m_pModel = nullptr;         // 1661
    QPushButton* m_pEditDefault = nullptr; // 1455

private:
    std::function<bool(CTestSetup&)> m_editDefaultTest;
};
