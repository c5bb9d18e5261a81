#pragma once
// An encoder of board archives, snapshots and waveform files of every version, written from
// their layouts alone (never with the code under test), over the test setup and waveform
// record encoder of the model tests.
#include "model/TestSetupRecords.h"
#include "support/TestSupport.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zant::test
{

struct SBoardFixture
{
    std::int64_t time = 1700000000;
    std::string part = "PN-4711";
    std::string type = "Coupon A";
    std::string customer = "Maker Ltd";
    std::string revision = "Rev 3";
    std::string notes = "Handle with care";
    std::string extra = "extra header";
    std::vector<std::string> tests;                     // whole test records
    std::vector<std::pair<std::string, double>> groups; // name, spread limit

    // Two tests ("Test 1" single-ended on channel 1, "Test 2" differential on 1 and 2) and
    // five groups.
    static SBoardFixture Typical()
    {
        SBoardFixture f;
        f.tests = {TestRecord("Test 1", 1, 0x01), TestRecord("Test 2", 2, 0x03)};
        f.groups = {{"Group A", 2.5}, {"", 0.0}, {"Group C", 4.0}, {"", 0.0}, {"", 0.0}};
        return f;
    }

    // A 21.11 test record; nMeasured > 0 appends a measured waveform (snapshot form).
    static std::string TestRecord(const std::string& desc, int nType, int nChannels, int nMeasured = 0, int nUnits = 1,
                                  double dProbe = 4.7)
    {
        SRecord r = SRecord::Defaults();
        r.desc = desc;
        r.type = nType;
        r.channels = nChannels;
        r.units = nUnits;
        r.probe = dProbe;
        r.from = 0.5;
        r.to = 2.0;
        return Record21_11(r, 1, nMeasured);
    }
};

inline CBytes& BoardHeader(CBytes& b, const SBoardFixture& f)
{
    return b.U64(static_cast<std::uint64_t>(f.time))
        .Str(f.part)
        .Str(f.type)
        .Str(f.customer)
        .Str(f.revision)
        .Str(f.notes);
}

inline CBytes& TestList(CBytes& b, const SBoardFixture& f)
{
    b.U16(static_cast<std::uint16_t>(f.tests.size()));
    for (const std::string& r : f.tests)
        b.Raw(r);
    return b;
}

inline CBytes& GroupList(CBytes& b, const SBoardFixture& f)
{
    b.U16(static_cast<std::uint16_t>(f.groups.size()));
    for (const auto& g : f.groups)
        b.F64(1.0).Str(g.first).F64(g.second);
    return b;
}

// A coupon-fixture record: version, columns, rows, 4 unused bytes, the cells (two doubles
// each, as many as nCells says, default columns x rows), for version 110 the integer list.
inline CBytes& CouponFixture(CBytes& b, std::uint32_t nVersion, std::int32_t nColumns, std::int32_t nRows,
                             const std::vector<std::int32_t>& list = {}, int nCells = -1)
{
    b.U32(nVersion).I32(nColumns).I32(nRows).U32(0xDEADBEEF);
    const int cells = nCells >= 0 ? nCells : nColumns * nRows;
    for (int i = 0; i < cells; ++i)
        b.F64(i).F64(-i);
    if (nVersion == 110)
    {
        b.U16(static_cast<std::uint16_t>(list.size()));
        for (std::int32_t n : list)
            b.I32(n);
    }
    return b;
}

inline std::string Board16_07(const SBoardFixture& f, double dVersion = 16.07)
{
    CBytes b;
    b.F64(dVersion);
    BoardHeader(b, f).Str(f.extra);
    TestList(b, f);
    GroupList(b, f);
    return b.Get();
}

// A board of an older version, each laid out as its release wrote it; the fixture record
// where there is one is of version 100 with a 2 x 3 grid.
inline std::string OldBoard(const std::string& version, const SBoardFixture& f)
{
    CBytes b;
    const auto ignored = [&b](int nWords)
    {
        b.Str("dropped one").Str("dropped two");
        for (int i = 0; i < nWords; ++i)
            b.U32(1000 + i);
    };
    const auto fixture = [&b]() { CouponFixture(b, 100, 2, 3); };
    if (version == "1.2")
    {
        b.F64(1.2);
        BoardHeader(b, f);
        TestList(b, f);
    }
    else if (version == "1.3")
    {
        b.F64(1.3);
        BoardHeader(b, f);
        ignored(5);
        TestList(b, f);
    }
    else if (version == "1.4" || version == "1.5" || version == "1.6")
    {
        b.F64(version == "1.4" ? 1.4 : version == "1.5" ? 1.5 : 1.6);
        BoardHeader(b, f);
        ignored(6);
        TestList(b, f);
        if (version != "1.4")
            fixture();
        if (version == "1.6")
            GroupList(b, f);
    }
    else if (version == "1.7")
    {
        b.F64(1.7);
        BoardHeader(b, f);
        ignored(5);
        TestList(b, f);
        fixture();
        GroupList(b, f);
    }
    else if (version == "1.8" || version == "2.0")
    {
        b.F64(version == "1.8" ? 1.8 : 2.0);
        BoardHeader(b, f).Str(f.extra);
        ignored(5);
        TestList(b, f);
        fixture();
        GroupList(b, f);
    }
    else if (version == "14.08")
    {
        b.F64(14.08);
        BoardHeader(b, f).Str(f.extra);
        TestList(b, f);
        fixture();
        GroupList(b, f);
    }
    else
    {
        return Board16_07(f);
    }
    return b.Get();
}

// A waveform file of version 14.08 (or another version number over the same layout).
inline std::string Zvf14_08(const SBoardFixture& f, int nMeasured, const std::vector<int>& overlays,
                            double dVersion = 14.08)
{
    CBytes b;
    b.F64(dVersion).Raw(f.tests.at(0));
    Waveform(b, nMeasured);
    b.Str(f.notes).Str(f.part).Str(f.type).Str(f.customer).Str(f.revision).U64(static_cast<std::uint64_t>(f.time));
    b.U16(static_cast<std::uint16_t>(overlays.size()));
    for (int n : overlays)
        Waveform(b, n);
    return b.Get();
}

inline std::string Zvf2_00(const SBoardFixture& f, int nMeasured, const std::vector<int>& overlays,
                           double dVersion = 2.0)
{
    CBytes b;
    b.F64(dVersion).Raw(f.tests.at(0));
    Waveform(b, nMeasured);
    b.Raw(std::string(144, '\x5A'));
    b.Str(f.notes).U64(12345);
    b.Str(f.part).Str(f.type).Str(f.customer).Str(f.revision).U64(static_cast<std::uint64_t>(f.time));
    b.Str("one").Str("two").Str("three");
    b.U16(static_cast<std::uint16_t>(overlays.size()));
    for (int n : overlays)
        Waveform(b, n);
    b.Str("four").Str("five");
    return b.Get();
}

} // namespace zant::test
