/*
 * Checks the two unit converters and the unit tables behind them. CConvert and CTDRCalculations
 * both take a value to metres and then to the target unit, scaling times by m_dVp. They use
 * different unit numberings, and the last test ties the two together. Most results are compared
 * exactly, so the order of the floating-point steps is part of what is checked.
 */
#include "model/Convert.h"
#include "model/HDU.h"
#include "model/TDRCalculations.h"
#include "model/VDU.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Expected values rest on this exact number: 1 ns gives 1e-9 * c * 0.5 = 0.1498962295 m. The half
// makes a time count the way there and back.
constexpr double c = 299792459.0;
}

// Expected values are written out in the order of operations the conversion defines, so an
// exact comparison catches a reordered or "simplified" formula.
TEST(Convert, ConvertsThroughMetresInTheDefinedOrder)
{
    CConvert conv;
    EXPECT_EQ(conv.Convert(1.0, HU_NS, HU_METRES), 0.1498962295);
    // Not quite 12, because the foot factor is 0.30479999999999996, the rounded product 12 *
    // 0.0254. The next line gives exactly 1.0, since 12 inches produce that same product.
    EXPECT_EQ(conv.Convert(1.0, HU_FEET, HU_INCHES), 11.999999999999998);
    EXPECT_EQ(conv.Convert(12.0, HU_INCHES, HU_FEET), 1.0);
    EXPECT_EQ(conv.Convert(250.0, HU_MILLIMETRES, HU_METRES), 250.0 * 0.001);
    EXPECT_EQ(conv.Convert(0.25, HU_METRES, HU_MILLIMETRES), 250.0);
    EXPECT_EQ(conv.Convert(3.0, HU_PS, HU_INCHES), 3.0 * 1e-12 * 1.0 * c * 0.5 / 0.0254);
    EXPECT_EQ(conv.Convert(2.0, HU_SECONDS, HU_METRES), 2.0 * 1e-9 * 1.0 * c * 0.5 * 1e9);
    EXPECT_EQ(conv.Convert(1.0, HU_METRES, HU_SECONDS), 1.0 / (1.0 * 0.299792459) * 2.0 / 1e9);
    EXPECT_EQ(conv.Convert(1.0, HU_METRES, HU_PS), 1.0 / (1.0 * 0.000299792459) * 2.0);
    EXPECT_EQ(conv.Convert(0.3048, HU_METRES, HU_FEET), 0.3048 / 0.30479999999999996);

    // A slower signal covers less distance per nanosecond: 5.9014 inches at 1.0 become 3.8949 at
    // 0.66.
    conv.m_dVp = 0.66;
    EXPECT_EQ(conv.Convert(1.0, HU_NS, HU_INCHES), 3.8949413964566935);
    EXPECT_EQ(conv.Convert(5.0, HU_INCHES, HU_NS), 5.0 * 0.0254 / (0.66 * 0.299792459) * 2.0);
}

TEST(Convert, EqualAndUnknownUnits)
{
    CConvert conv;
    conv.m_dVp = 0.0; // a conversion between equal units must not touch the value at all
    EXPECT_EQ(conv.Convert(1.234567890123, HU_NS, HU_NS), 1.234567890123);
    // NaN differs from itself, so it needs isnan. Equal numbers return early even when the unit is
    // unknown.
    EXPECT_TRUE(std::isnan(conv.Convert(std::nan(""), 9, 9)));
    conv.m_dVp = 1.0;
    EXPECT_EQ(conv.Convert(2.0, 9, HU_MILLIMETRES), 2000.0); // unknown source: metres
    EXPECT_EQ(conv.Convert(2.0, HU_MILLIMETRES, -1), 0.002); // unknown target: metres
}

TEST(Convert, FormatUsesTheTargetUnitsFormat)
{
    CConvert conv;
    EXPECT_EQ(conv.Format(0.5, HU_METRES, HU_METRES), "0.500");
    EXPECT_EQ(conv.Format(123.4, HU_PS, HU_PS), "123");
    // The value is converted before it is formatted, so 1 ns becomes 1e-9 seconds and two decimals
    // show nothing of it.
    EXPECT_EQ(conv.Format(1.0, HU_NS, HU_SECONDS), "0.00");
    EXPECT_EQ(conv.Format(12.0, HU_INCHES, HU_FEET), "1.00");
    EXPECT_EQ(conv.Format(1.0, HU_INCHES, HU_MILLIMETRES), "25");
    // These are HU_ numbers: 2 is metres with three decimals, while 3 (millimetres) and 5
    // (picoseconds) print whole numbers. Numbers outside the table fall back to two decimals.
    const struct
    {
        int unit;
        const char* format;
    } formats[] = {{0, "%1.2f"}, {1, "%1.2f"}, {2, "%1.3f"}, {3, "%1.0f"}, {4, "%1.2f"},
                   {5, "%1.0f"}, {6, "%1.2f"}, {7, "%1.2f"}, {-1, "%1.2f"}};
    for (const auto& f : formats)
        EXPECT_EQ(CConvert::GetFormat(f.unit), f.format) << f.unit;
}

TEST(DisplayUnits, HorizontalNamesSuffixesAndParsing)
{
    const struct
    {
        int unit;
        const char* name;
        const char* suffix;
    } units[] = {{0, "Seconds", "s"}, {1, "ns", "ns"},          {2, "ps", "ps"},
                 {3, "Metres", "m"},  {4, "Millimetres", "mm"}, {5, "Feet", "ft"},
                 {6, "Inches", "in"}, {7, "???", "???"},        {-1, "???", "???"}};
    for (const auto& u : units)
    {
        EXPECT_EQ(CHDU::GetUnitName(u.unit), u.name) << u.unit;
        EXPECT_EQ(CHDU::GetUnitSuffix(u.unit), u.suffix) << u.unit;
        if (u.unit >= 0 && u.unit <= 6)
        {
            EXPECT_EQ(CHDU(u.name).m_nUnit, u.unit) << u.name;
        }
    }
    EXPECT_EQ(CHDU("feet").m_nUnit, 0); // names compare with case
    EXPECT_EQ(CHDU("").m_nUnit, 0);
    // A number is stored without a range check, unlike a name, which falls back to 0 when it
    // matches nothing.
    EXPECT_EQ(CHDU(42).m_nUnit, 42);
}

TEST(DisplayUnits, VerticalNamesAndParsing)
{
    const struct
    {
        int unit;
        const char* name;
    } units[] = {{0, "Rho"}, {1, "mRho"}, {2, "Ohms"}, {3, "Volts"}, {4, "???"}, {-1, "???"}};
    for (const auto& u : units)
    {
        EXPECT_EQ(CVDU::GetUnitName(u.unit), u.name) << u.unit;
        if (u.unit >= 0 && u.unit <= 3)
        {
            EXPECT_EQ(CVDU(u.name).m_nUnit, u.unit) << u.name;
        }
    }
    EXPECT_EQ(CVDU("ohms").m_nUnit, 0);
    // The whole name must match; a leading part of "Volts" yields 0, which is Rho.
    EXPECT_EQ(CVDU("Volt").m_nUnit, 0);
    EXPECT_EQ(CVDU(9).m_nUnit, 9);
}

TEST(TDRCalculations, ConvertUnitsWorksInDisplayUnitNumbers)
{
    CTDRCalculations calc;
    EXPECT_EQ(calc.ConvertUnits(1.0, CHDU(CHDU::nanoseconds), CHDU(CHDU::inches)), 1e-9 * 1.0 * c * 0.5 / 0.0254);
    EXPECT_NEAR(calc.ConvertUnits(1.0, CHDU(CHDU::nanoseconds), CHDU(CHDU::inches)), 5.9014, 1e-4);
    EXPECT_EQ(calc.ConvertUnits(1234.0, CHDU(CHDU::millimetres), CHDU(CHDU::metres)), 1234.0 * 0.001);
    EXPECT_EQ(calc.ConvertUnits(1.0, CHDU(CHDU::feet), CHDU(CHDU::inches)), 11.999999999999998);
    calc.m_dVp = 0.5;
    EXPECT_EQ(calc.ConvertUnits(0.1, CHDU(CHDU::metres), CHDU(CHDU::picoseconds)), 2.0 * 0.1 / (0.5 * 0.000299792459));
    // Time to time also passes through metres: 3e-9 s at 0.5 is about 0.2248 m, and 2 * 0.2248 /
    // 0.1499 gives 3 ns. The speed factor cancels.
    EXPECT_EQ(calc.ConvertUnits(3e-9, CHDU(CHDU::seconds), CHDU(CHDU::nanoseconds)),
              2.0 * (3e-9 * 1e-9 * 0.5 * c * 0.5 * 1e9) / (0.5 * 0.299792459));
    // Equal numbers return the value untouched, even unknown ones; an unknown source is 0.
    EXPECT_EQ(calc.ConvertUnits(7.5, CHDU(9), CHDU(9)), 7.5);
    // CConvert differs here, as it reads an unknown source as metres.
    EXPECT_EQ(calc.ConvertUnits(7.5, CHDU(9), CHDU(CHDU::metres)), 0.0);
    EXPECT_EQ(calc.ConvertUnits(7.5, CHDU(CHDU::millimetres), CHDU(9)), 7.5 * 0.001);
}

TEST(DisplayUnits, MappingBetweenTheTwoHorizontalNumberings)
{
    // Indexed by CHDU number, holding the HU_ number: seconds are 0 there and 6 here. Each value
    // from 0 to 6 occurs once, so the mapping can be reversed.
    const int toHorizontal[] = {6, 4, 5, 2, 3, 0, 1};
    for (int hdu = 0; hdu < 7; ++hdu)
    {
        EXPECT_EQ(CHDU::ToHorizontalUnit(hdu), toHorizontal[hdu]) << hdu;
        EXPECT_EQ(CHDU::FromHorizontalUnit(toHorizontal[hdu]), hdu) << hdu;
    }
    // The fallbacks are not symmetrical: -1 in this direction, inches in the other. CConvert
    // treats -1 as metres.
    EXPECT_EQ(CHDU::ToHorizontalUnit(7), -1);
    EXPECT_EQ(CHDU::ToHorizontalUnit(-1), -1);
    EXPECT_EQ(CHDU::FromHorizontalUnit(7), CHDU::inches);
    EXPECT_EQ(CHDU::FromHorizontalUnit(-3), CHDU::inches);
}
