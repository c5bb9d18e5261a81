#include "app/settings/ConfigP8.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

// The box of each flag, in flag order (none for the launch-point extrapolation).
const char* const kBoxTexts[COperatorPermissions::kFlagCount] = {"Test Description",
                                                                 "Layer",
                                                                 "Impedance",
                                                                 "Test To Limit",
                                                                 "Test From Limit",
                                                                 "Probe Length",
                                                                 "Test Units",
                                                                 "Loss Compensation",
                                                                 "Vp",
                                                                 "Test Method",
                                                                 "Probe and Channel Selection",
                                                                 "Tolerance",
                                                                 "Vertical Scale",
                                                                 "Group",
                                                                 "Crosstalk",
                                                                 "Display Width",
                                                                 nullptr,
                                                                 "Autorun Next Test"};

} // namespace

CConfigP8::CConfigP8(QWidget* parent) : CConfigPage(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("These settings control access at the Operator level", this));
    auto* grid = new QGridLayout;
    int n = 0;
    for (int i = 0; i < COperatorPermissions::kFlagCount; ++i)
    {
        if (kBoxTexts[i] == nullptr)
            continue;
        m_pBoxes[i] = new QCheckBox(kBoxTexts[i], this);
        grid->addWidget(m_pBoxes[i], n % 9, n / 9);
        ++n;
    }
    layout->addLayout(grid);
    layout->addStretch(1);
}

void CConfigP8::LoadPermissions(const COperatorPermissions* pPermissions)
{
    if (pPermissions == nullptr)
        return;
    for (int i = 0; i < COperatorPermissions::kFlagCount; ++i)
        m_bFlags[i] = pPermissions->m_Flags[i] != 0 ? TRUE : FALSE;
}

void CConfigP8::SavePermissions(COperatorPermissions* pPermissions) const
{
    if (pPermissions == nullptr)
        return;
    for (int i = 0; i < COperatorPermissions::kFlagCount; ++i)
        if (kBoxTexts[i] != nullptr)
            pPermissions->m_Flags[i] = m_bFlags[i] ? 1 : 0;
    pPermissions->Save();
}

void CConfigP8::OnInitDialog()
{
    for (int i = 0; i < COperatorPermissions::kFlagCount; ++i)
        if (m_pBoxes[i] != nullptr)
            m_pBoxes[i]->setChecked(m_bFlags[i] != 0);
}

void CConfigP8::OnOK()
{
    for (int i = 0; i < COperatorPermissions::kFlagCount; ++i)
        if (m_pBoxes[i] != nullptr)
            m_bFlags[i] = m_pBoxes[i]->isChecked() ? TRUE : FALSE;
}
