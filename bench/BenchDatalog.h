#pragma once
// A station's datalog for the benchmarks: n records of boards of a few tests each, the boards'
// serials repeating, written as the program writes them; the measured tests behind it; and the
// file size and memory figures the benchmarks report.
#include "app/document/DatalogColumns.h"
#include "app/document/DatalogFile.h"
#include "app/document/DatalogInfo.h"
#include "app/document/DatalogLine.h"
#include "foundation/Numbers.h"
#include "model/TestSetup.h"
#include "model/ZSpread.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace zant::bench
{

// Test i of a board, measured: every eleventh has failed, the odd ones are differential.
inline CTestSetup MeasuredTest(int i)
{
    CTestSetup t;
    t.m_strDescription = zant::Format("L%i 50R trace coupon", i % 9 + 1);
    t.m_strLayer = zant::Format("L%i", i % 9 + 1);
    t.m_nTestType = i % 2 == 0 ? TypeSingleEnded : TypeDifferential;
    t.m_Result.m_bHasResult = TRUE;
    t.m_Result.m_nStatus = i % 11 == 0 ? StatusFail : StatusPass;
    t.m_Result.m_dMean = 50.123 + i % 7;
    t.m_Result.m_dStdDev = 0.42;
    t.m_Result.m_dMax = 51.5;
    t.m_Result.m_dMin = 49.25;
    t.m_Result.m_dEven = i % 2 == 0 ? 0.0 : 130.5;
    t.m_Result.m_dOdd = i % 2 == 0 ? 0.0 : 49.9;
    t.m_wfMeasured.m_nSerialNumber = 20417;
    t.m_wfMeasured.m_strSystem = "VIDOZ9i";
    return t;
}

// The station's details every record carries.
inline CDatalogInfo StationInfo()
{
    CDatalogInfo info;
    info.m_strStation = "ZANT_1";
    info.m_strOperator = "operator";
    info.m_strJobNumber = "J-20417";
    info.m_strCustomer = "Customer";
    info.m_strBoardType = "Coupon";
    info.m_strPartNumber = "PN-0001";
    info.m_strRevisionNumber = "B";
    info.m_strDate = "04/03/26";
    info.m_strTime = "09:07";
    return info;
}

// The header and column lines of a datalog of nRecords records, nTestsPerBoard a board.
inline std::string DatalogHead(int nRecords, int nTestsPerBoard)
{
    return CDatalogFile::FormatHeader(nRecords / nTestsPerBoard + 2) + "\r\n" +
           CDatalogColumns::BuildColumnLine(ColumnCaptions()) + "\r\n";
}

// Hands each of nRecords record lines to write, in order: record r is test r % tests.size() of
// board r / tests.size() + 1, whose serial is "SN" and serial(board) in six digits.
inline void ForEachRecordLine(const std::vector<CTestSetup>& tests, int nRecords,
                              const std::function<int(int)>& serial,
                              const std::function<void(const std::string&)>& write)
{
    const int nTestsPerBoard = static_cast<int>(tests.size());
    const std::vector<CZSpread> groups(5);
    CDatalogInfo info = StationInfo();
    std::string line;
    for (int r = 0; r < nRecords; ++r)
    {
        const int board = r / nTestsPerBoard + 1;
        info.m_strSerialNumber = zant::Format("SN%06i", serial(board));
        const CDatalogLine record(tests[static_cast<std::size_t>(r % nTestsPerBoard)], groups, info);
        line.clear();
        CDatalogFile::AppendRecordLine(line, board, record.m_strText);
        write(line);
    }
}

// Writes nRecords records, nTestsPerBoard a board, the boards' serials among nSerials values.
inline void WriteDatalog(const std::string& path, int nRecords, int nTestsPerBoard, int nSerials)
{
    std::vector<CTestSetup> tests;
    for (int i = 0; i < nTestsPerBoard; ++i)
        tests.push_back(MeasuredTest(i));
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return;
    const std::string head = DatalogHead(nRecords, nTestsPerBoard);
    std::fwrite(head.data(), 1, head.size(), out);
    ForEachRecordLine(tests, nRecords, [nSerials](int board) { return (board * 7919) % nSerials; },
                      [out](const std::string& line) { std::fwrite(line.data(), 1, line.size(), out); });
    std::fclose(out);
}

// The size of a file in bytes (0 when there is none).
inline std::uint64_t SizeOf(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// A line of /proc/self/status in bytes ("VmRSS:", "VmHWM:").
inline long StatusBytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == key)
        {
            long kb = 0;
            status >> kb;
            return kb * 1024;
        }
    return 0;
}

// Starts the peak (VmHWM) afresh from the current size.
inline void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace zant::bench
