#pragma once
// The waveform file (".zvf"): one measured test kept for later viewing or for demonstration
// mode. It holds the test's record (with its reference waveform), the measured waveform, a
// notes text, four of the board's header texts and its time stamp, and the overlay
// waveforms of that test. Version 14.08 is written; 2.00 and 14.08 are read, and a file
// marked 16.06 holds the body of a board archive.
#include "app/document/BoardContent.h"
#include "foundation/Types.h"

#include <cstdint>
#include <string>
#include <vector>

class CArchive;

class CWaveformFile
{
public:
    static constexpr double kVersion = 14.08;

    // The board's texts that a waveform file carries with its test.
    struct CBoardHeader
    {
        std::string m_strPartNumber;
        std::string m_strBoardType;
        std::string m_strCustomer;
        std::string m_strRevisionNumber;
        std::int64_t m_Timestamp = 0; // stored as it stands, never renewed
    };

    // Writes a version 14.08 file.
    static void Store(CArchive& ar, CTestSetup& test, const std::string& notes, const CBoardHeader& header,
                      std::vector<CWaveform>& overlays);
    // Writes a version 14.08 file to path atomically; FALSE, with message 246, when it
    // cannot be written (an existing file then stays as it was).
    static BOOL Write(const std::string& path, CTestSetup& test, const std::string& notes, const CBoardHeader& header,
                      std::vector<CWaveform>& overlays);

    // Reads a waveform file into content, which is replaced only once the whole file has been
    // read. A 2.00 or 14.08 file gives one test, made current, holding the stored waveform as
    // its measurement (evaluated anew), with the overlays belonging to it and the notes as
    // the board's notes. Returns the version as stored, or 0 after message 549 (older than
    // 2.00) or 240 (any other unknown version). A short or damaged file throws
    // CArchiveException.
    static double Load(CBoardContent& content, CArchive& ar);

    // Demonstration mode: the measured waveform of the file at path in place of a
    // measurement, for a test of type nTestType. FALSE, with wf not valid, when the file
    // cannot be read (246), has a version other than 1.20 to 1.60, 2.00 or 14.08 (240), is
    // damaged, or holds a single trace for a differential test (800).
    static BOOL LoadDemonstrationWaveform(const std::string& path, int nTestType, CWaveform& wf);
};
