#pragma once
// The "Edit Permissions" page: what an operator may change in the test editor, one box per
// field group. The launch-point extrapolation right has no box and is left as it is.
#include "app/settings/OperatorPermissions.h"
#include "app/settings/ConfigPage.h"

#include <array>

class QCheckBox;

class CConfigP8 : public CConfigPage
{
    Q_OBJECT
public:
    explicit CConfigP8(QWidget* parent = nullptr);

    void OnInitDialog() override;
    void OnOK() override;
    // Copies the rights with a box into the page.
    void LoadPermissions(const COperatorPermissions* pPermissions);
    // Copies them back and saves the set.
    void SavePermissions(COperatorPermissions* pPermissions) const;

    // One per flag of COperatorPermissions; the flag without a box is not used.
    std::array<BOOL, COperatorPermissions::kFlagCount> m_bFlags{};
    std::array<QCheckBox*, COperatorPermissions::kFlagCount> m_pBoxes{};
};
