#pragma once
// The coupon test fixture of the first releases: a grid of coupon positions with a list of
// integers. Board archives of versions 1.5 to 14.08 still carry its record; the board reader
// reads it into a temporary and drops it, so nothing of it reaches the document.
#include "foundation/Types.h"

#include <vector>

class CArchive;

class CCouponTestFixture
{
public:
    static constexpr int kMaxGrid = 40;           // columns and rows lie in 1 .. 40
    static constexpr DWORD kCurrentVersion = 110; // the newest record version there is

    CCouponTestFixture();

    // FALSE unless both lie in 1 .. 40; else takes them and sizes the integer list to
    // columns times rows.
    BOOL SetGrid(int nColumns, int nRows);

    // Loading only; a storing archive writes nothing. An unknown record version shows the
    // version message and reads nothing more of the record. The cells that the record claims
    // must all be there before one is read; a short record throws CArchiveException.
    void Serialize(CArchive& ar);

    int GetColumns() const { return m_nColumns; }
    int GetRows() const { return m_nRows; }
    const std::vector<int>& GetIntList() const { return m_IntList; }

private:
    void ReadGrid(CArchive& ar);

    std::vector<int> m_IntList;
    int m_nColumns = 1;
    int m_nRows = 1;
};
