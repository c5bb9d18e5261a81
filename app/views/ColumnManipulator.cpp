/*
 * Answers questions about columns from the shared catalogue CDatalogColumns, adding the captions
 * held by the object. RunColumnChooser hands a dialog the current ids, the pane's headings and its
 * defaults, then takes the chosen ids back on OK. The catalogue's offer flags decide which columns
 * GetHeadings returns, so a column without the pane's flag is missing from its headings.
 */
#include "app/views/ColumnManipulator.h"

#include "app/QtText.h"
#include "app/views/SelectColumsDlg.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

namespace
{

const std::vector<UINT> kTestListDefaults = {2, 16};
const std::vector<UINT> kDatalogDefaults = {2, 4, 16, 52, 49, 53, 54};

} // namespace

std::string CColumnManipulator::GetColumnName(int id, BOOL bByColumnId) const
{
    return CDatalogColumns::GetColumnName(id, bByColumnId, m_Captions);
}

std::string CColumnManipulator::GetColumnHeader(int id, BOOL bByColumnId) const
{
    return CDatalogColumns::GetColumnHeader(id, bByColumnId, m_Captions);
}

void CColumnManipulator::GetDefaultColumns(std::vector<UINT>& ids, BOOL bDatalog)
{
    ids = bDatalog ? kDatalogDefaults : kTestListDefaults;
}

std::vector<Heading> CColumnManipulator::GetHeadings(int mode) const
{
    std::vector<Heading> headings;
    UINT flag = 0;
    // A mode other than these two leaves flag at 0, which matches no row, so the result is empty.
    if (mode == ModeTestList)
        flag = CDatalogColumns::kOfferTestList;
    else if (mode == ModeDatalog)
        flag = CDatalogColumns::kOfferDatalog;
    for (const ColumnInfo& row : CDatalogColumns::Table())
        if ((row.m_nFlags & flag) != 0)
            headings.push_back({static_cast<UINT>(row.m_nColumnId), GetColumnName(row.m_nColumnId, TRUE)});
    return headings;
}

void CColumnManipulator::RunColumnChooser(std::vector<UINT>& ids, int mode, QWidget* parent) const
{
    CSelectColumsDlg dlg(parent);
    dlg.m_strTitle = ToQt(LoadStr(mode == ModeTestList ? IDS_SELECT_TESTLIST_DISPLAY_COLUMNS
                                                       : IDS_SELECT_DATALOG_DISPLAY_COLUMNS));
    dlg.m_arrShownIds = ids;
    dlg.m_arrHeadings = GetHeadings(mode);
    // Here each mode but ModeTestList counts as the datalog.
    GetDefaultColumns(dlg.m_arrDefaultIds, mode != ModeTestList);
    if (dlg.DoModal() != IDOK)
        return;
    ids = dlg.m_arrShownIds;
    ids.shrink_to_fit();
}
