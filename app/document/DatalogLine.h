#pragma once
// One record of the datalog in memory: the board it belongs to, its selection in the datalog
// pane and its fields, each followed by "|", without the board ID.
#include "foundation/Types.h"

#include <string>

class CDatalogLine
{
public:
    virtual ~CDatalogLine() = default;

    int m_nBoardID = 0;        // 0 until the line has been written or read
    BOOL m_bSelected = FALSE;  // kept in memory only
    std::string m_strText;
};
