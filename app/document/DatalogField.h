#pragma once
// The fields of a datalog record, numbered from 1 as the record writer (CDatalogLine), the
// column catalogue (CDatalogColumns), the line editor and the information dialog count them.
// The upgrade works on the raw line, whose first field is the board ID: there a record's
// field n is field n + 1 (RawField).
namespace DatalogField
{
enum : int
{
    Station = 1,
    Description = 2,
    NominalZ = 3,
    Layer = 4,
    TolPlus = 5,
    TolMinus = 6,
    VP = 7,
    ResComp = 8,
    TestMethod = 9,
    TestType = 10, // the test type minus one (0 single ended)
    HorizontalUnits = 11,
    VerticalScale = 12,
    ProbeLength = 13,
    TestFrom = 14,
    TestTo = 15,
    Status = 16,
    Mean = 17,
    StdDev = 18,
    Max = 19,
    Min = 20,
    Odd = 21,
    Even = 22,
    Barcode = 23,
    SerialNumber = 24,
    DateCode = 25,
    Operator = 26,
    JobNumber = 27,
    Date = 28,
    Time = 29,
    Customer = 30,
    BoardType = 31,
    PartNumber = 32,
    UserField1 = 33,
    UserField2 = 34,
    UserField3 = 35,
    UserField4 = 36,
    RevisionNumber = 37,
    InstrumentSerial = 38,
    Channels = 39,
    GroupName = 40,
    GroupSpreadLimit = 41,
    SpreadStatus = 42,
    DifferentialUnbalanceLimit = 43,
    Unbalance = 44,
    LossStart = 45,
    Crosstalk = 46,
    CalStatus = 47,
    System = 48,
    BackCrosstalkLimit = 49,
    BackCrosstalkLimitTest = 50,
    LPEEnable = 51,
    LPERegressionStart = 52,
    LPERegressionEnd = 53,
    LPEZ = 54,
    LPEAt1 = 55,
    LPEAt2 = 56,
    LPE1 = 57,
    LPE2 = 58,
    LossCompensationMethod = 59,
    StructureNumber = 60,
    IntermediateToleranceActive = 61,
    IntermediateTolPlus = 62,
    IntermediateTolMinus = 63,
    CommonModeZ = 64,
    DeltaOhmsMax = 65,
    Delta = 66,
    Spc1 = 67,
    Spc2 = 68,
    Count = 68,
};

// The number of record field n on the raw line (board ID first).
constexpr int RawField(int n)
{
    return n + 1;
}
} // namespace DatalogField
