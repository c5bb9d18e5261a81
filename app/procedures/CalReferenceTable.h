#pragma once
// The reference airlines of the vertical calibration: one row per nominal impedance with the
// certified values of the two airlines in use, the test regions, tolerances and the accepted
// levels of a nail. The certified values change at run time and are kept in the settings.
#include <array>
#include <string>

struct SCalReferenceRow
{
    double dNominal;
    double dExactA; // airline on channel A (Ch1 or Ch3)
    double dExactB; // airline on channel B (Ch2 or Ch4)
    double dFromSingle, dToSingle; // ps
    double dFromPair, dToPair;     // ps
    double dTolSingle, dTolPair;   // percent, minus and plus
    double dVdutMinSingle, dVdutMaxSingle;
    double dVdutMinPair, dVdutMaxPair;
    double dVsrcMinSingle, dVsrcMaxSingle;
    double dVsrcMinPair, dVsrcMaxPair;
};

constexpr int kCalReferenceRows = 7;

extern std::array<SCalReferenceRow, kCalReferenceRows> g_CalReferenceTable;

class CCalReferenceTable
{
public:
    // The rows as the program starts with them (every exact value at its nominal).
    static std::array<SCalReferenceRow, kCalReferenceRows> InitialRows();
    // The settings value name of a row's exact value: "CalVerify50OhmZ1" for A, "...Z2" for B.
    static std::string ValueName(const SCalReferenceRow& row, bool bChannelB);
    // Reads every exact value from the settings, the row's current value as default.
    static void LoadExactValues();
    // Writes every exact value that lies within 20 % of its nominal.
    static void SaveExactValues();
};
