/*
 * Pins the table of structures and the lookups on it. A lookup by number copies the matching row,
 * or row zero together with FALSE when the number is unknown. The other tests walk the whole table
 * for unique numbers and pictures, for its row order and for the agreement between a row's name
 * and its differential flag.
 */
#include "model/OrvinSIStructures.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

// For a number that is not in the table, the last three fields hold the values of row zero.
struct LookupCase
{
    int number;
    BOOL found;
    const char* name;
    BOOL differential;
    UINT picture;
};

} // namespace

TEST(OrvinSIStructures, LookupCopiesTheRowOrRowZero)
{
    // Number 0 is a real row and returns TRUE, while 13 and -1 return FALSE with the same
    // contents. Only the return value tells them apart.
    const LookupCase cases[] = {
        {11, TRUE, "Surface Microstrip 1B", FALSE, 521},
        {111, TRUE, "Edge-Coupled Surface Microstrip 1B", TRUE, 538},
        {0, TRUE, "<Empty>", FALSE, 669},
        {10002, TRUE, "Ext. 2 Port", TRUE, 670},
        {10004, TRUE, "Ext. 4 Port", FALSE, 671},
        {1136, TRUE, "Broadside Without Gnd 2S", TRUE, 570},
        {8223, TRUE, "Embedded Coplanar With Cutout Ground 1B2A", FALSE, 688},
        {13, FALSE, "<Empty>", FALSE, 669},
        {-1, FALSE, "<Empty>", FALSE, 669},
    };
    for (const auto& c : cases)
    {
        // Filled with values that fit no expected row, so a field the lookup fails to overwrite is
        // noticed.
        SIStructureInfo row{12345, "stale", TRUE, 1};
        EXPECT_EQ(COrvinSIStructures::LookupStructure(c.number, row), c.found) << c.number;
        EXPECT_EQ(row.nNumber, c.found ? c.number : 0) << c.number;
        EXPECT_STREQ(row.pszName, c.name) << c.number;
        EXPECT_EQ(row.bDifferential, c.differential) << c.number;
        EXPECT_EQ(row.nBitmapId, c.picture) << c.number;
        EXPECT_EQ(COrvinSIStructures::GetStructureName(c.number), c.name) << c.number;
    }
}

TEST(OrvinSIStructures, TableHoldsUniqueRowsInItsOwnOrder)
{
    // Must stop the test on failure, because row 137 is read by index below.
    ASSERT_EQ(g_nSIStructureCount, 138);
    std::set<int> numbers;
    std::set<UINT> pictures;
    for (int i = 0; i < g_nSIStructureCount; ++i)
    {
        numbers.insert(g_SIStructureTable[i].nNumber);
        pictures.insert(g_SIStructureTable[i].nBitmapId);
        EXPECT_GE(g_SIStructureTable[i].nBitmapId, 521u);
        EXPECT_LE(g_SIStructureTable[i].nBitmapId, 688u);
    }
    // A set drops duplicates, so a size equal to the row count proves that no number or picture
    // occurs twice. The picture range 521 to 688 has 168 values for 138 rows, so gaps are allowed.
    EXPECT_EQ(numbers.size(), 138u);
    EXPECT_EQ(pictures.size(), 138u);
    EXPECT_STREQ(g_SIStructureTable[137].pszName, "Ext. 4 Port");
    // Rows are not sorted by number: 8335 stands before 8323. Sorting the table, or searching it
    // by halves, would break this.
    EXPECT_LT(COrvinSIStructures::FindRow(8335), COrvinSIStructures::FindRow(8323));
    EXPECT_LT(COrvinSIStructures::FindRow(8353), COrvinSIStructures::FindRow(8352));
}

TEST(OrvinSIStructures, DifferentialExactlyForCoupledNames)
{
    int nDifferential = 0;
    for (int i = 0; i < g_nSIStructureCount; ++i)
    {
        const std::string name = g_SIStructureTable[i].pszName;
        // rfind with position 0 can match only at the start, so this is a prefix test. "Ext. 2
        // Port" is compared whole because "Ext. 4 Port" is not differential.
        const bool coupled = name.rfind("Edge-Coupled", 0) == 0 || name.rfind("Diff", 0) == 0 ||
                             name.rfind("Broadside", 0) == 0 || name == "Ext. 2 Port";
        EXPECT_EQ(g_SIStructureTable[i].bDifferential, coupled ? TRUE : FALSE) << name;
        nDifferential += coupled ? 1 : 0;
    }
    // The fixed total, 78 of 138 rows, also catches a change that alters a name and its flag
    // together.
    EXPECT_EQ(nDifferential, 78);
}
