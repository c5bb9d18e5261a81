#pragma once
// The test setup records of the first releases, versions 1.2 to 2.4 (there is no 2.0). They
// form one family that grew at its end: the description run, a middle run of fixed size per
// version, from 1.8 on an unused text and a tail run, then the reference waveform. Nothing is
// ever written in these layouts. Each reader reads its layout value by value, drops what
// today's setup has no member for and derives what its version does not carry:
//   - up to 1.4, test type and channels from a differential flag and a second-channel flag;
//   - up to 1.9, the probe length, which then included the probe itself (see
//     AdjustLegacyProbeLength);
//   - always, the structure number from the test type and the loss method from the slope.
// Values are taken as stored, without range checks. Called by CTestSetupArchive, which reads
// the version first and commits the setup only when the whole record was read.
class CArchive;
class CTestSetup;

class CLegacyTestSetupArchive
{
public:
    // Settings that correct the probe length of imported records: a length in inches for
    // tests in a length unit, a time in seconds for tests in ns or ps.
    static constexpr const char* kInchAdjustmentValue = "HorizInchAdjFileImport";
    static constexpr const char* kTimeAdjustmentValue = "HorizTimeAdjFileImport";

    explicit CLegacyTestSetupArchive(CTestSetup& setup) : m_ts(setup) {}

    void ReadV1_2(CArchive& ar);
    void ReadV1_3(CArchive& ar);
    void ReadV1_4(CArchive& ar);
    void ReadV1_5(CArchive& ar);
    void ReadV1_6(CArchive& ar);
    void ReadV1_7(CArchive& ar);
    void ReadV1_8(CArchive& ar);
    void ReadV1_9(CArchive& ar);
    void ReadV2_1(CArchive& ar);
    void ReadV2_2(CArchive& ar);
    void ReadV2_3(CArchive& ar);
    void ReadV2_4(CArchive& ar);

    // Up to version 1.9 the probe length was measured to the far end of the probe cable; the
    // fixed length of that cable is taken off and the two settings above are added. A unit
    // outside feet .. ps, or a result that is not above 0, gives 0. The settings are read anew
    // on every call.
    void AdjustLegacyProbeLength();

private:
    // The versions in the order of their layouts.
    enum Version
    {
        v1_2,
        v1_3,
        v1_4,
        v1_5,
        v1_6,
        v1_7,
        v1_8,
        v1_9,
        v2_1,
        v2_2,
        v2_3,
        v2_4,
    };

    void Read(CArchive& ar, Version version);

    CTestSetup& m_ts;
};
