#pragma once
// One row of the plot's readout table: a label and its value in the value's own colour.
#include "foundation/Types.h"

#include <QString>

struct StatStruct
{
    QString m_strLabel;
    QString m_strValue;
    COLORREF m_crColour = 0;
};
