#include "app/document/DatalogColumns.h"

#include "app/document/DatalogLine.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

namespace
{

constexpr UINT kBoth = CDatalogColumns::kOfferTestList | CDatalogColumns::kOfferDatalog;
constexpr UINT kLog = CDatalogColumns::kOfferDatalog;

const std::array<ColumnInfo, CDatalogColumns::kRows> g_ColumnTable = {{
    {2, 198, 2, kBoth},   {3, 199, 3, kBoth},   {4, 200, 4, kBoth},   {5, 201, 5, kBoth},   {6, 202, 6, kBoth},
    {7, 203, 7, kBoth},   {8, 204, 8, kBoth},   {9, 205, 9, kBoth},   {10, 217, 10, kBoth}, {11, 206, 11, kBoth},
    {12, 207, 12, kBoth}, {13, 208, 13, kBoth}, {14, 209, 14, kBoth}, {15, 210, 15, kBoth}, {16, 211, 17, kBoth},
    {17, 212, 18, kBoth}, {18, 213, 19, kBoth}, {19, 214, 20, kBoth}, {20, 215, 21, kBoth}, {21, 216, 22, kBoth},
    {22, 792, 64, kBoth}, {23, 416, 39, kBoth}, {24, 463, 40, kBoth}, {25, 464, 41, kBoth}, {26, 480, 43, kBoth},
    {27, 475, 44, kBoth}, {28, 532, 45, kBoth}, {29, 569, 46, kBoth}, {30, 604, 49, kBoth}, {31, 605, 50, kBoth},
    {32, 735, 51, kBoth}, {33, 357, 52, kBoth}, {34, 471, 53, kBoth}, {36, 737, 54, kBoth}, {37, 738, 55, kBoth},
    {38, 739, 56, kBoth}, {39, 740, 57, kBoth}, {40, 741, 58, kBoth}, {41, 776, 59, kBoth}, {42, 777, 60, kBoth},
    {43, 784, 61, kBoth}, {44, 778, 62, kBoth}, {45, 779, 63, kBoth}, {46, 795, 65, kBoth}, {47, 796, 66, kBoth},
    {48, 218, 23, kLog},  {49, 219, 24, kLog},  {50, 220, 25, kLog},  {51, 221, 26, kLog},  {52, 222, 27, kLog},
    {53, 223, 28, kLog},  {54, 224, 29, kLog},  {55, 225, 30, kLog},  {56, 226, 31, kLog},  {57, 227, 32, kLog},
    {58, 193, 33, kLog},  {59, 194, 34, kLog},  {60, 195, 35, kLog},  {61, 196, 36, kLog},  {62, 197, 1, kLog},
    {63, 239, 37, kLog},  {64, 309, 16, kLog},  {66, 460, 42, kLog},  {65, 313, 38, kLog},  {67, 592, 47, kLog},
    {68, 593, 48, kLog},
}};

constexpr int kFirstUserColumn = 58;
constexpr int kLastUserColumn = 61;

} // namespace

const std::array<ColumnInfo, CDatalogColumns::kRows>& CDatalogColumns::Table()
{
    return g_ColumnTable;
}

const ColumnInfo* CDatalogColumns::FindRow(int id, BOOL bByColumnId)
{
    for (const ColumnInfo& row : g_ColumnTable)
    {
        if ((bByColumnId ? row.m_nColumnId : row.m_nDatalogField) == id)
            return &row;
    }
    return nullptr;
}

int CDatalogColumns::MapColumnId(int id, BOOL bFromColumnId)
{
    const ColumnInfo* row = FindRow(id, bFromColumnId);
    if (row == nullptr)
        return 0;
    return bFromColumnId ? row->m_nDatalogField : row->m_nColumnId;
}

std::string CDatalogColumns::GetColumnName(int id, BOOL bByColumnId, const ColumnCaptions& captions)
{
    const ColumnInfo* row = FindRow(id, bByColumnId);
    if (row == nullptr)
        return std::string();
    if (row->m_nColumnId >= kFirstUserColumn && row->m_nColumnId <= kLastUserColumn)
    {
        const std::string& caption = captions.m_strUserField[row->m_nColumnId - kFirstUserColumn];
        if (!caption.empty())
            return caption;
    }
    return LoadStr(row->m_nNameId);
}

std::string CDatalogColumns::GetColumnHeader(int id, BOOL bByColumnId, const ColumnCaptions& captions)
{
    std::string name = GetColumnName(id, bByColumnId, captions);
    if (!bByColumnId && id == kDateField)
    {
        name += '(';
        for (char c : captions.m_strDateFormat)
        {
            if (c != '%')
                name += c;
        }
        name += ')';
    }
    return name;
}

std::string CDatalogColumns::BuildColumnLine(const ColumnCaptions& captions)
{
    std::string line = "Index|";
    line += LoadStr(IDS_STATION);
    line += '|';
    for (int field = DatalogField::Description; field <= DatalogField::Delta; ++field)
    {
        // A caption is the user's text: it must not shift the columns that follow it.
        line += CDatalogLine::CleanFieldText(GetColumnHeader(field, FALSE, captions));
        line += '|';
    }
    line += "SPC1|SPC2|";
    return line;
}
