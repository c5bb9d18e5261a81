#pragma once
// The one long action that waits for the idle runner: commands, timers and the document only
// ask for it, the runner carries it out when the event queue is empty.
enum PendingAction : int
{
    PendingNone = 0,
    PendingAdvance = 1,          // main frame: wait, advance to the next test
    PendingRunTest = 2,          // main frame: run the current test
    PendingShowBoardDetails = 3, // document: board details, read-only
    PendingEditBoardDetails = 4, // document: board details, editable
    PendingRemoteCommand = 5,    // main frame: serve one received remote command
    PendingImportInfo = 6,       // document: offer the import-information update
    PendingAdvanceAndRun = 7,    // main frame: wait, advance, then run (code 2)
};
