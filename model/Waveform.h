#pragma once
// One measured impedance trace: 251 samples in ohms over the test's full horizontal scale,
// with what the measurement knew about itself (valid flag, measurement-system text,
// instrument serial number, calibration readiness). A differential acquisition keeps both
// odd-mode waves and the even-mode wave and combines them into the differential impedance
// only when the trace is shown or evaluated. Copied by value; kept in archives as a record
// of its own.
#include "foundation/Types.h"

#include <array>
#include <memory>
#include <string>

class CArchive;

class CWaveform
{
public:
    static constexpr int kPoints = 251;
    static constexpr double kNoData = -32768.0;      // a sample without data
    static constexpr double kDiffInvalid = 100000.0; // a differential sample that has no finite value
    static constexpr DWORD kVersion = 102;           // the record this program writes
    using Trace = std::array<double, kPoints>;

    // What the arrays hold (m_nKind).
    enum Kind
    {
        kindSingle = 0,       // one trace in m_pWaveA
        kindDifferential = 1, // odd wave A, odd wave B, even wave
        kindCombinedEven = 2, // the combined trace in m_pWaveA with the even wave
        kindCombined = 3,     // the combined trace alone
    };

    // CalStatus values: the instrument's readiness at measurement time.
    enum CalStatus
    {
        calReady = 0,
        calNotInitialised = 1,
        calWarmingUp = 2,
        calExpired = 3,
        calHardwareError = 4,
    };

    explicit CWaveform(int nKind = kindSingle);
    CWaveform(const CWaveform& other);
    CWaveform& operator=(const CWaveform& other);
    ~CWaveform();

    // Resets the record (not valid, serial 0, no system text, status 0) and gives it
    // zero-filled arrays for the kind; also when the kind does not change. SetKind(0) clears.
    void SetKind(int nKind);

    // The arrays to fill; each switches to its kind (a reset) only when the kind differs.
    // The pointers hold 251 samples and stay valid until the next kind change, reset,
    // assignment or destruction.
    double* GetArray();
    void GetDiffArrays(double*& pWaveA, double*& pWaveB, double*& pWaveEven);
    void GetKind2Arrays(double*& pWaveA, double*& pWaveEven);
    void GetKind3Array(double*& pWaveA);

    // Fills pOut (251 samples), or the own display buffer when pOut is null, with the trace
    // to show: the first array, or for a differential acquisition the differential impedance
    // per sample. An unknown kind leaves the target as it is. Returns the target.
    double* GetDisplayData(double* pOut = nullptr);
    // The same into a caller's trace, without touching the waveform.
    void GetDisplayData(Trace& out) const;

    // The text of m_nCalStatus ("Calibration Valid", "Warming up" ...).
    std::string GetCalStatusString() const;

    // Stores a version 102 record; loads the legacy record and versions 100, 101 and 102.
    // A record of another version or one cut short throws CArchiveException and leaves the
    // waveform as it was.
    void Serialize(CArchive& ar);

    BOOL m_bValid = FALSE;
    std::string m_strSystem;           // names the measurement system
    std::unique_ptr<Trace> m_pDisplay; // scratch buffer of GetDisplayData, never archived
    int m_nSerialNumber = 0;           // of the instrument that measured the trace
    int m_nCalStatus = calReady;
    int m_nKind = kindSingle;
    std::unique_ptr<Trace> m_pWaveA;    // the single trace or odd wave A; always present
    std::unique_ptr<Trace> m_pWaveB;    // odd wave B; kind 1 only
    std::unique_ptr<Trace> m_pWaveEven; // the even wave; kinds 1 and 2

private:
    void FillDisplay(double* pTarget) const;
    void Swap(CWaveform& other) noexcept;
    void StoreRecord(CArchive& ar) const;
    void LoadRecord(CArchive& ar);
};
