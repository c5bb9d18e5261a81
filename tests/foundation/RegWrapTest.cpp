// The settings store: how each type of value is stored and read back, and the array rules.
#include "foundation/RegWrap.h"
#include "platform/registry/RegistryStore.h"
#include "platform/RegistryTestFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace
{

// The path is relative to HKEY_CURRENT_USER; the files written by hand below put the root's name
// in front of it.
constexpr const char* kSettings = "Software\\Orvin\\Orvin VIDOZ9i\\Settings";

class RegWrap : public ::testing::Test
{
protected:
    // The stored text of a value, read from the file by a store of its own.
    std::string Stored(const std::string& key, const char* name)
    {
        // A second store on the same path shows what reached the file, not what m_reg may still
        // hold in memory.
        zant::platform::CRegistryStore store(m_strPath);
        // Stays in place when the value is missing or is not REG_SZ, so neither case can be
        // mistaken for a stored empty text. The stored data ends with a terminator, which is cut
        // off before comparing.
        std::string text = "<none>";
        store.Read([&](const zant::platform::CRegistryTree& tree) {
            if (const auto* v = tree.FindValue(key, name); v && v->type == REG_SZ)
                text = v->data.substr(0, v->data.size() - 1);
        });
        return text;
    }
    bool HasKey(const std::string& key)
    {
        zant::platform::CRegistryStore store(m_strPath);
        bool has = false;
        store.Read([&](const zant::platform::CRegistryTree& tree) { has = tree.HasKey(key); });
        return has;
    }

    // Declaration order matters: m_strPath is initialised from m_file, and the test's own file is
    // set up before m_reg is constructed.
    zant::test::CRegistryTestFile m_file;
    const std::string m_strPath = m_file.Path();
    CRegWrap m_reg{kSettings, HKEY_CURRENT_USER};
};

} // namespace

TEST_F(RegWrap, TypedValuesRoundTripAndMissingOnesGiveTheDefault)
{
    // Each variable starts with something other than its default, so a read that left its output
    // alone would be noticed.
    DWORD n = 0;
    std::string text;
    double d = 0;
    COLORREF c = 0;
    m_reg.ReadDWORD("Count", &n, 7);
    m_reg.ReadString("Name", text, "none");
    m_reg.ReadDouble("Gain", &d, 1.5);
    m_reg.ReadColour("Trace", &c, RGB(1, 2, 3));
    EXPECT_EQ(n, 7u);
    EXPECT_EQ(text, "none");
    EXPECT_EQ(d, 1.5);
    EXPECT_EQ(c, RGB(1, 2, 3));
    EXPECT_TRUE(HasKey(kSettings)) << "a read creates the settings key";

    m_reg.WriteDWORD("Count", 0xFFFFFFFFu);
    // Backslashes, quotes and a byte above 127 have to survive being written to the text file and
    // parsed again.
    m_reg.WriteString("Name", "C:\\Boards\\\"A\"\xe9");
    m_reg.WriteDouble("Gain", 50.0);
    m_reg.WriteColour("Trace", RGB(255, 128, 0));
    CRegWrap other("software\\ORVIN\\orvin vidoz9i\\SETTINGS", HKEY_CURRENT_USER);  // no case
    other.ReadDWORD("COUNT", &n, 7);
    other.ReadString("name", text, "none");
    other.ReadDouble("gain", &d, 1.5);
    other.ReadColour("trace", &c, 0);
    EXPECT_EQ(n, 0xFFFFFFFFu);
    EXPECT_EQ(text, "C:\\Boards\\\"A\"\xe9");
    EXPECT_EQ(d, 50.0);
    EXPECT_EQ(c, RGB(255, 128, 0));
    // Doubles and colours are stored as text: 50.0 with six decimals and an exponent, a colour as
    // its decimal red, green and blue.
    EXPECT_EQ(Stored(kSettings, "Gain"), "5.000000e+01");
    EXPECT_EQ(Stored(kSettings, "Trace"), "255,128,0");

    // A value of another type and size gives the default.
    other.ReadDWORD("Name", &n, 9);
    EXPECT_EQ(n, 9u);
    // Names match without regard to case, so "NAME" removes "Name" and the second delete finds
    // nothing.
    EXPECT_TRUE(other.DeleteValue("NAME"));
    EXPECT_FALSE(other.DeleteValue("Name"));
    other.ReadString("Name", text, "gone");
    EXPECT_EQ(text, "gone");
}

TEST_F(RegWrap, EmptyKeyPathGivesDefaultsAndCreatesNothing)
{
    // With no path there is no key to work on: reads hand out their defaults, and the write is
    // dropped without an error.
    CRegWrap reg("", HKEY_CURRENT_USER);
    DWORD n = 0;
    std::string text;
    reg.ReadDWORD("Count", &n, 3);
    reg.ReadString("Name", text, "dflt");
    reg.WriteDWORD("Count", 4);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(text, "dflt");
    EXPECT_FALSE(reg.DeleteValue("Count"));
    EXPECT_FALSE(reg.DeleteKey("Software"));
    // access returns 0 for an existing file, so this shows that not even constructing m_reg in the
    // fixture created one.
    EXPECT_NE(::access(m_strPath.c_str(), F_OK), 0);
}

TEST_F(RegWrap, TextsReadBackUpTo199Characters)
{
    std::string text;
    // The limit lies in reading, not in writing: 200 characters are stored in full, yet reading
    // them gives the default instead of a shortened text.
    for (const auto& [length, readsBack] : {std::pair{199, true}, {200, false}, {1000, false}})
    {
        const std::string value(static_cast<std::size_t>(length), 'x');
        m_reg.WriteString("Long", value.c_str());
        m_reg.ReadString("Long", text, "dflt");
        EXPECT_EQ(text, readsBack ? value : "dflt") << length;
        EXPECT_EQ(Stored(kSettings, "Long"), value) << "stored whole";
    }
    // The string-table form falls back to the table's text (an unknown id gives "").
    m_reg.ReadString("Missing", text, 0xFFFFu);
    EXPECT_EQ(text, "");
}

TEST_F(RegWrap, DoublesKeepSevenDigits)
{
    double d = 0;
    m_reg.WriteDouble("E", 2.718281828);
    EXPECT_EQ(Stored(kSettings, "E"), "2.718282e+00");
    m_reg.ReadDouble("E", &d, 0);
    // An exact comparison works because the stored text and this literal denote the same decimal
    // number; the digits after the sixth decimal were lost in the write.
    EXPECT_EQ(d, 2.718282);
    m_reg.WriteDouble("Small", -1.25e-12);
    EXPECT_EQ(Stored(kSettings, "Small"), "-1.250000e-12");
}

TEST_F(RegWrap, ColoursAreReadFromTheirCommaParts)
{
    // Each part keeps its low byte, so 300 becomes 300 - 256 = 44, and a fourth part is ignored.
    // When a comma is missing, blue is read from the start of the text: "255" gives only blue 255,
    // and "12,34" gives red 12, green 0, blue 12. An empty text is a present value and gives
    // black, not the default.
    const std::pair<const char*, COLORREF> cases[] = {
        {"255,128,0", RGB(255, 128, 0)}, {"300,0,0", RGB(44, 0, 0)}, {"255", RGB(0, 0, 255)},
        {"12,34", RGB(12, 0, 12)},       {"", RGB(0, 0, 0)},        {"1,2,3,4", RGB(1, 2, 3)},
    };
    for (const auto& [text, expected] : cases)
    {
        m_reg.WriteString("Clr", text);
        COLORREF c = 0x123456;
        m_reg.ReadColour("Clr", &c, 0x123456);
        EXPECT_EQ(c, expected) << text;
    }
}

TEST_F(RegWrap, ArrayWriteReplacesValuesAndKeepsTheSchemesBelow)
{
    // This key lies below ClrScheme, the subkey the array is written to, so the rewrite must clear
    // that subkey's values without removing its subkeys.
    CRegWrap scheme(std::string(kSettings).append("\\ClrScheme\\Dark").c_str(), HKEY_CURRENT_USER);
    scheme.WriteColour("Background", RGB(0, 0, 0));

    m_reg.WriteStringArray("ClrScheme", "Scheme", {"a", "b", "c", "d", "e"});
    m_reg.WriteString("Other", "kept");  // beside the array in the settings key
    CRegWrap list(std::string(kSettings).append("\\ClrScheme").c_str(), HKEY_CURRENT_USER);
    list.WriteDWORD("ColumnSize", 2);  // another array sharing the subkey goes with the rewrite
    m_reg.WriteStringArray("ClrScheme", "Scheme", {"x", "y", "z"});

    std::vector<std::string> names;
    m_reg.ReadStringArray("ClrScheme", "Scheme", names);
    EXPECT_EQ(names, (std::vector<std::string>{"x", "y", "z"}));
    // DeleteValue serves as a probe here: FALSE means the value was no longer there.
    EXPECT_FALSE(list.DeleteValue("Scheme_3")) << "old elements past the new count are gone";
    EXPECT_FALSE(list.DeleteValue("ColumnSize"));
    EXPECT_EQ(Stored(std::string(kSettings) + "\\ClrScheme\\Dark", "Background"), "0,0,0");
    EXPECT_EQ(Stored(kSettings, "Other"), "kept");

    // An empty array is stored as a count of 0. Both the variable and the default are 99 below, so
    // the 0 can only come from the store.
    m_reg.WriteStringArray("ClrScheme", "Scheme", {});
    DWORD count = 99;
    list.ReadDWORD("SchemeSize", &count, 99);
    EXPECT_EQ(count, 0u);
    // The stale entry shows that a read replaces the vector's contents and does not append to
    // them.
    names = {"stale"};
    m_reg.ReadStringArray("ClrScheme", "Scheme", names);
    EXPECT_TRUE(names.empty());
}

TEST_F(RegWrap, ArrayElementRemovedByHandIsSkipped)
{
    m_reg.WriteUIntArray("TestlistColumns", "Column", {10, 20, 30});
    CRegWrap list(std::string(kSettings).append("\\TestlistColumns").c_str(), HKEY_CURRENT_USER);
    // Elements are numbered from 0, so this removes the 20. The array read closes the gap, and 30
    // moves from index 2 to index 1.
    ASSERT_TRUE(list.DeleteValue("Column_1"));
    std::vector<UINT> widths;
    m_reg.ReadUIntArray("TestlistColumns", "Column", widths);
    EXPECT_EQ(widths, (std::vector<UINT>{10, 30}));

    // 200 characters are one more than a text may have to be read back.
    m_reg.WriteStringArray("ClrScheme", "Scheme", {"a", std::string(200, 'x'), "c"});
    std::vector<std::string> names;
    m_reg.ReadStringArray("ClrScheme", "Scheme", names);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "c"})) << "a too long element is skipped";
}

TEST_F(RegWrap, KeyDeleteOnlyRemovesAKeyWithoutSubkeys)
{
    CRegWrap deep(std::string(kSettings).append("\\Setups\\Line50").c_str(), HKEY_CURRENT_USER);
    deep.WriteDWORD("Version", 1);
    // Refused because Line50 still lies below Setups. Values do not count as subkeys: Line50 holds
    // Version and is deleted on the next line.
    EXPECT_FALSE(m_reg.DeleteKey("Setups"));
    EXPECT_TRUE(m_reg.DeleteKey("setups\\LINE50"));
    EXPECT_FALSE(m_reg.DeleteKey("Setups\\Line50"));
    EXPECT_TRUE(m_reg.DeleteKey("Setups"));
    EXPECT_FALSE(HasKey(std::string(kSettings) + "\\Setups"));
}

TEST_F(RegWrap, FileWrittenByHandIsRead)
{
    // m_reg already exists when this file is written, so its reads must pick up contents that did
    // not come through it.
    zant::test::WriteFile(m_strPath, "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Orvin\\Orvin VIDOZ9i\\Settings]\n"
                                     "\"Count\"=dword:0000002a\n\"Name\"=\"Line \\\"A\\\"\"\n"
                                     "\"Trace\"=\"0,255,0\"\n\"Gain\"=\"5.000000e+01\"\n");
    DWORD n = 0;
    std::string text;
    COLORREF c = 0;
    double d = 0;
    m_reg.ReadDWORD("Count", &n, 0);
    m_reg.ReadString("Name", text, "");
    m_reg.ReadColour("Trace", &c, 0);
    m_reg.ReadDouble("Gain", &d, 0);
    // The file gives the number in hexadecimal: 2a is 42.
    EXPECT_EQ(n, 42u);
    EXPECT_EQ(text, "Line \"A\"");
    EXPECT_EQ(c, RGB(0, 255, 0));
    EXPECT_EQ(d, 50.0);
}

TEST_F(RegWrap, ArrayCountEditedByHandReadsOnlyTheElementsThere)
{
    // A count far beyond the values the subkey holds, elements out of order, and names that
    // only look like elements.
    zant::test::WriteFile(m_strPath, "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Orvin\\Orvin VIDOZ9i\\Settings\\"
                                     "TestlistColumns]\n\"ColumnSize\"=dword:ffffffff\n\"Column_7\"=dword:00000046\n"
                                     "\"column_0\"=dword:0000000a\n\"Column_07\"=dword:00000063\n"
                                     "\"Column_+1\"=dword:00000063\n\"Column_2\"=dword:00000014\n");
    std::vector<UINT> widths;
    // The count of 4294967295 must not drive the loop or an allocation; the values present in the
    // subkey do. Indexes 0, 2 and 7 hold hex 0a, 14 and 46, returned in index order as 10, 20 and
    // 70. "Column_07" and "Column_+1" are not the exact spelling of an index, so their 99 stays
    // out.
    m_reg.ReadUIntArray("TestlistColumns", "Column", widths);
    EXPECT_EQ(widths, (std::vector<UINT>{10, 20, 70}));

    zant::test::WriteFile(m_strPath, "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Orvin\\Orvin VIDOZ9i\\Settings\\"
                                     "TestlistColumns]\n\"ColumnSize\"=dword:00000002\n\"Column_2\"=dword:00000046\n"
                                     "\"Column_1\"=dword:00000014\n");
    // A count of 2 admits indexes 0 and 1. Column_2 is past it and Column_0 is missing, which
    // leaves the 20 of Column_1.
    m_reg.ReadUIntArray("TestlistColumns", "Column", widths);
    EXPECT_EQ(widths, (std::vector<UINT>{20})) << "an element past the count is not read";
}
