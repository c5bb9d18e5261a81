// The status block: its fields from a block built byte by byte, the models, and the report.
#include "UsbRig.h"

#include "foundation/OrvinEngineeringFmt.h"

#include <cstdlib>
#include <ctime>

namespace
{
using zant::test::CBytes;

// 2026-01-02 12:00:00 UTC; the report's local times are read in UTC.
constexpr std::int64_t kNoon = 1767355200;

// The expected report texts hold local times, which would shift with the zone of the machine
// running the tests. The zone is not restored afterwards, so it holds for the rest of the process.
class CUtcZone : public testing::Environment
{
public:
    void SetUp() override
    {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
};
// Registered during static initialisation, so SetUp runs before the first test. GoogleTest owns
// the object and deletes it; the pointer exists only to make the registration happen.
const testing::Environment* const g_pUtc = testing::AddGlobalTestEnvironment(new CUtcZone);

// A status block: hardware revision, then every field in block order with recognisable values.
CBytes StatusBlock(WORD hwRev, std::int64_t tCommission = 1700000000)
{
    // Multi-byte fields are little-endian, and the sizes add up to 67 bytes: 20 up to the step
    // calibration time, 12 for the six positions, 9 for DAC, counts, masks and oversamples, 16 for
    // the two banks, 10 for serial and commission date. Tests that patch or cut the block rely on
    // this layout.
    CBytes b;
    b.U8(0xEE).U16(hwRev).U16(301).U16(5000).U16(2048);
    // Seconds since power-up, temperature in hundredths of a degree (0x09C4 is 2500, 25.00 C),
    // error count, then the step calibration in seconds after power-up.
    b.U32(3600).U16(0x09C4).U8(3).U32(600);
    b.U16(1000).U16(2000).U16(3000).U16(4000).U16(5000).U16(6000); // baseline/incident ps
    b.U16(111).U16(12).U16(13);                                    // DAC1, step eval, step cal
    b.U8(0x03).U8(0x0C).U8(16);                                    // relays, LEDs, oversamples
    // Each bank gives four flags, present, data good, mirror good and both equal, followed by the
    // record counters of data and mirror. The two banks have opposite flags so that a swap of
    // banks shows.
    b.U8(1).U8(1).U8(0).U8(1).U16(21).U16(22);                     // main bank
    b.U8(0).U8(0).U8(1).U8(0).U16(31).U16(32);                     // relay bank
    b.U16(4321).U64(static_cast<std::uint64_t>(tCommission));
    return b;
}

CBytes Model9Block()
{
    // The second model appends 13 bytes, which makes 80: autocal flag, second DAC, baseline
    // calibration in seconds after power-up, and three counts and levels.
    CBytes b = StatusBlock(9);
    b.U8(1).U16(222).U32(1800).U16(41).U16(42).U16(43);
    return b;
}

std::vector<BYTE> Block(const CBytes& b)
{
    // The conversion from char to BYTE keeps the bit pattern, so bytes above 0x7F such as the
    // leading 0xEE survive where char is signed.
    const std::string& s = b.Get();
    return std::vector<BYTE>(s.begin(), s.end());
}
} // namespace

TEST(StatusBlock, FieldsOfTheSecondModel)
{
    CZantHardwareStatus s;
    ASSERT_TRUE(s.Parse(Block(Model9Block()), kNoon));
    EXPECT_TRUE(s.m_bPresent);
    EXPECT_EQ(s.m_nHardwareRevision, 9);
    EXPECT_EQ(s.m_nFirmwareRevision, 301);
    EXPECT_DOUBLE_EQ(s.m_dMinSampleInterval, 5e-12);
    EXPECT_EQ(s.m_nMaxDataPoints, 2048);
    // The block carries only durations, so absolute times come from the time passed to Parse: noon
    // minus 3600 s is the power-up, and 600 s after that is the step calibration at noon minus
    // 3000 s.
    EXPECT_EQ(s.m_tPowerUp, kNoon - 3600); // 11:00:00
    EXPECT_EQ(s.m_tStepCal, kNoon - 3000); // 11:10:00
    EXPECT_DOUBLE_EQ(s.m_dTemperature, 25.0);
    EXPECT_EQ(s.m_nErrorCount, 3);
    EXPECT_EQ(s.m_nBaselineStep, 1000);
    EXPECT_EQ(s.m_nIncidentEnd, 6000);
    EXPECT_EQ(s.m_nStepCalCount, 13);
    EXPECT_EQ(s.m_RelayChannels.m_dwMask, 0x03u);
    EXPECT_EQ(s.m_LedChannels.m_dwMask, 0x0Cu);
    EXPECT_EQ(s.m_nOversamples, 16);
    EXPECT_EQ(s.m_nMainMirrorClean, 0);
    EXPECT_EQ(s.m_nMainMirrorRecCtr, 22);
    EXPECT_EQ(s.m_nRelayMirrorClean, 1);
    EXPECT_EQ(s.m_nRelayMirrorRecCtr, 32);
    EXPECT_EQ(s.m_nBoardSerial, 4321);
    EXPECT_EQ(s.m_tCommission, 1700000000);
    EXPECT_TRUE(s.m_bAutocal);
    EXPECT_EQ(s.m_nBaselineDAC2, 222);
    EXPECT_EQ(s.m_tBaselineCal, kNoon - 1800);
    EXPECT_EQ(s.m_nLevelEvalCount, 41);
    EXPECT_EQ(s.m_nBaselineLevel, 43);
    EXPECT_EQ(s.GetModel(), 9);
}

TEST(StatusBlock, LengthsAgainstTheModel)
{
    CZantHardwareStatus s;
    EXPECT_FALSE(s.Parse(Block(StatusBlock(9)), kNoon)) << "67 bytes are too short for the second model";
    EXPECT_FALSE(s.m_bPresent);
    EXPECT_EQ(s.m_nHardwareRevision, 0) << "nothing half-read is kept";

    // Revision 8 is a first model. The 13 extra bytes are tolerated but not read, so the fields
    // they would fill stay zero.
    CBytes longer = StatusBlock(8);
    longer.U8(1).U16(222).U32(1800).U16(41).U16(42).U16(43);
    ASSERT_TRUE(s.Parse(Block(longer), kNoon));
    EXPECT_EQ(s.GetModel(), 7);
    EXPECT_FALSE(s.m_bAutocal);
    EXPECT_EQ(s.m_nBaselineDAC2, 0);
    EXPECT_EQ(s.m_tBaselineCal, 0);

    // One byte short of 67, the least a first model needs.
    std::vector<BYTE> cut = Block(StatusBlock(8));
    cut.pop_back();
    EXPECT_FALSE(s.Parse(cut, kNoon));
    EXPECT_FALSE(s.Parse({}, kNoon));
}

TEST(StatusBlock, TemperaturesAndCommissionDates)
{
    std::vector<BYTE> b = Block(StatusBlock(7));
    // Offsets 13 and 14 are the low and high byte of the temperature. 0xFFF6 read as a signed
    // 16-bit number is -10, hence -0.10 C; an unsigned reading would give 655.26.
    b[13] = 0xF6, b[14] = 0xFF;
    CZantHardwareStatus s;
    ASSERT_TRUE(s.Parse(b, kNoon));
    EXPECT_DOUBLE_EQ(s.m_dTemperature, -0.1);

    // Dates before 1970 or from the year 3000 on are taken as not set and become 0. 32503680000 is
    // the first second of the year 3000, so one second less is still kept.
    for (std::int64_t t : {std::int64_t(-5), std::int64_t(32503680000LL)})
    {
        ASSERT_TRUE(s.Parse(Block(StatusBlock(7, t)), kNoon));
        EXPECT_EQ(s.m_tCommission, 0) << t;
    }
    ASSERT_TRUE(s.Parse(Block(StatusBlock(7, 32503679999LL)), kNoon));
    EXPECT_EQ(s.m_tCommission, 32503679999LL);
}

TEST(StatusBlock, ModelsByHardwareRevision)
{
    // Revisions 6 to 8 share model 7 and only 9 is model 9. Neighbours on both sides give 0, and
    // so does a known revision when the instrument is absent.
    const std::pair<int, int> cases[] = {{5, 0}, {6, 7}, {7, 7}, {8, 7}, {9, 9}, {10, 0}};
    for (auto [rev, model] : cases)
    {
        CZantHardwareStatus s;
        s.m_bPresent = TRUE;
        s.m_nHardwareRevision = rev;
        EXPECT_EQ(s.GetModel(), model) << rev;
        s.m_bPresent = FALSE;
        EXPECT_EQ(s.GetModel(), 0);
    }
    EXPECT_EQ(CZantHardwareStatus::GetModelName(7), "VIDOZ9i");
    EXPECT_EQ(CZantHardwareStatus::GetModelName(9), "VIDOZ9i Vu2");
    EXPECT_EQ(CZantHardwareStatus::GetModelName(0), "No ZANT");
    EXPECT_EQ(CZantHardwareStatus::GetStatusText(0), "No TDR Found");
    EXPECT_EQ(CZantHardwareStatus::GetStatusText(1), "Ready");
    EXPECT_EQ(CZantHardwareStatus::GetStatusText(2), "???");
}

TEST(StatusBlock, ReportOfAnAbsentInstrumentIsOneLine)
{
    CZantHardwareStatus s;
    // The old entry checks that the report replaces the caller's lines instead of appending to
    // them.
    std::vector<std::string> lines{"old"};
    s.GetReportLines(lines, kNoon);
    EXPECT_EQ(lines, std::vector<std::string>{"No TDR"});
}

TEST(StatusBlock, ReportLinesOfTheSecondModel)
{
    CZantHardwareStatus s;
    ASSERT_TRUE(s.Parse(Block(Model9Block()), kNoon));
    std::vector<std::string> lines;
    // Up time counts from power-up, one hour before noon: 90061 + 3600 = 93661 s, which is 1 day,
    // 2 hours, 1 minute and 1 second. The sweep end is derived too, 2048 points of 5 ps giving
    // 10.240 ns.
    s.GetReportLines(lines, kNoon + 90061); // one day, one hour, one minute, one second later
    const std::vector<std::string> expected = {
        "Main Commission\tTue, Nov 14, 2023  22:13",
        "Board Serial\t4321",
        "Hardware Model\tVIDOZ9i Vu2",
        "Hardware Rev\t9",
        "Firmware Rev\t301",
        "Max Data Points\t2048",
        "Min ISP\t\t5.000e-12",
        "Sweep Start Min\t0.00e-12",
        "Sweep End Max\t10.240e-9",
        "Power Up at\t02 January 11:00:00",
        "Up Time\t\t1 Days",
        "\t\t2 Hours",
        "\t\t1 Minutes",
        "\t\t1 Seconds",
        "Temp\t\t25.00C",
        "HW Error Count\t3",
        "Autocal\t\tYes",
        "Baseline Cal\tFri, Jan 02, 2026  11:30",
        "Level Eval. Count\t41",
        "Baseline Cal Count\t42",
        "Baseline Level\t43",
        "Baseline DAC2\t222",
        "Baseline Step Cal\tFri, Jan 02, 2026  11:10",
        "Step Eval. Count\t12",
        "Step Cal Count\t13",
        "Baseline DAC1\t111",
        "Baseline Start at \t2.000e-9",
        "Baseline End at \t3.000e-9",
        "Baseline Step at \t1.000e-9",
        "Incident Start at \t5.000e-9",
        "Incident End at \t6.000e-9",
        "Incident Step at \t4.000e-9",
        "Relay Active \tCh12",
        "LED Active \tCh34",
        "Oversamples \t16",
        "Main NVR \tPresent",
        "   Data \t\tClean",
        "   Mirror \t\tDirty",
        "   Data == Mirror\tYes",
        "   Data Rec. Ctr\t21",
        "   Mirror Rec. Ctr\t22",
        "Relay NVR \tMissing",
        "   Data \t\tDirty",
        "   Mirror \t\tClean",
        "   Data == Mirror\tNo",
        "   Data Rec. Ctr\t31",
        "   Mirror Rec. Ctr\t32",
    };
    EXPECT_EQ(lines, expected);
}

TEST(StatusBlock, ReportOfTheFirstModelShowsItsMissingFieldsAsZero)
{
    CZantHardwareStatus s;
    // The commission date of -5 is rejected and reads as 0, which prints as the start of 1970, as
    // does the baseline calibration this model lacks.
    ASSERT_TRUE(s.Parse(Block(StatusBlock(7, -5)), kNoon));
    std::vector<std::string> lines;
    s.GetReportLines(lines, kNoon);
    // The same 47 lines as for the second model, so a line keeps its index whichever model is
    // reported.
    ASSERT_EQ(lines.size(), 47u);
    EXPECT_EQ(lines[0], "Main Commission\tThu, Jan 01, 1970  00:00");
    EXPECT_EQ(lines[2], "Hardware Model\tVIDOZ9i");
    EXPECT_EQ(lines[16], "Autocal\t\tNo");
    EXPECT_EQ(lines[17], "Baseline Cal\tThu, Jan 01, 1970  00:00");
    EXPECT_EQ(lines[10], "Up Time\t\t0 Days");
    EXPECT_EQ(lines[11], "\t\t1 Hours");
}

using StatusOverUsbTest = UsbRig;

TEST_F(StatusOverUsbTest, BothModelsReadFromTheInstrument)
{
    CTDRUSB& dev = Device();
    m_pEmu->m_Status.m_wBoardSerial = 777;
    m_pEmu->m_Status.m_wBaselineLevel = 55;
    const CZantHardwareStatus* s = dev.GetHardwareStatus(TRUE);
    // The status takes two commands, '0' followed by 0 and then by 1, with reads of 64 and 128
    // bytes.
    EXPECT_EQ(ReadSizes(), (std::vector<int>{64, 128}));
    EXPECT_EQ(Sent(0, 2), (Bytes{'0', 0}));
    EXPECT_EQ(Sent(1, 2), (Bytes{'0', 1}));
    EXPECT_EQ(s->GetModel(), 9);
    EXPECT_EQ(s->m_nBoardSerial, 777);
    EXPECT_EQ(s->m_nBaselineLevel, 55);

    // The emulator changes its revision behind the driver's back. Without a forced refresh the
    // driver must keep answering from its stored status, with no transfer at all.
    m_pEmu->m_Status.m_wHardwareRevision = 7;
    Forget();
    EXPECT_EQ(dev.GetHardwareStatus(FALSE)->GetModel(), 9) << "no refresh while present";
    EXPECT_EQ(m_pPort->m_nTransfers, 0);
    s = dev.GetHardwareStatus(TRUE);
    EXPECT_EQ(s->GetModel(), 7);
    // The emulator still holds 55, but a first model has no such field, so the value from the
    // earlier read must not linger.
    EXPECT_EQ(s->m_nBaselineLevel, 0);

    m_pEmu->m_Status.m_wHardwareRevision = 9;
    // 67 bytes would satisfy a first model; with revision 9 the parse fails and the instrument
    // counts as absent.
    m_pEmu->m_Status.m_nLength = 67; // a second-model block without its extras
    EXPECT_FALSE(dev.GetHardwareStatus(TRUE)->m_bPresent);
    m_pEmu->m_Status.m_nLength = 0; // an instrument with no block at all
    EXPECT_FALSE(dev.GetHardwareStatus(TRUE)->m_bPresent);
    EXPECT_TRUE(dev.IsOpen()) << "a failed command leaves the object open";
}

TEST(EngineeringFormat, ExponentsInStepsOfThree)
{
    struct Case
    {
        double value;
        const char* pattern;
        const char* expected;
    };
    // The exponent is chosen before the mantissa is rounded: 999999.9 becomes 999.9999e+3 and
    // prints as 1000.000e+3, not 1.000e+6. Exponents carry no padding zeros, the case of the e
    // follows the pattern, and text around the conversion is kept.
    const Case cases[] = {
        {12345, "%1.3e", "12.345e+3"},         {4.7e-10, "%1.3e", "470.000e-12"},  {0, "%1.3e", "0.000e+0"},
        {1500, "Z=%1.1E ohm", "Z=1.5E+3 ohm"}, {999999.9, "%1.3e", "1000.000e+3"}, {-0.0012, "%1.2e", "-1.20e-3"},
        {10.24e-9, "%1.3e", "10.240e-9"},      {5e-12, "%1.3e", "5.000e-12"},      {1e-15, "%1.3e", "1.000e-15"},
        {7, "no conversion", "no conversion"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(COrvinEngineeringFmt(c.value, c.pattern).Format(), c.expected) << c.value << " " << c.pattern;
}
