#pragma once
// The catalogue of trace structures a test can name: number, name, whether the structure is
// a coupled (differential) pair, and the resource number of its 48 x 48 cross-section picture.
// The table is fixed and listed in its own order (not sorted by number); row 0 is the empty
// structure. The lookups never touch the pictures; the program's picture list is built over
// this table on the user-interface side.
#include "foundation/Types.h"

#include <string>

struct SIStructureInfo
{
    int nNumber;
    const char* pszName;
    BOOL bDifferential;
    UINT nBitmapId;
};

extern const SIStructureInfo g_SIStructureTable[];
extern const int g_nSIStructureCount;

class COrvinSIStructures
{
public:
    COrvinSIStructures() = default;
    virtual ~COrvinSIStructures() = default;

    // Copies the row of number and returns TRUE; copies row 0 and returns FALSE when absent.
    static BOOL LookupStructure(int number, SIStructureInfo& row);

    // The name of number; "<Empty>" for 0 and for a number not in the table.
    static std::string GetStructureName(int number);

    // The table index of number, or -1 when absent.
    static int FindRow(int number);
};
