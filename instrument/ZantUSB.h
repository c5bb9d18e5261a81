#pragma once
// The instrument object that the rest of the system drives: the command set extended by
// everything that needs the instrument's memory or the settings store (initialisation,
// serial numbers, cable delays and their learning, high-frequency precompensation, relay
// wear, the deferred calibration period, readiness, register groups), the calibration table
// and the measurement of a test into a calibrated 251-point waveform.
//
// Driver contract: every operation runs on the caller's thread and blocks on its USB
// transfers; failures are reported by results only (FALSE, 0, an empty text), never by an
// exception, except FindCalPt on an empty table. A failed memory read yields zeros, which
// every reader takes as "not set".
#include "foundation/RegWrap.h"
#include "instrument/CalPt.h"
#include "instrument/TDRUSB.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CTestSetup;
class CWaveform;

class CZantUSB : public CTDRUSB
{
public:
    using Time = std::int64_t; // seconds since 1970-01-01 00:00 UTC

    static constexpr int kCalEntries = 6;
    static constexpr int kRelayChannels = 4;
    static constexpr double kDefaultCableDelay = 1.6e-8; // used for a channel never learnt
    static constexpr Time kCalPeriod = 31536000;         // 365 days
    static constexpr Time kWarmUp = 1200;                // seconds after power-up
    static constexpr int kRelayFlushCount = 5000;        // pending operations written in batches
    static constexpr const char* kSettingsKey = kZantSettingsKey;

    ~CZantUSB() override;
    void Close() override;

    // Model name from the string table: "VIDOZ9i" or "VIDOZ9i Vu2".
    virtual std::string GetModelName() const = 0;
    // Measures one reference line: the nail from the mean raw level over the test region, wf
    // the trace converted through that nail alone. FALSE when the acquisition fails (the
    // relays are then left engaged).
    virtual BOOL MeasureCalPoint(CTestSetup* pTest, CWaveform* pWf, CCalNail* pNail);
    // Rebuilds the table from memory and reads the HF precompensation; FALSE (default table,
    // precompensation unchanged) when the calibration-valid flag is not set.
    virtual BOOL LoadCalFromNVR();
    // Writes the nails of every entry with 1 to 7 nails, the valid flag, the relay-board
    // serial, the unset calibration start and the HF precompensation, then stores the bank
    // once (bStore). FALSE when a read, a write or the store fails: the overwritten bytes are
    // then written back and nothing is stored, so memory keeps the old calibration whole.
    virtual BOOL SaveCalToNVR(BOOL bStore);
    virtual BOOL HasHFPrecompensation() const { return TRUE; }
    virtual double GetDefaultHFPrecompGain() const = 0;
    virtual double GetHFPrecompGain() const { return m_dHFPrecompGain; }
    virtual double GetDefaultHFPrecompTime() const = 0; // seconds
    virtual double GetHFPrecompTime() const { return m_dHFPrecompTime; }
    virtual BOOL SetHFPrecompensation(double dGain, double dTime, BOOL bStore);
    // One aligned, corrected, calibrated and smoothed trace of nPoints samples from tStart.
    virtual BOOL AcquireWaveform(std::vector<double>& out, double tStart, double tMinStart, int nPoints,
                                 int nOversample, CCalPt* pCal);

    // Connection and life cycle.
    BOOL Initialize();
    BOOL IsAlive(BOOL bPing);
    BOOL EnsureConnected(BOOL bTryOpen);
    BOOL IsInitialized() const { return m_bInitialized; }

    // Serial numbers and versions.
    int GetSerialNumber();
    void GetSerialNumberText(std::string& out, BOOL bReread);
    BOOL SetSerialNumber(int n);
    std::string GetBoardSerialText() const;
    std::string GetVersionText() const;
    BOOL ReadRelaySerial(int& nSerial);
    std::string GetRelaySerialText();
    int GetCalRelaySerial();

    // Cable delays.
    double GetChannelDelay(const CCH& channels) const;
    // Learns the delay of each selected channel of Ch1 to Ch4 by the edge search and stores
    // it, 0 for a failed search; FALSE when the instrument does not answer, a search failed
    // or the bank could not be stored.
    BOOL LearnCableLength(const CCH& channels);
    void GetCableCalTime(Time& out);

    // Relay-operation counters of Ch1 to Ch4.
    BOOL GetRelayCount(const CCH& channel, int& nCount);
    std::string GetRelayCountText(const CCH& channel);
    int GetRelayLifePercent(const CCH& channel);
    BOOL TryGetRelayLifePercent(const CCH& channel, int& nPercent);
    BOOL FlushRelayCounts(BOOL bForce);
    BOOL UpdateRelayCountNVR(const CCH& channel, int nCount, BOOL bStore);
    BOOL SaveRelayCountsToRegistry();
    static std::string GetRelayCountValueName(int nSerial, const CCH& channel);
    int GetPendingRelayOps(int nChannel) const { return m_nPendingRelayOps[nChannel - 1]; }

    // Deferred calibration: a period of 365 days from a start kept in memory.
    static Time GetDeferredCalUnsetMarker();
    static BOOL IsDeferredCalUnsetMarker(Time t);
    BOOL GetDeferredCalDueDate(Time& out);
    BOOL IsDeferredCalExpired();
    std::string GetDeferredCalStartText();
    std::string GetDeferredCalDueText();
    BOOL StartDeferredCalIfUnset();
    // FALSE when the write or the store fails.
    BOOL SetDeferredCalStart(Time start, BOOL bStore);

    // Readiness and channels.
    Time GetWarmUpRemaining() const; // seconds
    void SelectTestChannel(CTestSetup* pTest);
    BOOL SetRegisterGroup(int nGroup);

    // Memory tools of the calibration dialog.
    BOOL InitializeNVR();
    BOOL DumpNVR(std::vector<BYTE>& out);

    // Display conversions of the plot in reflection-coefficient mode.
    static void ImpedanceToMilliRho(const double* pOhms, double* pOut, BOOL bDifferential, int n);
    static int GetRhoStepSize(double z1, double z2, int nSteps, BOOL bDifferential);

    // Calibration table.
    void BuildDefaultCalTable();
    CCalPt* FindCalPt(const CCH& channels);
    BOOL IsCalTableComplete() const;

    // Measurement.
    BOOL MeasureTest(CTestSetup& test, CWaveform& result);
    void ComputeAcquisitionWindow(const CTestSetup& test, double& tStart, double& tMinStart, double& tPairMinStart,
                                  int& nOversample) const;

    BOOL m_bInitialized = FALSE;
    BOOL m_bRelayCountsLoaded = FALSE;  // the pending counts of the settings have been read
    double m_dHFPrecompGain = 0.0;
    double m_dHFPrecompTime = 0.0;
    int m_nSerialNumber = 0;
    int m_nPendingRelayOps[kRelayChannels] = {0, 0, 0, 0};
    double m_dCableDelay[kRelayChannels] = {0.0, 0.0, 0.0, 0.0};
    std::vector<CCalPt> m_CalTable;

protected:
    // The command-set part is built (and opened) with whatever its constructor takes.
    template <typename... Args> explicit CZantUSB(Args&&... args) : CTDRUSB(std::forward<Args>(args)...)
    {
        BuildDefaultCalTable();
    }

private:
    // Index 0..3 of a set that is exactly one of Ch1 to Ch4, else -1.
    static int RelayIndex(const CCH& channel);
    void ClearCachedState();
    int ReadSerialIfUnset();
    Time ReadDeferredCalStart();
    void CountRelayOperations(const CCH& channels);
    void StampWaveform(CWaveform& wf) const;
    // Step, leading points and aligned start of an acquisition from tStart with tMinStart.
    BOOL AcquireAligned(std::vector<double>& trace, int& nRefLevel, double tStart, double tMinStart, int nPoints,
                        int nOversample);
    double SampleInterval() const;
};
