/*
 * Keeps a set of traces whose kind decides which arrays exist, and turns it into samples to show
 * or an archive record. SetKind allocates the arrays and resets the metadata; construction,
 * assignment and the filling accessors rely on it, so later code can test the kind or the
 * pointers. Differential waves stay separate and are combined each time FillDisplay runs. Loading
 * a versioned record builds a second waveform and swaps it in last.
 */
#include "model/Waveform.h"

#include "foundation/Archive.h"
#include "foundation/Numbers.h"
#include "foundation/StringTable.h"
#include "model/Calculations.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

// 251 samples of 8 bytes make 2008 bytes per trace.
constexpr std::size_t kTraceBytes = CWaveform::kPoints * 8;
constexpr DWORD kVersionNoText = 100;
constexpr DWORD kVersionCalFlag = 101;

bool HasWaveB(int nKind)
{
    return nKind == CWaveform::kindDifferential;
}

bool HasWaveEven(int nKind)
{
    return nKind == CWaveform::kindDifferential || nKind == CWaveform::kindCombinedEven;
}

std::size_t ArrayCount(int nKind)
{
    // Differential gives 3 arrays (6024 bytes archived), combined with even 2, and every other
    // kind, unknown ones included, 1.
    return 1 + (HasWaveB(nKind) ? 1 : 0) + (HasWaveEven(nKind) ? 1 : 0);
}

void ReadTrace(CArchive& ar, CWaveform::Trace& trace)
{
    ar.Require(kTraceBytes);
    for (double& v : trace)
        v = ar.ReadDouble();
}

void WriteTrace(CArchive& ar, const CWaveform::Trace& trace)
{
    ar.WriteDoubles(trace.data(), trace.size());
}

} // namespace

CWaveform::CWaveform(int nKind) : m_pDisplay(std::make_unique<Trace>())
{
    SetKind(nKind);
}

// The display buffer must exist before the assignment, which copies samples through the pointer.
CWaveform::CWaveform(const CWaveform& other) : m_pDisplay(std::make_unique<Trace>())
{
    *this = other;
}

CWaveform& CWaveform::operator=(const CWaveform& other)
{
    // Without this test SetKind would wipe the source before it is copied.
    if (this == &other)
        return *this;
    // Must come first: it resets the fields copied below and allocates the arrays of the other's
    // kind, which the pointer tests then rely on.
    SetKind(other.m_nKind);
    m_bValid = other.m_bValid;
    m_nSerialNumber = other.m_nSerialNumber;
    m_strSystem = other.m_strSystem;
    m_nCalStatus = other.m_nCalStatus;
    *m_pDisplay = *other.m_pDisplay;
    *m_pWaveA = *other.m_pWaveA;
    if (m_pWaveB)
        *m_pWaveB = *other.m_pWaveB;
    if (m_pWaveEven)
        *m_pWaveEven = *other.m_pWaveEven;
    return *this;
}

CWaveform::~CWaveform() = default;

void CWaveform::SetKind(int nKind)
{
    m_bValid = FALSE;
    m_nSerialNumber = 0;
    m_strSystem.clear();
    m_nCalStatus = calReady;
    m_nKind = nKind;
    // make_unique zero-fills, so a fresh sample reads 0.0 and not kNoData. Pointers handed out
    // earlier dangle from here on; the display buffer is untouched.
    m_pWaveA = std::make_unique<Trace>();
    m_pWaveB = HasWaveB(nKind) ? std::make_unique<Trace>() : nullptr;
    m_pWaveEven = HasWaveEven(nKind) ? std::make_unique<Trace>() : nullptr;
}

double* CWaveform::GetArray()
{
    // When the kind already matches, samples, valid flag and metadata all survive, so a caller
    // that refills the arrays has to update those itself.
    if (m_nKind != kindSingle)
        SetKind(kindSingle);
    return m_pWaveA->data();
}

void CWaveform::GetDiffArrays(double*& pWaveA, double*& pWaveB, double*& pWaveEven)
{
    if (m_nKind != kindDifferential)
        SetKind(kindDifferential);
    pWaveA = m_pWaveA->data();
    pWaveB = m_pWaveB->data();
    pWaveEven = m_pWaveEven->data();
}

void CWaveform::GetKind2Arrays(double*& pWaveA, double*& pWaveEven)
{
    if (m_nKind != kindCombinedEven)
        SetKind(kindCombinedEven);
    pWaveA = m_pWaveA->data();
    pWaveEven = m_pWaveEven->data();
}

void CWaveform::GetKind3Array(double*& pWaveA)
{
    if (m_nKind != kindCombined)
        SetKind(kindCombined);
    pWaveA = m_pWaveA->data();
}

double* CWaveform::GetDisplayData(double* pOut)
{
    double* pTarget = pOut != nullptr ? pOut : m_pDisplay->data();
    FillDisplay(pTarget);
    return pTarget;
}

void CWaveform::GetDisplayData(Trace& out) const
{
    FillDisplay(out.data());
}

void CWaveform::FillDisplay(double* pTarget) const
{
    switch (m_nKind)
    {
    case kindSingle:
    case kindCombinedEven:
    case kindCombined:
        std::copy(m_pWaveA->begin(), m_pWaveA->end(), pTarget);
        break;
    case kindDifferential:
        for (int i = 0; i < kPoints; ++i)
        {
            const double a = (*m_pWaveA)[i];
            const double b = (*m_pWaveB)[i];
            // Tested before multiplying: two kNoData samples have a positive product, whose root
            // 32768 would pass for an impedance.
            if (a == kNoData || b == kNoData)
            {
                pTarget[i] = kNoData;
                continue;
            }
            // The odd waves enter as their geometric mean: 40 and 90 ohms give sqrt(3600) = 60,
            // which is then combined with the even sample.
            const double z = CCalculations::CombineOddEven(std::sqrt(a * b), (*m_pWaveEven)[i]);
            // NaN, infinity, zero and negative results all become 100000.
            pTarget[i] = (std::isfinite(z) && z > 0.0) ? z : kDiffInvalid;
        }
        break;
    default: // an unknown kind shows nothing
        break;
    }
}

std::string CWaveform::GetCalStatusString() const
{
    switch (m_nCalStatus)
    {
    case calReady:
        return LoadStr(IDS_CALIBRATION_VALID);
    case calWarmingUp:
        return LoadStr(IDS_WARMING_UP);
    case calExpired:
        return LoadStr(IDS_CALIBRATION_OUT_OF_DATE);
    case calHardwareError:
        return LoadStr(IDS_SELFTEST_FAILED_CAL_NOT);
    // Takes calNotInitialised and any unlisted number, since loading stores the status unchecked.
    default:
        return LoadStr(IDS_HARDWARE_CAL_NOT_VALID);
    }
}

// Exchanges pointers, not samples, so it cannot throw; kind and arrays move together and keep
// matching.
void CWaveform::Swap(CWaveform& other) noexcept
{
    std::swap(m_bValid, other.m_bValid);
    m_strSystem.swap(other.m_strSystem);
    m_pDisplay.swap(other.m_pDisplay);
    std::swap(m_nSerialNumber, other.m_nSerialNumber);
    std::swap(m_nCalStatus, other.m_nCalStatus);
    std::swap(m_nKind, other.m_nKind);
    m_pWaveA.swap(other.m_pWaveA);
    m_pWaveB.swap(other.m_pWaveB);
    m_pWaveEven.swap(other.m_pWaveEven);
}

void CWaveform::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        StoreRecord(ar);
    else
        LoadRecord(ar);
}

void CWaveform::StoreRecord(CArchive& ar) const
{
    // The record's size: six numbers, the counted text and the traces.
    ar.Reserve(6 * 4 + 9 + m_strSystem.size() + ArrayCount(m_nKind) * kTraceBytes);
    ar.WriteDWord(kVersion);
    ar.WriteInt(m_nKind);
    ar.WriteInt(m_bValid);
    ar.WriteInt(m_nSerialNumber);
    ar.WriteString(m_strSystem);
    // Written twice because the version 102 layout has two status words; the loader discards the
    // first.
    ar.WriteInt(m_nCalStatus);
    ar.WriteInt(m_nCalStatus);
    WriteTrace(ar, *m_pWaveA);
    if (m_pWaveB)
        WriteTrace(ar, *m_pWaveB);
    if (m_pWaveEven)
        WriteTrace(ar, *m_pWaveEven);
}

void CWaveform::LoadRecord(CArchive& ar)
{
    // The first word tells the layouts apart: 0 or 1 is the oldest record's valid flag, 100 to 102
    // a version.
    const DWORD dwFirst = ar.ReadDWord();

    // The oldest record: a valid flag in place of the version, the serial number and one
    // trace. It replaces only those; kind, text, status and the other arrays stay.
    if (dwFirst == 0 || dwFirst == 1)
    {
        const std::int32_t nSerial = ar.ReadInt();
        // Read into a local first, so a throw midway leaves the waveform unchanged.
        Trace trace;
        ReadTrace(ar, trace);
        m_bValid = dwFirst != 0 ? TRUE : FALSE;
        m_nSerialNumber = nSerial;
        *m_pWaveA = trace;
        return;
    }

    if (dwFirst != kVersionNoText && dwFirst != kVersionCalFlag && dwFirst != kVersion)
        ar.Fail(CArchiveException::badSchema, zant::Format("unknown waveform record version %u", dwFirst));

    const std::int32_t nKind = ar.ReadInt();
    const std::int32_t nValid = ar.ReadInt();
    const std::int32_t nSerial = ar.ReadInt();
    std::string strSystem;
    // Version 100 has neither text nor status, so its records load with empty text and calReady.
    int nCalStatus = calReady;
    if (dwFirst == kVersionCalFlag)
    {
        strSystem = ar.ReadString();
        // Version 101 holds a flag with the opposite sense: nonzero means ready (status 0), zero
        // becomes status 1.
        nCalStatus = ar.ReadInt() != 0 ? calReady : calNotInitialised;
    }
    else if (dwFirst == kVersion)
    {
        strSystem = ar.ReadString();
        ar.ReadInt(); // an older copy of the status, superseded by the next word
        nCalStatus = ar.ReadInt();
    }
    // The whole set of arrays must be there before anything is allocated or replaced.
    ar.Require(ArrayCount(nKind) * kTraceBytes);

    CWaveform loaded(nKind);
    loaded.m_bValid = nValid;
    loaded.m_nSerialNumber = nSerial;
    loaded.m_strSystem = std::move(strSystem);
    loaded.m_nCalStatus = nCalStatus;
    // The order A, B, even must match StoreRecord, as nothing in the record marks which trace
    // follows.
    ReadTrace(ar, *loaded.m_pWaveA);
    if (loaded.m_pWaveB)
        ReadTrace(ar, *loaded.m_pWaveB);
    if (loaded.m_pWaveEven)
        ReadTrace(ar, *loaded.m_pWaveEven);

    // The display buffer is scratch and keeps whatever it held.
    loaded.m_pDisplay.swap(m_pDisplay);
    // This exchanges the display buffers a second time, which brings the original one back; the
    // replaced arrays are freed with loaded.
    Swap(loaded);
}
