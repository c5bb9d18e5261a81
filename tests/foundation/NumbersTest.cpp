/*
 * Checks the conversions between text and values on which other code relies: numbers that ignore
 * the locale, integers that saturate, code page 1252 to and from UTF-8, and the string table.
 * Locale and string overrides are shared by the whole process, so tests that change them put them
 * back before they end.
 */
#include "foundation/Numbers.h"
#include "foundation/StringTable.h"
#include "platform/TextEncoding.h"
#include "resources/StringTableData.h"
#include "resources/StringIds.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <map>

TEST(Numbers, FormatAndParseIgnoreTheLocale)
{
    // A decimal-comma locale, when the machine has one, must change nothing.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(zant::Format("%e", 50.0), "5.000000e+01");
    EXPECT_EQ(zant::Format("%.3f|%d", 2.5, 7), "2.500|7");
    EXPECT_DOUBLE_EQ(zant::AtoF("2.718282e+00"), 2.718282);
    // Leading blanks are skipped and reading stops at the first character that doesn't fit. Text
    // without a number gives 0.
    EXPECT_DOUBLE_EQ(zant::AtoF("  12.5abc"), 12.5);
    EXPECT_EQ(zant::AtoF("abc"), 0.0);
    std::setlocale(LC_ALL, "C");
    // A long result must arrive complete and not be cut at some fixed buffer size.
    EXPECT_EQ(zant::Format("%s", std::string(300, 'x').c_str()).size(), 300u);
}

TEST(Numbers, AtoISaturatesAndTruncationIsDefined)
{
    const std::map<std::string, int> cases = {
        {"42", 42}, {"  -7x", -7}, {"+3", 3}, {"", 0}, {"x1", 0},
        {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}, {"-2147483648", INT_MIN},
    };
    for (const auto& [text, v] : cases)
        EXPECT_EQ(zant::AtoI(text), v) << text;
    EXPECT_EQ(zant::TruncToInt(2.9), 2);
    EXPECT_EQ(zant::TruncToInt(-2.9), -2);
    // A plain cast of NaN or of a value beyond the int range is undefined in C++, so these results
    // are fixed: 0 for NaN, the nearest limit otherwise.
    EXPECT_EQ(zant::TruncToInt(NAN), 0);
    EXPECT_EQ(zant::TruncToInt(1e20), INT_MAX);
    EXPECT_EQ(zant::TruncToInt(-1e20), INT_MIN);
}

TEST(TextEncoding, Cp1252RoundTripsThroughUtf8)
{
    const std::string cp = "A\x80\xA6\xE9\x9F";
    const std::string utf8 = zant::platform::Cp1252ToUtf8(cp);
    EXPECT_EQ(utf8, "A\xE2\x82\xAC\xC2\xA6\xC3\xA9\xC5\xB8");
    EXPECT_EQ(zant::platform::Utf8ToCp1252(utf8), cp);
    // A valid character that the code page lacks and a sequence cut off after its first byte each
    // become one question mark.
    EXPECT_EQ(zant::platform::Utf8ToCp1252("\xE4\xB8\xAD|\xC3"), "?|?");
}

TEST(StringTable, OneIdHasOneTextAndLanguageOverrides)
{
    std::map<unsigned, std::string> seen;
    for (std::size_t i = 0; i < zant::resources::kStringRowCount; ++i)
    {
        const auto& row = zant::resources::kStringRows[i];
        // emplace reports false when the id is already in the map, which is how a repeated row
        // shows up.
        EXPECT_TRUE(seen.emplace(row.id, row.text).second) << "id " << row.id << " stands twice";
    }
    EXPECT_EQ(LoadStr(IDS_NONE), "None");
    CStringTable::SetOverrides({{452, "Keine"}});
    EXPECT_EQ(LoadStr(452), "Keine");
    // Each call replaces the whole set of overrides, so an empty one brings the built-in texts
    // back.
    CStringTable::SetOverrides({});
    EXPECT_EQ(LoadStr(452), "None");
    EXPECT_EQ(LoadStr(999999), "");
}

TEST(StringTable, ReplacementWithOtherConversionsIsDropped)
{
    // 785 is a printf pattern taking the path; 452 takes nothing.
    const std::string builtIn785 = LoadStr(785);
    ASSERT_FALSE(builtIn785.empty());
    // 452 gains a %s that its callers pass no argument for, and 785 asks for a number where a path
    // is passed. Both are refused and reported, while the harmless 453 is still applied.
    const auto dropped = CStringTable::SetOverrides({{452, "Keine %s"}, {453, "Ka"}, {785, "%d %s"}});
    EXPECT_EQ(dropped, (std::vector<UINT>{452, 785}));
    EXPECT_EQ(LoadStr(452), "None");
    EXPECT_EQ(LoadStr(453), "Ka");
    EXPECT_EQ(LoadStr(785), builtIn785);
    CStringTable::SetOverrides({});
    // Flags, width and precision are left out, and %% takes no argument. The length letter stays,
    // giving lu, and so does the star, which takes an argument of its own.
    EXPECT_EQ(CStringTable::ConversionsOf("%5.2f%% of %-8s|%lu|%*d"), "fslu*d");
}
