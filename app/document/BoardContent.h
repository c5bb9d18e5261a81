#pragma once
// What a board file holds, apart from the document that shows it: the header texts, the time
// stamp, the test list and the test groups, and for a waveform file also the overlay
// waveforms with the test they belong to. The file readers fill a fresh one; the document
// takes it over only once the whole file has been read.
#include "model/TestSetup.h"
#include "model/Waveform.h"
#include "model/ZSpread.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBoardContent
{
public:
    std::int64_t m_Timestamp = 0; // seconds since 1970-01-01 00:00:00 UTC
    std::string m_strPartNumber;
    std::string m_strBoardType;
    std::string m_strCustomer;
    std::string m_strRevisionNumber;
    std::string m_strNotes;
    std::string m_strExtraHeader;
    std::vector<std::unique_ptr<CTestSetup>> m_Tests; // each test keeps its identity
    std::vector<CZSpread> m_Groups;

    // Waveform files only: the overlays, the run-time identity of the test they belong to
    // (0: none) and the test to make current (-1: none).
    std::vector<CWaveform> m_Overlays;
    int m_nOverlayTestId = 0;
    int m_nCurrentTest = -1;
};
