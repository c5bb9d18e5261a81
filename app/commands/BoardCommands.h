#pragma once
// The Board menu's work on the document that runs a dialog: the board details and the test
// groups. The frame's registry calls them; so does the pending action that shows the notes.
#include "foundation/Types.h"

class CZant32Doc;
class QWidget;

class CBoardCommands
{
public:
    // The board details dialog; read-only shows them only, else the edited texts go back into
    // the board.
    static void EditBoardDetails(CZant32Doc& doc, BOOL bReadOnly, QWidget* parent = nullptr);
    // The group dialog, for the administrator (the access check of the document's host).
    static void EditGroups(CZant32Doc& doc, QWidget* parent = nullptr);
};
