#pragma once
// The prompt and tool tip of a command. A command's own string-table row (its id) holds its
// menu text; its prompt lives in a row of its own, "prompt\ntool tip": the first line shows in
// the message pane while the pointer rests on the menu item or toolbar button, the part after
// the line feed is the button's tool tip. To add a command's prompt: a row in
// resources/strings/commandprompts.inc and a line in the table of CommandPrompts.cpp.
#include "foundation/Types.h"

#include <string>

class CCommandPrompts
{
public:
    // The string id of the command's prompt; 0 when it has none.
    static UINT PromptId(UINT commandId);
    // The prompt (first line) and tool tip (after the line feed; the prompt when there is no
    // second line). Both empty for a command without a prompt.
    static void Texts(UINT commandId, std::string& prompt, std::string& toolTip);
};
