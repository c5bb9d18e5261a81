#pragma once
// The options of a pane's next printout: every item or only the selected ones, and the comment
// printed in the page header. The Print dialog sets them; the pane's own Print resets them.
#include "foundation/Types.h"

#include <string>

class CExtendedPrintInformation
{
public:
    virtual ~CExtendedPrintInformation() = default;

    // Every item, no comment.
    void Reset()
    {
        PrintAll = TRUE;
        Comment.clear();
    }

    BOOL PrintAll = TRUE;
    std::string Comment;
};
