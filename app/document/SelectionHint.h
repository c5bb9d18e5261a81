#pragma once
// Travels with the selection hint when the document has just made one test the only selected
// and current one, so a pane shows that without reading every test's flag again.
#include "app/document/UpdateHint.h"

class CSoleSelectionHint : public CUpdateHintObject
{
public:
    explicit CSoleSelectionHint(int nTest) : m_nTest(nTest) {}

    int m_nTest; // the selected test's index
};
