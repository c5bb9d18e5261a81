#pragma once
// What changed, as the document and the main frame tell the panes.
enum UpdateHint : int
{
    HintRebuild = 0,     // rebuild everything
    HintSelection = 1,   // selection or current test changed
    HintCurrentTest = 2, // the current test's waveform or result changed
    HintTestList = 4,    // the test list changed
    HintColours = 8,     // colours changed (the list panes only re-apply them)
    HintDatalog = 16,    // the datalog changed
    HintNone = 32,       // never sent; every pane ignores it
};

// Base of the objects that travel with a hint. The sender keeps it (by value) for the length
// of the broadcast; a pane that wants more than that copies what it needs.
class CUpdateHintObject
{
public:
    virtual ~CUpdateHintObject() = default;
};
