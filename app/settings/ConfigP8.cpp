/*
 * Shows the operator's rights as check boxes and carries them between a COperatorPermissions
 * object and the page. The rights pass through m_bFlags: LoadPermissions fills it, OnInitDialog
 * sets the boxes from it, OnOK reads the boxes back and SavePermissions writes it out. kBoxTexts,
 * m_bFlags and m_pBoxes share the flag index, so a change in flag order has to reach the text
 * table too.
 */
#include "app/settings/ConfigP8.h"
#include "app/QtText.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

// The box of each flag, in flag order (none for the launch-point extrapolation).
// 0: no box.
const UINT kBoxTexts[COperatorPermissions::kFlagCount] = {IDS_TEST_DESCRIPTION,
                                                          IDS_TE_LAYER,
                                                          IDS_TE_IMPEDANCE,
                                                          IDS_TEST_TO_LIMIT,
                                                          IDS_TEST_FROM_LIMIT,
                                                          IDS_TE_PROBE_LENGTH,
                                                          IDS_TEST_UNITS,
                                                          IDS_LOSS_COMPENSATION,
                                                          IDS_VP,
                                                          IDS_TE_METHOD_GROUP,
                                                          IDS_PROBE_AND_CHANNEL_SELECTION,
                                                          IDS_TE_TOLERANCE_GROUP,
                                                          IDS_VERTICAL_SCALE,
                                                          IDS_GROUP,
                                                          IDS_CROSSTALK,
                                                          IDS_TE_DISPLAY_WIDTH,
                                                          0,
                                                          IDS_TE_AUTORUN};

} // namespace

CConfigP8::CConfigP8(QWidget* parent) : CConfigPage(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(ToQt(LoadStr(IDS_THESE_SETTINGS_CONTROL_ACCESS_AT)), this));
    auto* grid = new QGridLayout;
    // Counts the boxes placed and not the flags, so a flag without a box leaves no gap in the
    // grid.
    int n = 0;
    for (int i = 0; i < COperatorPermissions::kFlagCount; ++i)
    {
        if (kBoxTexts[i] == 0)
            continue;
        m_pBoxes[i] = new QCheckBox(ToQt(LoadStr(kBoxTexts[i])), this);
        // Fills nine rows downwards before starting the next column: flag 17 is box 16, as flag 16
        // has none, and lands in row 7, column 1.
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
    // Non-zero values of any size become TRUE, and SavePermissions writes them back as 1.
    for (int i = 0; i < COperatorPermissions::kFlagCount; ++i)
        m_bFlags[i] = pPermissions->m_Flags[i] != 0 ? TRUE : FALSE;
}

void CConfigP8::SavePermissions(COperatorPermissions* pPermissions) const
{
    if (pPermissions == nullptr)
        return;
    // A flag without a box is passed over, so the target keeps its own value for it.
    for (int i = 0; i < COperatorPermissions::kFlagCount; ++i)
        if (kBoxTexts[i] != 0)
            pPermissions->m_Flags[i] = m_bFlags[i] ? 1 : 0;
    pPermissions->Save();
}

void CConfigP8::OnInitDialog()
{
    // A null pointer marks a flag without a box, here and in OnOK.
    for (int i = 0; i < COperatorPermissions::kFlagCount; ++i)
        if (m_pBoxes[i] != nullptr)
            m_pBoxes[i]->setChecked(m_bFlags[i] != 0);
}

void CConfigP8::OnOK()
{
    // If the page was not opened this does not run, and m_bFlags still holds the loaded rights for
    // SavePermissions.
    for (int i = 0; i < COperatorPermissions::kFlagCount; ++i)
        if (m_pBoxes[i] != nullptr)
            m_bFlags[i] = m_pBoxes[i]->isChecked() ? TRUE : FALSE;
}
