#pragma once
// The board information that goes into every record of one logged board: who logged it,
// where and when, the board's own numbers and header texts, the four user values, and what
// the information dialog chose to do after logging (autosave, snapshot, printout).
#include "foundation/FilePath.h"
#include "foundation/Types.h"

#include <ctime>
#include <string>

class CDatalogInfo
{
public:
    CDatalogInfo() = default;
    virtual ~CDatalogInfo() = default;
    CDatalogInfo(const CDatalogInfo&) = default;
    CDatalogInfo& operator=(const CDatalogInfo&) = default;

    // 3 (Fail) when a test failed; 1 (Pass) when one passed and none is untested; else 0.
    int GetBoardStatus() const;

    // Sets m_strTime ("%H:%M") and m_strDate (m_strDateFormat; empty when the format is
    // empty) from the local time of now. A text that does not fit 128 bytes stays empty.
    void StampDateTime(std::time_t now);

    std::string m_strStation;
    std::string m_strBarcode;
    std::string m_strSerialNumber;
    std::string m_strDateCode;
    std::string m_strOperator;
    std::string m_strJobNumber;
    std::string m_strDate;
    std::string m_strTime;
    std::string m_strCustomer;
    std::string m_strBoardType;
    std::string m_strPartNumber;
    std::string m_strRevisionNumber;
    std::string m_strUserValue[4];
    std::string m_strDateFormat; // strftime format of m_strDate
    BOOL m_bAutosaveWaveforms = FALSE;
    BOOL m_bAutosaveSnapshot = FALSE;
    CFilePath m_TargetFolder; // folder of autosaved waveform files and snapshots
    BOOL m_bPrintWaveforms = FALSE;
    int m_nPassCount = 0;
    int m_nFailCount = 0;
    int m_nUntestedCount = 0;
};
