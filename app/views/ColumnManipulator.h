#pragma once
// The columns of the two list panes: names and header texts with the station's user-field
// captions and date format, the pane's default column set, and the column chooser. It works
// over the one catalogue of the datalog (CDatalogColumns) and holds nothing but the captions,
// so it is made on the stack wherever it is needed.
#include "app/document/DatalogColumns.h"
#include "foundation/Types.h"

#include <string>
#include <vector>

class QWidget;

class CColumnManipulator
{
public:
    enum Mode : int
    {
        ModeTestList = 0,
        ModeDatalog = 1,
    };

    explicit CColumnManipulator(ColumnCaptions captions = {}) : m_Captions(std::move(captions)) {}
    virtual ~CColumnManipulator() = default;

    // bFromColumnId: the datalog field of column id; else the column id of datalog field id.
    // 0 when no row matches.
    static int MapColumnId(int id, BOOL bFromColumnId) { return CDatalogColumns::MapColumnId(id, bFromColumnId); }
    // The column's name by column id (bByColumnId) or datalog field; empty when none matches.
    std::string GetColumnName(int id, BOOL bByColumnId) const;
    // As GetColumnName; datalog field 28 asked by field carries the date format in brackets.
    std::string GetColumnHeader(int id, BOOL bByColumnId) const;
    // The default columns of the datalog pane (bDatalog) or of the test-list pane.
    static void GetDefaultColumns(std::vector<UINT>& ids, BOOL bDatalog);
    // The columns a pane offers, in catalogue order, each with its name.
    std::vector<Heading> GetHeadings(int mode) const;
    // The chooser of a pane (mode 0 test list, 1 datalog); ids becomes the chosen set, in
    // display order, only when the chooser ends with OK.
    void RunColumnChooser(std::vector<UINT>& ids, int mode, QWidget* parent = nullptr) const;

private:
    ColumnCaptions m_Captions;
};
