/*
 * Ties the column ids used by the panes to the field numbers of a datalog record, and builds the
 * captions shown for them. One constant table holds the pairs; FindRow searches it from either
 * side, and the mapping and naming functions rest on that search. User captions and the date
 * format come in with each call, so nothing here keeps state. BuildColumnLine goes through the
 * fields in record order to produce the caption line of a datalog file.
 */
#include "app/document/DatalogColumns.h"

#include "app/document/DatalogLine.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

namespace
{

constexpr UINT kBoth = CDatalogColumns::kOfferTestList | CDatalogColumns::kOfferDatalog;
constexpr UINT kLog = CDatalogColumns::kOfferDatalog;

// Column id, name, the record field it shows, the panes that offer it.
using namespace DatalogField;

// The array size must match the number of rows: too many do not compile, while too few leave
// zeroed rows at the end that a search for id 0 would find. Ids cannot serve as indexes, since 35
// is missing and 66 stands before 65.
const std::array<ColumnInfo, CDatalogColumns::kRows> g_ColumnTable = {{
    {2, IDS_DESCRIPTION, Description, kBoth},
    {3, IDS_NOMINAL_OHMS, NominalZ, kBoth},
    {4, IDS_LAYER, Layer, kBoth},
    {5, IDS_TOL_201, TolPlus, kBoth},
    {6, IDS_TOL_202, TolMinus, kBoth},
    {7, IDS_VP, VP, kBoth},
    {8, IDS_RES_COMP, ResComp, kBoth},
    {9, IDS_METHOD, TestMethod, kBoth},
    {10, IDS_STRUCTURE, TestType, kBoth},
    {11, IDS_HORIZONTAL, HorizontalUnits, kBoth},
    {12, IDS_RANGE, VerticalScale, kBoth},
    {13, IDS_PROBE_LENGTH, ProbeLength, kBoth},
    {14, IDS_TEST_FROM, TestFrom, kBoth},
    {15, IDS_TEST_TO, TestTo, kBoth},
    {16, IDS_AVERAGE_211, Mean, kBoth},
    {17, IDS_SD, StdDev, kBoth},
    {18, IDS_MAX_OHMS, Max, kBoth},
    {19, IDS_MIN_OHMS, Min, kBoth},
    {20, IDS_ODD_MODE, Odd, kBoth},
    {21, IDS_EVEN_MODE, Even, kBoth},
    {22, IDS_COMMON, CommonModeZ, kBoth},
    {23, IDS_CHANNEL, Channels, kBoth},
    {24, IDS_GROUP, GroupName, kBoth},
    {25, IDS_SPREAD_Z, GroupSpreadLimit, kBoth},
    {26, IDS_UNBALANCE_LIMIT, DifferentialUnbalanceLimit, kBoth},
    {27, IDS_UNBALANCE, Unbalance, kBoth},
    {28, IDS_COMP_START, LossStart, kBoth},
    {29, IDS_XTALK, Crosstalk, kBoth},
    {30, IDS_CROSSTALK_LIMIT, BackCrosstalkLimit, kBoth},
    {31, IDS_CROSSTALK_TEST, BackCrosstalkLimitTest, kBoth},
    {32, IDS_LPE2EN, LPEEnable, kBoth},
    {33, IDS_LPE_REGRESSION_START, LPERegressionStart, kBoth},
    {34, IDS_LPE_REGRESSION_END, LPERegressionEnd, kBoth},
    {36, IDS_LPE2ZNOM, LPEZ, kBoth},
    {37, IDS_LPE1AT, LPEAt1, kBoth},
    {38, IDS_LPE2AT, LPEAt2, kBoth},
    {39, IDS_LPEZ1, LPE1, kBoth},
    {40, IDS_LPEZ2, LPE2, kBoth},
    {41, IDS_LOSS_MTHD, LossCompensationMethod, kBoth},
    {42, IDS_STRUCT, StructureNumber, kBoth},
    {43, IDS_INT_TOL_EN, IntermediateToleranceActive, kBoth},
    {44, IDS_INT_TOL_PASS, IntermediateTolPlus, kBoth},
    {45, IDS_INT_TOL_FAIL, IntermediateTolMinus, kBoth},
    {46, IDS_MAX_MIN_TOL, DeltaOhmsMax, kBoth},
    {47, IDS_MAX_MIN, Delta, kBoth},
    {48, IDS_BARCODE, Barcode, kLog},
    {49, IDS_BOARD_SERIAL_219, SerialNumber, kLog},
    {50, IDS_DATE_CODE, DateCode, kLog},
    {51, IDS_OPERATOR, Operator, kLog},
    {52, IDS_JOB_NUMBER, JobNumber, kLog},
    {53, IDS_DATE, Date, kLog},
    {54, IDS_TIME, Time, kLog},
    {55, IDS_CUSTOMER, Customer, kLog},
    {56, IDS_BOARD_TYPE, BoardType, kLog},
    {57, IDS_PART_NUMBER, PartNumber, kLog},
    {58, IDS_USER_FIELD_1_UNUSED, UserField1, kLog},
    {59, IDS_USER_FIELD_2_UNUSED, UserField2, kLog},
    {60, IDS_USER_FIELD_3_UNUSED, UserField3, kLog},
    {61, IDS_USER_FIELD_4_UNUSED, UserField4, kLog},
    {62, IDS_STATION, Station, kLog},
    {63, IDS_REVISION_NUMBER, RevisionNumber, kLog},
    {64, IDS_RESULT, Status, kLog},
    {66, IDS_ZS, SpreadStatus, kLog},
    {65, IDS_INSTRUMENT_SERIAL, InstrumentSerial, kLog},
    {67, IDS_VALID_CAL, CalStatus, kLog},
    {68, IDS_INSTRUMENT, System, kLog},
}};

// These ids are consecutive and in the order of m_strUserField, so column 58 takes caption 0 and
// column 61 takes caption 3.
constexpr int kFirstUserColumn = 58;
constexpr int kLastUserColumn = 61;

} // namespace

const std::array<ColumnInfo, CDatalogColumns::kRows>& CDatalogColumns::Table()
{
    return g_ColumnTable;
}

// A linear search, so row order does not matter. The flag decides what the number means: 16 as a
// column id finds the Mean row, but 16 as a datalog field finds the Status row, column 64.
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
    // Zero can stand for "no match" because column ids start at 2 and fields at 1.
    if (row == nullptr)
        return 0;
    return bFromColumnId ? row->m_nDatalogField : row->m_nColumnId;
}

std::string CDatalogColumns::GetColumnName(int id, BOOL bByColumnId, const ColumnCaptions& captions)
{
    const ColumnInfo* row = FindRow(id, bByColumnId);
    if (row == nullptr)
        return std::string();
    // The test uses the row's column id, not the id passed in, so a lookup by field 33 reaches the
    // same caption as one by column 58. An empty caption falls through to the string table.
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
    // The format is added just for lookups by field; column id 53 gives the plain name, and a
    // column id of 28 is a different column altogether. A format of "%d.%m.%Y" adds "(d.m.Y)", and
    // an empty one still adds "()".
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

// The captions must keep the order of a raw record line: "Index" stands over the board ID, then
// come fields 1 to 68, which makes 69 captions in all. Station is field 1 and is written ahead of
// the loop.
std::string CDatalogColumns::BuildColumnLine(const ColumnCaptions& captions)
{
    std::string line = "Index|";
    line += LoadStr(IDS_STATION);
    line += '|';
    // Counts datalog fields, not column ids, hence the FALSE passed below, which also brings the
    // date format into the Date header. A field without a row would give an empty caption but keep
    // its bar, so later captions would stay in place.
    for (int field = DatalogField::Description; field <= DatalogField::Delta; ++field)
    {
        // A caption is the user's text: it must not shift the columns that follow it.
        line += CDatalogLine::CleanFieldText(GetColumnHeader(field, FALSE, captions));
        line += '|';
    }
    // Fields 67 and 68 have no row in the table, so their captions are fixed text.
    line += "SPC1|SPC2|";
    return line;
}
