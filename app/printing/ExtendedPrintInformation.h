#pragma once
// The print options that travel with a printable pane: print every item or only the selected
// ones, and the comment printed in the page header.
#include "foundation/Types.h"

#include <string>

class CExtendedPrintInformation
{
public:
    virtual ~CExtendedPrintInformation() = default;

    // Every item, no comment: what a pane's own Print and Print Preview start with.
    void Reset()
    {
        PrintAll = TRUE;
        Comment.clear();
    }

    BOOL PrintAll = TRUE;
    std::string Comment; // Windows-1252; lines end in CR LF
};
