#pragma once
// Save Waveform as CSV: the current test's measured trace, resampled to 250, 500 or 1000
// values, one per line, then two empty lines and the full-scale line. Lines end with CR LF.
#include "foundation/Types.h"

#include <functional>
#include <string>
#include <vector>

class CTestSetup;
class CZant32Doc;
class IPrompt;

class CWaveformCsvExport
{
public:
    // The trace resampled to nPoints values. A value whose interpolation would take in a
    // sample without data is that sample's marker, never a mixture of it with real data.
    static std::vector<double> Resample(const CTestSetup& test, int nPoints);
    // The whole file's text.
    static std::string Format(const CTestSetup& test, int nPoints);
    // The first "<board path without extension><n>.csv" (n = 1, 2, ...) that does not exist.
    static std::string SuggestName(const std::string& boardPath);
    // The command: the point count (askPoints, FALSE: cancelled), the file picker, the file
    // written in one step. A file that cannot be written is reported with the file-access
    // message; nothing else changes.
    static void Run(CZant32Doc& doc, IPrompt& prompt, const std::function<BOOL(int& nPoints)>& askPoints);
    // Enabled when the current test has a result.
    static BOOL CanRun(CZant32Doc& doc);
};
