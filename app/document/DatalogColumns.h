#pragma once
// The column catalogue shared by the test-list pane, the datalog pane and the datalog file:
// every column has a stable id (2..68, 35 unused), a name from the string table and the
// number of the datalog record field (1..66) that holds the same quantity. Also the names and
// header texts of the datalog file's column line.
#include "app/document/DatalogField.h"
#include "foundation/Types.h"

#include <array>
#include <string>

// One row of the catalogue.
struct ColumnInfo
{
    int m_nColumnId;
    UINT m_nNameId;      // string-table id of the column name
    int m_nDatalogField; // 1-based field of a datalog record
    UINT m_nFlags;       // offered by: bit 0 the test-list pane, bit 1 the datalog pane
};

// One column offered by a chooser or one field offered by the datalog line editor: its
// number (column id or datalog field, as the user of the list says) and its name.
struct Heading
{
    UINT m_nId;
    std::string m_strName;
};

// What the station's settings add to the names: the user-field captions (columns 58..61,
// datalog fields 33..36) and the date format of the Date column's header.
struct ColumnCaptions
{
    std::array<std::string, 4> m_strUserField;
    std::string m_strDateFormat;
};

class CDatalogColumns
{
public:
    static constexpr int kRows = 66;
    static constexpr UINT kOfferTestList = 1;
    static constexpr UINT kOfferDatalog = 2;
    static constexpr int kDateField = DatalogField::Date;

    // The catalogue rows in table order.
    static const std::array<ColumnInfo, kRows>& Table();

    // bFromColumnId: the datalog field of column id; else the column id of datalog field id.
    // 0 when no row matches.
    static int MapColumnId(int id, BOOL bFromColumnId);
    // The row by column id (bByColumnId) or by datalog field; nullptr when none matches.
    static const ColumnInfo* FindRow(int id, BOOL bByColumnId);

    // The name of the column; a set user-field caption replaces the names of the user fields.
    // Empty when no row matches.
    static std::string GetColumnName(int id, BOOL bByColumnId, const ColumnCaptions& captions);
    // As GetColumnName, but datalog field 28 asked by field gives "Date(" + the date format
    // without its '%' characters + ")".
    static std::string GetColumnHeader(int id, BOOL bByColumnId, const ColumnCaptions& captions);

    // The second line of a datalog file, without its line end: "Index", "Station", the
    // headers of fields 2..66, "SPC1", "SPC2", each followed by "|".
    static std::string BuildColumnLine(const ColumnCaptions& captions);
};
