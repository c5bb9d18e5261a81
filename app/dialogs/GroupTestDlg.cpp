/*
 * Edits the names and spread limits of the kGroups test groups in m_Groups. OnInitDialog sets up
 * the spread edits with value and range, while DoDataExchange(false) fills in the names only;
 * DoDataExchange(true) reads both back. On OK, CleanNames then works on the fetched groups so that
 * no two named groups share a name, upper and lower case counting as equal.
 */
#include "app/dialogs/GroupTestDlg.h"
#include "resources/StringIds.h"
#include "foundation/StringTable.h"

#include "app/QtText.h"
#include "foundation/Numbers.h"
#include "foundation/controls/DoubleEdit.h"
#include "platform/TextEncoding.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

namespace
{

// The cast to unsigned char is required: tolower is undefined for negative values, which a plain
// char can hold for bytes above 127.
std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Leaves out the group at self, which would otherwise always match its own name.
bool AnyOtherHas(const std::vector<CZSpread>& groups, std::size_t self, const std::string& name)
{
    const std::string key = Lower(name);
    for (std::size_t j = 0; j < groups.size(); ++j)
        if (j != self && Lower(groups[j].m_strName) == key)
            return true;
    return false;
}

} // namespace

CGroupTestDlg::CGroupTestDlg(QWidget* parent) : CZantDialog(ToQt(LoadStr(IDS_CAPTION_GROUP_TEST_MANAGEMENT)), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(ToQt(LoadStr(IDS_GROUP_NAME)), this), 0, 0);
    grid->addWidget(new QLabel(ToQt(LoadStr(IDS_MAX_SPREAD_OHMS)), this), 0, 1);
    for (int i = 0; i < kGroups; ++i)
    {
        m_editName[i] = new QLineEdit(this);
        m_editSpread[i] = new CDoubleEdit(this);
        grid->addWidget(m_editName[i], i + 1, 0);
        grid->addWidget(m_editSpread[i], i + 1, 1);
    }
    layout->addLayout(grid);
    AddButtons(layout);
}

void CGroupTestDlg::OnInitDialog()
{
    // Guarantees that every index below exists: missing groups are added with default values and
    // those beyond the fifth are dropped.
    m_Groups.resize(kGroups);
    for (int i = 0; i < kGroups; ++i)
        m_editSpread[i]->Setup(m_Groups[static_cast<std::size_t>(i)].m_dSpreadLimit, 0.0, kMaxSpread, "%1.2f");
    CZantDialog::OnInitDialog();
}

void CGroupTestDlg::DoDataExchange(bool bSave)
{
    m_Groups.resize(kGroups);
    for (int i = 0; i < kGroups; ++i)
    {
        CZSpread& g = m_Groups[static_cast<std::size_t>(i)];
        if (bSave)
        {
            // Commit goes before GetValue so that the value read is the committed one.
            m_editSpread[i]->Commit();
            g.m_strName = FromQt(m_editName[i]->text());
            g.m_dSpreadLimit = m_editSpread[i]->GetValue();
        }
        else
            m_editName[i]->setText(ToQt(g.m_strName));
    }
}

// Works front to back and sees the names already changed. "R", "r", "R" becomes "R_1", "r_2", "R":
// the first is renamed because others share it, the second skips "r_1" as taken, and the third is
// by then unique.
void CGroupTestDlg::CleanNames(std::vector<CZSpread>& groups)
{
    for (std::size_t i = 0; i < groups.size(); ++i)
    {
        CZSpread& g = groups[i];
        g.m_strName = zant::platform::Trim(g.m_strName, " ");
        // A name of spaces only counts as empty. Such groups are cleared and skip the duplicate
        // test, so several may stay nameless.
        if (g.m_strName.empty())
        {
            g.Clear();
            continue;
        }
        if (!AnyOtherHas(groups, i, g.m_strName))
            continue;
        // Ends at the first free number; the groups are finite, so one is always found.
        for (int n = 1;; ++n)
        {
            const std::string candidate = zant::Format("%s_%i", g.m_strName.c_str(), n);
            if (!AnyOtherHas(groups, i, candidate) && Lower(candidate) != Lower(g.m_strName))
            {
                g.m_strName = candidate;
                break;
            }
        }
    }
}

void CGroupTestDlg::OnOK()
{
    CZantDialog::OnOK();
    DoDataExchange(true);
    // Changes m_Groups only; the edits keep the text as typed.
    CleanNames(m_Groups);
}
