#pragma once
// The five test groups of the board: a name and the largest allowed spread of each. OK trims
// the names, clears a group without a name and renames a name that another group also has.
#include "app/dialogs/ZantDialog.h"
#include "model/ZSpread.h"

#include <vector>

class CDoubleEdit;
class QLineEdit;

class CGroupTestDlg : public CZantDialog
{
    Q_OBJECT
public:
    static constexpr int kGroups = 5;
    static constexpr double kMaxSpread = 205.0;

    explicit CGroupTestDlg(QWidget* parent = nullptr);
    void OnInitDialog() override;
    void DoDataExchange(bool bSave) override;
    void OnOK() override;

    // Trims, clears and renames the names of groups as OK does.
    static void CleanNames(std::vector<CZSpread>& groups);

    std::vector<CZSpread> m_Groups; // exactly five, set by the caller
    CDoubleEdit* m_editSpread[kGroups] = {};
    QLineEdit* m_editName[kGroups] = {};
};
