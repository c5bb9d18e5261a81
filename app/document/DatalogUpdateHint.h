#pragma once
// Tells the datalog pane which datalog lines changed with hint 16, and with hint 2 which of
// the board's waiting lines a test's new measurement made again.
#include "app/document/UpdateHint.h"

class CDatalogUpdateHint : public CUpdateHintObject
{
public:
    enum Kind : int
    {
        DatalogLinesAppended = 0, // m_nCount lines were added after the first m_nFirst lines
        DatalogLineEdited = 2,    // line m_nFirst was rewritten (m_nCount 1)
        BoardLinesMade = 3,       // waiting lines m_nFirst on, m_nCount of them, were made again
                                  // (a line that came or went moves those after it)
    };

    CDatalogUpdateHint() = default;
    CDatalogUpdateHint(int nKind, int nFirst, int nCount) : m_nKind(nKind), m_nFirst(nFirst), m_nCount(nCount) {}

    int m_nKind = DatalogLinesAppended;
    int m_nFirst = 0;
    int m_nCount = 0;
};
